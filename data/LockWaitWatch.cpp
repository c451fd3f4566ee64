/*
 * Watches each statement that runs on the local Firebird attachment from a background thread, and
 * cancels it when it stops making progress or the program is asked to end. Scope marks a statement
 * as running and gives it a new number; run() wakes on that and samples the attachment's page
 * fetches once a second through a monitoring attachment of its own. It sends fb_cancel_operation
 * when the count stands still for the bound or termination is signalled. Every field shared with
 * the thread is guarded by m_mutex, and detach() joins the thread before the handle is dropped.
 */
#include "data/LockWaitWatch.h"

#include "core/Log.h"
#include "core/Termination.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstring>

namespace brx {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto SampleEvery = std::chrono::seconds(1);

bool failed(const ISC_STATUS *status)
{
    // Element 0 equal to 1 marks an error vector and element 1 holds the error code, so a vector
    // that starts with 1 and 0 means success.
    return status[0] == 1 && status[1] != 0;
}

// One item of a parameter block: tag, length, bytes. False when the value is too long for one.
bool addItem(QByteArray &block, char tag, const QByteArray &value)
{
    // The length is a single byte, so 255 bytes is the most one item can carry.
    if (value.size() > 255)
        return false;
    block += tag;
    block += char(value.size());
    block += value;
    return true;
}

} // namespace

LockWaitWatch::~LockWaitWatch()
{
    detach();
}

void LockWaitWatch::attach(const QSqlDatabase &db)
{
    detach();
    const isc_db_handle handle = fb::attachmentOf(db);
    if (!handle)
        return;
    QSqlQuery q(db);
    // current_connection is the attachment id that MON$ATTACHMENTS uses, so readFetches can find
    // this connection's row; without it no thread starts and the watch stays detached.
    if (!q.exec(QStringLiteral("select current_connection from rdb$database")) || !q.next()) {
        writeLog(QStringLiteral("Czas oczekiwania na dane lokalnej bazy danych nie jest ograniczony: ")
                 + q.lastError().text());
        return;
    }
    m_attachmentId = q.value(0).toLongLong();
    q.finish();
    m_db = handle;
    m_path = db.databaseName();
    m_user = db.userName();
    // Kept for the monitoring attachment the thread opens; detach() clears the password again.
    m_password = db.password();
    m_stop = false;
    // Started last, after every field the thread reads has been set.
    m_thread = std::thread([this] { run(); });
}

void LockWaitWatch::detach()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Setting the flag under the lock guarantees the waiting thread sees it when notified.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    m_db = 0;
    m_attachmentId = 0;
    m_password.clear();
}

bool LockWaitWatch::isAttached() const
{
    return m_thread.joinable();
}

void LockWaitWatch::setBoundSeconds(int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A zero or negative bound becomes one second.
    m_boundSeconds = seconds > 0 ? seconds : 1;
}

int LockWaitWatch::boundSeconds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boundSeconds;
}

void LockWaitWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    quint64 handled = 0; // the last statement the watch is done with
    while (!m_stop) {
        // Wakes only for a statement that is running and not yet handled; one that began and ended
        // while the thread was away is skipped.
        m_wake.wait(lock, [&] { return m_stop || (m_running && m_statement != handled); });
        if (m_stop)
            break;
        const quint64 statement = m_statement;
        const auto ended = [&] { return m_stop || !m_running || m_statement != statement; };
        // -1 makes the first sample always count as a change and start the clock: with a bound of
        // 30, fetches of 500 first seen at 1 s and unchanged until 31 s trigger the cancel at
        // about 31 s.
        qint64 last = -1;
        Clock::time_point lastChange;
        // A statement that ends within a second is never looked at.
        while (!m_wake.wait_until(lock, Clock::now() + SampleEvery, ended)) {
            if (terminationSignal()) {
                // The program is asked to end: the statement is cancelled at once, whatever it does.
                ISC_STATUS_ARRAY status;
                m_cancelSent = true;
                if (fb_cancel_operation(status, &m_db, fb_cancel_raise) == 0 && !failed(status)) {
                    m_cancelledForTermination = true;
                    break;
                }
            }
            // Unlocked during the monitoring query so that Scope and the cancelled() checks never
            // block on it.
            lock.unlock();
            const qint64 fetches = readFetches();
            const Clock::time_point now = Clock::now();
            lock.lock();
            if (ended())
                break;
            // A failed reading neither restarts nor advances the clock; with no readings at all a
            // statement is never cancelled for the bound.
            if (fetches < 0)
                continue;
            if (fetches != last) {
                last = fetches;
                lastChange = now;
                continue;
            }
            // The bound is read under the lock on each sample, so a new setBoundSeconds applies to
            // a statement already waiting.
            if (now - lastChange < std::chrono::seconds(m_boundSeconds))
                continue;
            // Sent while the statement is marked running; if it ended meanwhile, the engine answers "nothing to
            // cancel" or the scope clears what is left (see ~Scope).
            ISC_STATUS_ARRAY status;
            m_cancelSent = true;
            if (fb_cancel_operation(status, &m_db, fb_cancel_raise) == 0 && !failed(status)) {
                m_cancelled = true;
                break;
            }
        }
        // Marked handled whether it was cancelled or ended, so the same statement is not watched
        // twice.
        handled = statement;
    }
    lock.unlock();
    // The monitoring attachment is detached on the thread that made it, after the lock is
    // released.
    closeMonitor();
}

