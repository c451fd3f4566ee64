#include "data/FbNative.h"

#include "data/LocalDbError.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstring>

namespace brx::fb {

namespace {

// Firebird's character set id of UTF-8: texts we bind are UTF-8 whatever the column's character set.
constexpr short CharsetUtf8 = 4;
constexpr unsigned short Dialect3 = 3;

// The most bytes one character takes in a character set, by Firebird's id: UNICODE_FSS 3, UTF8 4; the
// others the program's databases use (NONE, OCTETS, ASCII, WIN1250) take one.
int bytesPerCharacter(int charsetId)
{
    switch (charsetId) {
    case 3:
        return 3;
    case CharsetUtf8:
        return 4;
    default:
        return 1;
    }
}

bool failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] != 0;
}

[[noreturn]] void raise(const QString &userMessage, const ISC_STATUS *status)
{
    if (isLockConflict(status))
        throw LocalDbBusyError(busyMessage(), statusText(status));
    throw LocalDbError(userMessage, statusText(status));
}

} // namespace

bool isLockConflict(const ISC_STATUS *status)
{
    // Pairs of argument type and value up to isc_arg_end; a C string takes a length and a pointer.
    for (const ISC_STATUS *p = status; *p != isc_arg_end; p += (*p == isc_arg_cstring ? 3 : 2)) {
        if (p[0] != isc_arg_gds)
            continue;
        switch (p[1]) {
        case isc_lock_conflict:
        case isc_lock_timeout:
        case isc_deadlock:
        case isc_update_conflict:
        case isc_concurrent_transaction:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString busyMessage()
{
    return QStringLiteral("Te same dane lokalnej bazy danych zmienia w tej chwili inny program lub zadanie "
                          "uruchomione z tego folderu programu. Zmiany nie zostały zapisane; spróbuj ponownie, "
                          "gdy tamta praca się zakończy.");
}

isc_db_handle attachmentOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QIBASE"))
        return 0;
    // QIBASE hands out its isc_db_handle, which Qt 6 registers under the type it is a typedef of.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || v.metaType() != QMetaType::fromType<isc_db_handle>())
        return 0;
    return *static_cast<const isc_db_handle *>(v.constData());
}

QString statusText(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer).trimmed();
    return lines.join(QLatin1String("; "));
}

Transaction::Transaction(isc_db_handle db, int lockWaitSeconds)
    : m_db(db)
{
    // The lock timeout's value is a 4-byte integer, least significant byte first.
    const auto wait = quint32(lockWaitSeconds > 0 ? lockWaitSeconds : 1);
    // Snapshot: a wait for rows that the other writer then changes and commits ends in an update conflict
    // (read committed would report the engine's "cannot update erased record" without an error code of its own).
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                        isc_tpb_wait, isc_tpb_lock_timeout, 4,
                        char(wait & 0xff), char((wait >> 8) & 0xff), char((wait >> 16) & 0xff), char(wait >> 24)};
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &m_tr, 1, &m_db, short(sizeof tpb), tpb) || failed(status)) {
        m_tr = 0;
        raise(QStringLiteral("Nie można rozpocząć transakcji w lokalnej bazie danych."), status);
    }
}

Transaction::~Transaction()
{
    if (m_tr) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &m_tr);
    }
}

void Transaction::commit()
{
    ISC_STATUS_ARRAY status;
    if (isc_commit_transaction(status, &m_tr) || failed(status))
        raise(QStringLiteral("Nie można zatwierdzić zmian w lokalnej bazie danych."), status);
    m_tr = 0;
}

void Transaction::rollback()
{
    if (!m_tr)
        return;
    ISC_STATUS_ARRAY status;
    if (isc_rollback_transaction(status, &m_tr) || failed(status))
        raise(QStringLiteral("Nie można wycofać zmian w lokalnej bazie danych."), status);
    m_tr = 0;
}

struct Statement::Value
{
    short ind = -1;
    ISC_INT64 i64 = 0;
    double d = 0;
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    ISC_TIMESTAMP ts{};
    std::vector<char> text; // 2-byte length, then the bytes (SQL_VARYING)
};

Statement::Statement(Transaction &tr, const QString &sql)
    : m_tr(tr)
{
    ISC_STATUS_ARRAY status;
    if (isc_dsql_allocate_statement(status, tr.db(), &m_stmt) || failed(status))
        raise(QStringLiteral("Nie można przygotować polecenia w lokalnej bazie danych."), status);
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_prepare(status, tr.handle(), &m_stmt, 0, text.constData(), Dialect3, nullptr) || failed(status))
        raise(QStringLiteral("Błędne polecenie dla lokalnej bazy danych: ") + sql, status);

    auto describe = [&](int n) {
        m_sqlda.assign(XSQLDA_LENGTH(n > 0 ? n : 1), 0);
        auto *da = reinterpret_cast<XSQLDA *>(m_sqlda.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short(n > 0 ? n : 1);
        if (isc_dsql_describe_bind(status, &m_stmt, SQLDA_VERSION1, da) || failed(status))
            raise(QStringLiteral("Nie można odczytać parametrów polecenia lokalnej bazy danych."), status);
        return da;
    };
    XSQLDA *da = describe(8);
    if (da->sqld > da->sqln)
        da = describe(da->sqld);
    m_count = da->sqld;
    m_values.resize(std::size_t(m_count));
    // Read before the values are bound: binding describes each value by its own type.
    m_textLengths.assign(std::size_t(m_count), 0);
    for (int i = 0; i < m_count; ++i) {
        const XSQLVAR &x = da->sqlvar[i];
        const int type = x.sqltype & ~1;
        if (type == SQL_TEXT || type == SQL_VARYING)
            m_textLengths[std::size_t(i)] = x.sqllen / bytesPerCharacter(x.sqlsubtype & 0xff);
    }
    for (int i = 0; i < m_count; ++i)
        setNull(i);
}

