/*
 * Implements Query, a DataSet over a QSqlDatabase that keeps all its state in a Private object
 * reached through d. It holds an SQL template and a working text. Changing the text, the
 * calculated fields or the forward-only mode closes the query first. Parameters are keyed by
 * upper-cased name, so their lookup ignores case. open and execute both check the connection,
 * prepare the text and resolve parameters before running. open then positions on the first row,
 * either through a forward-only cursor or through a list of visible rows. Navigation that throws
 * runs closeAll and rethrows, and a master data set drives masterMoved.
 */
#include "dataset/QueryPrivate.h"

#include <sql.h>
#include <sqlext.h>

namespace brx {

namespace queryinternal {

// True only for a non-empty name of ASCII letters, digits, '_' and '$': "ORD_1$" passes, while
// "A.B" and "Zł" fail, since 'ł' lies above 127.
bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'))))
            return false;
    return true;
}

// Fills nativeTypeName and nativeScale for each column from the ODBC statement behind the result,
// with columns numbered from 1. It returns quietly when there is no result or handle. A failed
// attribute call leaves that field as it was.
void describeOdbcColumns(const QSqlQuery &q, std::vector<ColumnDescription> &columns)
{
    const QSqlResult *result = q.result();
    if (!result)
        return;
    const QVariant handle = result->handle();
    if (!handle.isValid() || !handle.constData())
        return;
    // The result's handle variant carries the driver's SQLHANDLE by value, so its data is read as
    // one.
    SQLHANDLE stmt = *static_cast<const SQLHANDLE *>(handle.constData());
    if (!stmt)
        return;
    for (size_t i = 0; i < columns.size(); ++i) {
        SQLCHAR name[128] = {0};
        SQLSMALLINT length = 0;
        SQLLEN numeric = 0;
        if (SQL_SUCCEEDED(SQLColAttribute(stmt, SQLUSMALLINT(i + 1), SQL_DESC_TYPE_NAME, name, sizeof name, &length, &numeric)))
            columns[i].nativeTypeName = QString::fromUtf8(reinterpret_cast<const char *>(name));
        SQLLEN scale = -1;
        if (SQL_SUCCEEDED(SQLColAttribute(stmt, SQLUSMALLINT(i + 1), SQL_DESC_SCALE, nullptr, 0, nullptr, &scale)))
            columns[i].nativeScale = int(scale);
    }
}

} // namespace queryinternal

namespace {

// Two nulls count as equal whatever their types, and a null never equals a non-null; other values
// compare with QVariant's ==.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    return a == b;
}

} // namespace

Query::Query(const QString &name, const QSqlDatabase &db) : DataSet(name), d(std::make_unique<Private>())
{
    d->self = this;
    d->db = db;
}

Query::~Query()
{
    // Unhooks from the master so that it no longer lists this query among its details.
    setMaster(nullptr);
}

void Query::setDatabase(const QSqlDatabase &db)
{
    // Drops what was prepared on the old connection and clears preparedFor, so the next run
    // prepares again on the new one.
    unprepare();
    d->db = db;
    d->preparedFor.clear();
}

QSqlDatabase Query::database() const
{
    return d->db;
}

void Query::setSqlTemplate(const QString &sql)
{
    close();
    // The template also becomes the working text, which restoreSql returns to after setSql or
    // replaceWord.
    d->templ = sql;
    d->text = sql;
}

QString Query::sqlTemplate() const
{
    return d->templ;
}

void Query::setSql(const QString &sql)
{
    close();
    d->text = sql;
}

QString Query::sql() const
{
    return d->text;
}

void Query::restoreSql()
{
    setSql(d->templ);
}

void Query::replaceWord(const QString &word, const QString &value, Qt::CaseSensitivity cs)
{
    // An empty word is ignored. The replacement touches only the working text, so restoreSql
    // undoes it.
    if (word.isEmpty())
        return;
    QString t = d->text;
    t.replace(word, value, cs);
    setSql(t);
}

void Query::rewriteSql(const std::function<QString(const QString &)> &rewrite)
{
    close();
    // The same rewrite is applied to both texts, so a later restoreSql keeps it.
    d->templ = rewrite(d->templ);
    d->text = rewrite(d->text);
}

QStringList Query::paramNames() const
{
    QStringList out;
    // Each name is listed once, compared without case; the first spelling in the text is the one
    // kept.
    for (const QString &n : sql::toPositional(d->text).names)
        if (!out.contains(n, Qt::CaseInsensitive))
            out << n;
    return out;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Keys are upper-cased, so setParam("Id", 5) is what param("ID") later returns.
    d->params.insert(name.toUpper(), value);
}

QVariant Query::param(const QString &name) const
{
    return d->params.value(name.toUpper());
}

bool Query::hasParam(const QString &name) const
{
    return d->params.contains(name.toUpper());
}

void Query::clearParams()
{
    d->params.clear();
}

void Query::setMaster(DataSet *master)
{
    // The old master loses this detail before the new one gains it; passing nullptr only detaches.
    if (DataSet *old = DataSet::master())
        old->removeDetail(this);
    if (master)
        master->addDetail(this);
}

void Query::setFilter(const RowPredicate &predicate)
{
    d->filter = predicate;
    if (!d->active)
        return;
    // On an open query the filter applies at once: forward-only restarts the cursor and reads the
    // first row, and otherwise the visible list is rebuilt and the query moves to row 0.
    if (d->forwardOnly) {
        d->forwardRestart();
        d->forwardNext();
    } else {
        d->rebuildVisible();
        d->setCurrent(0);
    }
}

