#include "reportframe/CopyWizardLogic.h"
#include "reportframe/ParamDialog.h"

#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "dataset/RowMarks.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QLabel>
#include <QSqlError>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;
using brx::testing::StandinHost;
using brx::testing::row;

namespace {

// UTF-8 conversion keeps the Polish letters in literals such as "Gdańsk" and "Błędna data" intact.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Every host table is created in this library, the bench rewrites every main query to it, and the
// dialog gets it through env.settings.
const QString kLib = QStringLiteral("PLQK0PD04");
// The ten-digit text form of branch 4 as postings store it; the grids and the pairing table are
// expected to show it as the number 4.
const QString kBranch = QStringLiteral("0000000004");

// Builds one goods-receipt line whose column names start with a two-letter prefix, so the same
// line can fill QKF102 ("DX") or the archive table QKF069 ("CQ"). STKM is the document text read
// as an int, so "5001" gives 5001 and a non-numeric document gives 0.
QVariantMap receiptLine(const char *prefix, const char *invoice, const char *document, const QDate &day,
                        const char *delivery, const char *supplier, const char *part)
{
    const QString p = QString::fromLatin1(prefix);
    QVariantMap m;
    m.insert(p + S("BRNN"), 4);
    m.insert(p + S("CDE1"), S("D"));
    m.insert(p + S("DATP"), day);
    m.insert(p + S("ORDT"), day);
    m.insert(p + S("INVN"), S(invoice));
    m.insert(p + S("REFN"), S(document));
    m.insert(p + S("STKM"), S(document).toInt());
    m.insert(p + S("ORDA"), S(delivery));
    m.insert(p + S("SUCD"), S(supplier));
    m.insert(p + S("PRPR"), S("ABC"));
    m.insert(p + S("PRTN"), S(part));
    m.insert(p + S("TRQY"), S("2.000"));
    m.insert(p + S("QTP1"), S("16.000"));
    m.insert(p + S("TRNC"), S("10.0000"));
    return m;
}

// One QKF102 movement row; the tests use kind 'E' for correction movements and 'M' and 'N' for
// outgoing and incoming transfers. The mm and batchId defaults apply to the correction rows.
QVariantMap movement(const char *kind, int document, const char *reference, const QDate &day, const char *part,
                     const char *qty, const char *mm = "70", const char *batchId = "")
{
    return row({{"DXBRNN", 4}, {"DXCDE1", S(kind)}, {"DXSTKM", document}, {"DXREFN", S(reference)},
                {"DXDATP", day}, {"DXPRPR", S("ABC")}, {"DXPRTN", S(part)}, {"DXTRQY", S(qty)},
                {"DXTRNC", S("4.0000")}, {"DXMM02", S(mm)}, {"DXBTID", S(batchId)}, {"DXTIMP", 101500}});
}

// One QKF151 posting; the sign defaults to "T", and the stock-correction test expects an "N"
// posting's amount to come back negated.
QVariantMap posting(const char *document, const QDate &day, const char *reference, const char *amount,
                    const char *trade, const char *sign = "T")
{
    return row({{"FUBRAN", kBranch}, {"FUUSID", S("ANNA")}, {"FUPODT", day}, {"FUSTKM", S(document)},
                {"FUREFE", S(reference)}, {"FUDRVP", S(amount)}, {"FUTRAT", S(trade)}, {"FUYNC1", S(sign)}});
}

// The dealer 04 host of the wizards: two goods receipts (one kept in the archive), three stock-correction
// postings against two correction movement documents, and an outgoing and an incoming transfer.
StandinHost &wizardHost()
{
    // Built by a lambda that runs only on the first call and never deleted, so one host serves
    // every test in the process; a failed build stops the run, since no test can work without it.
    static StandinHost *host = [] {
        auto *h = new StandinHost;
        h->addLibrary(kLib);
        h->addRows(kLib, S("TFF301"), {row({{"LNBRAN", 1}, {"LNBRNA", S("Gdańsk")}}),
                                        row({{"LNBRAN", 4}, {"LNBRNA", S("Warszawa")}})});
        h->addRows(kLib, S("QKF221"), {row({{"IMBRKY", 4}, {"IMBRNM", S("Warszawa")}})});
        h->addRows(kLib, S("QKF106"), {row({{"EBSUCD", S("S01")}, {"EBNAMS", S("Dostawca Jeden")}}),
                                        row({{"EBSUCD", S("S02")}, {"EBNAMS", S("Dostawca Dwa")}})});
        h->addRows(kLib, S("QKF100"), {row({{"DVBRNN", 4}, {"DVPRPR", S("ABC")}, {"DVPRTN", S("P1")}, {"DVPDE1", S("Filtr")}}),
                                        row({{"DVBRNN", 4}, {"DVPRPR", S("ABC")}, {"DVPRTN", S("P2")}, {"DVPDE1", S("Pasek")}})});
        h->addRows(kLib, S("QKF151"),
                   {posting("5001", QDate(2026, 5, 4), "FV/1", "40.00", "GR"),
                    posting("5002", QDate(2026, 5, 6), "FV/2", "20.00", "GR"),
                    posting("7001", QDate(2026, 5, 3), "KOR/1", "12.00", "SA", "N"),
                    posting("7002", QDate(2026, 5, 5), "KOR/2", "8.00", "CA"),
                    posting("7003", QDate(2026, 5, 7), "KOR/3", "4.00", "SC")});
        // Both lines belong to receipt 5001 of invoice FV/1 and delivery DST1 and differ only in
        // part, so that receipt shows two lines and its per-delivery walk meets Filtr and then
        // Pasek.
        QVariantMap line1 = receiptLine("DX", "FV/1", "5001", QDate(2026, 5, 4), "DST1", "S01", "P1");
        QVariantMap line2 = receiptLine("DX", "FV/1", "5001", QDate(2026, 5, 4), "DST1", "S01", "P2");
        // Movement documents 9001 and 9002 point at postings 7001 and 7002 through DXREFN, and
        // there is no third 'E' document, so posting 7003 must reuse 9002. Outgoing transfer 8001
        // has two lines and incoming 8002 has one.
        h->addRows(kLib, S("QKF102"),
                   {line1, line2,
                    movement("E", 9001, "7001", QDate(2026, 5, 3), "P1", "-3.000"),
                    movement("E", 9002, "7002", QDate(2026, 5, 5), "P2", "2.000"),
                    movement("M", 8001, "MM000001", QDate(2026, 5, 8), "P1", "1.000", "61",
                             "00000000040000000001000001"),
                    movement("M", 8001, "MM000001", QDate(2026, 5, 8), "P2", "2.000", "61",
                             "00000000040000000001000001"),
                    movement("N", 8002, "MM000002", QDate(2026, 5, 9), "P2", "5.000", "60",
                             "00000000010000000004000002")});
        // Receipt 5002's only line lives in the archive table, which the per-invoice test relies
        // on when it finds one line for FV/2.
        h->addRows(kLib, S("QKF069"), {receiptLine("CQ", "FV/2", "5002", QDate(2026, 5, 6), "DST2", "S02", "P2")});
        // A reason note for part P2 on 5 May, which the correction test reads for posting 7002's
        // line.
        h->addRows(kLib, S("QKF482"), {row({{"SNBRNN", 4}, {"SNPRPR", S("ABC")}, {"SNPART", S("P2")},
                                            {"SNDATE", QDate(2026, 5, 5)}, {"SNTIME", 101500},
                                            {"SNTEXT", S("Uszkodzenie w transporcie")}})});
        h->addRows(kLib, S("QKF143"), {row({{"FMBRNF", 4}, {"FMBRNT", 1}, {"FMSERN", 1}, {"FMPRPR", S("ABC")},
                                            {"FMPRTN", S("P1")}})});
        if (!h->build())
            qFatal("stand-in host: %s", qPrintable(h->errorText()));
        return h;
    }();
    return *host;
}

// The main window's side of one wizard run: its host queries retargeted to dealer 04, the report state,
// the local database of a fresh program folder and the dialog seam.
class WizardBench
{
public:
    // The connection must be open before MainQueries is built on it, and every named query is
    // rewritten to kLib before the dialog can open any of them.
    WizardBench()
    {
        StandinHost &host = wizardHost();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connection);
        db.setDatabaseName(host.dsn());
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        queries = std::make_unique<MainQueries>(db);
        for (const QString &name : queries->names())
            queries->query(name).rewriteSql([](const QString &sql) { return substituteLibrary(sql, kLib); });
        // dm works on the local database of the fresh program folder; `folder` is declared first,
        // so it exists before dm is constructed.
        dm.connect();
        env.state = &state;
        env.queries = queries.get();
        env.settings = {4, kLib, 26};
        env.today = QDate(2026, 5, 10);
        env.seam = &dialogs;
        env.dataModule = &dm;
        // The report runner only records: it stores the layout and, at print time, how many lines
        // qryPRNumerCzesci holds, so a test can check what each print saw.
        env.runReport = [this](const QString &layout) {
            printed << layout;
            // What the copy prints from: the lines the wizard opened.
            printedLines << query("qryPRNumerCzesci").recordCount();
            return QString();
        };
    }
    // The queries are released before the connection is removed, because Qt warns when it removes
    // a connection that is still in use.
    ~WizardBench()
    {
        queries.reset();
        QSqlDatabase::removeDatabase(m_connection);
    }

