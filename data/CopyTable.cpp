#include "data/CopyTable.h"

#include "core/Log.h"
#include "core/StatusCounter.h"
#include "core/WorkProgress.h"
#include "core/WaitIndicator.h"
#include "data/FbNative.h"
#include "data/HostConnection.h"
#include "data/LocalDbError.h"
#include "data/fDM.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brx {

namespace {

// "1234.50" -> 123450, scale 2. False for anything that is not a plain decimal of at most 18 digits.
bool scaledDecimal(const QString &text, qint64 &value, int &scale)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 v = 0;
    int digits = 0;
    int fraction = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        if (++digits > 18)
            return false;
        v = v * 10 + (c.unicode() - '0');
        if (fraction >= 0)
            ++fraction;
    }
    if (digits == 0)
        return false;
    value = negative ? -v : v;
    scale = fraction < 0 ? 0 : fraction;
    return true;
}

QDate toDate(const QVariant &v)
{
    if (v.userType() == QMetaType::QDate)
        return v.toDate();
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.userType() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString t = v.toString().trimmed();
    // The host's own form "2024-01-31-10.15.30.000000" and the ISO form with a blank both occur.
    if (t.size() >= 19 && t[10] == QLatin1Char('-') && t[13] == QLatin1Char('.'))
        t = t.left(10) + QLatin1Char('T') + t.mid(11, 8).replace(QLatin1Char('.'), QLatin1Char(':')) + t.mid(19);
    else
        t.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

// Binds one value with its own type; the database converts it to the column's type as it converts any
// typed parameter. A value that does not read as its field's type goes as text, so the database either
// converts it or reports it.
void bind(fb::Statement &st, int index, FieldType type, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        st.setNull(index);
        return;
    }
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        const qint64 n = v.toLongLong(&ok);
        if (ok) {
            st.setInt64(index, n);
            return;
        }
        break;
    }
    case FieldType::Decimal: {
        qint64 n = 0;
        int scale = 0;
        if (v.userType() == QMetaType::QString && scaledDecimal(v.toString(), n, scale)) {
            st.setInt64(index, n, scale);
            return;
        }
        if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float) {
            st.setDouble(index, v.toDouble());
            return;
        }
        break;
    }
    case FieldType::Float: {
        const double d = v.toDouble(&ok);
        if (ok) {
            st.setDouble(index, d);
            return;
        }
        break;
    }
    case FieldType::Date: {
        const QDate d = toDate(v);
        if (d.isValid()) {
            st.setDate(index, d);
            return;
        }
        break;
    }
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(v);
        if (dt.isValid()) {
            st.setTimestamp(index, dt);
            return;
        }
        break;
    }
    case FieldType::Time: {
        const QTime t = v.userType() == QMetaType::QTime ? v.toTime()
                                                          : QTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (t.isValid()) {
            st.setTime(index, t);
            return;
        }
        break;
    }
    case FieldType::Boolean:
        st.setInt64(index, v.toBool() ? 1 : 0);
        return;
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Blob:
        break;
    }
    st.setText(index, v.toString().toUtf8());
}