void Query::clearFilter()
{
    setFilter(RowPredicate());
}

bool Query::isFiltered() const
{
    return bool(d->filter);
}

void Query::addCalculatedField(const FieldDef &field, const RowFunction &compute)
{
    close();
    d->calcs.push_back({field, compute});
}

void Query::clearCalculatedFields()
{
    close();
    d->calcs.clear();
}

void Query::setForwardOnly(bool forwardOnly)
{
    close();
    d->forwardOnly = forwardOnly;
}

bool Query::isForwardOnly() const
{
    return d->forwardOnly;
}

void Query::setKeepPrepared(bool keep)
{
    d->keepPrepared = keep;
    // Turning keeping off drops a kept statement at once, not at the next close.
    if (!keep)
        unprepare();
}

void Query::unprepare()
{
    d->closeAll();
    d->kept.reset();
    d->keptFor.clear();
}

void Query::setBeforeOpen(const std::function<void()> &hook)
{
    d->beforeOpen = hook;
}

void Query::open()
{
    // An active query is not run again; reopen is what re-executes.
    if (d->active)
        return;
    try {
        d->checkConnection();
        d->prepareText();
        d->execWith(d->resolveParams());
        if (d->forwardOnly)
            d->forwardNext();
        else
            d->setCurrent(0);
    } catch (...) {
        // Any failure leaves the query closed before the exception goes on.
        d->closeAll();
        throw;
    }
}

void Query::close()
{
    d->closeAll();
}

void Query::reopen()
{
    close();
    open();
}

int Query::execute()
{
    close();
    d->checkConnection();
    d->prepareText();
    d->run(d->resolveParams());
    // The driver's count of rows the statement changed is read before the cursor is released.
    const int affected = d->cursor->numRowsAffected();
    d->releaseCursor();
    return affected;
}

bool Query::isActive() const
{
    return d->active;
}

int Query::fieldCount() const
{
    return int(d->fields.size());
}

FieldDef Query::field(int index) const
{
    return d->fields.value(index);
}

bool Query::first()
{
    if (!d->active)
        return false;
    try {
        return d->forwardOnly ? d->forwardSeek(0) : d->setCurrent(0);
    } catch (...) {
        d->closeAll();
        throw;
    }
}

bool Query::next()
{
    if (!d->active)
        return false;
    try {
        if (d->forwardOnly) {
            // Once past the last row (pos set but no current row), next keeps returning false
            // instead of reading on.
            if (!d->onRow && d->pos >= 0)
                return false;
            return d->forwardNext();
        }
        if (!d->onRow && d->pos >= 0)
            return false;
        return d->setCurrent(d->pos + 1);
    } catch (...) {
        d->closeAll();
        throw;
    }
}

bool Query::seek(int row)
{
    if (!d->active)
        return false;
    try {
        return d->forwardOnly ? d->forwardSeek(row) : d->setCurrent(row);
    } catch (...) {
        d->closeAll();
        throw;
    }
}

bool Query::eof() const
{
    return !d->active || !d->onRow;
}

int Query::row() const
{
    return d->active ? d->pos : -1;
}

int Query::recordCount() const
{
    if (!d->active)
        return 0;
    // A forward-only query reports forwardTotal as it stands, whereas random access first fetches
    // every visible row, so the count can read the whole result.
    if (d->forwardOnly)
        return d->forwardTotal;
    try {
        d->fetchVisible(LLONG_MAX - 1);
    } catch (...) {
        d->closeAll();
        throw;
    }
    return int(d->visible.size());
}

bool Query::isEmpty()
{
    if (!d->active)
        return true;
    if (d->forwardOnly)
        return !d->onRow && d->pos <= 0;
    return !d->fetchVisible(0);
}

QVariant Query::value(int index) const
{
    // While evaluating, the current row is read without the eof and index checks.
    if (d->evaluating)
        return d->cur.value(index);
    if (eof() || index < 0 || index >= d->fields.size())
        return QVariant();
    return d->cur.value(index);
}

void Query::masterMoved()
{
    if (!d->active)
        return;
    try {
        // When the resolved values match the bound ones and nothing is pending, the query only
        // goes back to its first row. Otherwise it keeps the current rows, tries rowsFromRun, and
        // runs the statement again only when that yields nothing.
        const std::vector<QVariant> values = d->resolveParams();
        bool same = values.size() == d->bound.size();
        for (size_t i = 0; same && i < values.size(); ++i)
            same = sameValue(values[i], d->bound[i]);
        if (same && d->pending.empty()) {
            if (d->forwardOnly)
                d->forwardSeek(0);
            else
                d->setCurrent(0);
            return;
        }
        d->keepCurrentRows();
        if (!d->rowsFromRun(values)) {
            d->checkConnection();
            d->execWith(values);
        }
        if (d->forwardOnly)
            d->forwardNext();
        else
            d->setCurrent(0);
    } catch (...) {
        d->closeAll();
        throw;
    }
}

void Query::readingRunEnded()
{
    // Empties the row cache once the reading run has ended.
    d->rowCache.clear();
}

void Query::setRowCacheLimit(std::size_t bytes)
{
    d->rowCache.setLimit(bytes);
}

std::size_t Query::rowCacheBytes() const
{
    return d->rowCache.bytes();
}

int Query::executionCount() const
{
    return d->executions;
}

} // namespace brx