    // Returns the live query the dialog itself uses, so its cursor and active state show what the
    // dialog did.
    Query &query(const char *name) { return queries->query(S(name)); }

    // Only fills the two date fields; the dialog checks the period, for example for reversed
    // dates, when OK is clicked.
    void setPeriod(ParamDialog &d, const char *from, const char *to, const QDate &a, const QDate &b)
    {
        d.form().dateEdit(S(from))->setNullableDate(a);
        d.form().dateEdit(S(to))->setNullableDate(b);
    }

    // Ticks row `marked` of a list grid and puts the grid's cursor on row `current`, as the user does.
    void markAndStand(ParamDialog &d, const char *grid, Query &list, int marked, int current)
    {
        // The mark is taken from the list's current row, so the seek has to come first. The cursor
        // then moves to `current` in column 1, because column 0 holds the check box. The last
        // check expects moving the grid's cursor to move the query's cursor too.
        list.seek(marked);
        d.marks(S(grid)).setMarked(list, true);
        auto *view = d.form().control<QTableView>(S(grid));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->model(), nullptr);
        view->setCurrentIndex(view->model()->index(current, 1));
        EXPECT_EQ(list.row(), current);
    }

    // Returns -1 when the grid or its model is missing, so a missing grid is never mistaken for an
    // empty one.
    int gridRows(ParamDialog &d, const char *grid)
    {
        auto *view = d.form().control<QTableView>(S(grid));
        return view && view->model() ? view->model()->rowCount() : -1;
    }

    // The members are public so tests can read what the dialog wrote into them. Destruction runs
    // in reverse order, so dm goes before the folder whose database it uses.
    brx::testing::TempProgramFolder folder;
    TDM dm;
    ReportState state;
    std::unique_ptr<MainQueries> queries;
    ScriptedDialogs dialogs;
    ParamDialog::Environment env;
    QStringList printed;
    // One entry per runReport call, in the same order as `printed`.
    QList<int> printedLines;