Statement::~Statement()
{
    if (m_stmt) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_stmt, DSQL_drop);
    }
}

XSQLVAR &Statement::var(int index)
{
    return reinterpret_cast<XSQLDA *>(m_sqlda.data())->sqlvar[index];
}

void Statement::setNull(int index)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    // A null needs a type the engine accepts for any column; a text does.
    v.ind = -1;
    v.text.assign(2, 0);
    x.sqltype = SQL_VARYING + 1;
    x.sqlsubtype = CharsetUtf8;
    x.sqlscale = 0;
    x.sqllen = 0;
    x.sqldata = v.text.data();
    x.sqlind = &v.ind;
}

void Statement::setText(int index, const QByteArray &utf8)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    // A longer text fits no column; it is refused rather than cut.
    if (utf8.size() > 32765)
        throw LocalDbError(QStringLiteral("Tekst dłuższy niż 32765 bajtów nie zmieści się w lokalnej bazie danych."));
    const short len = short(utf8.size());
    v.ind = 0;
    v.text.resize(std::size_t(2 + len));
    std::memcpy(v.text.data(), &len, 2);
    std::memcpy(v.text.data() + 2, utf8.constData(), std::size_t(len));
    x.sqltype = SQL_VARYING + 1;
    x.sqlsubtype = CharsetUtf8;
    x.sqlscale = 0;
    x.sqllen = len;
    x.sqldata = v.text.data();
    x.sqlind = &v.ind;
}

void Statement::setInt64(int index, qint64 value, int scale)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    v.ind = 0;
    v.i64 = value;
    x.sqltype = SQL_INT64 + 1;
    x.sqlsubtype = 0;
    x.sqlscale = short(-scale);
    x.sqllen = sizeof(ISC_INT64);
    x.sqldata = reinterpret_cast<char *>(&v.i64);
    x.sqlind = &v.ind;
}

void Statement::setDouble(int index, double value)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    v.ind = 0;
    v.d = value;
    x.sqltype = SQL_DOUBLE + 1;
    x.sqlsubtype = 0;
    x.sqlscale = 0;
    x.sqllen = sizeof(double);
    x.sqldata = reinterpret_cast<char *>(&v.d);
    x.sqlind = &v.ind;
}

namespace {

// Firebird counts days from 17 November 1858 and time in units of 1/10000 second.
ISC_DATE encodeDate(const QDate &d)
{
    static const qint64 base = QDate(1858, 11, 17).toJulianDay();
    return ISC_DATE(d.toJulianDay() - base);
}

ISC_TIME encodeTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

} // namespace

void Statement::setDate(int index, const QDate &date)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    v.ind = 0;
    v.date = encodeDate(date);
    x.sqltype = SQL_TYPE_DATE + 1;
    x.sqlsubtype = 0;
    x.sqlscale = 0;
    x.sqllen = sizeof(ISC_DATE);
    x.sqldata = reinterpret_cast<char *>(&v.date);
    x.sqlind = &v.ind;
}

void Statement::setTime(int index, const QTime &time)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    v.ind = 0;
    v.time = encodeTime(time);
    x.sqltype = SQL_TYPE_TIME + 1;
    x.sqlsubtype = 0;
    x.sqlscale = 0;
    x.sqllen = sizeof(ISC_TIME);
    x.sqldata = reinterpret_cast<char *>(&v.time);
    x.sqlind = &v.ind;
}

void Statement::setTimestamp(int index, const QDateTime &dateTime)
{
    Value &v = m_values[std::size_t(index)];
    XSQLVAR &x = var(index);
    v.ind = 0;
    v.ts.timestamp_date = encodeDate(dateTime.date());
    v.ts.timestamp_time = encodeTime(dateTime.time());
    x.sqltype = SQL_TIMESTAMP + 1;
    x.sqlsubtype = 0;
    x.sqlscale = 0;
    x.sqllen = sizeof(ISC_TIMESTAMP);
    x.sqldata = reinterpret_cast<char *>(&v.ts);
    x.sqlind = &v.ind;
}

void Statement::execute()
{
    ISC_STATUS_ARRAY status;
    auto *da = reinterpret_cast<XSQLDA *>(m_sqlda.data());
    if (isc_dsql_execute(status, m_tr.handle(), &m_stmt, SQLDA_VERSION1, m_count > 0 ? da : nullptr)
        || failed(status))
        raise(QStringLiteral("Błąd zapisu do lokalnej bazy danych."), status);
}

} // namespace brx::fb
