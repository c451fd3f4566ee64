// The host's scalar functions as the stand-in's extension gives them, edge cases included.
#include "standin/tests/HostConnection.h"
#include "testing/PinnedToday.h"
#include "testing/StandinHost.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using brx::testing::HostConnection;
using brx::testing::StandinHost;

namespace {

// The suite passes itself as the template argument, so StandinSuite's SetUpTestSuite calls this
// class's fillHost once and builds one host for all three tests below; SetUp then opens a fresh
// HostConnection for each test and fails the test if the build or the connection failed.
class HostFunctionsTest : public brx::testing::StandinSuite<HostFunctionsTest>
{
public:
    // Cases select from these rows by table, so each table gets exactly one row; columns left out
    // here, such as BBENDD, AJCDC and AJCD1, are read by the cases as the empty date and as blank
    // CHAR values.
    static void fillHost(StandinHost &host)
    {
        // One row with the values the cases read: a date before 1940, the empty date, a negative amount.
        host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF028"),
                        {{{QStringLiteral("BBMECH"), 101},
                          {QStringLiteral("BBSTRD"), QDate(1939, 8, 31)},
                          {QStringLiteral("BBMNAM"), QStringLiteral("Józef Wójcik")}}});
        // AJITOT goes in as the text "-12.50"; the DIGITS case reads it back through DEC(AJITOT,
        // 7, 2) and expects 0001250, with no sign and seven digits.
        host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF010"),
                        {{{QStringLiteral("AJORNO"), 1234}, {QStringLiteral("AJITOT"), QStringLiteral("-12.50")}}});
    }

};

// One expression per case: it is prefixed with "select " and its first column is compared as the
// driver's text.
struct FunctionCase {
    const char *name;
    const char *expression;
    // A null expected value means the select must return SQL NULL; any other value is compared
    // with QVariant::toString, so numbers are written as the driver's text, for example "2026".
    const char *expected; // nullptr: NULL
};