// A value as the status line shows it: the text of a literal.
QString displayValue(FieldType type, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("''");
    QString text;
    if (type == FieldType::Date && toDate(v).isValid()) {
        text = toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (type == FieldType::DateTime && toDateTime(v).isValid()) {
        const QDateTime dt = toDateTime(v);
        text = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    } else {
        text = v.toString();
    }
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

struct Column
{
    int field;
    QString name;
    FieldType type;
};

QString statementText(const QString &table, const QList<Column> &columns, const QVariantList &values)
{
    QStringList names, texts;
    for (int i = 0; i < columns.size(); ++i) {
        names << columns.at(i).name;
        texts << displayValue(columns.at(i).type, values.value(i));
    }
    return QStringLiteral("INSERT INTO ") + table + QLatin1String(" (") + names.join(QLatin1Char(','))
        + QLatin1String(") VALUES (") + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Why the database refused a row, in the user's words, where the row itself shows it: a text longer than its
// column (the database's own message names neither the value nor the column). Empty when no value is too long.
QString refusedRowReason(const fb::Statement &insert, const QList<Column> &columns, const QVariantList &values)
{
    for (int i = 0; i < columns.size(); ++i) {
        const int most = insert.textLength(i);
        const QVariant v = values.value(i);
        if (most <= 0 || v.isNull() || !v.isValid())
            continue;
        const QString text = v.toString();
        // Counted in characters, as the column's length is; blanks at the end that do not fit are dropped.
        qsizetype length = text.toUcs4().size();
        qsizetype trimmed = length;
        for (qsizetype j = text.size() - 1; j >= 0 && text.at(j) == QLatin1Char(' '); --j)
            --trimmed;
        if (trimmed <= most)
            continue;
        const QString shown = length > 40 ? text.left(40) + QStringLiteral("…") : text;
        return QStringLiteral("wartość „%1” jest dłuższa niż mieści kolumna %2 (długość %3, najwyżej %4)")
            .arg(shown, columns.at(i).name)
            .arg(length)
            .arg(most);
    }
    return QString();
}

// The inserts run on a thread of their own while the GUI thread reads the host, so a copy takes about
// as long as the slower of the two rather than both together. Rows travel in batches through a short
// queue; the first failing row stops the worker and is kept for the message. Nothing else touches the
// copy's statement or transaction while the worker runs.
class InsertWorker
{
public:
    struct Failure
    {
        int row = 0; // 1-based
        QVariantList values;
        QString details;
        bool busy = false; // the rows were held by another process
    };

    InsertWorker(fb::Statement &insert, const QList<Column> &columns)
        : m_insert(insert), m_columns(columns), m_thread([this] { run(); })
    {
    }
    // When the reader failed: stops the worker without inserting what is still queued, before the
    // transaction rolls back.
    ~InsertWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abort = true;
        }
        finish();
    }

    // Hands over a batch; false once the worker has failed (the reader then stops).
    bool push(std::vector<QVariantList> &&rows)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_space.wait(lock, [this] { return m_queue.size() < MaxQueued || m_failure; });
        if (m_failure)
            return false;
        m_queue.push_back(std::move(rows));
        m_ready.notify_one();
        return true;
    }

    // Waits until every batch handed over is inserted (or the worker failed).
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    const std::optional<Failure> &failure() const { return m_failure; }

private:
    static constexpr std::size_t MaxQueued = 8;

    void run()
    {
        int row = 0;
        for (;;) {
            std::vector<QVariantList> batch;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty() || m_closed; });
                if (m_queue.empty() || m_abort)
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_space.notify_one();
            for (const QVariantList &values : batch) {
                ++row;
                try {
                    for (int i = 0; i < m_columns.size(); ++i)
                        bind(m_insert, i, m_columns.at(i).type, values.at(i));
                    m_insert.execute();
                } catch (const LocalDbBusyError &e) {
                    fail(Failure{row, values, e.details(), true});
                    return;
                } catch (const LocalDbError &e) {
                    fail(Failure{row, values, e.details().isEmpty() ? e.userMessage() : e.details()});
                    return;
                } catch (const std::exception &e) {
                    fail(Failure{row, values, QString::fromUtf8(e.what())});
                    return;
                }
            }
        }
    }

    void fail(Failure failure)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = std::move(failure);
        m_space.notify_all();
    }

    fb::Statement &m_insert;
    const QList<Column> m_columns;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_space;
    std::deque<std::vector<QVariantList>> m_queue;
    bool m_closed = false;
    bool m_abort = false;
    std::optional<Failure> m_failure;
    std::thread m_thread;
};

// Closes the source however the copy ends; the data module's next statement starts its next transaction.
class CopyScope
{
public:
    explicit CopyScope(CopySource &host) : m_host(host) {}
    ~CopyScope()
    {
        if (m_hostOpen)
            m_host.close();
    }
    void hostOpened() { m_hostOpen = true; }

private:
    CopySource &m_host;
    bool m_hostOpen = false;
};

