/*
 * Checks rewriteHostSqlForSqlite in three ways. First, a table of host texts is compared exactly
 * with their expected SQLite texts. Then a rewritten statement is run on an SQLite database
 * through Query. Last, it confirms that a Firebird database gets the text unchanged.
 */
#include "dataset/HostDialect.h"
#include "dataset/Query.h"
#include "TestDatabases.h"
#include "testing/PinnedToday.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using brx::rewriteHostSqlForSqlite;

namespace {

// A host statement and the exact text the rewrite must give for it.
struct Case
{
    const char *name;
    const char *host;
    const char *sqlite;
};

// The table expects FETCH FIRST to become LIMIT and CURRENT DATE to become CURDATE(). Labelled
// date arithmetic turns into BRX_ADD_DAYS/MONTHS/YEARS calls: a minus negates a literal amount and
// wraps any other amount as -(...). Chained labels nest from the left, so D + 1 MONTH - 1 DAY
// becomes BRX_ADD_DAYS(BRX_ADD_MONTHS(D, 1), -1). Decimal casts become DEC, with a bare decimal
// taking 5, 0. Literals, comments, quoted names, text and integer casts, and an unbalanced bracket
// stay as written.
const Case kCases[] = {
    {"fetch first one row", "SELECT A FROM plqk0pd01.qkf313 ORDER BY LXPSE2 fetch first 1 row only",
     "SELECT A FROM plqk0pd01.qkf313 ORDER BY LXPSE2 LIMIT 1"},
    {"fetch first rows, capitals", "select * from T FETCH FIRST 20 ROWS ONLY", "select * from T LIMIT 20"},
    {"fetch first without a count", "select * from T fetch  first row only", "select * from T LIMIT 1"},
    {"current date", "select * from T where D <= CURRENT DATE", "select * from T where D <= CURDATE()"},
    {"current date over a line break", "where D = current\n  date", "where D = CURDATE()"},
    {"current_date stays", "where D = CURRENT_DATE", "where D = CURRENT_DATE"},
    {"current date minus months", " WHERE ALJBDT > CURRENT DATE - 12 MONTHS ",
     " WHERE ALJBDT > BRX_ADD_MONTHS(CURDATE(), -12) "},
    {"column plus days", "where d < t.INV_DATE + 30 days", "where d < BRX_ADD_DAYS(t.INV_DATE, 30)"},
    {"parameter minus a day", "where d < :DoDaty - 1 DAY", "where d < BRX_ADD_DAYS(:DoDaty, -1)"},
    {"days from a column", "select X + ALDAYS DAYS from T", "select BRX_ADD_DAYS(X, ALDAYS) from T"},
    {"minus days from a column", "select X - ALDAYS DAYS from T", "select BRX_ADD_DAYS(X, -(ALDAYS)) from T"},
    {"minus a bracketed amount", "select D - (DAY(D) - 1) DAYS from T", "select BRX_ADD_DAYS(D, -((DAY(D) - 1))) from T"},
    {"function call on the left", "select DATE(X) + 2 DAYS from T", "select BRX_ADD_DAYS(DATE(X), 2) from T"},
    {"function call as the amount", "select D + INT(N) MONTHS from T", "select BRX_ADD_MONTHS(D, INT(N)) from T"},
    {"year label", "select D + 1 YEAR from T", "select BRX_ADD_YEARS(D, 1) from T"},
    {"years label, minus", "select D - 2 YEARS from T", "select BRX_ADD_YEARS(D, -2) from T"},
    {"month label chained with a day label", "select D + 1 MONTH - 1 DAY from T",
     "select BRX_ADD_DAYS(BRX_ADD_MONTHS(D, 1), -1) from T"},
    {"inside brackets and a comparison", "where (a.D between :Od - 1 MONTH and :Do)",
     "where (a.D between BRX_ADD_MONTHS(:Od, -1) and :Do)"},
    {"DAY function stays a function", "select DAY(D) + 1 from T", "select DAY(D) + 1 from T"},
    {"substring from for", "select substring(ITKEY5 from 4 for 2) from T", "select substr(ITKEY5, 4, 2) from T"},
    {"substring from only", "select SUBSTRING(X FROM 3) from T", "select substr(X, 3) from T"},
    {"substring with commas stays", "select substring(X, 1, 2) from T", "select substring(X, 1, 2) from T"},
    {"position in", "select POSITION('00' IN lztext) from T", "select instr(lztext, '00') from T"},
    {"substring around position", "substring(  lztext from POSITION( '00000000' IN lztext ) for 10)",
     "substr(lztext, instr(lztext, '00000000'), 10)"},
    {"words inside literals stay", "select 'CURRENT DATE + 5 DAYS fetch first 1 row only' from T",
     "select 'CURRENT DATE + 5 DAYS fetch first 1 row only' from T"},
    {"words inside comments stay", "select 1 -- CURRENT DATE\nfrom T /* + 5 DAYS */",
     "select 1 -- CURRENT DATE\nfrom T /* + 5 DAYS */"},
    {"quoted names stay", "select \"CURRENT DATE\" from T", "select \"CURRENT DATE\" from T"},
    {"plain host SQL unchanged", "select a.X, b.Y from plqk0pd01.qkf010 a join T b on a.K = b.K where a.Z = :P",
     "select a.X, b.Y from plqk0pd01.qkf010 a join T b on a.K = b.K where a.Z = :P"},
    {"cast as decimal", "select cast(0 as decimal(15, 2)) as PART_E from T", "select DEC(0, 15, 2) as PART_E from T"},
    {"cast of an expression as dec, capitals", "select CAST(case when A = 'F' then B else -C end AS DEC(15,4)) from T",
     "select DEC(case when A = 'F' then B else -C end, 15, 4) from T"},
    {"cast as numeric without a scale", "select cast(X as numeric(7)) from T", "select DEC(X, 7, 0) from T"},
    {"cast as a bare decimal", "select cast(X as decimal) from T", "select DEC(X, 5, 0) from T"},
    {"cast inside a function", "select sum(cast(0 as decimal(9, 2))) from T", "select sum(DEC(0, 9, 2)) from T"},
    {"cast to a text stays", "select cast('' as char(10)) as CASE_ID, CAST(N as VARCHAR(26)) from T",
     "select cast('' as char(10)) as CASE_ID, CAST(N as VARCHAR(26)) from T"},
    {"cast to an integer stays", "where CAST(FUBRAN AS integer) = :B", "where CAST(FUBRAN AS integer) = :B"},
    {"cast as a date: the host's DATE", "select cast(D + 5 days as date) P from T", "select DATE(BRX_ADD_DAYS(D, 5)) P from T"},
    {"unbalanced bracket kept", "select (1 from T) ) x", "select (1 from T) ) x"},
};

} // namespace

