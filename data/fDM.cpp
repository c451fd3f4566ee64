/*
 * Implements the data module: it opens the embedded Firebird connection, either directly or on a
 * background thread that hands the driver back to the caller's thread, and keeps one transaction
 * flag. Every statement path sets that flag through startTransaction, and commit, rollback and
 * endWork clear it. Named and kept queries are owned in maps and bound to the connection when
 * handed out; kept ones are unprepared before the transaction ends. Each statement runs inside
 * runWatched, which checks for a termination signal and turns a cancelled lock wait or update
 * conflict into a busy error after restarting the transaction. Stored procedures are called with
 * positional markers, built from an input list read once per procedure from the system tables.
 */
#include "data/fDM.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/Termination.h"
#include "core/WaitIndicator.h"
#include "data/EngineRoot.h"
#include "data/FbNative.h"
#include "data/LocalDbError.h"
#include "data/LockWaitWatch.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace brx {

namespace {

// QIBASE's error code (the engine's SQLCODE) for an update conflict: another transaction changed the rows
// and committed while this one waited for them.
const char *const UpdateConflictSqlCode = "-913";

// Joins both texts with ": " when both are present, otherwise returns whichever is non-empty; an
// error with neither gives an empty string.
QString dbText(const QSqlError &e)
{
    // The driver's text; QIBASE puts the engine's message in databaseText.
    const QString db = e.databaseText().trimmed();
    const QString drv = e.driverText().trimmed();
    if (db.isEmpty())
        return drv;
    if (drv.isEmpty())
        return db;
    return drv + QLatin1String(": ") + db;
}

// The statement is logged with its SQL before throwing, so the log keeps it even when a caller
// catches the error and shows only the message.
[[noreturn]] void raiseQuery(const QSqlQuery &q, const QString &sql)
{
    const QString details = dbText(q.lastError());
    writeLog(QStringLiteral("Błąd lokalnej bazy danych: ") + details + QLatin1String(" SQL: ") + sql);
    throw LocalDbError(QStringLiteral("Błąd lokalnej bazy danych przy poleceniu:\n") + sql, details,
                       q.lastError().nativeErrorCode());
}

QString terminationMessage()
{
    return QStringLiteral("Przerwano pracę na lokalnej bazie danych: program kończy pracę. Zmiany tego kroku wycofano.");
}

} // namespace

