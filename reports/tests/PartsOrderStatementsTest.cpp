// The parts issues statement and the invoiced KST labour list on the demo host, read back from the workbooks
// they write and checked against sums the host computes by itself.
#include "reports/tests/DialogDriver.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

struct StatementRun
{
    ReportBench bench;
    DialogDriver dialog{bench};
    // The workbook is written into this directory, which QTemporaryDir removes when the run object
    // ends, so sheets must be read while it lives; `book` is declared after it and is destroyed
    // first.
    QTemporaryDir out;
    // Holds the opened workbook so that the sheet reference returned by run() stays valid; a
    // second run() on the same object replaces it and leaves earlier references dangling.
    std::unique_ptr<xlsx::Workbook> book;

    // Runs the handler over the period and opens what it wrote.
    xlsx::Worksheet &run(const char *handler, const QDate &from, const QDate &to)
    {
        // Every run of one StatementRun writes to this same file name, so the save dialog is
        // always answered with a fresh target inside `out`.
        const QString target = out.filePath(QStringLiteral("zestawienie.xlsx"));
        dialog.drive = [from, to](ParamDialog &d) {
            setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", from, to);
            d.btnOKClick();
        };
        // Two answers are queued in order: the save dialog gets `target`, then the "Powstał zbiór:
        // " message is answered No. pending() of 0 afterwards means the handler asked for both.
        dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result result = bench.run(QString::fromLatin1(handler));
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_EQ(dialog.dialogs.pending(), 0);
        xlsx::Error error;
        book = xlsx::Workbook::open(target, &error);
        // ASSERT_* cannot be used in a function that returns a reference, so a missing workbook or
        // first sheet is thrown instead; gtest reports the uncaught exception as a failure of the
        // test.
        if (!book || !book->sheet(1))
            throw std::runtime_error(error.text().toStdString());
        return *book->sheet(1);
    }

    // The host's own figures: one row of doubles.
    QList<double> host(const QString &sql)
    {
        // Reads only the first row, one double per column. A failed query or one with no row gives
        // an empty list, which the callers' size checks catch. A NULL sum reads as 0.
        QSqlQuery q(bench.host.database());
        QList<double> values;
        if (q.exec(sql) && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toDouble();
        return values;
    }
};

// The data rows from 9 down to the row before `endRow`; the end row is the first with "KONIEC ZESTAWIENIA".
int endRowOf(xlsx::Worksheet &s)
{
    // Data starts at row 9, and the end marker is looked for in column 1 only. It returns 0 when
    // no marker is found, so callers that assert the end lies past row 9 fail.
    for (int row = 9; row <= s.lastRow(); ++row)
        if (s.text(row, 1) == QStringLiteral("KONIEC ZESTAWIENIA"))
            return row;
    return 0;
}

double columnSum(xlsx::Worksheet &s, int column, int firstRow, int lastRow)
{
    // The range is inclusive; when firstRow is past lastRow the sum is 0.
    double sum = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        sum += s.value(row, column).toDouble();
    return sum;
}

} // namespace

