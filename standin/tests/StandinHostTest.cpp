// Host selects through Qt's QODBC against a small stand-in host built from fixture rows.
#include "standin/tests/HostConnection.h"
#include "testing/StandinHost.h"

#include <QDate>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using brx::testing::HostConnection;
using brx::testing::StandinHost;

namespace {

// Every order gets 'W' in AJCD1 and 'F' in AJCD2, and its total is passed as text so the host
// stores the exact decimal.
QVariantMap order(int branch, int number, const QDate &invoiceDate, const QString &customer, const QString &total)
{
    return {{QStringLiteral("AJGNN2"), branch},
            {QStringLiteral("AJORNO"), number},
            {QStringLiteral("AJINDT"), invoiceDate},
            {QStringLiteral("AJCD1"), QStringLiteral("W")},
            {QStringLiteral("AJCD2"), QStringLiteral("F")},
            {QStringLiteral("AJCA30"), customer},
            {QStringLiteral("AJITOT"), total}};
}

// Orders of dealer 04 in March 2026 (and one each side of it), amounts that a binary sum gets wrong:
// ten times 0.10, three times 19.99 and -5.07 make 55.90.
class StandinHostTest : public brx::testing::StandinSuite<StandinHostTest>
{
public:
    // Sixteen orders in all: 10 + 3 + 1 in March and one on each side of March, which the count
    // and date-range tests depend on.
    static void fillHost(StandinHost &host)
    {
        QList<QVariantMap> orders;
        // Branch 1 in March therefore adds up to 10 × 0.10 = 1.00, which the sum test checks on
        // its own.
        for (int i = 0; i < 10; ++i)
            orders.append(order(1, 1000 + i, QDate(2026, 3, 1 + i), QStringLiteral("Przedsiębiorstwo Żuraw"),
                                QStringLiteral("0.10")));
        // The customer starts with a lower-case "firma", for the case-sensitive LIKE tests.
        for (int i = 0; i < 3; ++i)
            orders.append(order(2, 2000 + i, QDate(2026, 3, 31), QStringLiteral("firma Łoś"), QStringLiteral("19.99")));
        orders.append(order(2, 2003, QDate(2026, 3, 15), QStringLiteral("Firma Sokół S.A."), QStringLiteral("-5.07")));
        // Orders 999 (February 28) and 3000 (April 1) lie just outside March and must be left out
        // of every March range.
        orders.append(order(1, 999, QDate(2026, 2, 28), QStringLiteral("Firma przed okresem"), QStringLiteral("1000.00")));
        orders.append(order(1, 3000, QDate(2026, 4, 1), QStringLiteral("Firma po okresie"), QStringLiteral("2000.00")));
        host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF010"), orders);
        // The KSeF row matches only order 1000 of branch 1, so in the join test order 1001 falls
        // back to VALUE's default.
        host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF875"),
                        {{{QStringLiteral("I9BRNN"), 1}, {QStringLiteral("I9INVN"), 1000},
                          {QStringLiteral("I9EXIN"), QStringLiteral("KSEF-1000")}}});
        host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF234"),
                        {{{QStringLiteral("IZF092"), QStringLiteral("JKOWAL")},
                          {QStringLiteral("IZNAMY"), QStringLiteral("Jan Kowalski")}}});
        // The query library's BALDOID joins the dealer library's IZF092, to test one statement
        // across two libraries.
        host.addRows(QStringLiteral("PLQK0PQ04"), QStringLiteral("brxreports"),
                        {{{QStringLiteral("BALDOID"), QStringLiteral("JKOWAL")}, {QStringLiteral("LIB"), QStringLiteral("PL04")},
                          {QStringLiteral("BRANCH"), 99999}, {QStringLiteral("NAZWARAPORTU"), QStringLiteral("PIP")}}});
        // An empty library, so the insert test has a table to write to.
        host.addLibrary(QStringLiteral("PLQK0PQ01"));
    }

    // Records a failed select as a test failure but does not stop the test; the invalid QVariant
    // it then returns converts to 0 or an empty string.
    QVariant scalar(const QString &sql)
    {
        QString error;
        const QVariant value = m_connection->scalar(sql, &error);
        EXPECT_TRUE(value.isValid()) << sql.toStdString() << ": " << error.toStdString();
        return value;
    }

};

