/*
 * Tests how the program reaches the host database over ODBC. Pure functions pick the data source
 * and account, quote the connect string and put the dealer library into SQL text. HostConnection
 * opens connections, runs queries with the library put in under the wait cursor, and retargets
 * registered queries. OdbcSources builds two SQLite data sources, KW19 and KW28, whose SOURCE
 * table holds the name, so a test can tell which one a connection reached. StandinHost supplies
 * per-library tables for the query tests. CountingCursor counts the wait-indicator calls. Every
 * object that sets a process-wide hook or environment variable puts the old one back in its
 * destructor.
 */
#include "core/InstallSettings.h"
#include "core/WaitIndicator.h"
#include "data/HostConnection.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "testing/OdbcSettings.h"
#include "testing/StandinHost.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::DataError;
using brx::HostAccount;
using brx::HostAccountChoice;
using brx::HostConnection;
using brx::Query;

namespace {

// The fixture needs the SQLite ODBC driver at this fixed path; the same path goes into both the
// odbc.ini and the direct connections.
const char kSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Counts the wait indication's show and restore calls.
class CountingCursor
{
public:
    CountingCursor()
    {
        // The conditional picks which counter to increment: shown for a show call, restored for a
        // restore call.
        m_previous = brx::WaitIndicator::setHook([this](bool show) { ++(show ? shown : restored); });
    }
    ~CountingCursor() { brx::WaitIndicator::setHook(m_previous); }
    int shown = 0;
    int restored = 0;

private:
    brx::WaitIndicator::Hook m_previous;
};

// Two data sources, KW19 and KW28, each a SQLite file with a table that names it; ODBCINI points at their
// odbc.ini while the object lives.
class OdbcSources
{
public:
    OdbcSources()
    {
        m_oldIni = qgetenv("ODBCINI");
        // The old value and whether the variable was set at all are both kept, because unset and
        // empty are restored differently.
        m_hadIni = qEnvironmentVariableIsSet("ODBCINI");
        makeFile(QStringLiteral("kw19.db"), {QStringLiteral("create table SOURCE (NAME char(10))"),
                                             QStringLiteral("insert into SOURCE values ('KW19')")});
        makeFile(QStringLiteral("kw28.db"), {QStringLiteral("create table SOURCE (NAME char(10))"),
                                             QStringLiteral("insert into SOURCE values ('KW28')")});
        QFile ini(m_dir.filePath(QStringLiteral("odbc.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // Each section names the driver and its own database file, so the data source name alone
        // decides which file is opened.
        ini.write(QStringLiteral("[KW19]\nDriver=%1\nDatabase=%2\n\n[KW28]\nDriver=%1\nDatabase=%3\n")
                      .arg(QLatin1String(kSqliteDriver), m_dir.filePath(QStringLiteral("kw19.db")),
                           m_dir.filePath(QStringLiteral("kw28.db")))
                      .toUtf8());
        ini.close();
        // The variable points at the new file for as long as the object lives; forgetOdbcSettings
        // must then succeed before any test connects.
        qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
        EXPECT_TRUE(brx::testing::forgetOdbcSettings(ini.fileName()));
    }
    ~OdbcSources()
    {
        if (m_hadIni)
            qputenv("ODBCINI", m_oldIni);
        else
            qunsetenv("ODBCINI");
        brx::testing::forgetOdbcSettings(m_dir.filePath(QStringLiteral("odbc.ini")));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    void makeFile(const QString &name, const QStringList &statements)
    {
        // Each file gets its own connection name, so building the second file does not replace the
        // first file's connection.
        const QString connection = QStringLiteral("fixture-") + name;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection);
            db.setDatabaseName(QStringLiteral("Driver=%1;Database=%2").arg(QLatin1String(kSqliteDriver), m_dir.filePath(name)));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const QString &s : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldIni;
    bool m_hadIni = false;
};

// Reads the name stored in the connected source; it is trimmed because char(10) pads with blanks.
QString sourceName(HostConnection &host)
{
    Query q(QStringLiteral("qrySource"), host.database());
    q.setSql(QStringLiteral("select NAME from SOURCE"));
    q.open();
    return q.value(0).toString().trimmed();
}

} // namespace

TEST(HostAccountRules, ChooseSourceAndAccount)
{
    struct Case
    {
        const char *name;
        HostAccountChoice choice;
        HostAccount expected;
    };
    const QString pwd = QStringLiteral("  abcdefghijklmnopqrs tuvwxyz ");
    // Dealers 987 and 988 get KW28 whatever source is stored, while 9870 keeps its stored source,
    // so the whole dealer code must match.
    const Case cases[] = {
        {"settings as stored", {QStringLiteral("KW19"), QStringLiteral("04"), QStringLiteral("JKOWAL"), QStringLiteral("tajne"), false, {}, {}},
         {QStringLiteral("KW19"), QStringLiteral("JKOWAL"), QStringLiteral("tajne")}},
        {"dealer 987 uses KW28", {QStringLiteral("KW19"), QStringLiteral("987"), QStringLiteral("U"), QStringLiteral("p"), false, {}, {}},
         {QStringLiteral("KW28"), QStringLiteral("U"), QStringLiteral("p")}},
        {"dealer 988 uses KW28", {QStringLiteral("KWX"), QStringLiteral("988"), QStringLiteral("U"), QStringLiteral("p"), false, {}, {}},
         {QStringLiteral("KW28"), QStringLiteral("U"), QStringLiteral("p")}},
        {"dealer 9870 keeps DNS", {QStringLiteral("KW19"), QStringLiteral("9870"), QStringLiteral("U"), QStringLiteral("p"), false, {}, {}},
         {QStringLiteral("KW19"), QStringLiteral("U"), QStringLiteral("p")}},
        {"password cut to 20 and trimmed", {QStringLiteral("KW19"), QString(), QStringLiteral("U"), pwd, false, {}, {}},
         {QStringLiteral("KW19"), QStringLiteral("U"), QStringLiteral("abcdefghijklmnopqrs")}},
        {"batch account", {QStringLiteral("KW19"), QStringLiteral("04"), QStringLiteral("JKOWAL"), QStringLiteral("tajne"), true,
                           QStringLiteral("BRXBATCH"), QStringLiteral("batch")},
         {QStringLiteral("KW19"), QStringLiteral("BRXBATCH"), QStringLiteral("batch")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HostAccount a = brx::chooseHostAccount(c.choice);
        EXPECT_EQ(a.dsn, c.expected.dsn);
        EXPECT_EQ(a.userId, c.expected.userId);
        EXPECT_EQ(a.password, c.expected.password);
    }

    // The batch account of the installation settings, only when asked for.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ReportsBRX.ini"));
    // The batch password has a brace and a semicolon, and it must be read back exactly as written.
    ASSERT_TRUE(brx::InstallSettings::write(ini, {{QStringLiteral("BatchUserId"), QStringLiteral("BATCH1")},
                                                  {QStringLiteral("BatchPassword"), QStringLiteral("b}at;ch")}}));
    const brx::InstallSettings install(ini);
    HostAccountChoice choice{QStringLiteral("KW19"), QString(), QStringLiteral("JKOWAL"), QStringLiteral("tajne"), true, {}, {}};
    EXPECT_EQ(brx::chooseHostAccount(choice, install).userId, QStringLiteral("BATCH1"));
    EXPECT_EQ(brx::chooseHostAccount(choice, install).password, QStringLiteral("b}at;ch"));
    choice.useBatchAccount = false;
    // With the batch flag off, the stored user is chosen even though the install settings hold a
    // batch account.
    EXPECT_EQ(brx::chooseHostAccount(choice, install).userId, QStringLiteral("JKOWAL"));

    struct Arg
    {
        const char *arg;
        bool batch;
    };
    // The match is on the whole argument and ignores letter case: "softwares", "STANMAG" and
    // "PIP11_CSV2" are refused, as is the empty argument.
    const Arg args[] = {{"software", true}, {"Software", true}, {"SOFTWARE", true}, {"STANMAG+PWT+PL04", true},
                        {"x_stanmag+pwt+pl11", true}, {"PIP11_CSV", true}, {"pip11_csv", true}, {"", false},
                        {"PIP11_CSV2", false}, {"softwares", false}, {"STANMAG", false}};
    for (const Arg &a : args) {
        SCOPED_TRACE(a.arg);
        EXPECT_EQ(brx::batchAccountRequested(QString::fromUtf8(a.arg)), a.batch);
    }
}

TEST(HostAccountRules, ConnectStringQuotesEveryValue)
{
    struct Case
    {
        const char *name;
        HostAccount account;
        const char *connectString;
        const char *qtName;
    };
    // The user and password are always put in braces, with any closing brace doubled, while the
    // data source name is braced only when it contains a semicolon. The Qt name drops the leading
    // "DSN=" except when the text names a driver, where it stays whole.
    const Case cases[] = {
        {"plain values", {QStringLiteral("KW19"), QStringLiteral("JKOWAL"), QStringLiteral("tajne")},
         "DSN=KW19;UID={JKOWAL};PWD={tajne}", "KW19;UID={JKOWAL};PWD={tajne}"},
        {"closing brace doubled, semicolon inside", {QStringLiteral("KW19"), QStringLiteral("U"), QStringLiteral("a}b;DSN=KW28")},
         "DSN=KW19;UID={U};PWD={a}}b;DSN=KW28}", "KW19;UID={U};PWD={a}}b;DSN=KW28}"},
        {"data source name with a semicolon", {QStringLiteral("KW;19"), QStringLiteral("U"), QStringLiteral("p")},
         "DSN={KW;19};UID={U};PWD={p}", "{KW;19};UID={U};PWD={p}"},
        {"password naming a driver is passed whole", {QStringLiteral("KW19"), QStringLiteral("U"), QStringLiteral("x;DRIVER=y")},
         "DSN=KW19;UID={U};PWD={x;DRIVER=y}", "DSN=KW19;UID={U};PWD={x;DRIVER=y}"},
        {"empty password", {QStringLiteral("KW19"), QStringLiteral("U"), QString()}, "DSN=KW19;UID={U};PWD={}", "KW19;UID={U};PWD={}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cs = brx::hostConnectString(c.account);
        EXPECT_EQ(cs, QString::fromUtf8(c.connectString));
        EXPECT_EQ(brx::qtOdbcDatabaseName(cs), QString::fromUtf8(c.qtName));
    }
    // Text that contains ".DSN" is refused, so it never reaches Qt as a database name.
    EXPECT_THROW(brx::qtOdbcDatabaseName(QStringLiteral("DSN=KW19;UID={U};PWD={my.DSN}")), DataError);

    // Surrounding blanks are trimmed, but a blank inside the name and an empty name are refused.
    EXPECT_EQ(brx::libraryForSql(QStringLiteral(" PLQK0PD04 ")), QStringLiteral("PLQK0PD04"));
    EXPECT_THROW(brx::libraryForSql(QStringLiteral("PLQK0PD04 x")), DataError);
    EXPECT_THROW(brx::libraryForSql(QString()), DataError);
}

TEST(HostAccountRules, LibrarySubstitution)
{
    struct Case
    {
        const char *name;
        const char *sql;
        const char *library;
        const char *previous;
        const char *expected; // nullptr: refused
    };
    // Placeholder libraries in any letter case become the library. The query library and a named
    // dealer library such as PLQK0PD11 stay as written, and the previous library, when one is
    // given, is retargeted too. SQL without any placeholder needs no library.
    const Case cases[] = {
        {"lower-case placeholder", "select * from plqk0pd01.QKF010", " PLQK0PD04 ", "", "select * from PLQK0PD04.QKF010"},
        {"capitals retargeted too", "select * from PLQK0PD01.QKF010 a, Plqk1Pd01.QKF011 b", "PLQK0PD04", "",
         "select * from PLQK0PD04.QKF010 a, PLQK0PD04.QKF011 b"},
        {"query library and group library stay", "select * from plqk0pq01.PIP_BONUS, PLQK0PD11.QKF010, plqk0pd01.X",
         "PLQK0PD04", "", "select * from plqk0pq01.PIP_BONUS, PLQK0PD11.QKF010, PLQK0PD04.X"},
        {"prefix placeholder", "select * from Xplqk1PQ01.T", "PLQK0PD04", "", "select * from PLQK0PQ01.T"},
        {"previous library follows", "select * from PLQK0PD04.QKF010 join plqk0pd01.Y", "PLQK0PD05", "PLQK0PD04",
         "select * from PLQK0PD05.QKF010 join PLQK0PD05.Y"},
        {"no placeholder needs no library", "select 1 from SYSIBM.SYSDUMMY1", "", "", "select 1 from SYSIBM.SYSDUMMY1"},
        {"empty library refused", "select * from plqk0pd01.QKF010", "  ", "", nullptr},
        {"library with a quote refused", "select * from plqk0pd01.QKF010", "PL'; drop", "", nullptr},
        {"library with a dot refused", "select * from plqk0pd01.QKF010", "PL.X", "", nullptr},
        {"library with Polish letters refused", "select * from plqk0pd01.QKF010", "PLĄK0PD04", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.sql);
        if (c.expected) {
            EXPECT_EQ(brx::substituteLibrary(sql, QString::fromUtf8(c.library), QString::fromUtf8(c.previous)),
                      QString::fromUtf8(c.expected));
        } else {
            try {
                // Here no previous library is passed, so this is the two-argument call.
                brx::substituteLibrary(sql, QString::fromUtf8(c.library));
                ADD_FAILURE() << "library accepted";
            } catch (const DataError &e) {
                // Every refusal names a library in its Polish message, which the check matches by
                // the stem "bibliotek".
                EXPECT_TRUE(e.userMessage().contains(QStringLiteral("bibliotek"))) << e.what();
            }
        }
    }
}

TEST(HostConnection, ConnectsToTheSourceWithQuotedValues)
{
    OdbcSources sources;
    HostConnection host(QStringLiteral("host-connect-test"));
    // The opened hook is told of every connect that succeeded, and of no other.
    int opened = 0;
    // The hook is counted to check that only successful opens report.
    host.setOpenedHook([&opened] { ++opened; });
    // A password with a closing brace and an attribute of its own reaches the driver as one value.
    host.setAccount(brx::chooseHostAccount({QStringLiteral("KW19"), QStringLiteral("04"), QStringLiteral("JKOWAL"),
                                            QStringLiteral("a}b;DSN=KW28;x"), false, {}, {}}));
    host.open();
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(sourceName(host), QStringLiteral("KW19"));

    // Choosing dealer 987 switches the next open to KW28 on the same object.
    host.setAccount(brx::chooseHostAccount({QStringLiteral("KW19"), QStringLiteral("987"), QStringLiteral("JKOWAL"),
                                            QStringLiteral("p"), false, {}, {}}));
    host.open();
    EXPECT_EQ(sourceName(host), QStringLiteral("KW28"));

    host.setAccount({QStringLiteral("NO_SUCH_DSN"), QStringLiteral("U"), QStringLiteral("p")});
    try {
        host.open();
        FAIL() << "connected to a missing data source";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Nie można połączyć się z bazą BRX: "))) << e.what();
        // The message tells that the connect failed, but it does not include the connect string
        // with its password.
        EXPECT_FALSE(e.userMessage().contains(QStringLiteral("PWD"))) << e.what();
    }
    host.setAccount({QString(), QStringLiteral("U"), QStringLiteral("p")});
    EXPECT_THROW(host.open(), DataError);
    // Only the KW19 and KW28 opens succeeded; the missing source and the empty source name add
    // nothing.
    EXPECT_EQ(opened, 2);
}

TEST(HostConnection, OpenQuerySubstitutesTheLibraryUnderTheWaitCursor)
{
    brx::testing::StandinHost standin;
    standin.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF220"), {{{QStringLiteral("ILCONM"), QStringLiteral("Dealer 04")}}});
    standin.addRows(QStringLiteral("PLQK0PD05"), QStringLiteral("QKF220"), {{{QStringLiteral("ILCONM"), QStringLiteral("Dealer 05")}}});
    ASSERT_TRUE(standin.build()) << standin.errorText().toStdString();
    CountingCursor cursor;
    HostConnection host(QStringLiteral("host-openquery-test"));
    host.setAccount({standin.dsn(), QStringLiteral("U"), QStringLiteral("p")});
    host.setLibrary(QStringLiteral(" PLQK0PD04 "));

    // The connection opens on the first query.
    Query qryTmp(QStringLiteral("qryTmp"));
    // The host is closed at this point, so OpenQuery connects first. It then puts the trimmed
    // library in place of the capitalised placeholder, and sql() shows the text that ran.
    host.OpenQuery(qryTmp, QStringLiteral("select ILCONM from PLQK0PD01.Qkf220"));
    EXPECT_TRUE(host.isOpen());
    EXPECT_TRUE(qryTmp.isActive());
    EXPECT_EQ(qryTmp.value(QStringLiteral("ILCONM")).toString().trimmed(), QStringLiteral("Dealer 04"));
    EXPECT_EQ(qryTmp.sql(), QStringLiteral("select ILCONM from PLQK0PD04.Qkf220"));
    EXPECT_EQ(cursor.shown, 1);
    EXPECT_EQ(cursor.restored, 1);

    // Another library by name stays as written.
    host.OpenQuery(qryTmp, QStringLiteral("select ILCONM from PLQK0PD05.Qkf220 where ILCONM > ' ' fetch first 1 row only"));
    EXPECT_EQ(qryTmp.value(QStringLiteral("ILCONM")).toString().trimmed(), QStringLiteral("Dealer 05"));

    // A failing statement: the failure reaches the caller and the cursor comes back.
    EXPECT_THROW(host.OpenQuery(qryTmp, QStringLiteral("select * from plqk0pd01.NO_SUCH")), DataError);
    EXPECT_FALSE(qryTmp.isActive());
    // Each OpenQuery, including the failing one, shows and restores the cursor once: 1 + 1 + 1 =
    // 3.
    EXPECT_EQ(cursor.shown, 3);
    EXPECT_EQ(cursor.restored, 3);

    // A library that may not go into SQL text: refused before any SQL runs.
    host.setLibrary(QStringLiteral("PLQK0PD04;x"));
    try {
        host.OpenQuery(qryTmp, QStringLiteral("select ILCONM from plqk0pd01.Qkf220"));
        FAIL() << "opened with a bad library";
    } catch (const DataError &e) {
        // The library is checked before any SQL is built, and the message says only letters and
        // digits are allowed.
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("Nieprawidłowa nazwa biblioteki danych „PLQK0PD04;x”: dozwolone są tylko litery i cyfry."));
    }
    EXPECT_EQ(cursor.shown, cursor.restored);
}

TEST(HostConnection, RetargetingRegisteredQueriesAndConnectingOnOpen)
{
    OdbcSources sources;
    HostConnection host(QStringLiteral("host-retarget-test"));
    host.setAccount({QStringLiteral("KW19"), QStringLiteral("U"), QStringLiteral("p")});
    host.setLibrary(QStringLiteral("PLQK0PD04"));

    Query qryFirma(QStringLiteral("qryFirma"));
    qryFirma.setSqlTemplate(QStringLiteral("select * from plqk1pd01.Qkf220"));
    Query qryBonus(QStringLiteral("qryBonus"));
    qryBonus.setSqlTemplate(QStringLiteral("select * from plqk0pq01.PIP_BONUS"));
    host.registerQuery(qryFirma);
    host.registerQuery(qryBonus);

    // Rewrites the template as well as the SQL of every registered query, so afterwards the
    // template no longer holds a placeholder.
    host.ZmienLIBRARY();
    EXPECT_EQ(qryFirma.sql(), QStringLiteral("select * from PLQK0PD04.Qkf220"));
    EXPECT_EQ(qryFirma.sqlTemplate(), qryFirma.sql());
    EXPECT_EQ(qryBonus.sql(), QStringLiteral("select * from plqk0pq01.PIP_BONUS"));

    // Without the previous library a second run changes nothing; with it the texts follow.
    host.setLibrary(QStringLiteral("PLQK0PD05"));
    // The texts now name PLQK0PD04 rather than a placeholder, so only passing that as the previous
    // library (next line) moves them to PLQK0PD05.
    host.ZmienLIBRARY();
    EXPECT_EQ(qryFirma.sql(), QStringLiteral("select * from PLQK0PD04.Qkf220"));
    host.ZmienLIBRARY(QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(qryFirma.sql(), QStringLiteral("select * from PLQK0PD05.Qkf220"));

    // A bad library leaves every text as it was.
    host.setLibrary(QString());
    // The library is checked before any query is touched, so no text changes.
    EXPECT_THROW(host.ZmienLIBRARY(QStringLiteral("PLQK0PD05")), DataError);
    EXPECT_EQ(qryFirma.sql(), QStringLiteral("select * from PLQK0PD05.Qkf220"));

    // Opening a registered query while the connection is closed connects first.
    EXPECT_FALSE(host.isOpen());
    Query qrySource(QStringLiteral("qrySource"));
    qrySource.setSqlTemplate(QStringLiteral("select NAME from SOURCE"));
    host.registerQuery(qrySource);
    // A plain open() on a registered query connects the host first and reads KW19.
    qrySource.open();
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(qrySource.value(0).toString().trimmed(), QStringLiteral("KW19"));

    // A new connect closes the registered queries first.
    host.open();
    // Reconnecting closes every registered query, so none stays active on the old connection.
    EXPECT_FALSE(qrySource.isActive());

    // The queries are declared after host and are destroyed before it, so they are unregistered
    // while they still exist.
    host.unregisterQuery(qryFirma);
    host.unregisterQuery(qryBonus);
    host.unregisterQuery(qrySource);
}