private:
    QString m_connection = QStringLiteral("wizard-host");
};

// Scans the report variables in order and returns the first match; an absent name gives an invalid
// QVariant, so toDate() yields a null date and the check fails visibly.
QVariant var(const WizardBench &b, const QString &name)
{
    for (const auto &pair : b.state.reportVars.pairs())
        if (pair.first == name)
            return pair.second;
    return QVariant();
}

} // namespace

TEST(CopyWizardLogic, CorrectionPostingsArePairedWithMovementDocumentsByPosition)
{
    // Postings 7001..7000+n dated n days into May, each for -1.50.
    const auto postings = [](int n) {
        QList<QVariantMap> out;
        for (int i = 1; i <= n; ++i)
            out << row({{"FUBRAN", kBranch}, {"FUSTKM", QString::number(7000 + i)}, {"FUDRVP", S("-1.50")},
                        {"FUPODT", QDate(2026, 5, i)}});
        return out;
    };
    // Movement documents 9001..9000+n dated into June, with an amount of seven decimals that must
    // be kept as text.
    const auto movements = [](int n) {
        QList<QVariantMap> out;
        for (int i = 1; i <= n; ++i)
            out << row({{"DXBRNN", 4}, {"DXSTKM", 9000 + i}, {"DXAMOUNT", S("2.1234567")}, {"DXDATP", QDate(2026, 6, i)}});
        return out;
    };
    struct Case
    {
        const char *name;
        int postings, movements;
        QList<int> documents; // QKF102_NRDOK per row
    };
    // Traced with "fewer movement documents": postings 7001, 7002 and 7003 against only 9001 give
    // 9001 three times, each dated 1 June through min(i + 1, 1). Without movements, the number is
    // 0, the date 30 Dec 1899 and the amount "0".
    const Case cases[] = {
        {"as many of each", 2, 2, {9001, 9002}},
        {"fewer movement documents: the last one goes on", 3, 1, {9001, 9001, 9001}},
        {"surplus movement documents are not written", 1, 3, {9001}},
        {"no movement document", 2, 0, {0, 0}},
        {"no posting", 0, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QVariantMap> rows = correctionPairs(postings(c.postings), movements(c.movements));
        ASSERT_EQ(rows.size(), c.documents.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap &r = rows.at(i);
            // LP counts from 1 in posting order.
            EXPECT_EQ(r.value(S("LP")).toInt(), i + 1);
            // The ten-digit FUBRAN text is expected back as the number 4.
            EXPECT_EQ(r.value(S("QKF151_BRANCH")).toLongLong(), 4);
            EXPECT_EQ(r.value(S("QKF151_NRPR")).toLongLong(), 7001 + i);
            EXPECT_EQ(r.value(S("QKF151_AMOUNT")).toString(), S("-1.50"));
            EXPECT_EQ(r.value(S("QKF102_NRDOK")).toLongLong(), c.documents.at(i));
            EXPECT_EQ(r.value(S("QKF102_DATE")).toDate(),
                      c.movements ? QDate(2026, 6, std::min(i + 1, c.movements)) : QDate(1899, 12, 30));
            EXPECT_EQ(r.value(S("QKF102_AMOUNT")).toString(), c.movements ? S("2.1234567") : S("0"));
        }
    }
    // A PR number that is no number cannot be looked up: it is stored as NULL, never as text in SQL.
    QList<QVariantMap> odd = postings(1);
    odd[0][S("FUSTKM")] = S("7'01");
    EXPECT_TRUE(correctionPairs(odd, {}).first().value(S("QKF151_NRPR")).isNull());
}

TEST(CopyWizardLogic, TransferLinesByReferenceOrByDocumentNumber)
{
    // An incoming transfer ('N') finds its lines by reference, in both QKF102 and the archive
    // QKF069, joined with union all.
    const QString incoming = transferLinesSql(kLib, S("N"));
    EXPECT_TRUE(incoming.contains(S("from PLQK0PD04.Qkf102 where DXBRNN = :DXBRNN and DXCDE1 = 'N'")));
    EXPECT_TRUE(incoming.contains(S("DXREFN = :DXREFN union all ")));
    EXPECT_TRUE(incoming.contains(S("from PLQK0PD04.Qkf069 where CQBRNN = :DXBRNN and CQCDE1 = 'N'")));
    EXPECT_TRUE(incoming.endsWith(S("CQREFN = :DXREFN")));
    // The kind is given with a trailing blank, as a CHAR column delivers it, and must still select
    // the outgoing form, which looks lines up by document number.
    const QString outgoing = transferLinesSql(kLib, S("M "));
    EXPECT_TRUE(outgoing.contains(S("DXCDE1 = 'M'")));
    EXPECT_TRUE(outgoing.contains(S("DXSTKM = :DXSTKM")));
    EXPECT_TRUE(outgoing.endsWith(S("CQSTKM = :DXSTKM")));
    EXPECT_FALSE(outgoing.contains(S("REFN =")));
    // A kind other than M or N gives an empty statement, and a library that is not a plain name
    // throws DataError.
    EXPECT_TRUE(transferLinesSql(kLib, S("S")).isEmpty());
    EXPECT_THROW(transferLinesSql(S("PLQK0PD04.X;--"), S("N")), DataError);
}

// Mode 1 forward and back: dates, the receipts of the period, the chosen receipt's lines, supplier and
// deliveries; the marks only open the step, the grid's cursor chooses the receipt.
TEST(ParamDialogWizard, GoodsReceiptPerInvoice)
{
    // The SCOPED_TRACE messages below all stay in force until the end of the test, so a failure
    // lists every step before it.
    WizardBench b;
    ParamDialog d(b.env);
    d.prepare(ParamMode::GoodsReceiptCopy, 1, S("Zbiorczy dokument PZ do faktury - Kopia"));
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Daty"));

    SCOPED_TRACE("reversed dates keep the first page");
    b.setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty", QDate(2026, 5, 10), QDate(2026, 5, 1));
    // The expected message must be scripted before the click that shows it.
    b.dialogs.expectMessage(S("Błędna data"));
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Daty"));

    SCOPED_TRACE("a period without receipts says so and stays");
    b.setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty", QDate(2026, 4, 1), QDate(2026, 4, 30));
    b.dialogs.expectMessage(S("brak danych"));
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Daty"));
    // mrNone means the dialog stays open.
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);

    SCOPED_TRACE("the receipts of the period");
    b.setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Lista"));
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
    Query &list = b.query("qryListaPZ");
    // Only GR postings 5001 and 5002 fall in the period; the three correction postings are not
    // listed.
    EXPECT_EQ(b.gridRows(d, "SMDBGListaPZ"), 2);
    EXPECT_EQ(var(b, S("OdDaty")).toDate(), QDate(2026, 5, 1));

    SCOPED_TRACE("no mark: the line page stays empty and its OK does not close");
    // Without a mark, OK still turns to the line page but opens no lines; the next OK shows the
    // message and does not close.
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Czesci"));
    EXPECT_FALSE(b.query("qryPZCzesci").isActive());
    b.dialogs.expectMessage(S("Nie wybrano dokumentu"));
    d.btnOKClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);

    SCOPED_TRACE("Cancel steps back to the list");
    d.btnCancelClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Lista"));
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);

    SCOPED_TRACE("first receipt marked, cursor on the second: the second one is shown");
    // Row 0 is marked but the cursor stands on row 1, so the receipt shown is 5002 of 6 May,
    // invoice FV/2.
    b.markAndStand(d, "SMDBGListaPZ", list, 0, 1);
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Czesci"));
    EXPECT_EQ(var(b, S("DataPZ")).toDate(), QDate(2026, 5, 6));
    EXPECT_EQ(var(b, S("Refer")).toString(), S("FV/2"));
    Query &lines = b.query("qryPZCzesci");
    ASSERT_TRUE(lines.isActive());
    EXPECT_EQ(lines.recordCount(), 1); // from the archive
    EXPECT_EQ(b.query("qrySupplier").value(S("EBNAMS")).toString().trimmed(), S("Dostawca Dwa"));
    EXPECT_EQ(b.query("qryDostawy").recordCount(), 1);
    EXPECT_EQ(b.query("qryPZCzesciDost").recordCount(), 1);
    EXPECT_EQ(b.query("qryParts").value(S("DVPDE1")).toString().trimmed(), S("Pasek"));
    EXPECT_EQ(b.gridRows(d, "SMDBGPZCzesci"), 1);

    SCOPED_TRACE("back to the list and the first receipt: its two lines");
    d.btnCancelClick();
    // Stepping back closes the line query, so a stale receipt's lines are never shown.
    EXPECT_FALSE(lines.isActive());
    b.markAndStand(d, "SMDBGListaPZ", list, 0, 0);
    d.btnOKClick();
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(b.query("qrySupplier").value(S("EBNAMS")).toString().trimmed(), S("Dostawca Jeden"));
    EXPECT_EQ(var(b, S("Refer")).toString(), S("FV/1"));
    // The copy prints delivery by delivery: every line finds its own part record.
    Query &perDelivery = b.query("qryPZCzesciDost");
    QStringList descriptions;
    // qryParts follows perDelivery's current row, so each step reads the part of that line: P1
    // gives Filtr, then P2 gives Pasek.
    for (bool more = perDelivery.first(); more && !perDelivery.eof(); more = perDelivery.next())
        descriptions << b.query("qryParts").value(S("DVPDE1")).toString().trimmed();
    EXPECT_EQ(descriptions, (QStringList{S("Filtr"), S("Pasek")}));

    SCOPED_TRACE("OK on the line page closes with the receipt current");
    d.btnOKClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
    // The closing OK leaves the list on the receipt that was shown, 5001.
    EXPECT_EQ(list.value(S("FUSTKM")).toString().trimmed(), S("5001"));
    EXPECT_EQ(b.dialogs.pending(), 0);
}