TEST(HostDialect, RewritesHostSyntaxForSqlite)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // An exact string compare, so the spacing the rewrite keeps or drops is part of each case.
        EXPECT_EQ(rewriteHostSqlForSqlite(QString::fromUtf8(c.host)), QString::fromUtf8(c.sqlite));
    }
}

// The rewritten text runs on SQLite; the date functions are the stand-in extension's, so only the constructs
// that need no extension run here.
TEST(HostDialect, RewrittenSyntaxRunsOnSqlite)
{
    brx::testing::SqliteOdbcDatabase host;
    // Query applies the rewrite only for this dialect, so the rest of the test depends on this
    // assert.
    ASSERT_EQ(brx::dialectOf(host.db()), brx::SqlDialect::Sqlite);
    host.exec(QStringLiteral("create table T (K integer, TXT char(20))"));
    // In row 1 the 'K' is the 1st character, the blank the 4th and the first '0' the 5th. The
    // lines below expect S = "T ", P = 5 and KOD = the ten characters from the 5th on.
    host.exec(QStringLiteral("insert into T values (1, 'KIT 00000000123456'), (2, 'B'), (3, 'C')"));

    brx::Query q(QStringLiteral("qryPKPracHdr"), host.db());
    q.setSql(QStringLiteral("select K, substring(TXT from 3 for 2) as S, POSITION('00' IN TXT) as P, "
                            "substring(  TXT from POSITION( '00000000' IN TXT ) for 10) as KOD "
                            "from T order by K desc fetch first 2 rows only"));
    q.open();
    // Sorted descending with two rows kept, the set holds K = 3 and K = 2, so the second row has K
    // 2.
    EXPECT_EQ(q.recordCount(), 2);
    q.seek(1);
    EXPECT_EQ(q.value(QStringLiteral("K")).toInt(), 2);
    q.setSql(q.sql().replace(QStringLiteral("desc"), QStringLiteral("asc")));
    // Reopened ascending, so the current row is K = 1, the one whose text holds the zeros.
    q.open();
    // Not trimmed, so the blank at the 4th character is part of the expected value.
    EXPECT_EQ(q.value(QStringLiteral("S")).toString(), QStringLiteral("T "));
    EXPECT_EQ(q.value(QStringLiteral("P")).toInt(), 5);
    EXPECT_EQ(q.value(QStringLiteral("KOD")).toString(), QStringLiteral("0000000012"));
}

// Against anything that is not SQLite the text goes out unchanged.
TEST(HostDialect, OtherDatabasesGetTheTextUnchanged)
{
    brx::testing::LocalFirebird local;
    EXPECT_EQ(brx::dialectOf(local.db()), brx::SqlDialect::Host);
    const QString sql = QStringLiteral("select CURRENT DATE - 1 DAY from RDB$DATABASE");
    // With the Host dialect even CURRENT DATE - 1 DAY is passed through as written.
    EXPECT_EQ(brx::sqlForDatabase(local.db(), sql), sql);
    brx::Query q(QStringLiteral("q"), local.db());
    // Firebird's own CURRENT_DATE runs as written: the engine's day is the system's, which the program's clock
    // reads when nothing pins it.
    brx::testing::PinnedToday systemClock{QByteArray()};
    q.setSql(QStringLiteral("select CURRENT_DATE as D from RDB$DATABASE"));
    q.open();
    // The date the database returns must equal the program's own today.
    EXPECT_EQ(q.value(QStringLiteral("D")).toDate(), brx::Clock::today());
}
