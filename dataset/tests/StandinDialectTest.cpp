// The host syntax rewritten for the stand-in runs against the stand-in itself, with its date functions.
#include "dataset/HostDialect.h"
#include "dataset/Query.h"
#include "testing/PinnedToday.h"
#include "testing/StandinHost.h"
#include "TestDatabases.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

namespace {

// Builds one QKF012 row for addRows: the job text in ALJNUM, the day in ALJBDT and the `minutes`
// text in ALTM41.
QVariantMap clocking(const char *job, const QDate &day, const char *minutes)
{
    return {{QStringLiteral("ALJNUM"), QString::fromLatin1(job)}, {QStringLiteral("ALJBDT"), day},
            {QStringLiteral("ALTM41"), QString::fromLatin1(minutes)}};
}

} // namespace

TEST(StandinDialect, HostSyntaxRunsOnTheStandin)
{
    // The three rows lie on both sides of the cut-off that the first query derives from the pinned
    // day.
    brx::testing::StandinHost host;
    host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF012"),
                 {clocking("A1", QDate(2023, 3, 31), "1.50"), clocking("B2", QDate(2023, 4, 1), "2.25"),
                  clocking("C3", QDate(2024, 1, 31), "0.05")});
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    // Pins CURRENT DATE to 2024-03-31 while `today` lives. The filter then keeps dates after
    // 2023-03-31, so A1, on exactly that day, drops out and B2 and C3 stay: two records.
    brx::testing::PinnedToday today(QDate(2024, 3, 31));

    const QString name = QStringLiteral("standin-dialect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(host.dsn());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // Asserts that the connection is detected as SQLite, the dialect the host syntax is
        // rewritten for.
        ASSERT_EQ(brx::dialectOf(db), brx::SqlDialect::Sqlite);

        brx::Query q(QStringLiteral("qryClockings"), db);
        q.setSql(QStringLiteral("select ALJNUM, ALJBDT, ALTM41, ALJBDT + 1 MONTH as NEXT_MONTH, "
                                "ALJBDT - 1 DAY as DAY_BEFORE, substring(ALJNUM from 2 for 1) as DIGIT, "
                                "CURRENT DATE as TODAY "
                                "from plqk0pd01.QKF012 where ALJBDT > CURRENT DATE - 12 MONTHS order by ALJBDT"));
        // The text names the library plqk0pd01 but the rows were added under PLQK0PD04, so
        // replaceWord swaps the name before open.
        q.replaceWord(QStringLiteral("plqk0pd01"), QStringLiteral("PLQK0PD04"));
        q.open();
        EXPECT_EQ(q.recordCount(), 2);
        EXPECT_EQ(q.value(QStringLiteral("ALJNUM")).toString().trimmed(), QStringLiteral("B2"));
        EXPECT_EQ(q.field(q.fieldIndex(QStringLiteral("ALTM41"))).type, brx::FieldType::Decimal);
        EXPECT_EQ(q.field(q.fieldIndex(QStringLiteral("ALTM41"))).scale, 2);
        EXPECT_EQ(q.value(QStringLiteral("ALTM41")).toString(), QStringLiteral("2.25"));
        // B2's day 2023-04-01 minus one day gives 2023-03-31.
        EXPECT_EQ(q.value(QStringLiteral("DAY_BEFORE")).toString(), QStringLiteral("2023-03-31"));
        EXPECT_EQ(q.value(QStringLiteral("TODAY")).toString(), QStringLiteral("2024-03-31"));
        q.next();
        // C3's 2024-01-31 plus one month lands on the last day of February 2024, a leap year.
        // Substring from 2 for 1 of "C3" gives "3".
        EXPECT_EQ(q.value(QStringLiteral("NEXT_MONTH")).toString(), QStringLiteral("2024-02-29"));
        EXPECT_EQ(q.value(QStringLiteral("DIGIT")).toString(), QStringLiteral("3"));
        EXPECT_EQ(q.value(QStringLiteral("ALTM41")).toString(), QStringLiteral("0.05"));

        brx::Query first(QStringLiteral("qryFirst"), db);
        // OdDaty - 1 YEAR is 2023-04-01 and DoDaty is 2024-01-30, so only B2 falls in the range:
        // A1 is a day early and C3 a day late.
        first.setSql(QStringLiteral("select ALJNUM from PLQK0PD04.QKF012 where ALJBDT between :OdDaty - 1 YEAR and :DoDaty "
                                    "order by ALJBDT desc fetch first 1 row only"));
        first.setParam(QStringLiteral("OdDaty"), QDate(2024, 4, 1));
        first.setParam(QStringLiteral("DoDaty"), QDate(2024, 1, 30));
        first.open();
        EXPECT_EQ(first.recordCount(), 1);
        EXPECT_EQ(first.value(0).toString().trimmed(), QStringLiteral("B2"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The driver types an expression column by its first value. A union whose first row carries the typed zero of
// an amount column keeps the cents of the rows after it, as on the host.
TEST(StandinDialect, TypedZeroFirstInAUnionKeepsTheDecimals)
{
    brx::testing::StandinHost host;
    host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF012"),
                 {clocking("A1", QDate(2023, 3, 31), "1.50"), clocking("B2", QDate(2023, 4, 1), "826.74"),
                  clocking("C3", QDate(2024, 1, 31), "0.05")});
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    const QString name = QStringLiteral("standin-union");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(host.dsn());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        brx::Query q(QStringLiteral("qryUnion"), db);
        q.setSql(QStringLiteral("select 0 as K, cast(0 as decimal(9, 2)) as AMOUNT from PLQK0PD04.QKF012 where ALJNUM = :J "
                                "union all select 1, ALTM41 from PLQK0PD04.QKF012 where ALJNUM <> :J order by 1, 2"));
        q.setParam(QStringLiteral("J"), QStringLiteral("A1"));
        q.open();
        // The first arm yields A1 with key 0 and the typed zero; the second yields B2 and C3 with
        // key 1. Sorted by key and amount, this gives 0, 0.05, 826.74.
        ASSERT_EQ(q.recordCount(), 3);
        EXPECT_EQ(q.value(QStringLiteral("AMOUNT")).toDouble(), 0.0);
        q.next();
        EXPECT_EQ(q.value(QStringLiteral("AMOUNT")).toDouble(), 0.05);
        q.next();
        EXPECT_EQ(q.value(QStringLiteral("AMOUNT")).toDouble(), 826.74);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