TEST(ParamDialogWizard, SingleGoodsReceiptByItsNumber)
{
    WizardBench b;
    ParamDialog d(b.env);
    d.prepare(ParamMode::GoodsReceiptSingleCopy, 1, S("Dokument PZ - Kopia"));
    b.setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
    d.btnOKClick();
    Query &list = b.query("qryListaPZsingle");
    ASSERT_EQ(list.recordCount(), 2);
    // The mark is on row 1 but the cursor is on row 0, and the expected NrPZ is 5001, the row the
    // cursor stands on.
    b.markAndStand(d, "SMDBGListaPZ", list, 1, 0);
    d.btnOKClick();
    EXPECT_EQ(var(b, S("NrPZ")).toString(), S("5001"));
    EXPECT_EQ(b.query("qryPZCzesciSingle").recordCount(), 2);
    EXPECT_EQ(b.query("qryDostawySingle").recordCount(), 1);
    EXPECT_EQ(b.query("qryPZCzesciDostSingle").recordCount(), 2);
    // qryParts is expected to stand on the first line's part, P1.
    EXPECT_EQ(b.query("qryParts").value(S("DVPDE1")).toString().trimmed(), S("Filtr"));
    EXPECT_EQ(b.gridRows(d, "SMDBGPZCzesci"), 2);

    SCOPED_TRACE("Cancel leaves this wizard from any page");
    // Unlike the per-invoice wizard, where Cancel steps back, this mode closes with mrCancel even
    // from the line page.
    d.btnCancelClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrCancel);
}

