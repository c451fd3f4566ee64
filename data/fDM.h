#pragma once

#include "csvdata/CsvDataSet.h"
#include "dataset/Query.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

class QThread;

namespace brx {

class LockWaitWatch;

// The data module: the connection to the local Firebird database "Dane/BRXReports.FDB" of the program
// folder, its one long-lived transaction, its local queries and the host scratch queries.
//
// The connection is Qt's QIBASE driver, embedded (no server), user SYSDBA with the installation's local
// database password, client character set UTF8 over the WIN1250 database. The transaction (`IBTransaction`)
// starts with the first statement of a piece of work (every statement path of the data module and
// IBDBReports() start it when none is open); callers commit it after a step (commitAndRestart: the next
// statement starts the next one). A run ends its work with endWork: committed when it ended well, rolled back when it
// failed, so nothing stays open between two runs, nor while the program waits for a person: another
// process of the same program folder never waits for rows of ours and sees what a run built at once.
// QIBASE starts the transaction with the engine's default parameters (snapshot, wait without a bound): the
// driver offers no way to pass others. So the statements that the data module runs (ExecIBSQL,
// OpenIBQuery, executeProcedure, applyUpdates) run under a lock-wait watch (LockWaitWatch.h): one that
// waits for rows another process holds uncommitted fails after the bound (30 s, setLockWait) with
// LocalDbBusyError, and so does one whose rows another process changed and committed meanwhile (an update
// conflict). The data module then rolls its transaction back and starts it again, so nothing of the failed
// step stays behind for a later commit. A termination signal (SIGTERM, SIGINT) cancels the running statement
// the same way (within about a second) and keeps any further one from starting: LocalDbCancelledError, the
// transaction rolled back, and the program ends from its event loop. The host copy runs in a transaction of its own on the same
// attachment, with the same bounded wait (the copies of one run share one: HostToLocalCopy::beginCopies).
//
// The engine runs in Classic mode (the program's own engine root, see EngineRoot.h), so the program left
// open, a second copy and the unattended jobs of the same program folder attach the database at once.
//
// Failures of the connection and the transaction throw LocalDbError; the queries throw DataError (its
// base), each with a Polish message for the user and the database's text as details.
// Queries handed out by the data module are owned by it and live as long as it does.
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

    // Opens the database (no transaction yet); does nothing when it is open. A missing file, a file
    // that is not a database, a locked file or a wrong password throw with a clear Polish message.
    void connect();
    // Starts opening the database on a thread of its own, so that the engine loads while the caller builds
    // its windows; connect() waits for it and reports its failure. Does nothing when opening, or once a
    // connection was made (it belongs to the caller's thread; connect() opens it again there).
    void connectInBackground();
    void ensureConnected();
    // Closes the queries, rolls back what was not committed and closes the connection.
    void disconnect();
    bool isConnected() const;

    // The connection, for statements of the caller's own: the transaction is started first, so they run in it.
    QSqlDatabase IBDBReports();
    // The connection for work in a transaction of its own (the host copy's inserts through the client API):
    // the data module's transaction is not started.
    QSqlDatabase connectionForOwnTransaction() const { return connection(); }
    // The engine's number of this connection (CURRENT_CONNECTION, MON$ATTACHMENT_ID); 0 when not connected.
    qint64 attachmentId() const { return m_attachmentId; }

    // IBTransaction.
    bool inTransaction() const { return m_inTransaction; }
    void startTransaction();
    void commit();
    void rollback();
    // Commits when the transaction is active; the next statement starts the next one (so nothing stays open
    // while the program waits for the user or for another step).
    void commitAndRestart();
    // The end of a run's work: commits when `succeeded`, else rolls back (a failed rollback is logged, the
    // engine drops the work with the connection). Nothing is open afterwards.
    void endWork(bool succeeded);

    // How long a statement waits for rows that another process holds before it fails with LocalDbBusyError,
    // in whole seconds without progress (at least 1).
    void setLockWait(int seconds);

    // The local scratch queries: qryIBtmp for statements, qryTmpHdrFB and qryTmpDetFB for selects.
    Query &qryIBtmp() { return query(QStringLiteral("qryIBtmp")); }
    Query &qryTmpHdrFB() { return query(QStringLiteral("qryTmpHdrFB")); }
    Query &qryTmpDetFB() { return query(QStringLiteral("qryTmpDetFB")); }
    // A named local query of the data module, created on first use: later work keeps its own queries
    // here (qryMech, qryKarta, ...), sets their SQL once and opens them with parameters.
    Query &query(const QString &name);
    // A local query of the data module for `sql`, kept prepared until the transaction ends: a statement that a
    // step runs again and again (a select per person) is prepared once. Open it with OpenIBQuery or ExecIBSQL
    // and `sql`, close it after reading.
    Query &keptQuery(const QString &sql);