// A copy's own point in the transaction of several copies: its table goes back to what it was there unless
// the copy ends well. Without a shared transaction (nullptr) it does nothing: the copy's own transaction
// rolls back as a whole.
class CopySavepoint
{
public:
    explicit CopySavepoint(fb::Transaction *shared) : m_tr(shared)
    {
        if (m_tr)
            fb::Statement(*m_tr, QStringLiteral("SAVEPOINT BRX_COPY")).execute();
    }
    ~CopySavepoint()
    {
        if (!m_tr || m_kept)
            return;
        try {
            fb::Statement(*m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT BRX_COPY")).execute();
        } catch (const std::exception &e) {
            // The copies cannot go on from a state of the table nobody knows: all of them go back.
            const auto *data = dynamic_cast<const DataError *>(&e);
            writeLog(QStringLiteral("Kopiowanie: powrót do stanu tabeli nieudany, kopie wycofane: ")
                     + (data ? data->logText() : QString::fromUtf8(e.what())));
            try {
                m_tr->rollback();
            } catch (const std::exception &r) {
                writeLog(QString::fromUtf8(r.what()));
            }
        }
    }
    CopySavepoint(const CopySavepoint &) = delete;
    CopySavepoint &operator=(const CopySavepoint &) = delete;
    void keep()
    {
        if (m_tr)
            fb::Statement(*m_tr, QStringLiteral("RELEASE SAVEPOINT BRX_COPY")).execute();
        m_kept = true;
    }

private:
    fb::Transaction *m_tr;
    bool m_kept = false;
};

} // namespace

QString copyTableName(const QString &tableName)
{
    const QString table = tableName.section(QLatin1Char('.'), 0, 0).trimmed();
    if (!isPlainSqlName(table))
        throw LocalDbError(QStringLiteral("Niedozwolona nazwa tabeli lokalnej: ") + tableName);
    return table;
}

DataSet &HostQueryCopySource::open(const QString &sql)
{
    m_query.close();
    m_query.setForwardOnly(true);
    m_query.clearParams();
    m_host.OpenQuery(m_query, sql);
    return m_query;
}

void HostQueryCopySource::close()
{
    m_query.close();
}

HostToLocalCopy::HostToLocalCopy(TDM &dm, HostConnection &host)
    : m_dm(dm)
    , m_ownSource(std::make_unique<HostQueryCopySource>(host, dm.qryTmp()))
    , m_host(*m_ownSource)
{
}

HostToLocalCopy::HostToLocalCopy(TDM &dm, CopySource &host)
    : m_dm(dm)
    , m_host(host)
{
}

HostToLocalCopy::~HostToLocalCopy() = default;

void HostToLocalCopy::beginCopies()
{
    m_dm.ensureConnected();
    m_dm.commit();
    const isc_db_handle attachment = fb::attachmentOf(m_dm.connectionForOwnTransaction());
    if (!attachment)
        throw LocalDbError(QStringLiteral("Brak połączenia z lokalną bazą danych."));
    m_copies = std::make_unique<fb::Transaction>(attachment,
                                                 m_lockWaitSeconds > 0 ? m_lockWaitSeconds : fb::DefaultLockWaitSeconds);
}

void HostToLocalCopy::commitCopies()
{
    std::unique_ptr<fb::Transaction> copies = std::move(m_copies);
    if (!copies || !copies->isActive())
        throw LocalDbError(QStringLiteral("Kopie tabel z AS400 zostały wycofane: żadna tabela nie została zmieniona."));
    copies->commit();
}

void HostToLocalCopy::status(const QString &text) const
{
    if (m_status)
        m_status(text);
    else
        m_dm.showStatus(text);
}