// A click on a row's check box makes that row current, as a click on its cells does: the receipt the user
// ticks is the one the wizard goes on with and the copy prints, not the one the grid stood on.
TEST(ParamDialogWizard, TickingAReceiptMakesItTheOnePrinted)
{
    WizardBench b;
    ParamDialog d(b.env);
    d.prepare(ParamMode::GoodsReceiptSingleCopy, 1, S("Dokument PZ - Kopia"));
    b.setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
    d.btnOKClick();
    Query &list = b.query("qryListaPZsingle");
    ASSERT_EQ(list.recordCount(), 2);
    auto *view = d.form().control<QTableView>(S("SMDBGListaPZ"));
    ASSERT_TRUE(view && view->model());
    // The form must be shown and exposed so that visualRect and the mouse click work on real
    // geometry.
    d.form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.form()));
    // The cursor starts on row 0, while row 1 holds the receipt about to be ticked; the assert
    // makes sure the two differ.
    view->setCurrentIndex(view->model()->index(0, 1));
    list.seek(1);
    const QString ticked = list.value(S("FUSTKM")).toString().trimmed();
    list.seek(0);
    ASSERT_NE(list.value(S("FUSTKM")).toString().trimmed(), ticked);

    // Where the style draws the box of row 2.
    const QModelIndex box = view->model()->index(1, 0);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(box);
    // These features make the style place the indicator where it draws a checkable item with text.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = box.data().toString();
    const QRect check = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    ASSERT_TRUE(check.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, check.center());

    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(list.row(), 1);
    d.btnOKClick();
    EXPECT_EQ(var(b, S("NrPZ")).toString(), ticked);
    d.form().hide();
    // isMarked reads the mark of the current row, so the list is moved to row 1 first.
    list.seek(1);
    EXPECT_TRUE(d.marks(S("SMDBGListaPZ")).isMarked(list)) << "the click landed on the box";
}