qint64 LockWaitWatch::readFetches()
{
    ISC_STATUS_ARRAY status;
    if (!m_monitor) {
        QByteArray dpb(1, char(isc_dpb_version1));
        if (!addItem(dpb, isc_dpb_user_name, m_user.toUtf8()) || !addItem(dpb, isc_dpb_password, m_password.toUtf8())
            || !addItem(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8")))
            return -1;
        const QByteArray path = m_path.toLocal8Bit();
        // Attached on first need and kept for later statements; a failure is stored for Scope to
        // log and tried again at the next sample.
        if (isc_attach_database(status, 0, path.constData(), &m_monitor, short(dpb.size()), dpb.constData())
            || failed(status)) {
            m_monitor = 0;
            const QString problem = fb::statusText(status);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_monitorProblem = problem;
            return -1;
        }
    }
    // Read only, and a new transaction each time: the monitoring tables are a snapshot per transaction.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &m_monitor, short(sizeof tpb), tpb) || failed(status))
        return -1;
    const QByteArray sql = "select io.MON$PAGE_FETCHES from MON$ATTACHMENTS a "
                           "join MON$IO_STATS io on io.MON$STAT_ID = a.MON$STAT_ID "
                           "where a.MON$ATTACHMENT_ID = "
                           + QByteArray::number(m_attachmentId);
    char buffer[XSQLDA_LENGTH(1)];
    std::memset(buffer, 0, sizeof buffer);
    auto *out = reinterpret_cast<XSQLDA *>(buffer);
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    ISC_INT64 fetches = -1;
    short nullFlag = 0;
    isc_stmt_handle stmt = 0;
    bool ok = isc_dsql_allocate_statement(status, &m_monitor, &stmt) == 0 && !failed(status)
              && isc_dsql_prepare(status, &tr, &stmt, 0, sql.constData(), 3, out) == 0 && !failed(status)
              && out->sqld == 1;
    if (ok) {
        // SQL_INT64 plus one asks for a nullable 64-bit integer, with the null flag in nullFlag;
        // scale 0 because fetches is a count.
        out->sqlvar[0].sqltype = SQL_INT64 + 1;
        out->sqlvar[0].sqlscale = 0;
        out->sqlvar[0].sqllen = sizeof fetches;
        out->sqlvar[0].sqldata = reinterpret_cast<char *>(&fetches);
        out->sqlvar[0].sqlind = &nullFlag;
        ok = isc_dsql_execute2(status, &tr, &stmt, SQLDA_VERSION1, nullptr, out) == 0 && !failed(status)
             && nullFlag == 0;
    }
    ISC_STATUS_ARRAY ignored;
    if (stmt)
        isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
    // Committed whatever happened; the transaction is read-only, so this only ends it.
    isc_commit_transaction(ignored, &tr);
    return ok ? qint64(fetches) : -1;
}

void LockWaitWatch::closeMonitor()
{
    if (m_monitor) {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &m_monitor);
        m_monitor = 0;
    }
}

LockWaitWatch::Scope::Scope(LockWaitWatch &watch)
    : m_watch(watch)
{
    {
        std::lock_guard<std::mutex> lock(watch.m_mutex);
        watch.m_running = true;
        // A new number makes run() treat this as a fresh statement even when the previous one's
        // flags are still set.
        ++watch.m_statement;
        watch.m_cancelled = false;
        watch.m_cancelledForTermination = false;
        watch.m_cancelSent = false;
    }
    watch.m_wake.notify_all();
}

LockWaitWatch::Scope::~Scope()
{
    bool sent = false;
    QString problem;
    {
        std::lock_guard<std::mutex> lock(m_watch.m_mutex);
        m_watch.m_running = false;
        sent = m_watch.m_cancelSent;
        // The monitoring problem is logged at most once per watch; the log write itself happens
        // outside the lock.
        if (!m_watch.m_monitorProblem.isEmpty() && !m_watch.m_problemLogged) {
            problem = m_watch.m_monitorProblem;
            m_watch.m_problemLogged = true;
        }
    }
    m_watch.m_wake.notify_all();
    if (!problem.isEmpty())
        writeLog(QStringLiteral("Czas oczekiwania na dane lokalnej bazy danych nie jest ograniczony: "
                                "nie można odczytać stanu połączenia (")
                 + problem + QLatin1Char(')'));
    // Only when a cancel was sent and the watch is still attached.
    if (sent && m_watch.m_db) {
        // A cancel that arrived as the statement was ending would hit the connection's next statement.
        ISC_STATUS_ARRAY status;
        fb_cancel_operation(status, &m_watch.m_db, fb_cancel_disable);
        fb_cancel_operation(status, &m_watch.m_db, fb_cancel_enable);
    }
}

bool LockWaitWatch::Scope::cancelled() const
{
    std::lock_guard<std::mutex> lock(m_watch.m_mutex);
    // True when run() cancelled this statement for the bound; the next Scope resets it.
    return m_watch.m_cancelled;
}

bool LockWaitWatch::Scope::cancelledForTermination() const
{
    std::lock_guard<std::mutex> lock(m_watch.m_mutex);
    return m_watch.m_cancelledForTermination;
}

} // namespace brx
