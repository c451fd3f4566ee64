#pragma once

#include "data/FbNative.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDatabase;

namespace brx {

// Bounds how long a statement on the data module's QIBASE connection waits for rows that another
// transaction (another process of the same program folder) holds uncommitted. QIBASE starts its
// transactions with the engine's defaults, which wait without a bound, and takes no transaction parameters,
// so the bound is kept from outside: while a statement runs, a thread of the watch reads the connection's
// page fetches from the engine's monitoring tables through an attachment of its own, once a second. A
// statement that waits for a lock does no work, so when the count stays the same for the whole bound, the
// watch cancels the statement (fb_cancel_operation). The statement then fails (the engine undoes what it
// did), and the connection and its transaction stay usable. A statement that works, however long, is
// never cancelled; one that only computed for the whole bound without reading or writing a single page
// would be taken for a wait (the program's statements all read or write tables). When the monitoring
// attachment cannot be opened, nothing is cancelled and the log says so once.
// The watch also cancels a running statement when the program is asked to end (terminationSignal()), so a
// long local procedure never keeps a SIGTERM from being served.
class LockWaitWatch
{
public:
    LockWaitWatch() = default;
    ~LockWaitWatch();
    LockWaitWatch(const LockWaitWatch &) = delete;
    LockWaitWatch &operator=(const LockWaitWatch &) = delete;

    // Watches the open QIBASE connection `db` (its own attachment id is read from it here); does nothing for
    // any other connection. Call detach() before the connection closes.
    void attach(const QSqlDatabase &db);
    void detach();
    bool isAttached() const;
    // The watched connection's engine number (MON$ATTACHMENT_ID); 0 when none is watched.
    qint64 attachmentId() const { return m_attachmentId; }

    // The bound, in whole seconds without any page fetched (at least 1; 30 unless set).
    void setBoundSeconds(int seconds);
    int boundSeconds() const;

    // One statement under watch, from its start to its end, on the thread that runs it. Scopes do not nest.
    class Scope
    {
    public:
        explicit Scope(LockWaitWatch &watch);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        // True when the watch cancelled the statement because it waited the whole bound.
        bool cancelled() const;
        // True when the watch cancelled the statement because the program is asked to end.
        bool cancelledForTermination() const;

    private:
        LockWaitWatch &m_watch;
    };

private:
    void run();
    // The connection's page fetches so far, or -1 when the monitoring tables cannot be read.
    qint64 readFetches();
    void closeMonitor();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
    int m_boundSeconds = fb::DefaultLockWaitSeconds;

    // The watched connection.
    isc_db_handle m_db = 0;
    qint64 m_attachmentId = 0;
    QString m_path, m_user, m_password;
    isc_db_handle m_monitor = 0; // the watch's own attachment, used by its thread only
    QString m_monitorProblem;     // why it could not be opened, logged once by a scope
    bool m_problemLogged = false;

    // The statement running now.
    bool m_running = false;
    quint64 m_statement = 0;
    bool m_cancelled = false;
    bool m_cancelledForTermination = false;
    bool m_cancelSent = false;
};

} // namespace brx