// Each case is a separate select on the suite's connection; an ASSERT stops the whole test at the
// first statement that does not run, while a wrong value only fails its own case and the loop goes
// on.
TEST_F(HostFunctionsTest, GiveTheHostsResults)
{
    // Worked numbers: DAYS counts 0001-01-01 as day 1, so 2000-01-01 is 730120; across 1940,
    // 1939-08-31 to 1940-01-01 is 1 + 30 + 31 + 30 + 31 = 123 days; DIGITS drops the sign and pads
    // to the precision, so DEC(-12.50, 5, 2) gives 01250.
    const FunctionCase cases[] = {
        // Dates, also before 1940 and the host's empty date 0001-01-01.
        {"YEAR of a date", "YEAR('2026-03-15')", "2026"},
        {"YEAR before 1940", "(select YEAR(BBSTRD) from plqk0pd04.qkf028)", "1939"},
        {"MONTH of a timestamp", "MONTH('2026-11-30 10:00:00.000000')", "11"},
        {"DAY", "DAY('2024-02-29')", "29"},
        {"YEAR of NULL", "YEAR(NULL)", nullptr},
        {"YEAR of an empty date column", "(select YEAR(BBENDD) from plqk0pd04.qkf028)", "1"},
        {"DAYS of the first day", "DAYS('0001-01-01')", "1"},
        {"DAYS of 2000-01-01", "DAYS('2000-01-01')", "730120"},
        {"DAYS across 1940", "DAYS('1940-01-01') - (select DAYS(BBSTRD) from plqk0pd04.qkf028)", "123"},
        {"DATE of a day number", "DATE(730120)", "2000-01-01"},
        {"DATE of a timestamp", "DATE('2026-05-06 07:08:09.000000')", "2026-05-06"},
        {"CHAR of a date", "CHAR((select BBSTRD from plqk0pd04.qkf028))", "1939-08-31"},
        {"DAYOFWEEK Sunday is 1", "DAYOFWEEK('2026-12-13')", "1"},
        {"DAYOFWEEK_ISO Sunday is 7", "DAYOFWEEK_ISO('2026-12-13')", "7"},
        {"add days over the year end", "brx_add_days('2026-12-31', 1)", "2027-01-01"},
        {"add negative days", "brx_add_days('2026-03-01', -1)", "2026-02-28"},
        {"add months cuts to the month end", "brx_add_months('2026-01-31', 1)", "2026-02-28"},
        {"twelve months back from a leap day", "brx_add_months('2024-02-29', -12)", "2023-02-28"},
        {"add days keeps the time", "brx_add_days('2026-01-01 10:11:12.000000', 2)", "2026-01-03 10:11:12.000000"},
        {"CURDATE fixed for the test", "CURDATE()", "2026-07-15"},
        // Numbers: DIGITS, CHAR, DEC, INT, ROUND, TRUNCATE.
        {"DIGITS of a negative decimal", "DIGITS(DEC(-12.50, 5, 2))", "01250"},
        {"DIGITS of a column amount", "(select DIGITS(DEC(AJITOT, 7, 2)) from plqk0pd04.qkf010)", "0001250"},
        {"DIGITS of an INTEGER", "DIGITS(INT(42))", "0000000042"},
        {"DIGITS of zero", "DIGITS(DEC(0, 3, 0))", "000"},
        {"DIGITS of NULL", "DIGITS(NULL)", nullptr},
        {"CHAR of a negative decimal", "CHAR(DEC(-12.50, 5, 2))", "-12.50"},
        {"CHAR of a fraction has no leading zero", "CHAR(DEC(0.5, 5, 2))", ".50"},
        {"CHAR of a whole decimal", "CHAR(DEC(123, 5, 0))", "123"},
        {"CHAR with a length pads", "CHAR('AB', 4) || '|'", "AB  |"},
        {"VARCHAR with a length cuts", "VARCHAR('ABCDEF', 3)", "ABC"},
        {"DEC cuts extra places", "DEC(1.999, 5, 2)", "1.99"},
        {"DEC of a negative amount cuts toward zero", "DEC(-1.999, 5, 2)", "-1.99"},
        {"DEC of a text with blanks", "DEC('  12.559 ', 5, 2)", "12.55"},
        {"INT cuts toward zero", "INT(-3.9)", "-3"},
        {"INTEGER of a text", "INTEGER('0000042')", "42"},
        {"ROUND half away from zero", "ROUND(2.675, 2)", "2.68"},
        {"ROUND of a negative half", "ROUND(-2.5, 0)", "-3"},
        {"ROUND to hundreds", "ROUND(1250, -2)", "1300"},
        {"TRUNCATE to two places", "TRUNCATE(-12.349, 2)", "-12.34"},
        {"truncated product", "TRUNCATE(3 * 12.345, 2)", "37.03"},
        {"MOD keeps the dividend's sign", "MOD(-7, 3)", "-1"},
        // Texts.
        {"VALUE takes the first non-NULL", "VALUE(NULL, NULL, 'x', 'y')", "x"},
        {"VALUE of NULLs only", "VALUE(NULL, NULL)", nullptr},
        {"VALUE keeps blanks", "VALUE((select AJCDC from plqk0pd04.qkf010), 'x') || '|'", " |"},
        {"blank CHAR equals the empty text", "(select count(*) from plqk0pd04.qkf010 where AJCDC = '')", "1"},
        {"LPAD of the empty text", "LPAD('', 3, '0')", "000"},
        {"TRIM of blanks", "'[' || trim((select AJCD1 from plqk0pd04.qkf010)) || ']'", "[]"},
        {"LPAD of an order number", "LPAD(trim(CAST(1234 AS CHAR(7))), 7, '0')", "0001234"},
        {"LPAD cuts a longer text", "LPAD('12345678', 7, '0')", "1234567"},
        {"LPAD of NULL", "LPAD(NULL, 7, '0')", nullptr},
        {"LEFT pads a shorter text", "\"LEFT\"('ab', 4) || '|'", "ab  |"},
        {"LEFT of a padded column", "(select BRX_LEFT(BBMNAM, 5) from plqk0pd04.qkf028)", "Józef"},
        {"RIGHT counts characters", "BRX_RIGHT('Łódź', 3)", "ódź"},
        {"UPPER of Polish letters", "UPPER('żółć gęślą jaźń')", "ŻÓŁĆ GĘŚLĄ JAŹŃ"},
        {"LOWER of Polish letters", "LCASE('ŁÓDŹ')", "łódź"},
        {"LOCATE counts characters", "LOCATE('00000000', 'Zestaw ść 0000000001')", "11"},
        {"POSSTR", "POSSTR('abcabc', 'ca')", "3"},
        {"CONCAT with NULL", "CONCAT('a', NULL)", nullptr},
        {"SUBSTR", "SUBSTR('PCD10', 4, 2)", "10"},
    };
    // The CURDATE case expects this pinned day, so the object has to stay alive for the whole
    // loop.
    brx::testing::PinnedToday today(QDate(2026, 7, 15));
    for (const FunctionCase &c : cases) {
        // SCOPED_TRACE puts the case's name on every failure inside this iteration.
        SCOPED_TRACE(c.name);
        QString error;
        QSqlQuery query(m_connection->db());
        ASSERT_TRUE(query.exec(QStringLiteral("select ") + QString::fromUtf8(c.expression)))
            << c.expression << ": " << query.lastError().text().toStdString();
        ASSERT_TRUE(query.next());
        const QVariant value = query.value(0);
        // NULL is checked with isNull, because toString of a NULL value gives an empty string and
        // could not be told apart from an empty result.
        if (c.expected == nullptr)
            EXPECT_TRUE(value.isNull()) << c.expression << " gave " << value.toString().toStdString();
        else
            EXPECT_EQ(value.toString(), QString::fromUtf8(c.expected)) << c.expression;
    }
}

