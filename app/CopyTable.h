#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace brx {

class DataSet;
class Query;
class TDM;

// Where a copy reads its rows: runs one host select (the host scratch query qryTmp) and hands back its
// rows. `open` throws when the host rejects the select; the rows stay owned by the source.
class CopySource
{
public:
    virtual ~CopySource() = default;
    virtual DataSet &open(const QString &sql) = 0;
    virtual void close() = 0;
};

// A host query as a copy's source: the data module's scratch query qryTmp, run forward-only.
class QueryCopySource : public CopySource
{
public:
    explicit QueryCopySource(Query &query) : m_query(query) {}
    DataSet &open(const QString &sql) override;
    void close() override;

private:
    Query &m_query;
};

// The select of a copy aimed at the dealer's library: every "plqk1pd01", then every "plqk0pd01", written
// in exactly that letter case, becomes the trimmed library; other library names (plqk0pq01, PLQK0PD11, a
// placeholder in capitals) stay as written. The library must be letters and digits when a placeholder is
// replaced; anything else throws LocalDbError and never reaches SQL.
QString retargetCopySelect(const QString &selectSql, const QString &library);

// The local table a copy writes: the name cut before its first "." and trimmed. Throws LocalDbError
// unless the result is a plain table name (see isPlainSqlName).
QString copyTableName(const QString &tableName);

// The host-to-local copy: replaces the whole content of a local table by the rows of a host select.
//
// The delete and every insert run in one transaction of their own (read committed, no wait) on the data
// module's attachment and commit together: a failure at any row, or of the host while its rows are read,
// leaves the local table as it was. Values are bound to one prepared insert with their types, so texts
// arrive unchanged (quotes included), decimals exact, dates as dates and NULL as NULL. Columns of memo and
// blob type are left out; columns of the table that the select does not return are filled by the
// database (defaults, triggers). The data module's own transaction is committed before the copy (so
// the copy sees the caller's work) and started again afterwards, on every path. The calling (GUI)
// thread reads the host while a worker thread runs the inserts; the call returns when both are done.
//
// Progress goes to the status hook (the main window's status line): the insert statement of the
// current row, at most a few times a second; the failing statement when a row fails; at the end
// "Koniec pobierania " + table. The SQL-wait cursor shows during the copy and is restored on every path.
class HostToLocalCopy
{
public:
    using StatusHook = std::function<void(const QString &text)>;

    // `library` gives the settings' LIBRARY at the time of each copy. The first form reads through the
    // data module's host scratch query qryTmp, the second through any source.
    HostToLocalCopy(TDM &dm, std::function<QString()> library);
    HostToLocalCopy(TDM &dm, CopySource &host, std::function<QString()> library);

    void setStatusHook(StatusHook hook) { m_status = std::move(hook); }
    // Least time between two progress texts, in milliseconds (default 250).
    void setStatusInterval(int ms) { m_intervalMs = ms; }

    // Copies the rows of `selectSql` into `tableName`; returns the number of rows copied.
    // Throws LocalDbError (bad table name or library, local failure) or what the source throws.
    int CopyTable(const QString &selectSql, const QString &tableName);

private:
    void status(const QString &text) const;

    TDM &m_dm;
    std::unique_ptr<CopySource> m_ownSource;
    CopySource &m_host;
    std::function<QString()> m_library;
    StatusHook m_status;
    int m_intervalMs = 250;
};

} // namespace brx