// Mode 4: the pairing table, the chosen correction's lines through it, printing from the last page as often
// as asked, and the back steps.
TEST(ParamDialogWizard, StockCorrectionPrintsFromItsLastPage)
{
    WizardBench b;
    ParamDialog d(b.env);
    // Mode 4 is the stock-correction copy.
    d.prepare(ParamMode::StockCorrectionCopy, 4, S("Dokument PR - Kopia"));
    b.setPeriod(d, "JvDEPROdDaty", "JvDEPRDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPR_Lista"));
    Query &list = b.query("qryListaPR");
    // The three correction postings 7001, 7002 and 7003; the GR postings in the same period are
    // left out.
    ASSERT_EQ(list.recordCount(), 3);
    EXPECT_EQ(list.row(), 2); // on its last posting after the pairing walk
    list.first();
    EXPECT_EQ(list.value(S("FUDRVP")).toString().toDouble(), -12.0); // 'N' counts negative

    // Three postings, two movement documents: the last one pairs with the third posting as well.
    Query &check = b.dm.qryTmpHdrFB();
    ASSERT_TRUE(b.dm.OpenIBQuery(check, S("select LP, QKF151_BRANCH, QKF151_NRPR, QKF151_AMOUNT, QKF151_DATE, "
                                          "QKF102_BRANCH, QKF102_NRDOK, QKF102_DATE from PR_LISTA order by LP")));
    const struct
    {
        int nrpr, nrdok;
        double amount;
        QDate day;
    } expected[] = {{7001, 9001, -12.0, QDate(2026, 5, 3)}, {7002, 9002, 8.0, QDate(2026, 5, 5)},
                    {7003, 9002, 4.0, QDate(2026, 5, 7)}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.nrpr);
        ASSERT_FALSE(check.eof());
        EXPECT_EQ(check.value(S("QKF151_BRANCH")).toInt(), 4);
        EXPECT_EQ(check.value(S("QKF151_NRPR")).toInt(), e.nrpr);
        EXPECT_DOUBLE_EQ(check.value(S("QKF151_AMOUNT")).toDouble(), e.amount);
        EXPECT_EQ(check.value(S("QKF151_DATE")).toDate(), e.day);
        EXPECT_EQ(check.value(S("QKF102_NRDOK")).toInt(), e.nrdok);
        check.next();
    }
    EXPECT_TRUE(check.eof());
    check.close();

    // The cursor on row 1 chooses posting 7002 of 5 May, whose movement document 9002 has the
    // single line P2.
    b.markAndStand(d, "SMDBGListaPR", list, 0, 1);
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPR_Czesci"));
    EXPECT_EQ(var(b, S("DataPR")).toDate(), QDate(2026, 5, 5));
    EXPECT_EQ(var(b, S("pFUSTKM")).toString(), S("7002"));
    EXPECT_EQ(d.form().control<QLabel>(S("DBText1"))->text(), S("7002"));
    Query &lines = b.query("qryPRNumerCzesci");
    ASSERT_TRUE(lines.isActive());
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.value(S("DXPRTN")).toString().trimmed(), S("P2"));
    EXPECT_EQ(b.query("qryPRPrzyczyna").value(S("SNTEXT")).toString().trimmed(), S("Uszkodzenie w transporcie"));
    EXPECT_EQ(b.query("qryPRParts").value(S("DVPDE1")).toString().trimmed(), S("Pasek"));

    // Each OK on the last page prints once and stays on that page, and each print sees the one
    // open line.
    d.btnOKClick();
    d.btnOKClick();
    EXPECT_EQ(b.printed, (QStringList{S("Reports/KopiaPR.fr3"), S("Reports/KopiaPR.fr3")}));
    EXPECT_EQ(b.printedLines, (QList<int>{1, 1}));
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
    EXPECT_EQ(d.form().activePageName(), S("KopiaPR_Czesci"));

    // Cancel steps back one page at a time: lines, then list, then dates, then closed.
    d.btnCancelClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaPR_Lista"));
    EXPECT_FALSE(lines.isActive());
    d.btnCancelClick();
    EXPECT_EQ(d.form().activePageName(), S("ZestawieniePR_Daty"));
    d.btnCancelClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrCancel);
    EXPECT_EQ(b.dialogs.pending(), 0);
}