// CURDATE, CURTIME and NOW (CURRENT DATE, CURRENT TIMESTAMP) read the program's clock: the system clock, or the
// day BRX_TODAY pins with the time of day running on; a value that is no date fails the statement.
TEST_F(HostFunctionsTest, TodayIsTheSystemDayOrThePinnedOne)
{
    // One CURDATE case: the value BRX_TODAY is pinned to and what CURDATE must give for it.
    struct Case
    {
        const char *name;
        QByteArray pinned;     // empty: unset
        // The null pointer and the empty string mean different things: a null pointer compares
        // with SQLite's local date, and an empty string expects the statement to fail.
        const char *expected;  // CURDATE(); nullptr: the system's local date; "": an error
    };
    // "pinned" uses a real leap day. The error cases use an impossible day, a date without zero
    // padding, a date with a time and the day-first order, and each of them must be refused.
    const Case cases[] = {
        {"pinned", "2028-02-29", "2028-02-29"},
        {"unset", QByteArray(), nullptr},
        {"a day that does not exist", "2027-02-29", ""},
        {"no leading zeros", "2027-1-15", ""},
        {"a date with a time", "2027-01-15 10:00", ""},
        {"the Polish order", "15.01.2027", ""},
    };
    // SQLite's own 'now' (localtime) is the system clock, which the host functions must follow in the time.
    const QString systemDay = QStringLiteral("date('now', 'localtime')");
    // Both sides keep only their last eight characters (hh:mm:ss) and are placed on 2000-01-01, so
    // strftime('%s') compares times of day only, whatever day is pinned. For example, NOW()
    // '2028-02-29 10:00:03.123456' is cut to '2028-02-29 10:00:03', then to '10:00:03', and that
    // is compared with SQLite's local time.
    const QString secondsApart = QStringLiteral(
        "abs(strftime('%s', '2000-01-01 ' || substr(%1, -8)) - strftime('%s', '2000-01-01 ' || time('now', 'localtime')))");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This object is created for each case and destroyed at the end of the iteration, so each
        // case reads CURDATE under its own pinned value.
        brx::testing::PinnedToday today(c.pinned);
        QString error;
        const QVariant day = m_connection->scalar(QStringLiteral("select CURDATE()"), &error);
        // This branch handles the non-null empty expectation, which is the error case.
        if (c.expected && !*c.expected) {
            EXPECT_FALSE(day.isValid()) << day.toString().toStdString();
            // The failure must name BRX_TODAY in its error text, so the user can see which setting
            // caused it.
            EXPECT_TRUE(error.contains(QStringLiteral("BRX_TODAY"))) << error.toStdString();
            // NOW has to refuse the same bad pinned value as CURDATE.
            EXPECT_FALSE(m_connection->scalar(QStringLiteral("select NOW()")).isValid());
            continue;
        }
        // For the unset case, SQLite's date('now', 'localtime') is queried on the same connection
        // and used as the expected value.
        const QString expected = c.expected ? QString::fromLatin1(c.expected)
                                            : m_connection->scalar(QStringLiteral("select ") + systemDay).toString();
        EXPECT_EQ(day.toString(), expected) << error.toStdString();
        const QString now = m_connection->scalar(QStringLiteral("select NOW()")).toString();
        // NOW must start with the same day followed by a space, so its date part comes from the
        // same clock as CURDATE.
        EXPECT_TRUE(now.startsWith(expected + QLatin1Char(' '))) << now.toStdString();
        // The time of day runs on, in NOW and in CURTIME (a few seconds' leeway for a busy machine).
        EXPECT_LE(m_connection->scalar(QStringLiteral("select ") + secondsApart.arg(QStringLiteral("substr(NOW(), 1, 19)"))).toInt(), 5)
            << now.toStdString();
        // CURTIME's last eight characters are its hh:mm:ss, so CURTIME goes through the same
        // comparison as NOW.
        EXPECT_LE(m_connection->scalar(QStringLiteral("select ") + secondsApart.arg(QStringLiteral("CURTIME()"))).toInt(), 5);
    }
}

// Each expression here must make the statement fail, because the host rejects it; the expected
// field of these cases is not read.
TEST_F(HostFunctionsTest, FailWhereTheHostFails)
{
    const FunctionCase cases[] = {
        {"YEAR of an empty text", "YEAR('')", nullptr},
        {"DAYS of a day that does not exist", "DAYS('2026-02-30')", nullptr},
        {"DEC too large for its precision", "DEC(123456, 5, 0)", nullptr},
        {"DEC of a text that is no number", "DEC('12a', 5, 2)", nullptr},
        {"INTEGER out of range", "INT(3000000000)", nullptr},
        {"MOD by zero", "MOD(5, 0)", nullptr},
        {"date beyond 9999", "brx_add_days('9999-12-31', 1)", nullptr},
    };
    for (const FunctionCase &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery query(m_connection->db());
        // The statement counts as successful only if it runs and also gives a row; the && skips
        // next() when exec fails.
        const bool ok = query.exec(QStringLiteral("select ") + QString::fromUtf8(c.expression)) && query.next();
        // If a case wrongly succeeds, the first value is printed so the failure shows what came
        // back instead of an error.
        EXPECT_FALSE(ok) << c.expression << " gave " << query.value(0).toString().toStdString();
    }
}

} // namespace