TEST_F(StandinHostTest, LibraryQualifiedNamesInAnyLetterCase)
{
    for (const char *table : {"plqk0pd04.qkf010", "PLQK0PD04.QKF010", "Plqk0pd04.Qkf010"}) {
        SCOPED_TRACE(table);
        // All 16 orders for each spelling, so library and table names must resolve whatever the
        // letter case.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(), 16);
    }
    // A dealer library and a query library in one statement.
    EXPECT_EQ(scalar(QStringLiteral("select trim(IZNAMY) from plqk0pq04.brxreports r, plqk0pd04.qkf234 u "
                                    "where r.BALDOID = u.IZF092 and r.NAZWARAPORTU = 'PIP'"))
                  .toString(),
              QStringLiteral("Jan Kowalski"));
    // A library that is not part of the host is an error, not an empty result.
    QString error;
    // PLQK0PD05 was never added, so the statement has to fail instead of returning a count of 0.
    EXPECT_FALSE(m_connection->scalar(QStringLiteral("select count(*) from plqk0pd05.qkf010"), &error).isValid());
}

TEST_F(StandinHostTest, CharColumnsHoldBlankPaddedValuesAndCompareAsOnTheHost)
{
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCA30 = 'Firma Sokół S.A.'")).toInt(), 1);
    // Trailing blanks in the literal still match, as in the host's CHAR comparison.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCA30 = 'Firma Sokół S.A.   '")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCD1 = 'W'")).toInt(), 16);
    // An unset CHAR column holds blanks and equals the empty text, as on the host.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCDC = ''")).toInt(), 16);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCDC <> ''")).toInt(), 0);
    const QString name = scalar(QStringLiteral("select AJCA30 from plqk0pd04.qkf010 where AJORNO = 2003")).toString();
    // The value is read back padded with blanks to 45 characters.
    EXPECT_EQ(name, QStringLiteral("Firma Sokół S.A.").leftJustified(45, QLatin1Char(' ')));
}

TEST_F(StandinHostTest, DateRangeTakesBothEndDays)
{
    // 14 = ten orders on March 1-10, three on March 31 and one on March 15; March 31 counts, so
    // the upper end is inclusive.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 "
                                    "where AJINDT >= '2026-03-01' and AJINDT <= '2026-03-31'"))
                  .toInt(),
              14);
    QSqlQuery query(m_connection->db());
    // The same range with QDate values bound as parameters has to give the same 14.
    ASSERT_TRUE(query.prepare(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJINDT >= ? and AJINDT <= ?")));
    query.addBindValue(QDate(2026, 3, 1));
    query.addBindValue(QDate(2026, 3, 31));
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 14);
}

