#pragma once

#include <QByteArray>
#include <QString>

#include <ibase.h>

#include <memory>
#include <vector>

class QDate;
class QDateTime;
class QSqlDatabase;
class QTime;

// The Firebird client API beneath Qt's QIBASE driver, for the one path where Qt's per-value overhead
// matters: bulk inserts of a host copy. It works on the attachment that QIBASE opened, so it needs no
// second connection and sees the same database.
namespace brx::fb {

// The attachment handle of an open QIBASE connection; 0 when the connection is not an open QIBASE one.
// The handle stays valid while the connection is open; it must not be detached here.
isc_db_handle attachmentOf(const QSqlDatabase &db);

// The client library's text for a failed call (all lines of the status vector, joined by "; ").
QString statusText(const ISC_STATUS *status);

// How long a change waits for rows that another process has changed and not yet committed, in seconds.
inline constexpr int DefaultLockWaitSeconds = 30;

// True when the status vector reports a lock conflict, a lock wait that timed out, a deadlock or an update
// conflict: another transaction holds the rows.
bool isLockConflict(const ISC_STATUS *status);

// The text the user gets when the rows stay held by another process (LocalDbBusyError).
QString busyMessage();

// A transaction of its own (snapshot, read-write). A change to rows that another transaction holds waits at
// most `lockWaitSeconds`; it fails with LocalDbBusyError when the wait runs out or the other transaction
// commits a change to them, and goes on when the other one rolls back.
// The destructor rolls back unless commit() ran, so an exception leaves the database as it was.
class Transaction
{
public:
    // Throws LocalDbError when the transaction cannot be started.
    explicit Transaction(isc_db_handle db, int lockWaitSeconds = DefaultLockWaitSeconds);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_tr != 0; }

    isc_db_handle *db() { return &m_db; }
    isc_tr_handle *handle() { return &m_tr; }

private:
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

// One prepared statement with input parameters and no result rows (INSERT, DELETE, UPDATE).
// Values are set per execution with their own types; the database converts them to the column's type
// exactly as it converts a typed parameter (texts are UTF-8, the connection's character set).
class Statement
{
public:
    // Prepares `sql` (dialect 3) in `tr`. Throws LocalDbError with the database's text.
    Statement(Transaction &tr, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int parameterCount() const { return m_count; }
    // The most characters a text parameter takes, as the database describes its column (VARCHAR(40): 40);
    // 0 for a parameter that is no text.
    int textLength(int index) const { return m_textLengths.at(std::size_t(index)); }

    void setNull(int index);
    void setText(int index, const QByteArray &utf8);
    // An integer, or a scaled decimal: value 123450 with scale 2 is 1234.50.
    void setInt64(int index, qint64 value, int scale = 0);
    void setDouble(int index, double value);
    void setDate(int index, const QDate &date);
    void setTime(int index, const QTime &time);
    void setTimestamp(int index, const QDateTime &dateTime);

    // Runs the statement with the values set; throws LocalDbError with the database's text on failure
    // (LocalDbBusyError when the rows stay held by another process).
    void execute();

private:
    struct Value;
    XSQLVAR &var(int index);

    Transaction &m_tr;
    isc_stmt_handle m_stmt = 0;
    std::vector<char> m_sqlda;
    std::vector<Value> m_values;
    std::vector<int> m_textLengths;
    int m_count = 0;
};

} // namespace brx::fb
