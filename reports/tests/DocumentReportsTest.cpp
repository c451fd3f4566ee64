#include "reports/DocumentReports.h"
#include "reports/ReportSupport.h"
#include "reports/tests/ReportTestSupport.h"

#include "dataset/Query.h"
#include "reportframe/ReportVars.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

const QDate kFrom(2026, 9, 1);
const QDate kTo(2026, 9, 30);

Query &q(ReportBench &bench, const char *name)
{
    return bench.services.queries->query(QString::fromLatin1(name));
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

void openForPeriod(Query &query)
{
    query.close();
    query.setParam(QStringLiteral("OdDaty"), kFrom);
    query.setParam(QStringLiteral("DoDaty"), kTo);
    query.open();
}

QString runAndRead(ReportBench &bench, const char *handler)
{
    bench.lastPdf.clear();
    const ReportRegistry::Result result = bench.run(QString::fromLatin1(handler));
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(bench.previewError.isEmpty()) << bench.previewError.toStdString();
    return bench.lastPdf.isEmpty() ? QString() : pdfText(bench.lastPdf);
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
    struct Case
    {
        const char *handler;
        const char *query;
        const char *title;
        const char *sumField;
    };
    const Case cases[] = {
        {"MIZestawieniePZClick", "qryZestawieniePZ", "Zestawienie dokumentów PZ", "FUDRVP"},
        {"MIZestawieniePRClick", "qryZestawieniePR", "Zestawienie korekt stanu magazynu (PR)", "FUDRVP"},
        {"MIZestawienieMMClick", "qryListaMMHdr", "Zestawienie dokumentów MM", "DXAMOUNT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        QStringList numbers;
        QString reasonText;
        bench.services.showParamDialog = [&](int, int, const QString &) {
            choosePeriodAndBranch(bench);
            Query &list = q(bench, c.query);
            openForPeriod(list);
            for (bool more = list.first(); more && !list.eof(); more = list.next())
                numbers << list.value(QStringLiteral("FUSTKM")).toString().trimmed();
            list.first();
            if (list.name() == QLatin1String("qryZestawieniePR")) {
                // The dialog opens the reason of each correction beside the list.
                Query &reason = q(bench, "qryPrzyczynaPR");
                reason.close();
                reason.open();
                reasonText = reason.value(QStringLiteral("SNTEXT")).toString().trimmed();
                EXPECT_FALSE(reasonText.isEmpty());
            }
            return true;
        };
        const QString text = runAndRead(bench, c.handler);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.left(1500).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Okres: od 01.09.2026 do 30.09.2026")));
        EXPECT_TRUE(text.contains(QStringLiteral("Oddział 1: Wrocław")));
        EXPECT_FALSE(text.contains(QStringLiteral("Legnica")));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Strona 1 / [0-9]+"))));
        EXPECT_TRUE(text.contains(QStringLiteral("Razem wszystkie oddziały:")));
        ASSERT_FALSE(numbers.isEmpty());
        numbers.removeAll(QString());
        if (!numbers.isEmpty())
            EXPECT_TRUE(text.contains(numbers.first())) << numbers.first().toStdString();
        if (!reasonText.isEmpty())
            EXPECT_TRUE(text.contains(reasonText)) << reasonText.toStdString();
    }
}

TEST(DocumentReports, TransportDocumentListsOutgoingTransfersOnlyWhileItRuns)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    QStringList kindsInDialog;
    bench.services.showParamDialog = [&](int mode, int, const QString &) {
        EXPECT_EQ(mode, 34);
        choosePeriodAndBranch(bench);
        Query &hdr = q(bench, "qryListaMMHdr");
        openForPeriod(hdr);
        for (bool more = hdr.first(); more && !hdr.eof(); more = hdr.next())
            kindsInDialog << hdr.value(QStringLiteral("DXCDE1")).toString();
        hdr.first();
        Query &lines = q(bench, "qryListaMMDet");
        openForPeriod(lines);
        q(bench, "qryMMCzesci").close();
        q(bench, "qryMMCzesci").open();
        return true;
    };
    const QString text = runAndRead(bench, "DokumentprzewozowydodokumentuMM1Click");
    ASSERT_FALSE(kindsInDialog.isEmpty());
    EXPECT_EQ(kindsInDialog.removeDuplicates(), kindsInDialog.size() - 1);
    EXPECT_EQ(kindsInDialog, QStringList{QStringLiteral("M")});
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument przewozowy do MM-"))) << text.left(1500).toStdString();
    // Sent from Wrocław (branch 1) to Legnica (branch 2).
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 2: Legnica")));
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 1: Wrocław")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość przesyłki:")));

    // Afterwards the transfer list shows every kind again.
    Query &hdr = q(bench, "qryListaMMHdr");
    EXPECT_FALSE(hdr.isFiltered());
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
    EXPECT_EQ(printTransportDocument(bench.services), QStringLiteral("Nie wybrano dokumentu MM."));
}