TEST(ParamDialogWizard, StockCorrectionWithoutPostingsLeavesThePairsEmpty)
{
    WizardBench b;
    ParamDialog d(b.env);
    d.prepare(ParamMode::StockCorrectionCopy, 4, S("Dokument PR - Kopia"));
    b.setPeriod(d, "JvDEPROdDaty", "JvDEPRDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
    // One forward-and-back pass first, so the pairs of a period with postings exist before the
    // empty period is tried.
    d.btnOKClick();
    d.btnCancelClick();
    EXPECT_EQ(d.form().activePageName(), S("ZestawieniePR_Daty"));
    b.setPeriod(d, "JvDEPROdDaty", "JvDEPRDoDaty", QDate(2026, 4, 1), QDate(2026, 4, 30));
    b.dialogs.expectMessage(S("brak danych"));
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("ZestawieniePR_Daty"));
    Query &check = b.dm.qryTmpHdrFB();
    // Opening PR_LISTA is expected to fail after the empty period, so the earlier period's pairs
    // do not survive into it.
    EXPECT_FALSE(b.dm.OpenIBQuery(check, S("select * from PR_LISTA")));
    check.close();
}

// The wizard grids show amounts with two decimals and Polish separators, quantities without trailing
// zeros and branch numbers without leading zeros, in columns as wide as their texts.
TEST(ParamDialogWizard, GridsShowNumbersAsTheUserReadsThem)
{
    WizardBench b;
    ParamDialog d(b.env);
    d.prepare(ParamMode::GoodsReceiptCopy, 1, S("Zbiorczy dokument PZ do faktury - Kopia"));
    b.setPeriod(d, "JvDEPZOdDaty", "JvDEPZDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
    d.btnOKClick();
    ASSERT_EQ(d.form().activePageName(), S("KopiaPZ_Lista"));
    // Finds a column by its caption, checks that the column is at least as wide as the cell's
    // text, and returns marker texts when the grid or column is missing, so a failure shows which
    // one.
    auto cell = [&d](const char *grid, int row, const char *caption) {
        auto *view = d.form().control<QTableView>(S(grid));
        QAbstractItemModel *m = view ? view->model() : nullptr;
        if (!m)
            return S("<no grid>");
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == S(caption)) {
                const QString text = m->index(row, c).data().toString();
                // Sized to its contents: the text fits its column.
                EXPECT_GE(view->columnWidth(c), view->fontMetrics().horizontalAdvance(text)) << caption;
                return text;
            }
        return S("<no column>");
    };
    // "0000000004" shows as "4", and the posting's "40.00" shows as "40,00".
    EXPECT_EQ(cell("SMDBGListaPZ", 0, "Oddzial"), S("4"));
    EXPECT_EQ(cell("SMDBGListaPZ", 0, "Kwota"), S("40,00"));
    // Texts without the blanks that pad the host's CHAR columns.
    EXPECT_EQ(cell("SMDBGListaPZ", 0, "Uzytkownik"), S("ANNA"));
    // The grid takes the room of its page, below the page's caption.
    d.form().show();
    // Events are processed so the layout gives the grid its final size before it is measured.
    QCoreApplication::processEvents();
    auto *view = d.form().control<QTableView>(S("SMDBGListaPZ"));
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->height(), view->parentWidget()->height() * 3 / 4)
        << view->height() << " of " << view->parentWidget()->height();

    b.markAndStand(d, "SMDBGListaPZ", b.query("qryListaPZ"), 0, 0);
    d.btnOKClick();
    ASSERT_EQ(d.form().activePageName(), S("KopiaPZ_Czesci"));
    // The line's "16.000" shows as "16", and "10.0000" shows as "10,00".
    EXPECT_EQ(cell("SMDBGPZCzesci", 0, "Odebrano"), S("16"));
    EXPECT_EQ(cell("SMDBGPZCzesci", 0, "Cena"), S("10,00"));
}

