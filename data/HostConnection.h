#pragma once

#include "dataset/HostLibrary.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace brx {

class InstallSettings;
class Query;

// The account and data source of one connect to the host: DSN, user and password, set before each connect.
struct HostAccount
{
    QString dsn;
    QString userId;
    QString password;
};

// What decides the account: the settings' DNS, UZ and password, the dealer number typed in the login
// window, and whether this run uses the batch account of the installation settings.
struct HostAccountChoice
{
    QString dns;
    QString dealerNumberEdit;
    QString userId;
    QString password;
    bool useBatchAccount = false;
    QString batchUserId;
    QString batchPassword;
};

// The data source is DNS as stored, or KW28 when the dealer number typed is exactly "987" or "988". The batch
// account replaces user and password when asked for; otherwise the user is UZ as stored and the password
// the first 20 characters of the trimmed password, trimmed again.
HostAccount chooseHostAccount(const HostAccountChoice &choice);
// The same with the batch account taken from the installation settings (BatchUserId, BatchPassword).
HostAccount chooseHostAccount(HostAccountChoice choice, const InstallSettings &install);

// True for the runs that connect with the batch account: the first command-line argument, upper-cased,
// equals "SOFTWARE" or "PIP11_CSV", or contains "STANMAG+PWT+PL".
bool batchAccountRequested(const QString &firstArgument);

// "DSN=KW19;UID={BRXUSER};PWD={pa}}ss;word}": user and password always in braces, the data source name when
// it holds a character that needs them; a "}" inside braces is doubled, so no value can add attributes.
QString hostConnectString(const HostAccount &account);

// What Qt's ODBC driver must be given as the database name so that the driver manager gets exactly
// `connectString`. Throws DataError for a value Qt's driver would misread (one that contains ".dsn").
QString qtOdbcDatabaseName(const QString &connectString);

// The library substitution of host SQL texts: every "plqk1pd01", then every "plqk0pd01" (any letter case)
// becomes the trimmed library, then every "Xplqk1" its first five characters; with `previousLibrary`
// given, every occurrence of it becomes the library too. Other library names stay as written. A library
// that is empty or holds anything but letters and digits is never put into the text: DataError.
QString substituteLibrary(const QString &sql, const QString &library, const QString &previousLibrary = QString());

// The main window's ODBC connection to the host (connection name "mDataBase1"): dirty-read isolation, the
// wait indication (core/WaitIndicator.h) while it connects, `OpenQuery` for one host query with the library put into its text, and
// the retargeting of every registered host query after the login or a change of library.
//
// Failures throw DataError with a Polish message (the driver's text where the driver refused). Passwords
// never appear in a message or the log.
class HostConnection
{
public:
    explicit HostConnection(const QString &connectionName = QStringLiteral("mDataBase1"));
    ~HostConnection();
    HostConnection(const HostConnection &) = delete;
    HostConnection &operator=(const HostConnection &) = delete;

    QSqlDatabase database() const;

    // Used at every later connect (the caller rebuilds it from the settings when they change).
    void setAccount(const HostAccount &account);
    // The settings' LIBRARY; trimmed where it is used.
    void setLibrary(const QString &library);
    QString library() const;

    // Connects with the account (closing an open connection and the registered queries first).
    void open();
    void close();
    bool isOpen() const;
    // Connects when the connection is closed.
    void ensureOpen();
    // Called after every successful connect.
    void setOpenedHook(std::function<void()> hook);

    // Closes `query`, puts `sql` with the library substituted into it and opens it (connecting
    // first when needed), under the wait indication, which goes also after a failure.
    void OpenQuery(Query &query, const QString &sql);

    // The host queries of the main window, in the order of registration. A registered query connects the
    // host when it is opened while the connection is closed. The query must be unregistered before it dies.
    void registerQuery(Query &query);
    void unregisterQuery(Query &query);
    // Closes every registered query and substitutes the library in its SQL text (template and
    // current text); `previousLibrary`, when not empty, is replaced as well so retargeted texts follow.
    void ZmienLIBRARY(const QString &previousLibrary = QString());

private:
    void setReadUncommitted();

    QString m_connectionName;
    HostAccount m_account;
    QString m_library;
    QList<Query *> m_queries;
    std::function<void()> m_opened;
};

} // namespace brx
