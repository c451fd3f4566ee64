#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace brx {

class DataSet;
class HostConnection;
class Query;
class TDM;

namespace fb {
class Transaction;
}

// Where a copy reads its rows: runs one host select (on the host scratch query qryTmp, with the dealer's
// library put into it) and hands back its rows. `open` throws when the select cannot run; the rows stay
// owned by the source.
class CopySource
{
public:
    virtual ~CopySource() = default;
    virtual DataSet &open(const QString &sql) = 0;
    virtual void close() = 0;
};

// The host scratch query qryTmp as a copy's source, opened through the host connection's OpenQuery: the
// dealer's library goes into the select exactly as into every other host query (the placeholders in any
// letter case), and a closed connection is opened first.
class HostQueryCopySource : public CopySource
{
public:
    HostQueryCopySource(HostConnection &host, Query &query) : m_host(host), m_query(query) {}
    DataSet &open(const QString &sql) override;
    void close() override;

private:
    HostConnection &m_host;
    Query &m_query;
};

// The local table a copy writes: the name cut before its first "." and trimmed. Throws LocalDbError
// unless the result is a plain table name (see isPlainSqlName).
QString copyTableName(const QString &tableName);

// The host-to-local copy: replaces the whole content of a local table by the rows of a host select.
//
// The delete and every insert run in one transaction of their own (snapshot) on the data module's attachment
// and commit together: a failure at any row, or of the host while its rows are read, leaves the local table
// as it was. Several copies may share one such transaction (beginCopies, commitCopies) and commit together. Rows that another process (the program left open, an unattended job) holds uncommitted are
// waited for a bounded time (fb::DefaultLockWaitSeconds): when the other one rolls back the copy goes on;
// when it commits its change or the wait runs out, the copy fails with LocalDbBusyError and a Polish message. Values are bound to one prepared insert with their types, so texts
// arrive unchanged (quotes included), decimals exact, dates as dates and NULL as NULL. Columns of memo and
// blob type are left out; columns of the table that the select does not return are filled by the
// database (defaults, triggers). The data module's own transaction is committed before the copy (so
// the copy sees the caller's work) and started again afterwards, on every path. The calling (GUI)
// thread reads the host while a worker thread runs the inserts; the call returns when both are done.
//
// Progress goes to the status hook (the main window's status line): the insert statement of the
// current row, at most a few times a second; the failing statement when a row fails; at the end
// "Koniec pobierania " + table. The user is shown to wait during the copy (core/WaitIndicator.h), on every path.
class HostToLocalCopy
{
public:
    using StatusHook = std::function<void(const QString &text)>;

    // The first form reads through the data module's host scratch query qryTmp on `host`; the second
    // through any source (which puts the library into the select itself).
    HostToLocalCopy(TDM &dm, HostConnection &host);
    HostToLocalCopy(TDM &dm, CopySource &host);
    // Copies begun and not committed are rolled back.
    ~HostToLocalCopy();

    // Progress texts go to the data module's status hook unless this copy has one of its own.
    void setStatusHook(StatusHook hook) { m_status = std::move(hook); }
    // Least time between two progress texts, in milliseconds (default 250).
    void setStatusInterval(int ms) { m_intervalMs = ms; }
    // Longest wait for rows another process holds, in seconds (default fb::DefaultLockWaitSeconds).
    void setLockWait(int seconds) { m_lockWaitSeconds = seconds; }

    // Copies the rows of `selectSql` into `tableName`; returns the number of rows copied.
    // Throws LocalDbError (bad table name, local failure) or what the source throws (DataError from the
    // host, a library that may not go into SQL). A local failure of the copy itself (a row the table refuses,
    // rows another process holds) says in its message, once, that the table stayed unchanged, and for a text
    // too long for its column names the value and the column.
    int CopyTable(const QString &selectSql, const QString &tableName);

    // The copies from here to commitCopies() share one transaction of their own and commit together, all or
    // nothing: when one fails and the caller gives up, or this object ends before commitCopies(), every table
    // they wrote is as it was before beginCopies(). A failed copy leaves its own table as it was and the
    // earlier copies as they stand, so a caller may go on after a copy it can do without. The data module's
    // transaction is committed first. The rows of a table copied stay held until the end: another process that
    // changes them meanwhile waits at most the lock wait and fails.
    void beginCopies();
    // Commits the copies since beginCopies(); LocalDbError when they cannot be committed (nothing of them stays).
    void commitCopies();

private:
    void status(const QString &text) const;

    TDM &m_dm;
    std::unique_ptr<CopySource> m_ownSource;
    CopySource &m_host;
    StatusHook m_status;
    int m_intervalMs = 250;
    int m_lockWaitSeconds = 0; // 0: fb::DefaultLockWaitSeconds
    std::unique_ptr<fb::Transaction> m_copies; // between beginCopies and commitCopies
};

} // namespace brx
