#include "dataset/HostDialect.h"
#include "dataset/Query.h"
#include "TestDatabases.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using brx::rewriteHostSqlForSqlite;

namespace {

struct Case
{
    const char *name;
    const char *host;
    const char *sqlite;
};

const Case kCases[] = {
    {"fetch first one row", "SELECT A FROM plqk0pd01.qkf313 ORDER BY LXPSE2 fetch first 1 row only",
     "SELECT A FROM plqk0pd01.qkf313 ORDER BY LXPSE2 LIMIT 1"},
    {"fetch first rows, capitals", "select * from T FETCH FIRST 20 ROWS ONLY", "select * from T LIMIT 20"},
    {"fetch first without a count", "select * from T fetch  first row only", "select * from T LIMIT 1"},
    {"current date", "select * from T where D <= CURRENT DATE", "select * from T where D <= date('now','localtime')"},
    {"current date over a line break", "where D = current\n  date", "where D = date('now','localtime')"},
    {"current_date stays", "where D = CURRENT_DATE", "where D = CURRENT_DATE"},
    {"current date minus months",
     "WHERE ALJBDT > CURRENT DATE - 12 MONTHS",
     "WHERE ALJBDT > date(date('now','localtime'), 'start of month', '-12 months', '+' || "
     "(min(CAST(strftime('%d', date('now','localtime')) AS INTEGER), CAST(strftime('%d', "
     "date(date('now','localtime'), 'start of month', '-11 months', '-1 days')) AS INTEGER)) - 1) || ' days')"},
    {"column plus days", "where d < t.INV_DATE + 30 days", "where d < date(t.INV_DATE, '+30 days')"},
    {"parameter minus a day", "where d < :DoDaty - 1 DAY", "where d < date(:DoDaty, '-1 days')"},
    {"days from a column", "select X + ALDAYS DAYS from T", "select date(X, ((ALDAYS)) || ' days') from T"},
    {"minus a bracketed amount", "select D - (DAY(D) - 1) DAYS from T",
     "select date(D, (-((DAY(D) - 1))) || ' days') from T"},
    {"function call on the left", "select DATE(X) + 2 DAYS from T", "select date(DATE(X), '+2 days') from T"},
    {"year label", "select D + 1 YEAR from T",
     "select date(D, 'start of month', '12 months', '+' || (min(CAST(strftime('%d', D) AS INTEGER), "
     "CAST(strftime('%d', date(D, 'start of month', '13 months', '-1 days')) AS INTEGER)) - 1) || ' days') from T"},
    {"month label chained with a day label", "select D + 1 MONTH - 1 DAY from T",
     "select date(date(D, 'start of month', '1 months', '+' || (min(CAST(strftime('%d', D) AS INTEGER), "
     "CAST(strftime('%d', date(D, 'start of month', '2 months', '-1 days')) AS INTEGER)) - 1) || ' days'), "
     "'-1 days') from T"},
    {"DAY function stays a function", "select DAY(D) + 1 from T", "select DAY(D) + 1 from T"},
    {"substring from for", "select substring(ITKEY5 from 4 for 2) from T", "select substr(ITKEY5, 4, 2) from T"},
    {"substring from only", "select SUBSTRING(X FROM 3) from T", "select substr(X, 3) from T"},
    {"substring with commas stays", "select substring(X, 1, 2) from T", "select substring(X, 1, 2) from T"},
    {"position in", "select POSITION('00' IN lztext) from T", "select instr(lztext, '00') from T"},
    {"substring around position",
     "substring(  lztext from POSITION( '00000000' IN lztext ) for 10)",
     "substr(lztext, instr(lztext, '00000000'), 10)"},
    {"words inside literals stay", "select 'CURRENT DATE + 5 DAYS fetch first 1 row only' from T",
     "select 'CURRENT DATE + 5 DAYS fetch first 1 row only' from T"},
    {"words inside comments stay", "select 1 -- CURRENT DATE\nfrom T /* + 5 DAYS */",
     "select 1 -- CURRENT DATE\nfrom T /* + 5 DAYS */"},
    {"quoted names stay", "select \"CURRENT DATE\" from T", "select \"CURRENT DATE\" from T"},
    {"plain host SQL unchanged", "select a.X, b.Y from plqk0pd01.qkf010 a join T b on a.K = b.K where a.Z = :P",
     "select a.X, b.Y from plqk0pd01.qkf010 a join T b on a.K = b.K where a.Z = :P"},
    {"unbalanced bracket kept", "select (1 from T) ) x", "select (1 from T) ) x"},
};

} // namespace

TEST(HostDialect, RewritesHostSyntaxForSqlite)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewriteHostSqlForSqlite(QString::fromUtf8(c.host)), QString::fromUtf8(c.sqlite));
    }
}

// The rewritten date arithmetic gives the host's results when SQLite runs it.
TEST(HostDialect, DateArithmeticMatchesTheHostOnSqlite)
{
    brx::testing::SqliteOdbcDatabase host;
    ASSERT_EQ(brx::dialectOf(host.db()), brx::SqlDialect::Sqlite);
    host.exec(QStringLiteral("create table T (D date, N integer)"));
    host.exec(QStringLiteral("insert into T values ('2024-01-31', 3)"));

    struct Expr
    {
        const char *name;
        const char *expr;
        QDate expected;
    };
    const Expr exprs[] = {
        {"month end clamps to a leap February", "D + 1 MONTH", QDate(2024, 2, 29)},
        {"twelve months back", "D - 12 MONTHS", QDate(2023, 1, 31)},
        {"month end back into a short month", "D - 2 MONTHS", QDate(2023, 11, 30)},
        {"years", "D + 1 YEAR", QDate(2025, 1, 31)},
        {"days across a month", "D + 30 DAYS", QDate(2024, 3, 1)},
        {"days from a column", "D - N DAYS", QDate(2024, 1, 28)},
        {"months from a column", "D + N MONTHS", QDate(2024, 4, 30)},
        {"chained", "D + 1 MONTH - 1 DAY", QDate(2024, 2, 28)},
        {"first of the month", "D - (DAY(D) - 1) DAYS", QDate(2024, 1, 1)},
    };
    for (const Expr &e : exprs) {
        SCOPED_TRACE(e.name);
        // DAY() is the stand-in extension's; spell it for bare SQLite here.
        QString sql = QStringLiteral("select %1 as R from T").arg(QString::fromUtf8(e.expr));
        sql.replace(QStringLiteral("DAY(D)"), QStringLiteral("CAST(strftime('%d', D) AS INTEGER)"));
        QSqlQuery q(host.db());
        ASSERT_TRUE(q.exec(rewriteHostSqlForSqlite(sql))) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), e.expected.toString(Qt::ISODate));
    }

    // Today's date and the text functions, run through a query of the data layer.
    brx::Query today(QStringLiteral("qryToday"), host.db());
    today.setSql(QStringLiteral("select CURRENT DATE as TODAY, substring('ABCDEF' from 2 for 3) as S, "
                                "POSITION('CD' IN 'ABCDEF') as P from T fetch first 1 rows only"));
    today.open();
    EXPECT_EQ(today.value(QStringLiteral("TODAY")).toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(today.value(QStringLiteral("S")).toString(), QStringLiteral("BCD"));
    EXPECT_EQ(today.value(QStringLiteral("P")).toInt(), 3);
}