bool isPlainSqlName(const QString &name)
{
    // The anchors require the whole name to match, so an empty name or one containing a space,
    // quote or semicolon is rejected.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

TDM::TDM(const QString &connectionName)
    : m_connectionName(connectionName), m_lockWait(std::make_unique<LockWaitWatch>())
{
    m_qryTmp.setForwardOnly(true);
    m_qryTmp1.setForwardOnly(true);
}

TDM::~TDM()
{
    // A pending open is joined first: destroying a joinable std::thread calls std::terminate, and
    // the thread writes members of this object.
    finishBackgroundOpen();
    disconnect();
    // Queries hold the connection; they go before it is removed.
    m_kept.clear();
    m_queries.clear();
    m_qryTmp.setDatabase(QSqlDatabase());
    m_qryTmp1.setDatabase(QSqlDatabase());
    // removeDatabase is called only for a name that was added, and only after every query has let
    // go of the connection.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void TDM::ListaPart29BeforePost(QVariantMap &values)
{
    // Only present, non-null values are upper-cased; a missing key is not added, and a NULL stays
    // NULL instead of becoming an empty string.
    for (const QString &field : {QStringLiteral("PARTCODE"), QStringLiteral("PART")}) {
        const auto it = values.find(field);
        if (it != values.end() && !it->isNull())
            *it = it->toString().toUpper();
    }
}

QString TDM::databasePath()
{
    return programPath(QStringLiteral("Dane/BRXReports.FDB"));
}

QString TDM::listaPart29File()
{
    return programPath(QStringLiteral("Dane/jvListaPart29.csv"));
}

bool TDM::isConnected() const
{
    // An open still running on its thread is not usable yet (connect() waits for it).
    if (m_opening.joinable())
        return false;
    // contains() is checked first, and database() is called with open = false so that this check
    // never opens the connection itself.
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TDM::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlDatabase TDM::IBDBReports()
{
    // Statements of the caller's own run in the work's transaction, never in one QIBASE opens for them.
    if (isConnected())
        startTransaction();
    return connection();
}

void TDM::checkBeforeOpen(const QString &path) const
{
    const QFileInfo file(path);
    // A folder with the database's name fails isFile(), so it is reported as a missing database.
    if (!file.exists() || !file.isFile())
        throw LocalDbError(QStringLiteral("Nie znaleziono lokalnej bazy danych: ") + path);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw LocalDbError(QStringLiteral("Brak sterownika bazy Firebird (QIBASE). Zainstaluj program ponownie."));
}

std::optional<QString> TDM::openConnection(const QString &path, QThread *owner)
{
    loadEngineIcu();
    // An existing registration is reused, so opening again after disconnect() keeps the same
    // connection name that the queries are bound to.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(InstallSettings::load().localDatabasePassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    const bool opened = db.open();
    std::optional<QString> failure;
    // On failure the watch stays detached and the attachment id stays as it was.
    if (!opened)
        failure = dbText(db.lastError());
    else {
        m_lockWait->attach(db);
        m_attachmentId = m_lockWait->attachmentId();
    }
    // A connection belongs to the thread of its driver: the one that uses it gets it.
    if (db.driver() && db.driver()->thread() != owner)
        db.driver()->moveToThread(owner);
    return failure;
}

void TDM::connectInBackground()
{
    // A connection made before belongs to the thread that made it: it is opened again there, by connect().
    if (m_opening.joinable() || QSqlDatabase::contains(m_connectionName))
        return;
    const QString path = databasePath();
    try {
        checkBeforeOpen(path);
    } catch (const LocalDbError &) {
        return; // connect() says why
    }
    QThread *owner = QThread::currentThread();
    // The thread captures this, so it must be joined before the object goes. m_openingFailure is
    // read only after join(), which orders the thread's write before that read.
    m_opening = std::thread([this, path, owner] { m_openingFailure = openConnection(path, owner); });
}

std::optional<QString> TDM::finishBackgroundOpen()
{
    if (!m_opening.joinable())
        return std::nullopt;
    m_opening.join();
    // exchange() clears the stored failure so a later call does not report it again.
    return std::exchange(m_openingFailure, std::nullopt);
}

void TDM::connect()
{
    // Whether an open was pending must be read before finishBackgroundOpen joins it, because
    // joinable() is false afterwards.
    const bool opening = m_opening.joinable();
    std::optional<QString> failure = finishBackgroundOpen();
    if (!opening && isConnected())
        return;
    const QString path = databasePath();
    if (!opening) {
        // If connectInBackground skipped the open because these checks failed, no thread was
        // pending, so this call runs the checks again and throws their message.
        checkBeforeOpen(path);
        failure = openConnection(path, QThread::currentThread());
    }
    if (failure) {
        writeLog(QStringLiteral("Nie można otworzyć lokalnej bazy danych ") + path + QLatin1String(": ") + *failure);
        throw LocalDbError(QStringLiteral("Nie można otworzyć lokalnej bazy danych ") + path
                               + QStringLiteral(" (plik uszkodzony, zablokowany lub błędne hasło)."),
                           *failure);
    }
}

void TDM::ensureConnected()
{
    if (!isConnected())
        connect();
}

void TDM::disconnect()
{
    finishBackgroundOpen();
    // Queries are closed and kept queries dropped before the rollback and close, because they hold
    // the connection.
    for (auto &q : m_queries)
        q.second->close();
    m_kept.clear();
    m_procedureInputs.clear();
    // The flag is cleared even without a connection, so a later connect starts with no transaction
    // marked.
    if (!isConnected()) {
        m_inTransaction = false;
        return;
    }
    m_lockWait->detach();
    QSqlDatabase db = connection();
    if (m_inTransaction)
        db.rollback();
    m_inTransaction = false;
    m_attachmentId = 0;
    db.close();
}

void TDM::startTransaction()
{
    ensureConnected();
    if (m_inTransaction)
        return;
    QSqlDatabase db = connection();
    if (!db.transaction())
        throw LocalDbError(QStringLiteral("Nie można rozpocząć transakcji w lokalnej bazie danych."),
                           dbText(db.lastError()));
    m_inTransaction = true;
}

void TDM::commit()
{
    if (!m_inTransaction)
        return;
    // If the commit throws, the flag stays set, so the caller can still roll back.
    unprepareKept();
    QSqlDatabase db = connection();
    if (!db.commit())
        throw LocalDbError(QStringLiteral("Nie można zatwierdzić zmian w lokalnej bazie danych."),
                           dbText(db.lastError()));
    m_inTransaction = false;
}

void TDM::rollback()
{
    if (!m_inTransaction)
        return;
    unprepareKept();
    QSqlDatabase db = connection();
    // Unlike commit, the flag is cleared before the call, so a failed rollback still leaves no
    // transaction marked and the next statement calls startTransaction again.
    m_inTransaction = false;
    if (!db.rollback())
        throw LocalDbError(QStringLiteral("Nie można wycofać zmian w lokalnej bazie danych."),
                           dbText(db.lastError()));
}

void TDM::commitAndRestart()
{
    // This only commits; the next transaction starts with the next statement through
    // startTransaction.
    commit();
}

void TDM::endWork(bool succeeded)
{
    if (!m_inTransaction)
        return;
    if (succeeded) {
        commit();
        return;
    }
    // A failed rollback is logged rather than thrown, so endWork(false) can run while another
    // error is already in flight, as it does in runWatched.
    try {
        rollback();
    } catch (const DataError &e) {
        writeLog(e.logText());
    }
}

void TDM::setLockWait(int seconds)
{
    m_lockWait->setBoundSeconds(seconds);
}

void TDM::runWatched(const std::function<void()> &run)
{
    // Asked to end: no further statement starts, and the step's work goes.
    if (const int sig = terminationSignal()) {
        endWork(false);
        throw LocalDbCancelledError(terminationMessage(), signalName(sig));
    }
    LockWaitWatch::Scope scope(*m_lockWait);
    try {
        run();
    } catch (const DataError &e) {
        // Cancellation for termination takes precedence over the busy path: the work is rolled
        // back and the caller is told to end instead of retry.
        if (scope.cancelledForTermination()) {
            writeLog(QStringLiteral("Polecenie lokalnej bazy danych przerwane na żądanie zakończenia programu: ")
                     + e.logText());
            endWork(false);
            throw LocalDbCancelledError(terminationMessage(), e.logText());
        }
        // Any other error passes through unchanged; only a cancelled wait or the
        // UpdateConflictSqlCode engine code goes on to the busy path.
        if (!scope.cancelled() && e.engineCode() != QLatin1String(UpdateConflictSqlCode))
            throw;
        writeLog(QStringLiteral("Dane lokalnej bazy danych zmienia inna transakcja: ") + e.logText());
        // The failed statement left nothing, the earlier ones of the step did: the step is undone as a whole.
        try {
            // The rollback and restart leave a fresh transaction open. A failure in either is only
            // logged, so the busy error reaches the caller rather than the restart failure.
            rollback();
            startTransaction();
        } catch (const DataError &again) {
            writeLog(again.logText());
        }
        throw LocalDbBusyError(fb::busyMessage(), e.logText());
    }
}

Query &TDM::query(const QString &name)
{
    auto it = m_queries.find(name);
    if (it == m_queries.end()) {
        // Setup runs only the first time a name is asked for, so a query's SQL template, update
        // target and before-post handler are set once.
        it = m_queries.emplace(name, std::make_unique<Query>(name)).first;
        setUpQuery(name, *it->second);
    }
    ensureConnected();
    startTransaction();
    // A query created before the connection existed is bound here on a later hand-out.
    if (it->second->database().connectionName() != m_connectionName)
        it->second->setDatabase(connection());
    return *it->second;
}

Query &TDM::keptQuery(const QString &sql)
{
    // Kept queries are keyed by their SQL text, so the same text returns the same prepared query
    // until commit, rollback or disconnect clears or unprepares it.
    startTransaction();
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        auto q = std::make_unique<Query>(QStringLiteral("qryKept"), connection());
        q->setForwardOnly(true);
        q->setKeepPrepared(true);
        it = m_kept.emplace(sql, std::move(q)).first;
    }
    return *it->second;
}

void TDM::unprepareKept()
{
    for (auto &q : m_kept)
        q.second->unprepare();
}

void TDM::setUpQuery(const QString &name, Query &query)
{
    // Names other than these two get no template here; their callers set the SQL themselves
    // through ExecIBSQL or OpenIBQuery.
    if (name == QLatin1String("qryListaPart29")) {
        query.setSqlTemplate(QStringLiteral("select * from  LISTA_PART order by PARTCODE, PART"));
        query.setUpdateTarget({QStringLiteral("LISTA_PART"), QStringLiteral("ID"), QStringLiteral("GEN_LISTA_PART_ID"), {}});
        query.setBeforePost(&TDM::ListaPart29BeforePost);
    } else if (name == QLatin1String("qryPIP_CONTROL")) {
        query.setSqlTemplate(QStringLiteral("select * from PIP_CONTROL_PARAM order by BRANCH, SDATE, STIME"));
        query.setUpdateTarget({QStringLiteral("PIP_CONTROL_PARAM"), QStringLiteral("ID"),
                               QStringLiteral("GEN_PIP_CONTROL_PARAM_ID"), {}});
    }
}

void TDM::ExecIBSQL(Query &query, const QString &sql, const QVariantMap &params)
{
    WaitIndicator cursor;
    startTransaction();
    // The query is closed and its parameters cleared first, so no result set or bound value from
    // an earlier call carries over.
    query.close();
    query.setSqlTemplate(sql);
    query.clearParams();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key(), it.value());
    runWatched([&query] { query.execute(); });
}

bool TDM::OpenIBQuery(Query &query, const QString &sql, const QVariantMap &params)
{
    WaitIndicator cursor;
    startTransaction();
    query.close();
    query.setSqlTemplate(sql);
    query.clearParams();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key(), it.value());
    runWatched([&query] { query.open(); });
    return !query.eof();
}