TEST_F(StandinHostTest, YearDigitsAndValueInHostSelects)
{
    QSqlQuery query(m_connection->db());
    // Orders 1000 and 1001 in order: only 1000 has a KSeF row, so the left join gives NULL for
    // 1001 and VALUE turns it into 'brak'.
    ASSERT_TRUE(query.exec(QStringLiteral(
        "select YEAR(AJINDT), MONTH(AJINDT), DIGITS(DEC(AJORNO, 7, 0)), VALUE(I9EXIN, 'brak') "
        "from plqk0pd04.qkf010 left outer join plqk0pd04.qkf875 on AJGNN2 = I9BRNN and AJORNO = I9INVN "
        "where AJORNO in (1000, 1001) order by AJORNO")))
        << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2026);
    EXPECT_EQ(query.value(1).toInt(), 3);
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("0001000"));
    // trimmed() is applied before the comparison, because the KSeF number may come back padded
    // with blanks.
    EXPECT_EQ(query.value(3).toString().trimmed(), QStringLiteral("KSEF-1000"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("0001001"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("brak"));
}

TEST_F(StandinHostTest, SumOfAmountsIsExactToTheCent)
{
    // Worked sum: 10 × 0.10 + 3 × 19.99 - 5.07 = 1.00 + 59.97 - 5.07 = 55.90.
    const QString march = QStringLiteral(" from plqk0pd04.qkf010 where AJINDT between '2026-03-01' and '2026-03-31'");
    // Compared in SQL: the driver's text of a double would hide a sum that is off in the 15th digit.
    EXPECT_EQ(scalar(QStringLiteral("select case when sum(AJITOT) = 55.90 then 1 else 0 end") + march).toInt(), 1);
    // Read as text, the exact sum gives "55.9", with no binary rounding tail.
    EXPECT_EQ(scalar(QStringLiteral("select sum(AJITOT)") + march).toString(), QStringLiteral("55.9"));
    // LIKE on the date column relies on dates held as yyyy-mm-dd text; branch 1 in March is
    // exactly 1.00.
    EXPECT_EQ(scalar(QStringLiteral("select case when sum(AJITOT) = 1.00 then 1 else 0 end "
                                    "from plqk0pd04.qkf010 where AJGNN2 = 1 and AJINDT like '2026-03%'"))
                  .toInt(),
              1);
    // Integers stay integers; no row gives NULL.
    EXPECT_EQ(scalar(QStringLiteral("select sum(AJORNO) from plqk0pd04.qkf010 where AJORNO < 1002")).toLongLong(),
              999 + 1000 + 1001);
    QSqlQuery none(m_connection->db());
    // A sum over no rows must be NULL, not 0.
    ASSERT_TRUE(none.exec(QStringLiteral("select sum(AJITOT) from plqk0pd04.qkf010 where AJORNO < 0")) && none.next());
    EXPECT_TRUE(none.value(0).isNull());
}

TEST_F(StandinHostTest, LikeIsCaseSensitive)
{
    // 'Firma%' finds only the three capitalised names, and 'firma%' finds only the three
    // lower-case "firma Łoś" rows.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCA30 like 'Firma%'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCA30 like 'firma%'")).toInt(), 3);
    // '%ŻURAW%' finds nothing, because the stored name is spelt "Żuraw" and the match is
    // case-sensitive for Polish letters too.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCA30 like '%ŻURAW%'")).toInt(), 0);
    // The stored value is blank-padded, so a pattern without a trailing % does not match (as on the host).
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010 where AJCA30 like 'firma Łoś'")).toInt(), 0);
}

TEST_F(StandinHostTest, ColumnTypesAsQodbcReportsThem)
{
    QSqlQuery query(m_connection->db());
    ASSERT_TRUE(query.exec(QStringLiteral("select AJINDT, AJITOT, AJCA30, AJORNO from plqk0pd04.qkf010 where AJORNO = 2003")));
    ASSERT_TRUE(query.next());
    const QSqlRecord record = query.record();
    EXPECT_EQ(record.field(0).metaType().id(), QMetaType::QDate);
    // AJITOT and AJORNO both come back as Double under the default precision policy, yet AJORNO's
    // text is "2003" with no fraction.
    EXPECT_EQ(record.field(1).metaType().id(), QMetaType::Double);
    EXPECT_EQ(record.field(2).metaType().id(), QMetaType::QString);
    EXPECT_EQ(record.field(3).metaType().id(), QMetaType::Double);
    EXPECT_EQ(query.value(0).toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("-5.07"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("2003"));

    // Decimal text for the data-set layer: the high-precision policy reads the driver's text.
    QSqlQuery exact(m_connection->db());
    // With HighPrecision the driver hands numbers over as QString, so -5.07 and its SUM keep their
    // exact decimal text.
    exact.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(exact.exec(QStringLiteral("select AJITOT, sum(AJITOT) from plqk0pd04.qkf010 where AJORNO = 2003")));
    ASSERT_TRUE(exact.next());
    EXPECT_EQ(exact.value(0).typeId(), QMetaType::QString);
    EXPECT_EQ(exact.value(0).toString(), QStringLiteral("-5.07"));
    EXPECT_EQ(exact.value(1).toString(), QStringLiteral("-5.07"));
}

TEST_F(StandinHostTest, OpensWithBracedUserAndPassword)
{
    // The connection string the program builds: DSN as it stands, user and password brace-quoted.
    HostConnection connection(s_host->dsn() + QStringLiteral(";UID={JKOWAL};PWD={p;a}}ss}"));
    ASSERT_TRUE(connection.isOpen()) << connection.errorText().toStdString();
    EXPECT_EQ(connection.scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010")).toInt(), 16);
}

TEST_F(StandinHostTest, InsertWithBoundParametersIsReadBack)
{
    QSqlQuery insert(m_connection->db());
    ASSERT_TRUE(insert.prepare(QStringLiteral(
        "insert into plqk0pq01.CALC_WM_AVAIL_HOURS (CALC_LIB, CALC_BRANCH, CALC_YEAR, CALC_MONTH, CALC_AVAIL_HOURS, "
        "CALC_DATE, CALC_TIME, CALC_USERID) values (?, ?, ?, ?, ?, ?, ?, ?)")));
    // The values are bound by position, in the order of the column list; the hours go in as the
    // text "812.50".
    for (const QVariant &value : {QVariant(QStringLiteral("PL01")), QVariant(1), QVariant(2026), QVariant(3),
                                  QVariant(QStringLiteral("812.50")), QVariant(QDate(2026, 4, 2)),
                                  QVariant(QStringLiteral("08:15:00")), QVariant(QStringLiteral("JKOWAL"))})
        insert.addBindValue(value);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    // CALC_DATE is selected only when the stored hours equal 812.5 numerically; otherwise the
    // result is NULL and the comparison fails.
    EXPECT_EQ(scalar(QStringLiteral("select case when CALC_AVAIL_HOURS = 812.5 then CALC_DATE end "
                                    "from plqk0pq01.CALC_WM_AVAIL_HOURS where CALC_LIB = 'PL01' and CALC_MONTH = 3"))
                  .toString(),
              QStringLiteral("2026-04-02"));
}

TEST(StandinHostBuild, RefusesRowsTheSchemaDoesNotHold)
{
    struct Case {
        const char *name;
        const char *table;
        QVariantMap row;
        const char *message;
    };
    // Each row breaks one schema rule: an unknown column, a value longer than the one-character
    // AJCD1, an impossible date, more digits than AJGNN2 holds, or an unknown table. The error
    // text must name the column or table that was refused.
    const Case cases[] = {
        {"unknown column", "QKF010", {{QStringLiteral("AJNOPE"), 1}}, "AJNOPE"},
        {"text too long", "QKF010", {{QStringLiteral("AJCD1"), QStringLiteral("WW")}}, "AJCD1"},
        {"not a date", "QKF010", {{QStringLiteral("AJINDT"), QStringLiteral("2026-02-30")}}, "AJINDT"},
        {"too many digits", "QKF010", {{QStringLiteral("AJGNN2"), 1000}}, "AJGNN2"},
        {"unknown table", "QKF999", {{QStringLiteral("X"), 1}}, "QKF999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host for each case, so each build fails only because of its own row.
        StandinHost host;
        host.addRows(QStringLiteral("PLQK0PD04"), QLatin1String(c.table), {c.row});
        EXPECT_FALSE(host.build());
        EXPECT_TRUE(host.errorText().contains(QLatin1String(c.message))) << host.errorText().toStdString();
    }
}

TEST(StandinHostBuild, PointsOdbcIniAtTheHostForItsLifetime)
{
    // The test sets a path first, to check both that the build replaces it and that the old value
    // comes back afterwards.
    qputenv("ODBCINI", "/nonexistent/odbc.ini");
    {
        StandinHost host;
        host.addLibrary(QStringLiteral("PLQK0PD04"));
        ASSERT_TRUE(host.build()) << host.errorText().toStdString();
        // While the host lives, ODBCINI points at its own odbc.ini, which is what lets the DSN
        // resolve.
        EXPECT_EQ(qEnvironmentVariable("ODBCINI"), host.odbcIni());
        HostConnection connection(host.dsn());
        ASSERT_TRUE(connection.isOpen()) << connection.errorText().toStdString();
        EXPECT_EQ(connection.scalar(QStringLiteral("select count(*) from plqk0pd04.qkf010")).toInt(), 0);
    }
    // Once the host goes out of scope, the earlier value is back.
    EXPECT_EQ(qEnvironmentVariable("ODBCINI"), QStringLiteral("/nonexistent/odbc.ini"));
    // The variable is cleared so later tests in the same process do not see the fake path.
    qunsetenv("ODBCINI");
}

} // namespace