TEST(InvoicedKstLabour, LinesNumberedAndSignedAsTheHostCountsThem)
{
    StatementRun r;
    xlsx::Worksheet &s = r.run("ListazafakturowanychczaswKST1Click", QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(s.text(4, 5), QStringLiteral("Od daty  2026-01-01"));
    EXPECT_EQ(s.text(5, 5), QStringLiteral("Do daty  2026-12-31"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Tir-Mar Wrocław Sp. z o.o."));
    // Labour lines of branch 1 invoiced in 2026, with a known code and customer, not recorded in QKF840;
    // amounts negative on credit notes.
    const QString part = QStringLiteral(
        "select %1AMNT * (case when %2CD2 = 'C' then -1 else 1 end) a from PLQK0PD04.%3 l join PLQK0PD04.%4 h "
        "on %2GNN2 = %1BRNN and %2ORNO = %1ORNO where %1BRNN = 1 and %1STCN = 6 "
        "and %2INDT between '2026-01-01' and '2026-12-31' "
        "and exists (select 1 from PLQK0PD04.TFF270 where BDCNO = %1RWSV) "
        "and exists (select 1 from PLQK0PD04.QKF071 where CSCUNO = %1CNUM) "
        "and not exists (select 1 from PLQK0PD04.QKF840 where HFBRNN = %1BRNN and HFORNO = %1ORNO and HFLNNO = %1LNN1)");
    // The host gives three figures: the line count, the signed amount sum, and how many lines are
    // negative. Each line is counted in both the NM/AT tables (QKF351/QKF020) and the LY/AJ ones
    // (QKF311/QKF010), combined with union all.
    const QList<double> expected = r.host(QStringLiteral("select count(*), sum(a), sum(case when a < 0 then 1 else 0 end) from (")
                                          + part.arg(QStringLiteral("NM"), QStringLiteral("AT"), QStringLiteral("QKF351"), QStringLiteral("QKF020"))
                                          + QStringLiteral(" union all ")
                                          + part.arg(QStringLiteral("LY"), QStringLiteral("AJ"), QStringLiteral("QKF311"), QStringLiteral("QKF010"))
                                          + QStringLiteral(")"));
    ASSERT_EQ(expected.size(), 3);
    const int n = int(expected.at(0));
    ASSERT_GT(n, 0);
    ASSERT_GT(expected.at(2), 0) << "the demo has credit-note labour";
    // Rows up to 8 are the heading, data rows run from 9 to 8+n, then one empty row, then the end
    // row. For n = 5: data in 9–13, row 14 empty, end at 15.
    EXPECT_EQ(endRowOf(s), 8 + n + 2) << "one empty row before the end row";
    EXPECT_TRUE(s.text(8 + n + 1, 1).isEmpty());
    EXPECT_EQ(s.text(9, 1), QStringLiteral("1"));
    EXPECT_EQ(s.text(8 + n, 1), QString::number(n));
    // Column 15 is the line amount, so its total must match the host's signed sum to within half a
    // cent.
    EXPECT_NEAR(columnSum(s, 15, 9, 8 + n), expected.at(1), 0.005);
    for (int row = 9; row <= 8 + n; ++row) {
        SCOPED_TRACE(row);
        // The columns are 11 for quantity (k), 12 (l) and 15 for amount (o); column 14 must equal
        // o/(l·k).
        const double k = s.value(row, 11).toDouble(), l = s.value(row, 12).toDouble(), o = s.value(row, 15).toDouble();
        EXPECT_NE(k, 0.0) << "quantity 0 is shown as 1";
        // The rate check is skipped when the product is zero, which avoids a division by zero.
        if (l * k != 0) {
            EXPECT_NEAR(s.value(row, 14).toDouble(), o / (l * k), 1e-6);
            // The sign check applies only to rows with a nonzero amount and a positive column 11.
            if (o != 0 && k > 0) {
                EXPECT_GT(s.value(row, 14).toDouble(), 0.0) << "a credit note's rate stays positive";
            }
        }
    }
}

TEST(PartsIssues, EachKindIsTheSumOfItsOwnMovements)
{
    StatementRun r;
    xlsx::Worksheet &s = r.run("MIPartsIssuesClick", QDate(2026, 7, 1), QDate(2026, 12, 31));
    EXPECT_EQ(s.text(4, 9), QStringLiteral("Od Daty 2026-07-01"));
    EXPECT_EQ(s.text(7, 9), QString::fromUtf8("Stan na dzień 2026-12-31"));
    EXPECT_EQ(s.text(7, 14), QStringLiteral("Rozchody za okres od 2026-07-01 do 2026-12-31"));
    const int end = endRowOf(s);
    ASSERT_GT(end, 9);
    // The sums run up to the row just before the end marker; the test does not require an empty
    // row here.
    const int last = end - 1;
    // Per kind over the movements of branch 1 of parts with a stock record: sales (stored positive), negative
    // corrections, transfers out, inventory differences.
    const QList<double> expected = r.host(QStringLiteral(
        "select sum(case when DXCDE1 = 'I' then DXTRQY else 0 end), "
        "sum(case when DXCDE1 = 'E' and DXTRQY < 0 then DXTRQY else 0 end), "
        "sum(case when DXCDE1 = 'M' then DXTRQY else 0 end), sum(case when DXCDE1 = 'F' then DXTRQY else 0 end) "
        "from PLQK0PD04.QKF102 where DXBRNN = 1 and DXDATP between '2026-07-01' and '2026-12-31' "
        "and exists (select 1 from PLQK0PD04.QKF100 where DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN)"));
    ASSERT_EQ(expected.size(), 4);
    ASSERT_GT(expected.at(0), 0.0) << "the demo stores sales positive";
    EXPECT_NEAR(columnSum(s, 14, 9, last), expected.at(0), 0.005);
    EXPECT_NEAR(columnSum(s, 15, 9, last), expected.at(1), 0.005);
    EXPECT_NEAR(columnSum(s, 16, 9, last), expected.at(2), 0.005);
    EXPECT_NEAR(columnSum(s, 18, 9, last), expected.at(3), 0.005);
    for (int row = 9; row <= last; ++row) {
        SCOPED_TRACE(row);
        // Column 13 must equal column 10 minus column 11 on every data row.
        EXPECT_NEAR(s.value(row, 13).toDouble(), s.value(row, 10).toDouble() - s.value(row, 11).toDouble(), 1e-9);
        // Everything that left the stock counted positive: sales, transfers out and buy-backs as stored, the
        // negative corrections and the inventory differences (a loss is negative) with their sign turned.
        const double issues = s.value(row, 14).toDouble() - s.value(row, 15).toDouble() + s.value(row, 16).toDouble()
                              + s.value(row, 17).toDouble() - s.value(row, 18).toDouble();
        EXPECT_NEAR(s.value(row, 19).toDouble(), issues, 1e-9);
    }
}

TEST(PartsSalesForPaymentCode, SectionsRowsAndTotalAsTheHostSumsThem)
{
    // This test sets up its own dialog answers rather than calling run(), because it fills the
    // payment code and a different period and also needs the printed text from runAndRead.
    StatementRun r;
    const QString target = r.out.filePath(QStringLiteral("kod.xlsx"));
    r.dialog.drive = [](ParamDialog &d) {
        d.form().control<QLineEdit>(QStringLiteral("EdPC"))->setText(QStringLiteral("10"));
        setPeriod(d, "JvDEPSOdDaty", "JvDEPSDoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        d.btnOKClick();
    };
    r.dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const QString printed = r.bench.runAndRead(QStringLiteral("MIPartsSalesPCClick"));
    EXPECT_EQ(r.dialog.dialogs.pending(), 0);
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    EXPECT_EQ(book->sheetNames().value(0), QString::fromUtf8("Sprzedaż"));
    xlsx::Worksheet &s = *book->sheet(1);
    // Invoice lines of payment code 10 on branch 1 in November: counter sales first, then workshop (type 49).
    const QString lines = QStringLiteral(
        "select %1TRQY q, %1TRNC p, %1MM02 t from PLQK0PD04.%2 where %1BRNN = 1 and %1CDE1 = 'I' and %1PCCZ = '10' "
        "and %1DATP between '2026-11-01' and '2026-11-30' and exists (select 1 from PLQK0PD04.QKF100 where "
        "DVBRNN = %1BRNN and DVPRPR = %1PRPR and DVPRTN = %1PRTN)");
    // From the host: counter lines (type not 49), workshop lines (type 49), and the value of all
    // lines as quantity times price, taken from both QKF102 and QKF069.
    const QList<double> expected = r.host(
        QStringLiteral("select sum(case when t <> 49 then 1 else 0 end), sum(case when t = 49 then 1 else 0 end), sum(q * p) from (")
        + lines.arg(QStringLiteral("DX"), QStringLiteral("QKF102")) + QStringLiteral(" union all ")
        + lines.arg(QStringLiteral("CQ"), QStringLiteral("QKF069")) + QStringLiteral(")"));
    ASSERT_EQ(expected.size(), 3);
    const int counter = int(expected.at(0)), workshop = int(expected.at(1));
    // At least two workshop lines are required, so the first and last numbered workshop rows are
    // different rows.
    ASSERT_GT(workshop, 1);
    EXPECT_EQ(s.text(7, 1), QStringLiteral("LADA"));
    // The layout is "LADA" at row 7, counter rows from 8, "WARSZTAT" right after them, its rows
    // numbered from 1, one gap, the total, then the end row. With counter 3 and workshop 4:
    // WARSZTAT at 11, its rows 12–15, total at 17, end at 18.
    const int workshopRow = 8 + counter;
    EXPECT_EQ(s.text(workshopRow, 1), QStringLiteral("WARSZTAT"));
    EXPECT_EQ(s.text(workshopRow + 1, 1), QStringLiteral("1"));
    EXPECT_EQ(s.text(workshopRow + workshop, 1), QString::number(workshop));
    const int totalRow = workshopRow + workshop + 2;
    EXPECT_EQ(s.text(totalRow, 6), QString::fromUtf8("Ogółem wartość części :"));
    EXPECT_NEAR(s.value(totalRow, 8).toDouble(), expected.at(2), 0.005);
    EXPECT_EQ(s.text(totalRow + 1, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(s.text(2, 5), QString::fromUtf8("ZESTAWIENIE SPRZEDAŻY CZĘŚCI DLA KODU PŁATNOŚCI 10"));
    // The printout shows the same grand total.
    const QString total = QString::number(expected.at(2), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_TRUE(QString(printed).remove(QLatin1Char(' ')).contains(total)) << total.toStdString();
}