// The MM copy's date fields start empty; dates typed as a Polish user types them open the list.
TEST(ParamDialogWizard, TransferDatesTypedIntoTheEmptyFields)
{
    WizardBench b;
    ParamDialog d(b.env);
    d.prepare(ParamMode::TransferCopy, 7, S("Dokument MM - Kopia"));
    NullableDateEdit *from = d.form().dateEdit(S("JvDEMMOdDaty"));
    NullableDateEdit *to = d.form().dateEdit(S("JvDEMMDoDaty"));
    ASSERT_TRUE(from && to);
    ASSERT_TRUE(from->isEmpty() && to->isEmpty());
    // The two fields are filled in two forms, with dots and as eight bare digits, and both must be
    // read as dates.
    QTest::keyClicks(from, S("01.05.2026"));
    QTest::keyClicks(to, S("20260510"));
    d.btnOKClick();
    EXPECT_EQ(d.form().activePageName(), S("KopiaMM_Lista"));
    // One header per transfer document: 8001 with its two lines and 8002 count once each.
    EXPECT_EQ(b.query("qryListaMMHdr").recordCount(), 2);
}

// Mode 6: an outgoing transfer's lines by document number, an incoming one's by reference, with the
// branches and batch cut from the batch identifier; mode 34 lists outgoing transfers only.
TEST(ParamDialogWizard, TransferAndTransportDocument)
{
    // Each dialog lives in its own block, so it is destroyed before the next one is built on the
    // same bench.
    WizardBench b;
    {
        ParamDialog d(b.env);
        d.prepare(ParamMode::TransferCopy, 7, S("Dokument MM - Kopia"));
        b.setPeriod(d, "JvDEMMOdDaty", "JvDEMMDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
        d.btnOKClick();
        EXPECT_EQ(d.form().activePageName(), S("KopiaMM_Lista"));
        Query &headers = b.query("qryListaMMHdr");
        ASSERT_EQ(headers.recordCount(), 2);
        // The order of the headers is not assumed; the outgoing row is found by its kind.
        const int outgoing = headers.first() && headers.value(S("DXCDE1")).toString() == S("M") ? 0 : 1;
        Query &lines = b.query("qryListaMMDet");

        // The cursor goes to the incoming transfer, whose single line is found by reference, from
        // branch 1 to 4.
        b.markAndStand(d, "SMDBGListaMM", headers, 0, 1 - outgoing);
        d.btnOKClick();
        EXPECT_EQ(d.form().activePageName(), S("KopiaMM_Czesci"));
        EXPECT_TRUE(lines.sql().contains(S("DXREFN = :DXREFN")));
        ASSERT_EQ(lines.recordCount(), 1);
        EXPECT_EQ(lines.value(S("DXBRFROM")).toInt(), 1);
        EXPECT_EQ(lines.value(S("DXBRTO")).toInt(), 4);

        d.btnCancelClick();
        EXPECT_EQ(d.form().activePageName(), S("KopiaMM_Lista"));
        // The outgoing transfer's lines are looked up by document number: two lines, from branch 4
        // to 1, batch 1.
        b.markAndStand(d, "SMDBGListaMM", headers, 0, outgoing);
        d.btnOKClick();
        EXPECT_TRUE(lines.sql().contains(S("DXSTKM = :DXSTKM")));
        ASSERT_EQ(lines.recordCount(), 2);
        lines.first();
        EXPECT_EQ(lines.value(S("DXBRFROM")).toInt(), 4);
        EXPECT_EQ(lines.value(S("DXBRTO")).toInt(), 1);
        EXPECT_EQ(lines.value(S("DXBATCH")).toInt(), 1);
        EXPECT_EQ(b.query("qryMMCzesci").recordCount(), 1);
        EXPECT_EQ(b.gridRows(d, "SMDBGNumerCzesci"), 2);
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
    }
    {
        ParamDialog d(b.env);
        d.prepare(ParamMode::TransportDocument, 7, S("Dokument przewozowy do MM-"));
        // The transport document is expected to run as mode 6, the transfer wizard.
        EXPECT_EQ(d.Mode(), 6);
        b.setPeriod(d, "JvDEMMOdDaty", "JvDEMMDoDaty", QDate(2026, 5, 1), QDate(2026, 5, 10));
        d.btnOKClick();
        // Only the outgoing transfer is listed.
        EXPECT_EQ(b.gridRows(d, "SMDBGListaMM"), 1);
        Query &headers = b.query("qryListaMMHdr");
        EXPECT_EQ(headers.value(S("DXCDE1")).toString(), S("M"));
        d.btnCancelClick();
        EXPECT_EQ(d.form().activePageName(), S("ZestawienieMM_Daty"));
        d.btnCancelClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrCancel);
    }
    EXPECT_EQ(b.dialogs.pending(), 0);
}