QStringList TDM::procedureInputs(const QString &procedure)
{
    // The procedure name is upper-cased before it is used as the cache key and the lookup value,
    // so "proc" and "PROC" share one entry and one lookup.
    const QString key = procedure.toUpper();
    const auto cached = m_procedureInputs.constFind(key);
    if (cached != m_procedureInputs.constEnd())
        return cached.value();

    Query q(QStringLiteral("procedureInputs"), connection());
    // The count checks that the procedure exists first, so a procedure with no inputs (no
    // parameter rows) is told apart from a missing one.
    if (!OpenIBQuery(q, QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :name"),
                     {{QStringLiteral("name"), key}})
        || q.value(0).toInt() == 0)
        throw LocalDbError(QStringLiteral("W lokalnej bazie danych brak procedury ") + key + QLatin1Char('.'));
    QStringList inputs;
    if (OpenIBQuery(q,
                    QStringLiteral("select trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS "
                                   "where RDB$PROCEDURE_NAME = :name and RDB$PARAMETER_TYPE = 0 "
                                   "order by RDB$PARAMETER_NUMBER"),
                    {{QStringLiteral("name"), key}})) {
        // A do-while is used because OpenIBQuery already stands on the first row, which must be
        // read before next() moves on.
        do
            inputs << q.value(0).toString();
        while (q.next());
    }
    q.close();
    // An empty list is cached too, so a procedure with no inputs is not looked up again.
    m_procedureInputs.insert(key, inputs);
    return inputs;
}

