#include "reports/DocumentReports.h"
#include "reports/tests/DialogDriver.h"

#include "dataset/DataError.h"
#include "reportframe/ReportVars.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

const QDate kFrom(2026, 9, 1);
const QDate kTo(2026, 9, 30);

Query &q(ReportBench &bench, const char *name)
{
    return bench.query(QString::fromLatin1(name));
}

// What the dialog leaves behind for the lists: the period in the parameters and the branch list restricted
// to the marked branch 1.
void choosePeriodAndBranch(ReportBench &bench)
{
    bench.vars.reset();
    bench.vars.setPair(1, QStringLiteral("OdDaty"), kFrom);
    bench.vars.setPair(2, QStringLiteral("DoDaty"), kTo);
    Query &branches = q(bench, "qryOddzialy");
    branches.close();
    branches.restoreSql();
    branches.setSql(branches.sql() + QStringLiteral(" where LNBRAN = 1"));
    branches.open();
}

void setPeriod(ParamDialog &d, const char *from, const char *to)
{
    brx::testing::setPeriod(d, from, to, kFrom, kTo);
}

// The lowest receipt number of the goods receipts (GR) of branch 1 with this reference on this day, read from
// the host by a query of its own.
QString firstReceiptNumber(const QString &reference, const QDate &day)
{
    QStringList numbers;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("receiptcheck"));
        db.setDatabaseName(QStringLiteral("KW19"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select FUSTKM, FUREFE, FUPODT from PLQK0PD04.QKF151 where FUBRAN = "
                                          "'0000000001' and FUTRAT = 'GR'")))
                while (query.next())
                    if (query.value(1).toString().trimmed() == reference && query.value(2).toDate() == day)
                        numbers << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("receiptcheck"));
    std::sort(numbers.begin(), numbers.end());
    return numbers.value(0).trimmed();
}

QString runAndRead(ReportBench &bench, const char *handler)
{
    return bench.runAndRead(QString::fromLatin1(handler));
}

} // namespace

TEST(TransferBatchId, PiecesOfTheIdentifier)
{
    struct Case
    {
        const char *name;
        const char *batchId;
        QVariant from, to, batch;
    };
    const Case cases[] = {
        {"full identifier", "00000000010000000002000017    ", 1, 2, 17},
        {"shorter than 21 characters", "00000000020000000001", 2, 1, QVariant()},
        {"shorter than 11 characters", "0000000002", 2, QVariant(), QVariant()},
        {"empty", "", QVariant(), QVariant(), QVariant()},
        {"receiving branch not a number", "0000000001ODDZIAL-XX000017", 1, QVariant(), 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.batchId);
        EXPECT_EQ(batchIdPart(id, 1, 10), c.from);
        EXPECT_EQ(batchIdPart(id, 11, 10), c.to);
        EXPECT_EQ(batchIdPart(id, 21, 6), c.batch);
    }
}