TEST(DocumentReports, CopiesOfTheChosenDocuments)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);

    // PZ: the wizard leaves the chosen receipt current and opens its deliveries and lines.
    QString reference, supplier;
    bench.services.showParamDialog = [&](int mode, int, const QString &) {
        EXPECT_EQ(mode, 1);
        choosePeriodAndBranch(bench);
        Query &list = q(bench, "qryListaPZ");
        openForPeriod(list);
        list.first();
        const QDate day = list.value(QStringLiteral("FUPODT")).toDate();
        reference = list.value(QStringLiteral("FUREFE")).toString().trimmed();
        bench.vars.setPair(3, QStringLiteral("DataPZ"), day);
        bench.vars.setPair(4, QStringLiteral("Refer"), reference);
        for (const char *name : {"qryPZCzesci", "qryDostawy", "qryPZCzesciDost", "qryParts"}) {
            Query &x = q(bench, name);
            x.close();
            x.setParam(QStringLiteral("pNrOddz"), 1);
            if (x.paramNames().contains(QStringLiteral("pData"), Qt::CaseInsensitive))
                x.setParam(QStringLiteral("pData"), day);
            if (x.paramNames().contains(QStringLiteral("pINVN"), Qt::CaseInsensitive))
                x.setParam(QStringLiteral("pINVN"), reference);
            x.open();
        }
        Query &sup = q(bench, "qrySupplier");
        sup.close();
        sup.setParam(QStringLiteral("pNrDost"), q(bench, "qryPZCzesci").value(QStringLiteral("DXSUCD")));
        sup.open();
        supplier = sup.value(QStringLiteral("EBNAMS")).toString().trimmed();
        return true;
    };
    QString text = runAndRead(bench, "MIKopiaPZClick");
    EXPECT_TRUE(text.contains(QStringLiteral("Zbiorczy dokument PZ do faktury"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(reference)) << reference.toStdString();
    EXPECT_FALSE(supplier.isEmpty());
    EXPECT_TRUE(text.contains(supplier)) << supplier.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Numer PZ: ") + q(bench, "qryPZNumer").value(QStringLiteral("minFUSTKM")).toString().trimmed()));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość dokumentu PZ:")));

    // Single PZ: the receipt by its own number.
    QString number;
    bench.services.showParamDialog = [&](int mode, int, const QString &) {
        EXPECT_EQ(mode, 30);
        choosePeriodAndBranch(bench);
        Query &list = q(bench, "qryListaPZsingle");
        openForPeriod(list);
        list.next();
        const QDate day = list.value(QStringLiteral("FUPODT")).toDate();
        number = list.value(QStringLiteral("FUSTKM")).toString().trimmed();
        bench.vars.setPair(3, QStringLiteral("DataPZ"), day);
        bench.vars.setPair(4, QStringLiteral("Refer"), list.value(QStringLiteral("FUREFE")).toString().trimmed());
        bench.vars.setPair(5, QStringLiteral("NrPZ"), number);
        for (const char *name : {"qryPZCzesciSingle", "qryDostawySingle", "qryPZCzesciDostSingle"}) {
            Query &x = q(bench, name);
            x.close();
            x.setParam(QStringLiteral("pNrOddz"), 1);
            x.setParam(QStringLiteral("pData"), day);
            x.setParam(QStringLiteral("pNrPZ"), number);
            x.open();
        }
        Query &parts = q(bench, "qryParts");
        parts.close();
        parts.setParam(QStringLiteral("pNrOddz"), 1);
        parts.open();
        Query &sup = q(bench, "qrySupplier");
        sup.close();
        sup.setParam(QStringLiteral("pNrDost"), q(bench, "qryPZCzesciSingle").value(QStringLiteral("DXSUCD")));
        sup.open();
        return true;
    };
    text = runAndRead(bench, "MIKopiaPZsingleClick");
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument PZ - przyjęcie zewnętrzne"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Numer PZ: ") + number)) << number.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość dokumentu PZ:")));

    // MM copy: the chosen transfer and its lines with the branches from the batch identifier.
    bench.services.showParamDialog = [&](int mode, int, const QString &) {
        EXPECT_EQ(mode, 6);
        choosePeriodAndBranch(bench);
        openForPeriod(q(bench, "qryListaMMHdr"));
        openForPeriod(q(bench, "qryListaMMDet"));
        q(bench, "qryMMCzesci").close();
        q(bench, "qryMMCzesci").open();
        return true;
    };
    text = runAndRead(bench, "MIKopiaMMClick");
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument przesunięcia międzymagazynowego MM"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Numer MM: ") + q(bench, "qryListaMMHdr").value(QStringLiteral("DXSTKM")).toString().trimmed()));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość dokumentu:")));

    // PR copy: printed by the dialog's last step on the chosen correction's lines.
    bench.vars.reset();
    bench.vars.setPair(1, QStringLiteral("OdDaty"), kFrom);
    bench.vars.setPair(2, QStringLiteral("DoDaty"), kTo);
    Query &corrections = q(bench, "qryPRCzesci");
    corrections.close();
    corrections.setParam(QStringLiteral("pNrOddz"), 1);
    openForPeriod(corrections);
    ASSERT_FALSE(corrections.eof());
    Query &prLines = q(bench, "qryPRNumerCzesci");
    prLines.close();
    prLines.setParam(QStringLiteral("pNrOddzNum"), 1);
    prLines.setParam(QStringLiteral("pDataPR"), corrections.value(QStringLiteral("DXDATP")).toDate());
    prLines.setParam(QStringLiteral("pNrDok"), corrections.value(QStringLiteral("DXSTKM")));
    prLines.open();
    for (const char *name : {"qryPRPrzyczyna", "qryPRParts"}) {
        Query &x = q(bench, name);
        x.close();
        if (x.paramNames().contains(QStringLiteral("pNrOddz"), Qt::CaseInsensitive))
            x.setParam(QStringLiteral("pNrOddz"), 1);
        x.open();
    }
    ReportContext context;
    bench.lastPdf.clear();
    const ReportRunResult pr = runLayout(bench.services, context, QStringLiteral("Reports/KopiaPR.fr3"));
    ASSERT_TRUE(pr.ok()) << pr.error.toStdString();
    text = pdfText(bench.lastPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Korekta stanu magazynu PR"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Numer PR: ") + corrections.value(QStringLiteral("DXSTKM")).toString().trimmed()));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość korekty:")));
}