QVariantMap TDM::executeProcedure(const QString &procedure, const QVariantMap &params)
{
    WaitIndicator cursor;
    startTransaction();
    // The name is checked because it is written into the SQL text; parameter values only go
    // through binding.
    if (!isPlainSqlName(procedure))
        throw LocalDbError(QStringLiteral("Niedozwolona nazwa procedury: ") + procedure);
    const QStringList inputs = procedureInputs(procedure);

    // Values by the procedure's own parameter order; names compared without regard to letter case.
    QVariantList values(inputs.size());
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // With inputs [A, B, C] and params {b: 5}, values becomes [unset, 5, unset]; the unset
        // entries go to the procedure as NULL.
        const int index = inputs.indexOf(it.key().toUpper());
        if (index < 0)
            throw LocalDbError(QStringLiteral("Procedura ") + procedure.toUpper()
                               + QStringLiteral(" nie ma parametru ") + it.key() + QLatin1Char('.'));
        values[index] = it.value();
    }

    // Three inputs give "EXECUTE PROCEDURE NAME (?,?,?)"; with none the parentheses are left out.
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + procedure.toUpper();
    if (!inputs.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < inputs.size(); ++i)
            marks << QStringLiteral("?");
        sql += QLatin1String(" (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    QSqlQuery q(connection());
    // Preparing happens outside runWatched, so a prepare failure is never turned into a busy or
    // cancelled error.
    if (!q.prepare(sql))
        raiseQuery(q, sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    runWatched([&] {
        if (!q.exec())
            raiseQuery(q, sql);
    });

    QVariantMap outputs;
    // Only the first result row is read; a procedure without outputs gives an empty map.
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            outputs.insert(rec.fieldName(i).toUpper(), q.value(i));
    }
    return outputs;
}

void TDM::applyUpdates(Query &query)
{
    WaitIndicator cursor;
    startTransaction();
    // Cached updates get the same termination check, bounded wait and busy handling as single
    // statements.
    runWatched([&query] { query.applyUpdates(); });
}

} // namespace brx
