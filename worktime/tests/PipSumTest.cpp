// The month rebuild and the row insert of PIP_SUM: their texts, and what the local database keeps.

#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "testing/TempProgramFolder.h"
#include "worktime/PipSum.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The VALUES list of an insert text.
QStringList valuesOf(const QString &sql)
{
    // Takes the text after the last "VALUES (" (eight characters), drops the closing bracket and
    // splits on commas. Values are not trimmed, so the padding of formatted numbers is kept and
    // checked.
    const int open = sql.lastIndexOf(QStringLiteral("VALUES ("));
    return sql.mid(open + 8, sql.size() - open - 9).split(QLatin1Char(','));
}

} // namespace

TEST(PipSum, MonthDeleteRemovesEveryBranch)
{
    // The WHERE clause names only month and year, so the rows of every branch go.
    EXPECT_EQ(pipSumMonthDeleteSql(3, 2024), QStringLiteral("DELETE from PIP_SUM WHERE DATA_MM = 3 AND DATA_YY = 2024"));
    // Months outside 1 to 12 throw; 0 and 13 are the two edges tried.
    EXPECT_THROW(pipSumMonthDeleteSql(0, 2024), DataError);
    EXPECT_THROW(pipSumMonthDeleteSql(13, 2024), DataError);
}

TEST(PipSum, InsertWritesFortyThreeValuesInTheWritersForm)
{
    // The 43 columns include the four key columns BRANCH, MECHNO, DATA_MM and DATA_YY.
    EXPECT_EQ(pipSumColumns().size(), 43);
    PipSumRow row;
    row.branch = QStringLiteral("1");
    row.mechno = QStringLiteral("101");
    row.month = 3;
    row.year = 2024;
    row.hours = {{QStringLiteral("CZAS_PLAN"), 168.0}, {QStringLiteral("SPELL_HOURS"), 7.5},
                 {QStringLiteral("CAT_OF"), 6.0}, {QStringLiteral("HOURS"), -12.5}, {QStringLiteral("HOURS100"), 7.5},
                 {QStringLiteral("XTEAB"), 0.0}, {QStringLiteral("ORDERS"), 123.456}};
    const QString sql = pipSumInsertSql(row);
    EXPECT_TRUE(sql.startsWith(QStringLiteral("INSERT INTO PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, CZAS_PLAN, "
                                              "SPELL_HOURS, XHOLI,")))
        << sql.toStdString();
    const QStringList v = valuesOf(sql);
    ASSERT_EQ(v.size(), 43) << sql.toStdString();
    struct Case { const char *column; const char *text; };
    // Hours get two decimals, padded to width 5, or 6 for HOURS and HOURS100. A wider value such
    // as 168.00 is not cut, and 123.456 rounds to 123.46. Columns with no entry in `hours` are
    // written as a bare "0", unlike an explicit 0.0.
    const Case cases[] = {
        {"BRANCH", "1"}, {"MECHNO", "101"}, {"DATA_MM", "3"}, {"DATA_YY", "2024"},
        {"CZAS_PLAN", "168.00"},  // wider than 5: not cut
        {"SPELL_HOURS", " 7.50"}, // "%5f"
        {"CAT_OF", " 6.00"},      // hours off as they are
        {"HOURS", "-12.50"},      // "%6f", negative
        {"HOURS100", "  7.50"},   // "%6f"
        {"XTEAB", " 0.00"},       // a value of 0 is still a value
        {"ORDERS", "123.46"},
        {"XBANK", "0"}, {"CAT_AA", "0"}, {"XLNCH_PLAN", "0"}, {"BONUS_PAID", "0"}, {"ORDERS_WIP", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Positions come from `pipSumColumns`, so the expected texts follow the column order, not
        // the order of the cases.
        EXPECT_EQ(v.at(pipSumColumns().indexOf(QString::fromLatin1(c.column))), QString::fromLatin1(c.text));
    }
}

TEST(PipSum, RowsThatMayNotBeWritten)
{
    PipSumRow row;
    row.branch = QStringLiteral("1");
    row.month = 3;
    row.year = 2024;
    // An empty mechno yields an empty text instead of an exception; the cases below each throw.
    EXPECT_EQ(pipSumInsertSql(row), QString()) << "a person without card rows gets no row";
    // A mechno that is not a plain number, a negative branch, a key column among the hours and an
    // unknown column each throw `DataError`.
    row.mechno = QStringLiteral("101 or 1=1");
    EXPECT_THROW(pipSumInsertSql(row), DataError);
    row.mechno = QStringLiteral("101");
    row.branch = QStringLiteral("-1");
    EXPECT_THROW(pipSumInsertSql(row), DataError);
    row.branch = QStringLiteral("1");
    row.hours.insert(QStringLiteral("MECHNO"), 5);
    EXPECT_THROW(pipSumInsertSql(row), DataError);
    row.hours = {{QStringLiteral("NO_SUCH"), 1}};
    EXPECT_THROW(pipSumInsertSql(row), DataError);
}

TEST(PipSum, RebuildAndInsertInTheOpenTransactionUnderAPolishLocale)
{
    brx::testing::TempProgramFolder folder;
    TDM dm(QStringLiteral("pip-sum"));
    dm.connect();
    // Kept to restore afterwards. The Polish locale writes decimal commas, so the inserts below
    // must still store the right numbers.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    const auto row = [](const char *branch, const char *mechno, int month, double spell) {
        PipSumRow r;
        r.branch = QString::fromLatin1(branch);
        r.mechno = QString::fromLatin1(mechno);
        r.month = month;
        r.year = 2024;
        r.hours = {{QStringLiteral("SPELL_HOURS"), spell}, {QStringLiteral("CAT_OF"), 1.0}};
        return r;
    };
    EXPECT_TRUE(insertPipSumRow(dm, row("1", "101", 2, 150.25)));
    EXPECT_TRUE(insertPipSumRow(dm, row("1", "101", 3, 160.0)));
    EXPECT_TRUE(insertPipSumRow(dm, row("2", "201", 3, 158.5)));
    EXPECT_TRUE(insertPipSumRow(dm, row("2", "9000", 3, 0)));
    // An empty mechno writes nothing and reports false.
    EXPECT_FALSE(insertPipSumRow(dm, row("2", "", 3, 1)));
    // March of every branch goes; February stays.
    rebuildPipSumMonth(dm, 3, 2024);
    EXPECT_TRUE(insertPipSumRow(dm, row("1", "101", 3, 7.5)));
    // Restored before the first assertion, so a failing ASSERT cannot leave the Polish default for
    // later tests.
    QLocale::setDefault(previous);

    Query &q = dm.qryTmpHdrFB();
    // 1.0 × 2 / 3 reads back as 0.6666, so the quotient is cut, not rounded, at four decimals.
    ASSERT_TRUE(dm.OpenIBQuery(q, QStringLiteral("select DATA_MM, MECHNO, SPELL_HOURS, (CAT_OF * 2 / 3) from PIP_SUM "
                                                 "order by DATA_MM, MECHNO")));
    QStringList rows;
    // A true return from `OpenIBQuery` means a row is already current, so it is read before the
    // first `next`.
    do {
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toDouble(), 0, 'f', 2)
                    .arg(q.value(3).toDouble(), 0, 'f', 4);
    } while (q.next());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2|101|150.25|0.6666"), QStringLiteral("3|101|7.50|0.6666")}));
    // Rolling back discards every row this test wrote into the open transaction.
    dm.rollback();
}