TEST(DocumentReports, ListsOfTheMarkedBranchAndPeriod)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    struct Case
    {
        const char *handler;
        const char *fromEdit, *toEdit;
        const char *query;
        const char *title;
    };
    const Case cases[] = {
        {"MIZestawieniePZClick", "JvDEPZOdDaty", "JvDEPZDoDaty", "qryZestawieniePZ", "Zestawienie dokumentów PZ"},
        {"MIZestawieniePRClick", "JvDEPROdDaty", "JvDEPRDoDaty", "qryZestawieniePR",
         "Zestawienie korekt stanu magazynu (PR)"},
        {"MIZestawienieMMClick", "JvDEMMOdDaty", "JvDEMMDoDaty", "qryListaMMHdr", "Zestawienie dokumentów MM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        QStringList numbers;
        QString reasonText;
        // The user's own branch (1) is the one checked when the dialog opens.
        dialog.drive = [&](ParamDialog &d) {
            setPeriod(d, c.fromEdit, c.toEdit);
            d.btnOKClick();
            ASSERT_EQ(d.modalResult(), ParamDialog::mrOk) << dialog.dialogs.lastText().toStdString();
            Query &list = q(bench, c.query);
            for (bool more = list.first(); more && !list.eof(); more = list.next())
                numbers << list.value(QStringLiteral("FUSTKM")).toString().trimmed();
            list.first();
            if (list.name() == QLatin1String("qryZestawieniePR"))
                reasonText = q(bench, "qryPrzyczynaPR").value(QStringLiteral("SNTEXT")).toString().trimmed();
        };
        const QString text = runAndRead(bench, c.handler);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.left(1500).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Okres: od 2026-09-01 do 2026-09-30")));
        EXPECT_TRUE(text.contains(QStringLiteral("Oddział 1: Wrocław")));
        EXPECT_FALSE(text.contains(QStringLiteral("Legnica")));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Strona 1 / [0-9]+"))));
        EXPECT_TRUE(text.contains(QStringLiteral("Razem wszystkie oddziały:")));
        ASSERT_FALSE(numbers.isEmpty());
        numbers.removeAll(QString());
        if (!numbers.isEmpty()) {
            EXPECT_TRUE(text.contains(numbers.first())) << numbers.first().toStdString();
        }
        if (QLatin1String(c.query) == QLatin1String("qryZestawieniePR")) {
            EXPECT_FALSE(reasonText.isEmpty());
            EXPECT_TRUE(text.contains(reasonText)) << reasonText.toStdString();
        }
    }
}

TEST(DocumentReports, TransportDocumentListsOutgoingTransfersOnlyWhileItRuns)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    QStringList kindsInDialog;
    dialog.drive = [&](ParamDialog &d) {
        EXPECT_EQ(d.Mode(), 6); // the transport document runs the transfer wizard
        setPeriod(d, "JvDEMMOdDaty", "JvDEMMDoDaty");
        d.btnOKClick();
        Query &hdr = q(bench, "qryListaMMHdr");
        for (bool more = hdr.first(); more && !hdr.eof(); more = hdr.next())
            kindsInDialog << hdr.value(QStringLiteral("DXCDE1")).toString();
        chooseRow(d, "SMDBGListaMM", hdr, 0);
        d.btnOKClick();
        d.btnOKClick();
    };
    const QString text = runAndRead(bench, "DokumentprzewozowydodokumentuMM1Click");
    ASSERT_FALSE(kindsInDialog.isEmpty());
    kindsInDialog.removeDuplicates();
    EXPECT_EQ(kindsInDialog, QStringList{QStringLiteral("M")});
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument przewozowy do MM-"))) << text.left(1500).toStdString();
    // Sent from Wrocław (branch 1) to Legnica (branch 2).
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 2: Legnica")));
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 1: Wrocław")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość przesyłki:")));

    // Afterwards the transfer list shows every kind again.
    Query &hdr = q(bench, "qryListaMMHdr");
    EXPECT_FALSE(hdr.isFiltered());
    choosePeriodAndBranch(bench);
    hdr.close();
    hdr.setParam(QStringLiteral("OdDaty"), QDate(2026, 1, 1));
    hdr.setParam(QStringLiteral("DoDaty"), QDate(2026, 12, 31));
    hdr.open();
    QStringList kinds;
    for (bool more = hdr.first(); more && !hdr.eof(); more = hdr.next())
        kinds << hdr.value(QStringLiteral("DXCDE1")).toString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("N")));
}

TEST(DocumentReports, TransportDocumentRefusesABatchWithoutReceivingBranch)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    Query &lines = q(bench, "qryListaMMDet");
    lines.close();
    ReportContext context = bench.context();
    try {
        printTransportDocument(context);
        ADD_FAILURE() << "printed without a chosen transfer";
    } catch (const DataError &e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Nie wybrano dokumentu MM."));
    }
}