int HostToLocalCopy::CopyTable(const QString &selectSql, const QString &tableName)
{
    WaitIndicator cursor;
    const QString table = copyTableName(tableName);

    m_dm.ensureConnected();
    // The caller's pending work is committed first, as a copy always did, so that the copy's own
    // transaction neither waits for it nor misses it.
    m_dm.commit();
    CopyScope scope(m_host);

    DataSet &rows = m_host.open(selectSql);
    scope.hostOpened();

    QList<Column> columns;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        const FieldDef f = rows.field(i);
        if (f.type == FieldType::Memo || f.type == FieldType::Blob)
            continue;
        if (!isPlainSqlName(f.name))
            throw LocalDbError(QStringLiteral("Kolumna \"") + f.name + QStringLiteral("\" zapytania nie ma nazwy, "
                                                                                     "którą można skopiować do tabeli ")
                               + table + QLatin1Char('.'));
        columns.append({i, f.name, f.type});
    }
    if (columns.isEmpty())
        throw LocalDbError(QStringLiteral("Zapytanie nie zwraca kolumn do skopiowania do tabeli ") + table
                           + QLatin1Char('.'));

    // A copy of its own, or one of several that share the transaction begun for them.
    std::optional<fb::Transaction> own;
    if (m_copies && !m_copies->isActive())
        throw LocalDbError(QStringLiteral("Kopie tabel z AS400 zostały wycofane: żadna tabela nie została zmieniona."));
    if (!m_copies) {
        const isc_db_handle attachment = fb::attachmentOf(m_dm.connectionForOwnTransaction());
        if (!attachment)
            throw LocalDbError(QStringLiteral("Brak połączenia z lokalną bazą danych."));
        own.emplace(attachment, m_lockWaitSeconds > 0 ? m_lockWaitSeconds : fb::DefaultLockWaitSeconds);
    }
    fb::Transaction &tr = own ? *own : *m_copies;
    CopySavepoint savepoint(own ? nullptr : &tr);
    const QString unchanged = QStringLiteral(" Tabela ") + table + QStringLiteral(" pozostała bez zmian.");
    try {
        fb::Statement del(tr, QStringLiteral("DELETE FROM ") + table);
        del.execute();
    } catch (const LocalDbBusyError &e) {
        writeLog(QStringLiteral("Kopiowanie do ") + table + QLatin1String(": ") + e.details());
        throw LocalDbBusyError(e.userMessage() + unchanged, e.details());
    }

    QStringList names, marks;
    for (const Column &c : columns) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    fb::Statement insert(tr, QStringLiteral("INSERT INTO ") + table + QLatin1String(" (")
                                 + names.join(QLatin1Char(',')) + QLatin1String(") VALUES (")
                                 + marks.join(QLatin1Char(',')) + QLatin1Char(')'));

    constexpr std::size_t BatchRows = 256;
    // The statement of a row now and then: it costs more to write out than the row to copy.
    StatusCounter rowStatus([this](const QString &text) { status(text); }, m_intervalMs);
    int count = 0;
    {
        InsertWorker worker(insert, columns);
        std::vector<QVariantList> batch;
        batch.reserve(BatchRows);
        // An opened query already stands on its first row; asking a forward-only one for it again could
        // run the select once more.
        for (bool more = rows.row() == 0 ? !rows.eof() : rows.first(); more; more = rows.next()) {
            QVariantList values;
            values.reserve(columns.size());
            for (const Column &c : columns)
                values << rows.value(c.field);
            if (rowStatus.due())
                rowStatus.show(statementText(table, columns, values));
            // A step of the run's work: the user's "Anuluj" stops the copy here, and the table goes back as on
            // a failure.
            WorkProgress::stepCurrent(
                [&] { return QStringLiteral("Kopiowanie tabeli %1: wiersz %L2").arg(table).arg(count + 1); });
            batch.push_back(std::move(values));
            ++count;
            if (batch.size() == BatchRows) {
                if (!worker.push(std::move(batch)))
                    break;
                batch = {};
                batch.reserve(BatchRows);
            }
        }
        if (!batch.empty())
            worker.push(std::move(batch));
        worker.finish();
        if (const auto &failure = worker.failure()) {
            const QString statement = statementText(table, columns, failure->values);
            status(statement);
            writeLog(QStringLiteral("Kopiowanie do ") + table + QLatin1String(": ") + failure->details
                     + QLatin1String(" ") + statement);
            if (failure->busy)
                throw LocalDbBusyError(fb::busyMessage() + unchanged, failure->details);
            const QString reason = refusedRowReason(insert, columns, failure->values);
            throw LocalDbError(QStringLiteral("Błąd kopiowania danych do tabeli ") + table
                                   + QStringLiteral(" (wiersz ") + QString::number(failure->row) + QLatin1Char(')')
                                   + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) + QLatin1Char('.')
                                   + unchanged,
                               failure->details);
        }
    }
    if (own)
        own->commit();
    else
        savepoint.keep();
    status(QStringLiteral("Koniec pobierania ") + table);
    return count;
}

} // namespace brx