    // Runs one statement that returns no rows. Neither starts nor commits the transaction.
    // `params` sets named parameters (":p_Mechno") of the statement.
    void ExecIBSQL(Query &query, const QString &sql, const QVariantMap &params = {});
    // Opens a select and stands on its first row; returns false when it has no rows. The caller reads
    // the query and closes it, or leaves that to the next call on it.
    bool OpenIBQuery(Query &query, const QString &sql, const QVariantMap &params = {});

    // Runs a stored procedure ("execute procedure"), its input parameters set by name (letter case
    // ignored); parameters not given are NULL, a name the procedure does not have is an error. Returns
    // the output parameters by name (upper case as declared). Runs in the transaction; does not commit.
    QVariantMap executeProcedure(const QString &procedure, const QVariantMap &params = {});

    // Writes the pending cached updates of one of the data module's queries (Query::applyUpdates) in the
    // transaction, under the same bounded wait as the other statements. Does not commit.
    void applyUpdates(Query &query);

    // Host scratch queries (forward-only) for selects that handlers build themselves, opened through the
    // host connection's OpenQuery (which gives them the host database). Whoever registers them with the
    // host connection unregisters them before the data module goes.
    Query &qryTmp() { return m_qryTmp; }
    Query &qryTmp1() { return m_qryTmp1; }

    // The part list of the print-parameter dialog: "select * from  LISTA_PART order by PARTCODE, PART"
    // with cached updates to LISTA_PART by ID (new IDs from GEN_LISTA_PART_ID); product code and part
    // number are upper-cased before every post.
    Query &qryListaPart29() { return query(QStringLiteral("qryListaPart29")); }
    // Its file mirror "Dane/jvListaPart29.csv" ("ID:%,PARTCODE:$3,PART:$27,OPIS:$30").
    csv::CsvDataSet &jvListaPart29() { return m_jvListaPart29; }
    // The workshop working hours of the settings dialog's RCP page: every PIP_CONTROL_PARAM row ordered
    // by BRANCH, SDATE, STIME, with cached updates by ID (new IDs from GEN_PIP_CONTROL_PARAM_ID).
    Query &qryPIP_CONTROL() { return query(QStringLiteral("qryPIP_CONTROL")); }

    // The status line of long local steps (the main window connects its Label5 here once); texts go
    // nowhere while no hook is set.
    using StatusHook = std::function<void(const QString &text)>;
    void setStatusHook(StatusHook hook) { m_status = std::move(hook); }
    void showStatus(const QString &text) const
    {
        if (m_status)
            m_status(text);
    }

    // qryListaPart29BeforePost: PARTCODE and PART in upper case.
    static void ListaPart29BeforePost(QVariantMap &values);

private:
    QStringList procedureInputs(const QString &procedure);
    // Runs `run` under the lock-wait watch; a wait cut short or an update conflict becomes LocalDbBusyError.
    void runWatched(const std::function<void()> &run);
    void setUpQuery(const QString &name, Query &query);

    QSqlDatabase connection() const;
    // The checks before an open; throws LocalDbError.
    void checkBeforeOpen(const QString &path) const;
    // Opens the connection and its lock-wait watch on the calling thread and hands the connection to the
    // thread `owner`; the driver's text on failure.
    std::optional<QString> openConnection(const QString &path, QThread *owner);
    // Waits for an open started by connectInBackground(); its failure, if any.
    std::optional<QString> finishBackgroundOpen();

    QString m_connectionName;
    std::thread m_opening;
    std::optional<QString> m_openingFailure;
    bool m_inTransaction = false;
    qint64 m_attachmentId = 0;
    std::unique_ptr<LockWaitWatch> m_lockWait;
    // The kept statements live in the transaction: it ends only after they let go.
    void unprepareKept();

    std::map<QString, std::unique_ptr<Query>> m_queries;
    std::map<QString, std::unique_ptr<Query>> m_kept;
    QHash<QString, QStringList> m_procedureInputs;
    Query m_qryTmp{QStringLiteral("qryTmp")};
    Query m_qryTmp1{QStringLiteral("qryTmp1")};
    StatusHook m_status;
    csv::CsvDataSet m_jvListaPart29{QStringLiteral("ID:%,PARTCODE:$3,PART:$27,OPIS:$30")};
};

// True for a plain SQL name (a letter, then letters, digits, "_" or "$", at most 63 characters): the only
// form of table, column or procedure name that the program writes into SQL text.
bool isPlainSqlName(const QString &name);

} // namespace brx