// Each copy as the user gets it: the wizard of the print-parameter dialog driven page by page (period,
// the document marked in the list, its lines), then the handler's print.
TEST(DocumentReports, CopiesOfTheChosenDocuments)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);

    SCOPED_TRACE("PZ per invoice");
    QString reference, supplier;
    QDate receiptDay;
    dialog.drive = [&](ParamDialog &d) {
        EXPECT_EQ(d.Mode(), 1);
        setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty");
        d.btnOKClick();
        Query &list = q(bench, "qryListaPZ");
        chooseRow(d, "SMDBGListaPZ", list, 0);
        reference = list.value(QStringLiteral("FUREFE")).toString().trimmed();
        receiptDay = list.value(QStringLiteral("FUPODT")).toDate();
        d.btnOKClick();
        supplier = q(bench, "qrySupplier").value(QStringLiteral("EBNAMS")).toString().trimmed();
        d.btnOKClick();
    };
    QString text = runAndRead(bench, "MIKopiaPZClick");
    EXPECT_TRUE(text.contains(QStringLiteral("Zbiorczy dokument PZ do faktury"))) << text.left(2000).toStdString();
    EXPECT_FALSE(reference.isEmpty());
    EXPECT_TRUE(text.contains(reference)) << reference.toStdString();
    EXPECT_FALSE(supplier.isEmpty());
    EXPECT_TRUE(text.contains(supplier)) << supplier.toStdString();
    const QString pzNumber = firstReceiptNumber(reference, receiptDay);
    ASSERT_FALSE(pzNumber.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Numer PZ: ") + pzNumber)) << pzNumber.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość dokumentu PZ:")));

    SCOPED_TRACE("single PZ: the second receipt of the list by its own number");
    QString number;
    dialog.drive = [&](ParamDialog &d) {
        EXPECT_EQ(d.Mode(), 30);
        setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty");
        d.btnOKClick();
        Query &list = q(bench, "qryListaPZsingle");
        chooseRow(d, "SMDBGListaPZ", list, 1);
        number = list.value(QStringLiteral("FUSTKM")).toString().trimmed();
        d.btnOKClick();
        d.btnOKClick();
    };
    text = runAndRead(bench, "MIKopiaPZsingleClick");
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument PZ - przyjęcie zewnętrzne"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Numer PZ: ") + number)) << number.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość dokumentu PZ:")));

    SCOPED_TRACE("MM copy: the chosen transfer and its lines with the branches from the batch identifier");
    QString transfer;
    dialog.drive = [&](ParamDialog &d) {
        EXPECT_EQ(d.Mode(), 6);
        setPeriod(d, "JvDEMMOdDaty", "JvDEMMDoDaty");
        d.btnOKClick();
        Query &hdr = q(bench, "qryListaMMHdr");
        chooseRow(d, "SMDBGListaMM", hdr, 0);
        transfer = hdr.value(QStringLiteral("DXSTKM")).toString().trimmed();
        d.btnOKClick();
        d.btnOKClick();
    };
    text = runAndRead(bench, "MIKopiaMMClick");
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument przesunięcia międzymagazynowego MM"))) << text.left(2000).toStdString();
    EXPECT_FALSE(transfer.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Numer MM: ") + transfer)) << transfer.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość dokumentu:")));

    SCOPED_TRACE("PR copy: printed by the wizard's last page, which stays open until Cancel");
    QString correction;
    int printedBefore = 0;
    dialog.drive = [&](ParamDialog &d) {
        EXPECT_EQ(d.Mode(), 4);
        setPeriod(d, "JvDEPROdDaty", "JvDEPRDoDaty");
        d.btnOKClick();
        Query &list = q(bench, "qryListaPR");
        chooseRow(d, "SMDBGListaPR", list, 0);
        correction = list.value(QStringLiteral("FUSTKM")).toString().trimmed();
        d.btnOKClick();
        bench.lastPdf.clear();
        d.btnOKClick();
        printedBefore = bench.lastPdf.isEmpty() ? 0 : 1;
        for (int i = 0; i < 3; ++i)
            d.btnCancelClick();
    };
    text = runAndRead(bench, "MIKopiaPRClick");
    EXPECT_EQ(printedBefore, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Korekta stanu magazynu PR"))) << text.left(2000).toStdString();
    EXPECT_FALSE(correction.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość korekty:")));
    EXPECT_EQ(dialog.dialogs.pending(), 0);
}
