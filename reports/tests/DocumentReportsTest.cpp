// The document lists and copies as printed pages are golden cases (reports/tests/cases/documents); here the
// transport document's filter and refusals.
#include "reports/DocumentReports.h"
#include "reports/tests/DialogDriver.h"

#include "dataset/DataError.h"
#include "reportframe/ReportVars.h"

#include <QRegularExpression>


#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

// The September 2026 period that both the dialog's date fields and the prepared parameters use.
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
    // The period is stored as parameter pairs 1 and 2 under the names the lists read, starting
    // from reset parameters.
    bench.vars.reset();
    bench.vars.setPair(1, QStringLiteral("OdDaty"), kFrom);
    bench.vars.setPair(2, QStringLiteral("DoDaty"), kTo);
    Query &branches = q(bench, "qryOddzialy");
    // The query is closed before its SQL changes and reopened last. The text is restored before
    // the branch clause is appended, so the clause goes onto the restored SQL.
    branches.close();
    branches.restoreSql();
    branches.setSql(branches.sql() + QStringLiteral(" where LNBRAN = 1"));
    branches.open();
}

// This overload fixes the period to kFrom..kTo, so each test only names the two date fields.
void setPeriod(ParamDialog &d, const char *from, const char *to)
{
    brx::testing::setPeriod(d, from, to, kFrom, kTo);
}

QString runAndRead(ReportBench &bench, const char *handler)
{
    return bench.runAndRead(QString::fromLatin1(handler));
}

} // namespace

// Each identifier is cut into three pieces: characters 1–10 (sending branch), 11–20 (receiving
// branch) and 21–26 (batch), with 1-based positions. For the full case, "0000000001" gives 1,
// "0000000002" gives 2 and "000017" gives 17. A piece that is missing or not a number gives a null
// QVariant: the 20-character id has no batch piece, and "ODDZIAL-XX" gives no receiving branch.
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

TEST(DocumentReports, TransportDocumentListsOutgoingTransfersOnlyWhileItRuns)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    QStringList kindsInDialog;
    // The first OK passes the period page and fills qryListaMMHdr. Its kinds are gathered while
    // the dialog is still open, row 0 is marked, and two more OKs finish the dialog.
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
    // Duplicates are removed, so the comparison checks only that every listed transfer had kind
    // "M".
    kindsInDialog.removeDuplicates();
    EXPECT_EQ(kindsInDialog, QStringList{QStringLiteral("M")});
    EXPECT_TRUE(text.contains(QStringLiteral("Dokument przewozowy do MM-"))) << text.left(1500).toStdString();
    // Sent from Wrocław (branch 1) to Legnica (branch 2).
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 2: Legnica")));
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 1: Wrocław")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem wartość przesyłki:")));

    // Afterwards the transfer list shows every kind again.
    Query &hdr = q(bench, "qryListaMMHdr");
    // Once the run is over the header list is no longer filtered. It is then reopened over the
    // whole of 2026 to show that kind "N" comes back.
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
    // With the transfer lines closed there is no chosen transfer. printTransportDocument must
    // throw DataError with the user message rather than return.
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
