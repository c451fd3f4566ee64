/*
 * Builds and runs the main window's ODBC connection to the host. An account is chosen from the
 * settings, turned into a connect string with braced values, adapted to how Qt's QODBC driver
 * reads its database name, then opened under a wait indicator with dirty-read isolation forced.
 * Host SQL texts carry library markers that substituteLibrary replaces before a query runs.
 * Registered queries get a before-open hook that connects on demand, and ZmienLIBRARY rewrites all
 * their texts together. The connection lives in Qt's named registry, so the constructor adds it
 * and the destructor clears hooks, closes and removes it in that order.
 */
#include "data/HostConnection.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "dataset/DataError.h"
#include "dataset/HostDialect.h"
#include "dataset/Query.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sql.h>
#include <sqlext.h>

namespace brx {

namespace {

// Markers in host SQL texts, matched in any letter case; the first two take the whole library, the
// prefix marker only its first five characters.
const QLatin1String kPlaceholder1("plqk1pd01");
const QLatin1String kPlaceholder0("plqk0pd01");
const QLatin1String kPrefixPlaceholder("Xplqk1");

// ODBC: an attribute value with one of these characters, or with blanks at its ends, must stand in braces.
bool needsBraces(const QString &value)
{
    static const QString special = QStringLiteral("[]{}(),;?*=!@");
    // An empty value needs no braces; open() refuses an empty data source name before a connect
    // string is built.
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (QChar c : value)
        if (special.contains(c))
            return true;
    return false;
}

QString braced(const QString &value)
{
    QString inner = value;
    // Doubling each closing brace keeps a value from ending the braced part early: pa}ss becomes
    // {pa}}ss}.
    inner.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

} // namespace

HostAccount chooseHostAccount(const HostAccountChoice &choice)
{
    HostAccount account;
    account.dsn = choice.dns;
    // Exact match only: " 987" with a blank keeps the settings' DNS.
    if (choice.dealerNumberEdit == QLatin1String("987") || choice.dealerNumberEdit == QLatin1String("988"))
        account.dsn = QStringLiteral("KW28");
    if (choice.useBatchAccount) {
        account.userId = choice.batchUserId;
        account.password = choice.batchPassword;
    } else {
        account.userId = choice.userId;
        // For "  pass word  " the first trim gives "pass word", the cut keeps at most 20
        // characters and the last trim drops a blank the cut may leave at the end. The batch
        // password above is taken as stored.
        account.password = choice.password.trimmed().left(20).trimmed();
    }
    return account;
}

HostAccount chooseHostAccount(HostAccountChoice choice, const InstallSettings &install)
{
    // The batch fields of the caller's choice are replaced; the choice is a copy, so the caller's
    // own object is untouched.
    choice.batchUserId = install.batchUserId();
    choice.batchPassword = install.batchPassword();
    return chooseHostAccount(choice);
}

bool batchAccountRequested(const QString &firstArgument)
{
    // Upper-casing makes "software" and "pip11_csv" match too; the STANMAG text may stand anywhere
    // in the argument.
    const QString a = firstArgument.toUpper();
    return a == QLatin1String("SOFTWARE") || a.contains(QLatin1String("STANMAG+PWT+PL")) || a == QLatin1String("PIP11_CSV");
}

QString hostConnectString(const HostAccount &account)
{
    // The data source name stays bare when it can: the stand-in's SQLite driver reads its own attributes
    // by that name and does not understand braces.
    const QString dsn = needsBraces(account.dsn) ? braced(account.dsn) : account.dsn;
    return QStringLiteral("DSN=") + dsn + QStringLiteral(";UID=") + braced(account.userId) + QStringLiteral(";PWD=")
        + braced(account.password);
}

QString qtOdbcDatabaseName(const QString &connectString)
{
    // Qt's ODBC driver reads the database name as a file data source when it contains ".dsn", takes it as a
    // whole connection string when it contains "DRIVER=" or "SERVER=", and otherwise puts "DSN=" in front.
    if (connectString.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        throw DataError(QStringLiteral("Dane połączenia z bazą BRX zawierają ciąg „.dsn”, którego sterownik ODBC "
                                       "nie przyjmuje. Zmień nazwę źródła danych, użytkownika lub hasło."));
    if (connectString.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
        || connectString.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
        return connectString;
    // Qt puts "DSN=" in front of this case itself, so removing ours gives the driver manager the
    // exact string: "DSN=KW19;UID={u}" is handed to Qt as "KW19;UID={u}".
    if (connectString.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        return connectString.mid(4);
    // A string that neither names a driver or server nor starts with DSN= is passed as it is, and
    // Qt adds DSN= in front.
    return connectString;
}

QString substituteLibrary(const QString &sql, const QString &library, const QString &previousLibrary)
{
    const QString lib = library.trimmed();
    const QString previous = previousLibrary.trimmed();
    const bool needFull = sql.contains(kPlaceholder1, Qt::CaseInsensitive) || sql.contains(kPlaceholder0, Qt::CaseInsensitive)
        || (!previous.isEmpty() && sql.contains(previous, Qt::CaseInsensitive));
    const bool needPrefix = sql.contains(kPrefixPlaceholder, Qt::CaseInsensitive);
    // A text with no marker and no previous library returns untouched and skips the library check,
    // so it runs even when the library is empty.
    if (!needFull && !needPrefix)
        return sql;
    // Checked before any replacement, so when it throws nothing has been built from the library.
    libraryForSql(lib);
    QString out = sql;
    out.replace(kPlaceholder1, lib, Qt::CaseInsensitive);
    out.replace(kPlaceholder0, lib, Qt::CaseInsensitive);
    out.replace(kPrefixPlaceholder, lib.left(5), Qt::CaseInsensitive);
    // Guarded because an empty previous library names nothing to replace.
    if (!previous.isEmpty())
        out.replace(previous, lib, Qt::CaseInsensitive);
    return out;
}

HostConnection::HostConnection(const QString &connectionName) : m_connectionName(connectionName)
{
    // Only registers the named connection with the ODBC driver; nothing connects until open().
    QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
}

HostConnection::~HostConnection()
{
    // Each hook captures this, so it must be cleared before the object goes.
    for (Query *q : m_queries)
        q->setBeforeOpen({});
    {
        // The handle is scoped so that no QSqlDatabase copy is alive when removeDatabase runs; Qt
        // warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase HostConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void HostConnection::setAccount(const HostAccount &account)
{
    m_account = account;
}

void HostConnection::setLibrary(const QString &library)
{
    m_library = library;
}

QString HostConnection::library() const
{
    return m_library.trimmed();
}

void HostConnection::open()
{
    QSqlDatabase db = database();
    // Reconnecting closes the registered queries first, so none keeps a result set of the old
    // connection.
    if (db.isOpen()) {
        for (Query *q : m_queries)
            q->close();
        db.close();
    }
    if (m_account.dsn.trimmed().isEmpty())
        throw DataError(QStringLiteral("Nie podano nazwy źródła danych ODBC (DNS) w ustawieniach programu."));
    // The whole connect string travels as the database name and the separate user and password
    // stay empty, so the credentials reach the driver only once, in braces.
    db.setDatabaseName(qtOdbcDatabaseName(hostConnectString(m_account)));
    db.setUserName(QString());
    db.setPassword(QString());
    {
        WaitIndicator wait;
        if (!db.open()) {
            const QString driverText = db.lastError().text();
            // The log line names the data source and user, never the password.
            writeLog(QStringLiteral("Połączenie z bazą BRX (%1, użytkownik %2) nie powiodło się: %3")
                         .arg(m_account.dsn, m_account.userId, driverText));
            throw DataError(QStringLiteral("Nie można połączyć się z bazą BRX: %1").arg(driverText));
        }
    }
    // The isolation level is an attribute of each connection, so it is set after every connect;
    // when it is refused the connection is closed and an exception is thrown, so the opened hook
    // does not run.
    setReadUncommitted();
    if (m_opened)
        m_opened();
}

void HostConnection::setOpenedHook(std::function<void()> hook)
{
    m_opened = std::move(hook);
}

void HostConnection::setReadUncommitted()
{
    QSqlDatabase db = database();
    // Qt's ODBC driver hands out its connection handle inside a QVariant; with no driver or an
    // empty variant hdbc stays null and rc keeps SQL_ERROR.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    SQLHANDLE hdbc = handle.isValid() && handle.constData() ? *static_cast<const SQLHANDLE *>(handle.constData()) : nullptr;
    SQLRETURN rc = SQL_ERROR;
    if (hdbc)
        rc = SQLSetConnectAttr(hdbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_UNCOMMITTED), 0);
    if (SQL_SUCCEEDED(rc))
        return;
    // The stand-in host has no such level; any real host must accept it, as the reports read while the
    // dealer system writes.
    if (dialectOf(db) == SqlDialect::Sqlite)
        return;
    QString driverText;
    if (hdbc) {
        SQLCHAR state[6] = {0};
        SQLCHAR message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // Only the first diagnostic record is read; without one the message carries an empty
        // driver text.
        if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, 1, state, &native, message, sizeof message, &length)))
            driverText = QString::fromUtf8(reinterpret_cast<const char *>(message));
    }
    db.close();
    throw DataError(QStringLiteral("Baza BRX nie przyjęła poziomu izolacji „read uncommitted”: %1").arg(driverText));
}

void HostConnection::close()
{
    // Queries are closed before the connection they read from.
    for (Query *q : m_queries)
        q->close();
    QSqlDatabase db = database();
    db.close();
}

bool HostConnection::isOpen() const
{
    return database().isOpen();
}

void HostConnection::ensureOpen()
{
    if (!isOpen())
        open();
}

void HostConnection::OpenQuery(Query &query, const QString &sql)
{
    WaitIndicator wait;
    query.close();
    query.setDatabase(database());
    // The library is substituted before connecting, so a rejected library throws without a connect
    // attempt; the WaitIndicator ends with the call, on the exception path too.
    query.setSql(substituteLibrary(sql, m_library));
    ensureOpen();
    query.open();
}

void HostConnection::registerQuery(Query &query)
{
    // A second registration of the same query is ignored, so it never gets two entries.
    if (m_queries.contains(&query))
        return;
    m_queries << &query;
    query.setDatabase(database());
    // The hook captures this, so the query must be unregistered before this object is destroyed.
    query.setBeforeOpen([this] { ensureOpen(); });
}

void HostConnection::unregisterQuery(Query &query)
{
    // The hook is cleared only for a query that was registered here, leaving another owner's hook
    // alone.
    if (m_queries.removeAll(&query) > 0)
        query.setBeforeOpen({});
}

void HostConnection::ZmienLIBRARY(const QString &previousLibrary)
{
    // All new texts first, so that a bad library leaves every query as it was.
    QList<QPair<QString, QString>> texts;
    for (Query *q : m_queries)
        texts.append({substituteLibrary(q->sqlTemplate(), m_library, previousLibrary),
                      substituteLibrary(q->sql(), m_library, previousLibrary)});
    // Indexes pair with texts because both loops walk m_queries in the same order and nothing
    // changes the list between them.
    for (int i = 0; i < m_queries.size(); ++i) {
        m_queries[i]->setSqlTemplate(texts[i].first);
        m_queries[i]->setSql(texts[i].second);
    }
}

} // namespace brx
