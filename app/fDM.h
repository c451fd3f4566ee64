#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>

class QSqlQuery;

namespace brx {

// The data module: the connection to the local Firebird database "Dane/BRXReports.FDB" of the program
// folder, its one long-lived transaction and its local queries.
//
// The connection is Qt's QIBASE driver, embedded (no server), user SYSDBA with the installation's local
// database password, client character set UTF8 over the WIN1250 database. The transaction (`IBTransaction`)
// is started when the database opens; callers commit it after their work and start it again
// (commitAndRestart). QIBASE starts it with the engine's default parameters (snapshot, wait): the driver
// offers no way to pass others. Work that needs read committed and no wait (the host copy) runs in a
// transaction of its own on the same attachment.
//
// Every failure throws LocalDbError (a Polish message for the user, the database's text as details).
// Queries handed out by the data module are owned by it and stay valid until it disconnects.
class TDM
{
public:
    // `connectionName` names the Qt connection; one data module per name.
    explicit TDM(const QString &connectionName = QStringLiteral("IBDBReports"));
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The database of the program folder: "<program folder>/Dane/BRXReports.FDB" (IBDBReportsBeforeConnect).
    static QString databasePath();
    // The part-list file mirror "Dane/jvListaPart29.csv" of the program folder (DataModuleCreate).
    static QString listaPart29File();

    // Opens the database and starts the transaction; does nothing when it is open. A missing file, a file
    // that is not a database, a locked file or a wrong password throw with a clear Polish message.
    void connect();
    void ensureConnected();
    // Rolls back what was not committed and closes the connection.
    void disconnect();
    bool isConnected() const;

    QSqlDatabase IBDBReports() const;

    // IBTransaction.
    bool inTransaction() const { return m_inTransaction; }
    void startTransaction();
    void commit();
    void rollback();
    // Commits when the transaction is active, then starts it again.
    void commitAndRestart();

    // The scratch queries: qryIBtmp for statements, qryTmpHdrFB and qryTmpDetFB for selects.
    QSqlQuery &qryIBtmp() { return query(QStringLiteral("qryIBtmp")); }
    QSqlQuery &qryTmpHdrFB() { return query(QStringLiteral("qryTmpHdrFB")); }
    QSqlQuery &qryTmpDetFB() { return query(QStringLiteral("qryTmpDetFB")); }
    // A named local query of the data module, created on first use (later work keeps its queries here:
    // qryMech, qryKarta, ...). Connects first when needed.
    QSqlQuery &query(const QString &name);

    // Runs one statement that returns no rows. Neither starts nor commits the transaction.
    // `params` binds named placeholders (":p_Mechno") of the statement.
    void ExecIBSQL(QSqlQuery &query, const QString &sql, const QVariantMap &params = {});
    // Opens a select and moves to its first row; returns false when it has no rows. The caller reads
    // the query and closes it, or leaves that to the next call on it.
    bool OpenIBQuery(QSqlQuery &query, const QString &sql, const QVariantMap &params = {});

    // Runs a stored procedure ("execute procedure"), its input parameters set by name (letter case
    // ignored); parameters not given are NULL, a name the procedure does not have is an error. Returns
    // the output parameters by name (upper case as declared). Runs in the transaction; does not commit.
    QVariantMap executeProcedure(const QString &procedure, const QVariantMap &params = {});

private:
    QStringList procedureInputs(const QString &procedure);
    void prepareOrThrow(QSqlQuery &query, const QString &sql, const QVariantMap &params);

    QString m_connectionName;
    bool m_inTransaction = false;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_queries;
    QHash<QString, QStringList> m_procedureInputs;
};

// True for a plain SQL name (a letter, then letters, digits, "_" or "$", at most 63 characters): the only
// form of table, column or procedure name that the program writes into SQL text.
bool isPlainSqlName(const QString &name);

} // namespace brx
