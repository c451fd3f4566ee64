// The stock statements through their menu handlers: the goods-receipt list and the dead-stock export on hosts of
// their own, the open stock-take on the demo host; each workbook read back.
#include "reports/StockStatements.h"
#include "reports/tests/DialogDriver.h"

#include "data/fTools.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/fParametryWydruku.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"
#include "xlsx/testing/ComputedValue.h"
#include "xlsx/testing/LibreOfficeCsv.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace brx;
using namespace brx::testing;

namespace {

// Shorthand for UTF-8 literals, so the Polish letters in test data and expected texts come through
// intact.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}


// Day number a spreadsheet stores for a date, counted from 1899-12-30: 1900-01-01 gives 2. Date
// cells are compared against this number, not against a text.
double serial(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// Shared setup for one statement run: a host of its own that each test fills with rows, a bench
// reading it, scripted file and message dialogs and a temporary folder for the workbook. Rows must
// be added before start(), because start() builds the host from them.
struct StatementRun
{
    StandinHost host;
    std::unique_ptr<ReportBench> bench;
    ScriptedDialogs dialogs;
    QTemporaryDir out;
    // Path of the workbook written by the run; a test may replace it after start() to write
    // elsewhere.
    QString target;

    void start(const char *from, const char *to, const QDate &first, const QDate &last)
    {
        // build() turns the rows added so far into the host the bench reads.
        EXPECT_TRUE(host.build()) << host.errorText().toStdString();
        // Host::Own makes the bench read the host built above instead of the demo host used by the
        // other tests.
        bench = std::make_unique<ReportBench>(QStringLiteral("PLQK0PD04"), 1, ReportBench::Host::Own);
        // Fixed clock: both the print date 2026-04-02 14:05 and the file-name suffix
        // _20260402_1405 come from it.
        bench->now = QDateTime(QDate(2026, 4, 2), QTime(14, 5));
        // Captured by value, because drive is only called later during run(), after start() has
        // returned; from and to name the date controls and first and last give the period.
        bench->drive = [=](ParamDialog &d) {
            setPeriod(d, from, to, first, last);
            d.btnOKClick();
        };
        // Nothing is written here yet; the statement creates the file and book() opens it
        // afterwards.
        target = out.filePath(QStringLiteral("wynik.xlsx"));
    }
    // The bench is ended in the body, before dialogs, out and target, which member destruction in
    // reverse declaration order would otherwise destroy ahead of it.
    ~StatementRun() { bench.reset(); }
    // A March run on a host without rows: "Brak danych ", then the workbook all the same.
    std::unique_ptr<xlsx::Workbook> emptyPeriod(const char *handler)
    {
        // The library exists but holds no rows, so every query of the statement comes back empty.
        host.addLibrary(QStringLiteral("PLQK0PD04"));
        start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The dialogs are scripted in order: the save dialog, then the no-data message, then the
        // created-file question answered No, so nothing is opened.
        dialogs.expectSaveFile(target)
            .expectMessage(QStringLiteral("Brak danych "))
            .expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result result = bench->run(QString::fromLatin1(handler));
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        // A null book after a failed run lets callers stop with ASSERT_TRUE instead of opening a
        // file that was never written.
        return result.outcome == ReportRegistry::Outcome::Done ? book() : nullptr;
    }
    std::unique_ptr<xlsx::Workbook> book()
    {
        xlsx::Error error;
        // Reading the file back is part of the check: a workbook that does not open fails here
        // with the reader's error text.
        auto b = xlsx::Workbook::open(target, &error);
        EXPECT_TRUE(b) << error.text().toStdString();
        return b;
    }
};

TEST(StockStatementDates, LaterOfTwoDates)
{
    struct Case
    {
        const char *name;
        // Each value may be a QDate, a date text or empty, and laterDate must handle any mix of
        // them.
        QVariant first, second;
        QDate later;
    } cases[] = {
        {"both null", QVariant(), QVariant(), QDate()},
        {"current only", QDate(2026, 3, 15), QVariant(), QDate(2026, 3, 15)},
        {"archive only, as text", QVariant(), QStringLiteral("2025-11-05"), QDate(2025, 11, 5)},
        {"the later of two", QDate(2026, 1, 2), QDate(2026, 2, 1), QDate(2026, 2, 1)},
        {"equal dates", QDate(2026, 1, 2), QStringLiteral("2026-01-02"), QDate(2026, 1, 2)},
        {"an empty text is no date", QStringLiteral(""), QDate(2025, 1, 1), QDate(2025, 1, 1)},
        {"the host's no date is none", QDate(1, 1, 1), QStringLiteral("0001-01-01"), QDate()},
    };
    // The cases show the rules: null and an empty text are no date, a text is parsed, and
    // 0001-01-01 counts as no date in either form, so two of them give a null QDate.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(laterDate(c.first, c.second), c.later);
    }
}

// Branch 1 in March: two receipts, the first of two postings (123.50) with its line in the current movements
// and a known supplier, the second (50.00) with its line only in the archive and a supplier not in the file;
// a receipt of branch 2 and a correction posting that the list leaves out.
TEST(GoodsReceiptStatement, RowsCompletedFromLinesAndSuppliersThenTotalAndEndRow)
{
    StatementRun r;
    const QString lib = QStringLiteral("PLQK0PD04");
    // Builds one row of the postings table; the branch is a ten-digit zero-padded text and the
    // value a decimal text.
    auto posting = [](const char *branch, const char *kind, const QDate &day, const char *number, const char *ref,
                      const char *value) {
        return row({{"FUBRAN", S(branch)}, {"FUTRAT", S(kind)}, {"FUPODT", day}, {"FUSTKM", S(number)},
                    {"FUREFE", S(ref)}, {"FUDRVP", S(value)}, {"FUUSID", S("ANOWAK")}});
    };
    const QDate d1(2026, 3, 3), d2(2026, 3, 5);
    // Receipt 0000101 has two postings, 100.00 and 23.50, which the list adds into one row; the
    // kind SA row and the branch 2 row must not appear at all.
    r.host.addRows(lib, QStringLiteral("QKF151"),
                   {posting("0000000001", "GR", d1, "0000101", "FV/1", "100.00"),
                    posting("0000000001", "GR", d1, "0000101", "FV/1", "23.50"),
                    posting("0000000001", "GR", d2, "0000102", "FV/2", "50.00"),
                    posting("0000000002", "GR", d2, "0000201", "FV/9", "999.00"),
                    posting("0000000001", "SA", d2, "0000103", "FV/3", "777.00")});
    // The current-movements line for FV/1 supplies invoice date 2026-02-28 and supplier S00001.
    r.host.addRows(lib, QStringLiteral("QKF102"),
                   {row({{"DXBRNN", 1}, {"DXCDE1", S("D")}, {"DXDATP", d1}, {"DXINVN", S("FV/1")},
                         {"DXINVD", QDate(2026, 2, 28)}, {"DXSUCD", S("S00001")}})});
    // FV/2 has its line only in the archive table, with supplier S99999, which the supplier table
    // does not hold.
    r.host.addRows(lib, QStringLiteral("QKF069"),
                   {row({{"CQBRNN", 1}, {"CQCDE1", S("D")}, {"CQDATP", d2}, {"CQINVN", S("FV/2")},
                         {"CQINVD", QDate(2026, 3, 1)}, {"CQSUCD", S("S99999")}})});
    r.host.addRows(lib, QStringLiteral("QKF106"), {row({{"EBSUCD", S("S00001")}, {"EBNAMS", S("Hurtownia Żubr")}})});
    r.start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Save dialog first, then the created-file question answered No.
    r.dialogs.expectSaveFile(r.target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const auto result = r.bench->run(QStringLiteral("ZestawieniedokumentwPZexcel1Click"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(r.dialogs.shown().at(0).request.filter, QStringLiteral("Excel (*.xlsx)"));
    // The suggested name ends with the statement's name and the time from bench->now, 2026-04-02
    // 14:05.
    EXPECT_TRUE(r.dialogs.shown().at(0).request.fileName.endsWith(QStringLiteral("Zestawienie-PZ_20260402_1405.xlsx")));
    auto book = r.book();
    ASSERT_TRUE(book);
    // Sheets are numbered from 1; the data rows start at row 9, below the heading and period rows.
    xlsx::Worksheet &s = *book->sheet(1);
    EXPECT_EQ(s.text(1, 7), QStringLiteral(" Data wydruku : 2026-04-02 14:05"));
    EXPECT_EQ(s.text(4, 4), QStringLiteral("Od Daty 2026-03-01"));
    EXPECT_EQ(s.text(5, 4), QStringLiteral("Do Daty 2026-03-31"));
    // Numbers and dates are stored as values, not texts: the row number as 1.0 and dates as
    // spreadsheet day numbers.
    EXPECT_EQ(s.value(9, 1), QVariant(1.0)) << "the row number is a number";
    EXPECT_EQ(s.value(9, 2), QVariant(serial(d1)));
    EXPECT_EQ(s.text(9, 3), QStringLiteral("0000101"));
    // 123.5 = 100.00 + 23.50, the two postings of receipt 0000101 added into one row.
    EXPECT_EQ(s.value(9, 4), QVariant(123.5));
    EXPECT_EQ(s.text(9, 5), QStringLiteral("FV/1"));
    EXPECT_EQ(s.value(9, 6), QVariant(serial(QDate(2026, 2, 28))));
    EXPECT_EQ(s.text(9, 7), QStringLiteral("ANOWAK"));
    EXPECT_EQ(s.text(9, 8), QStringLiteral("S00001"));
    EXPECT_EQ(s.text(9, 9), S("Hurtownia Żubr"));
    // text() of the numeric row-number cell reads "2", with no decimals.
    EXPECT_EQ(s.text(10, 1), QStringLiteral("2"));
    EXPECT_EQ(s.value(10, 4), QVariant(50.0));
    EXPECT_EQ(s.value(10, 6), QVariant(serial(QDate(2026, 3, 1)))) << "the archive line";
    EXPECT_TRUE(s.text(10, 8).isEmpty()) << "supplier not in the file";
    EXPECT_TRUE(s.text(10, 9).isEmpty());
    // The total is a formula over the data rows, D9:D10, compared in upper case so the letter case
    // the writer uses does not matter.
    EXPECT_EQ(s.formula(11, 4).toUpper(), QStringLiteral("SUM(D9:D10)"));
    EXPECT_EQ(s.text(12, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    // Row 12 is the last: data in rows 9 and 10, the total in 11 and the end line in 12.
    EXPECT_EQ(s.lastRow(), 12) << "branch 2 and the correction posting are left out";
    EXPECT_NE(s.format(12, 1).alignment.horizontal, xlsx::HorizontalAlignment::Center) << "the end line reads whole";

    // computedValue evaluates the formula within the sheet: 123.5 + 50.0 = 173.5; value_or(NAN)
    // makes a formula that cannot be evaluated fail the comparison.
    EXPECT_NEAR(xlsx::testing::computedValue(s, 11, 4).value_or(NAN), 173.5, 1e-9) << "the total computed";
    EXPECT_EQ(s.numberFormat(11, 4), QStringLiteral("#,##0.00"));

    // The one case of this family that LibreOffice opens: it computes the same total.
    xlsx::testing::SheetTexts sheets;
    QString loError;
    // The workbook is converted by LibreOffice; sheets then holds each sheet's rows as texts,
    // indexed from 0.
    ASSERT_TRUE(xlsx::testing::libreOfficeSheets(r.target, &sheets, &loError)) << loError.toStdString();
    // Indexes 10 and 3 are row 11, column D, the total row, shown with two decimals by its
    // #,##0.00 format.
    EXPECT_EQ(sheets.first().value(10).value(3), QStringLiteral("173.50")) << "LibreOffice computes the total";
}

// A receipt whose line carries the host's "no date" 0001-01-01 as its invoice date: the cell stays empty, as
// every date of that kind in the statements.
TEST(GoodsReceiptStatement, HostNoDateLeavesTheInvoiceDateEmpty)
{
    StatementRun r;
    const QString lib = QStringLiteral("PLQK0PD04");
    const QDate day(2026, 3, 3);
    r.host.addRows(lib, QStringLiteral("QKF151"),
                   {row({{"FUBRAN", S("0000000001")}, {"FUTRAT", S("GR")}, {"FUPODT", day}, {"FUSTKM", S("0000101")},
                         {"FUREFE", S("FV/1")}, {"FUDRVP", S("10.00")}, {"FUUSID", S("ANOWAK")}})});
    // The invoice date is 0001-01-01, the host's value for no date.
    r.host.addRows(lib, QStringLiteral("QKF102"),
                   {row({{"DXBRNN", 1}, {"DXCDE1", S("D")}, {"DXDATP", day}, {"DXINVN", S("FV/1")},
                         {"DXINVD", QDate(1, 1, 1)}, {"DXSUCD", S("S00001")}})});
    r.start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
    r.dialogs.expectSaveFile(r.target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const auto result = r.bench->run(QStringLiteral("ZestawieniedokumentwPZexcel1Click"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    auto book = r.book();
    ASSERT_TRUE(book);
    xlsx::Worksheet &s = *book->sheet(1);
    EXPECT_EQ(s.value(9, 2), QVariant(serial(day)));
    // An empty QVariant means the cell holds no value at all, neither zero nor a text; the cell's
    // text is streamed to show what was written instead.
    EXPECT_EQ(s.value(9, 6), QVariant()) << s.text(9, 6).toStdString();
    EXPECT_EQ(s.text(9, 7), QStringLiteral("ANOWAK"));
}

TEST(GoodsReceiptStatement, EmptyPeriodWritesTheTotalOverNoRowsAndTheEndRow)
{
    StatementRun r;
    auto book = r.emptyPeriod("ZestawieniedokumentwPZexcel1Click");
    ASSERT_TRUE(book);
    xlsx::Worksheet &s = *book->sheet(1);
    // With no data rows the total sits in row 9 and sums D9:D8, a range ending above its start,
    // and the end line follows in row 10.
    EXPECT_EQ(s.formula(9, 4).toUpper(), QStringLiteral("SUM(D9:D8)"));
    EXPECT_EQ(s.text(10, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
}

// Parts of two branches, OdDaty 2026-03-01, DoDaty 2026-03-31.
void addDeadStockRows(StandinHost &host)
{
    const QString lib = QStringLiteral("PLQK0PD04");
    // Every part costs 10.00 and 11.00 and sells at 20.00; only branch, number, delivery date and
    // stock differ between them.
    auto part = [](int branch, const char *prefix, const char *number, const QDate &delivered, int stock) {
        return row({{"DVBRNN", branch}, {"DVPRPR", S(prefix)}, {"DVPRTN", S(number)}, {"DVPDE1", S("Część ")},
                    {"DVCOS1", S("10.00")}, {"DVCOS2", S("11.00")}, {"DVREPA", S("20.00")}, {"DVSTKN", stock},
                    {"DVLRDT", delivered}, {"DVPLOC", S("R01-01")}});
    };
    // Against OdDaty 2026-03-01: A1 was delivered before it and has stock, B2 has the no-date
    // delivery, C3 was delivered after it, D4 has no stock and E5 is in branch 2.
    host.addRows(lib, QStringLiteral("QKF100"),
                 {part(1, "KT", "A1", QDate(2026, 1, 10), 5), part(1, "KT", "B2", QDate(1, 1, 1), 3),
                  part(1, "KT", "C3", QDate(2026, 3, 5), 4), part(1, "KT", "D4", QDate(2025, 1, 1), 0),
                  part(2, "ZT", "E5", QDate(2025, 6, 1), 1)});
    auto order = [](int number, const char *kind) {
        // Two orders of branch 1, both with status 6: order 700 of kind F and order 701 of kind C.
        return row({{"AJGNN2", 1}, {"AJORNO", number}, {"AJSTCN", 6}, {"AJINDT", QDate(2026, 3, 10)}, {"AJCD2", S(kind)}});
    };
    host.addRows(lib, QStringLiteral("QKF010"), {order(700, "F"), order(701, "C")});
    auto line = [](int order, const char *number, int qty, const char *amount) {
        return row({{"LXBRNN", 1}, {"LXORNO", order}, {"LXPRP1", S("KT")}, {"LXPRT1", S(number)}, {"LXQTP7", qty},
                    {"LXAMNT", S(amount)}});
    };
    // A1 has 2 on order 700 for 200.00 and 1 on order 701 for 100.00; C3 has 9 on order 700.
    host.addRows(lib, QStringLiteral("QKF310"),
                 {line(700, "A1", 2, "200.00"), line(701, "A1", 1, "100.00"), line(700, "C3", 9, "900.00")});
    // Builds a movement row for either table from its two-letter column prefix, DX for the current
    // movements and CQ for the archive.
    auto move = [](const char *prefix, const char *number, const char *kind, int qty, const QDate &day) {
        const QString p = QString::fromLatin1(prefix);
        return QVariantMap{{p + QStringLiteral("BRNN"), 1}, {p + QStringLiteral("PRPR"), QStringLiteral("KT")},
                           {p + QStringLiteral("PRTN"), S(number)}, {p + QStringLiteral("CDE1"), S(kind)},
                           {p + QStringLiteral("TRQY"), qty}, {p + QStringLiteral("DATP"), day}};
    };
    // A1: two upward corrections and a downward one, a later one after DoDaty; a transfer in; an older archive
    // correction. B2: its corrections only in the archive.
    host.addRows(lib, QStringLiteral("QKF102"),
                 {move("DX", "A1", "E", 1, QDate(2026, 2, 1)), move("DX", "A1", "E", 2, QDate(2026, 3, 15)),
                  move("DX", "A1", "E", -1, QDate(2026, 3, 20)), move("DX", "A1", "E", 1, QDate(2026, 4, 2)),
                  move("DX", "A1", "N", 1, QDate(2026, 2, 20))});
    // A1's archive correction is older than its current ones, so the later current date wins; for
    // B2 the archive is the only source.
    host.addRows(lib, QStringLiteral("QKF069"),
                 {move("CQ", "A1", "E", 1, QDate(2025, 12, 1)), move("CQ", "B2", "E", 1, QDate(2025, 11, 5))});
}

TEST(DeadStockStatement, PartsDeliveredBeforeTheDateWithSalesAndLastMovements)
{
    StatementRun r;
    addDeadStockRows(r.host);
    r.start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
    r.dialogs.expectSaveFile(r.target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const auto result = r.bench->run(QStringLiteral("Eksportstanucz1Click"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    auto book = r.book();
    ASSERT_TRUE(book);
    // The sheet name keeps its Polish letters through writing and reading back.
    EXPECT_EQ(book->sheetNames().value(0), S("Sprzedaż deadstock"));
    xlsx::Worksheet &s = *book->sheet(1);
    // The heading carries OdDaty, and column F of rows 3 and 4 holds the two ends of the period.
    EXPECT_EQ(s.text(2, 5), S("ANALIZA SPRZEDAŻY CZĘŚCI Z DATĄ DOSTAWY MNIEJSZĄ OD: 2026-03-01"));
    EXPECT_EQ(s.text(3, 6), QStringLiteral("2026-03-01"));
    EXPECT_EQ(s.text(4, 6), QStringLiteral("2026-03-31"));
    // Expected values for each listed row: row number, branch and part as texts, sold quantity and
    // value, and the three dates, where a null QDate means an empty cell.
    struct Row
    {
        int row;
        const char *lp, *branch, *number;
        double sold, value;
        QDate delivered, correction, transfer;
    } rows[] = {
        // 2 sold less 1 credited; the corrections change nothing of it.
        {8, "1", "1", "A1", 1, 100, QDate(2026, 1, 10), QDate(2026, 3, 15), QDate(2026, 2, 20)},
        {9, "2", "1", "B2", 0, 0, QDate(), QDate(2025, 11, 5), QDate()},
        {10, "3", "2", "E5", 0, 0, QDate(2025, 6, 1), QDate(), QDate()},
    };
    // L, M, N hold dates a spreadsheet reads as dates; no date leaves the cell empty.
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(xlsx::dateToSerial(d)) : QVariant(); };
    for (const Row &x : rows) {
        SCOPED_TRACE(x.row);
        EXPECT_EQ(s.text(x.row, 1), S(x.lp));
        EXPECT_EQ(s.text(x.row, 2), S(x.branch));
        // The row number and the branch are numbers, as a spreadsheet sums them.
        EXPECT_EQ(s.value(x.row, 1), QVariant(S(x.lp).toDouble()));
        EXPECT_EQ(s.value(x.row, 2), QVariant(S(x.branch).toDouble()));
        EXPECT_EQ(s.text(x.row, 4), S(x.number));
        EXPECT_EQ(s.value(x.row, 6), QVariant(10.0));
        EXPECT_EQ(s.value(x.row, 7), QVariant(20.0));
        EXPECT_EQ(s.value(x.row, 8), QVariant(11.0));
        EXPECT_EQ(s.value(x.row, 10), QVariant(x.sold));
        EXPECT_EQ(s.value(x.row, 11), QVariant(x.value));
        EXPECT_EQ(s.value(x.row, 12), date(x.delivered));
        // The correction date is 2026-03-15: neither the downward correction of 2026-03-20 nor the
        // one of 2026-04-02 after DoDaty is taken.
        EXPECT_EQ(s.value(x.row, 13), date(x.correction));
        // The transfer date comes from the N movement of 2026-02-20.
        EXPECT_EQ(s.value(x.row, 14), date(x.transfer));
        // Only cells holding a date are checked for the date format, since an empty cell has no
        // date to show.
        for (int column = 12; column <= 14; ++column)
            if (s.value(x.row, column).isValid()) {
                EXPECT_EQ(s.numberFormat(x.row, column), QStringLiteral("yyyy-mm-dd")) << column;
            }
    }
    // The end line follows directly after the three listed parts.
    EXPECT_EQ(s.text(11, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(s.lastRow(), 11) << "C3 delivered after the date and D4 without stock or sales are not listed";
}

// The user's file is never touched before the template has been found.
TEST(DeadStockStatement, MissingTemplateLeavesAnExistingFileAlone)
{
    StatementRun r;
    addDeadStockRows(r.host);
    r.start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
    {
        // The user's own content, written before the run and compared byte for byte afterwards.
        QFile f(r.target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("moje dane");
    }
    const QString templ = r.bench->folder.filePath(QStringLiteral("Skeleton/ZestawienieDeadstock.xlsx"));
    // Removing the template from the bench folder makes the statement stop with the missing-file
    // message.
    ASSERT_TRUE(QFile::remove(templ));
    // Only this message is scripted, and pending() of 0 afterwards shows that it was shown.
    r.dialogs.expectMessage(QStringLiteral("Brak zbioru 1: ") + templ);
    EXPECT_EQ(r.bench->run(QStringLiteral("Eksportstanucz1Click")).outcome, ReportRegistry::Outcome::Done);
    EXPECT_EQ(r.dialogs.pending(), 0);
    QFile f(r.target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("moje dane"));
}

TEST(OpenInventoryStatement, DemoBatchByPartAndByLocation)
{
    // Demo host: the batch L1-11/26 and its 12 lines come from its own data, since no rows are
    // added here.
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    bench.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    QTemporaryDir out;
    // firstLine and location are what row 7, the first data row, must hold; lines counts the rows
    // from row 7 on.
    struct Case
    {
        const char *name;
        const char *batch;
        int sort;
        int firstLine;        // FALNUM of row 7
        const char *location; // FAPLOC of row 7
        int lines;
    } cases[] = {
        {"by part: the lines in part order", "L1-11/26", 0, 1, "S12-1", 12},
        {"by location first", "L1-11/26", 1, 12, "S01-1", 12},
        {"an apostrophe matches nothing, the workbook is still written", "O'Brien", 0, 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // File names are the first six characters of the case name, distinct for the three cases,
        // all within one temporary folder.
        const QString target = out.filePath(QString::fromLatin1(c.name).left(6) + QStringLiteral(".xlsx"));
        // Captured by reference: c and target outlive the call, because run() returns within this
        // same iteration.
        bench.drive = [&](ParamDialog &d) {
            d.form().control<QLineEdit>(QStringLiteral("edWsad"))->setText(S(c.batch));
            d.form().setRadioIndex(QStringLiteral("rgSortowanie"), c.sort);
            d.btnOKClick();
        };
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(target);
        // A batch with no lines adds the no-data message between the save dialog and the
        // created-file question.
        if (c.lines == 0)
            dialogs.expectMessage(QStringLiteral("Brak danych "));
        // This statement's question is matched in full, including the target path.
        dialogs.expectMessage(QStringLiteral("Powstał zbiór: ") + target + QStringLiteral(". Czy chcesz go otworzyć ?"),
                              DialogSeam::Answer::No);
        const auto result = bench.run(QStringLiteral("Wydrukczescinaotwartejinwentaryzacji1Click"));
        ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        xlsx::Error error;
        auto book = xlsx::Workbook::open(target, &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        xlsx::Worksheet &s = *book->sheet(1);
        EXPECT_EQ(s.text(1, 1), QStringLiteral(" Data wydruku : 2026-12-14 09:30"));
        // Text cells keep no trailing blanks: with no batch found the heading ends at its colon.
        EXPECT_EQ(s.text(2, 1), c.lines ? QStringLiteral("Inwentaryzacja numer: ") + S(c.batch)
                                        : QStringLiteral("Inwentaryzacja numer:"));
        EXPECT_NE(s.format(2, 1).alignment.horizontal, xlsx::HorizontalAlignment::Center) << "the heading reads whole";
        if (c.lines == 0) {
            EXPECT_TRUE(s.text(7, 1).isEmpty());
            continue;
        }
        EXPECT_EQ(s.value(7, 1), QVariant(double(c.firstLine)));
        EXPECT_GE(s.format(7, 2).alignment.indent, 1) << "the name does not run into the line number before it";
        EXPECT_EQ(s.text(7, 3), S(c.location));
        EXPECT_EQ(s.text(7, 7), QStringLiteral("............"));
        EXPECT_EQ(s.text(7 + c.lines - 1, 7), QStringLiteral("............"));
        // The row right after the last line stays empty: unlike the other statements, this one
        // writes no end line.
        EXPECT_TRUE(s.text(7 + c.lines, 1).isEmpty()) << "no closing row";
        EXPECT_GT(s.value(7, 4).toDouble(), 0.0);
        EXPECT_GT(s.value(7, 8).toDouble(), 0.0);
    }
}

} // namespace

namespace {

// March 2026: branch 1 with one day (a movement of code 05 and four of excluded codes), branch 2 with two
// days: two equal credits (one counts), three equal credits (two count) and a movement with an e-invoice.
void addStockCardRows(StandinHost &host)
{
    const QString lib = QStringLiteral("PLQK0PD04");
    // Branch names used in row labels such as 1-Wrocław and 2-Legnica.
    host.addRows(lib, QStringLiteral("QKF221"),
                 {row({{"IMBRKY", 1}, {"IMBRNM", S("Wrocław")}}), row({{"IMBRKY", 2}, {"IMBRNM", S("Legnica")}})});
    // E-invoice number KSEF-6001 for invoice 6001 of branch 2; the line with document 6001 must
    // show it.
    host.addRows(lib, QStringLiteral("QKF875"), {row({{"I9BRNN", 2}, {"I9INVN", 6001}, {"I9EXIN", S("KSEF-6001")}})});
    // Every movement is for part KT 100; credit rows carry C with K1, and the other rows blanks.
    auto move = [](int branch, const QDate &day, const char *code, int qty, const char *cost, int document,
                   const char *credit) {
        return row({{"DXBRNN", branch}, {"DXPRPR", S("KT")}, {"DXPRTN", S("100")}, {"DXDATP", day}, {"DXMM02", S(code)},
                    {"DXTRQY", qty}, {"DXAVCS", S(cost)}, {"DXCP03", document}, {"DXCDE2", S(credit)},
                    {"DXCDE3", S(*credit ? "K1" : "")}, {"DXSTKM", 77}});
    };
    const QDate d2(2026, 3, 2), d3(2026, 3, 3), d4(2026, 3, 4);
    // Branch 1: code 05 is 2 x 10.00 = 20, and codes 53, 35, 82 and 01 are left out. Branch 2: two
    // equal credits of -7 on 3 March, three equal credits of -3 and +50 on 4 March.
    host.addRows(lib, QStringLiteral("QKF102"),
                 {move(1, d2, "05", 2, "10.00", 5001, ""), move(1, d2, "53", 1, "100.00", 5002, ""),
                  move(1, d2, "35", 1, "100.00", 5003, ""), move(1, d2, "82", 1, "100.00", 5004, ""),
                  move(1, d2, "01", 1, "100.00", 5005, ""), move(2, d3, "40", -1, "7.00", 6000, "C"),
                  move(2, d3, "40", -1, "7.00", 6000, "C"), move(2, d4, "41", -1, "3.00", 6002, "C"),
                  move(2, d4, "41", -1, "3.00", 6002, "C"), move(2, d4, "41", -1, "3.00", 6002, "C"),
                  move(2, d4, "05", 1, "50.00", 6001, "")});
}

TEST(StockCard, BranchesDaysDuplicatesAndExcludedCodesOnThreeSheets)
{
    StatementRun r;
    addStockCardRows(r.host);
    r.start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
    r.dialogs.expectSaveFile(r.target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const auto result = r.bench->run(QStringLiteral("Kartotekacz1Click"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    auto book = r.book();
    ASSERT_TRUE(book);
    // Sheet 1 has day rows with the amount in column E, sheet 2 grouped rows with the amount in H,
    // and sheet 3 single lines with the amount in K.
    xlsx::Worksheet &days = *book->sheet(1);
    EXPECT_EQ(days.text(1, 1), QStringLiteral(" Data wydruku : 2026-04-02 14:05"));
    EXPECT_EQ(days.text(2, 1), QStringLiteral("KARTOTEKA ZA OKRES OD: 2026-03-01 DO: 2026-03-31"));
    struct Cell
    {
        int row;
        const char *a;
        QDate day;
        double amount;
    } cells[] = {
        {9, "1-Wrocław", QDate(2026, 3, 2), 20},  // 2 x 10.00; codes 53, 35, 82 and 01 left out
        {10, "Suma: 1-Wrocław", QDate(), 20},
        {11, "2-Legnica", QDate(2026, 3, 3), -7}, // two equal credits of -7 count once
        {12, "", QDate(2026, 3, 4), 44},          // three of -3 count twice, and 50
        {13, "Suma: 2-Legnica", QDate(), 37},
        {14, "TOTAL:", QDate(), 57},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(days.text(c.row, 1), S(c.a));
        if (c.day.isValid()) {
            EXPECT_EQ(days.value(c.row, 2), QVariant(serial(c.day)));
        }
        // Branch 2 gives -7 + 44 = 37, and the grand total is 20 + 37 = 57.
        EXPECT_EQ(days.value(c.row, 5), QVariant(c.amount));
    }
    EXPECT_TRUE(days.format(10, 1).font.bold);
    EXPECT_TRUE(days.format(10, 6).font.bold) << "the branch total is marked from A to F";
    EXPECT_TRUE(days.format(14, 5).font.bold);
    EXPECT_EQ(days.lastRow(), 14);

    xlsx::Worksheet &groups = *book->sheet(2);
    EXPECT_EQ(groups.text(9, 1), S("Suma: 1-Wrocław"));
    // With no e-invoice for document 5001, the document number itself is shown.
    EXPECT_EQ(groups.text(9, 5), QStringLiteral("5001")) << "no e-invoice: the document number";
    EXPECT_EQ(groups.text(9, 6), QStringLiteral("05"));
    EXPECT_EQ(groups.value(9, 8), QVariant(20.0));
    EXPECT_EQ(groups.text(10, 1), S("Suma: 1-Wrocław"));
    EXPECT_TRUE(groups.format(10, 8).font.bold);
    EXPECT_FALSE(groups.format(9, 1).font.bold) << "only the total row is marked";

    xlsx::Worksheet &lines = *book->sheet(3);
    EXPECT_EQ(lines.text(2, 1), S("KARTOTEKA SZCZEGÓŁOWA ZA OKRES OD: 2026-03-01 DO: 2026-03-31"));
    EXPECT_EQ(lines.text(9, 3), QStringLiteral("KT"));
    EXPECT_EQ(lines.value(9, 10), QVariant(2.0));
    EXPECT_EQ(lines.value(9, 11), QVariant(20.0));
    // The order of branch 2's four lines is not pinned; only one of them must carry KSEF-6001.
    QStringList invoices;
    for (int row = 11; row <= 14; ++row)
        invoices << lines.text(row, 7);
    EXPECT_TRUE(invoices.contains(QStringLiteral("KSEF-6001"))) << invoices.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(lines.text(15, 1), S("Suma: 2-Legnica"));
    EXPECT_EQ(lines.value(15, 11), QVariant(37.0));
    EXPECT_EQ(lines.text(16, 1), QStringLiteral("TOTAL:"));
    EXPECT_EQ(lines.lastRow(), 16) << "one line in branch 1, four in branch 2";
}

TEST(StockCard, EmptyPeriodGivesTotalZeroOnEverySheet)
{
    StatementRun r;
    auto book = r.emptyPeriod("Kartotekacz1Click");
    ASSERT_TRUE(book);
    // Each sheet has TOTAL in row 9 with zero in its own amount column: E, H and K.
    for (int sheet = 1; sheet <= 3; ++sheet) {
        SCOPED_TRACE(sheet);
        xlsx::Worksheet &s = *book->sheet(sheet);
        EXPECT_FALSE(s.text(2, 1).isEmpty());
        EXPECT_EQ(s.text(9, 1), QStringLiteral("TOTAL:"));
        EXPECT_EQ(s.value(9, sheet == 1 ? 5 : sheet == 2 ? 8 : 11), QVariant(0.0));
    }
}

} // namespace

namespace {

// The file chosen in the temporary folder under the working copy's own name is the working copy: the card is
// written there and nothing is copied over it.
TEST(StockCard, TargetThatIsTheWorkingCopyIsKept)
{
    StatementRun r;
    addStockCardRows(r.host);
    r.start("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
    // TempFolder() is where the statement keeps its working copy; the path lies outside the
    // QTemporaryDir, so it is removed before and after the run.
    const QString target = TempFolder() + QStringLiteral("Kartoteka_wlasna_kopia.xlsx");
    QFile::remove(target);
    r.target = target;
    r.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: ") + target, DialogSeam::Answer::No);
    const auto result = r.bench->run(QStringLiteral("Kartotekacz1Click"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    auto book = r.book();
    ASSERT_TRUE(book);
    // TOTAL in row 14, as in the full card run, shows that the card written to the working copy is
    // complete.
    EXPECT_EQ(book->sheet(1)->text(14, 1), QStringLiteral("TOTAL:"));
    QFile::remove(target);
}

} // namespace
