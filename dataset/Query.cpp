#include "dataset/Query.h"

#include "dataset/DataError.h"
#include "dataset/FieldTypes.h"
#include "dataset/HostDialect.h"
#include "dataset/RowStore.h"
#include "dataset/SqlLexer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

#include <climits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace brx {

namespace {

bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'))))
            return false;
    return true;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    return a == b;
}

// What an ODBC driver says of a result column beyond what Qt keeps: its type name and scale.
void describeOdbcColumns(const QSqlQuery &q, std::vector<ColumnDescription> &columns)
{
    const QSqlResult *result = q.result();
    if (!result)
        return;
    const QVariant handle = result->handle();
    if (!handle.isValid() || !handle.constData())
        return;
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

} // namespace

struct Query::Private
{
    Query *self = nullptr;
    QSqlDatabase db;
    QString templ;
    QString text;
    QHash<QString, QVariant> params; // by upper-cased name
    RowPredicate filter;
    struct Calc
    {
        FieldDef def;
        RowFunction compute;
    };
    std::vector<Calc> calcs;
    bool forwardOnly = false;
    std::function<void()> beforeOpen;

    // The statement as last prepared: for which text and dialect, and its markers.
    QString preparedFor;
    bool preparedForSqlite = false;
    sql::PositionalSql positional;

    // Open state.
    bool active = false;
    std::unique_ptr<QSqlQuery> cursor; // the driver's cursor while it has rows left
    bool driverDone = true;
    QList<FieldDef> fields;
    int driverFields = 0;
    std::vector<FieldType> types;
    std::vector<int> scales;
    std::vector<QVariant> bound;
    QVariantList cur;
    bool onRow = false;
    bool evaluating = false;
    int pos = -1;

    // Random access.
    RowStore store;
    std::vector<QVariantList> extra; // inserted rows, after the stored ones
    std::unordered_map<RowStore::Index, QVariantList> overrides;
    std::unordered_set<RowStore::Index> removed;
    std::vector<RowStore::Index> visible;
    long long curStored = -1;
    long long lastFetchedIndex = -1;
    QVariantList lastFetched;

    // Forward-only.
    int forwardTotal = -1;

    // Cached updates.
    UpdateTarget target;
    std::function<void(QVariantMap &)> beforePost;
    struct Pending
    {
        enum Kind { Insert, Modify, Delete } kind;
        QVariantList before;
        QVariant oldKey;
    };
    std::map<RowStore::Index, Pending> pending;

    QString name() const { return self->name().isEmpty() ? QStringLiteral("(bez nazwy)") : self->name(); }

    [[noreturn]] void fail(const QString &message, const QString &details = QString())
    {
        throw DataError(message, details);
    }

    void resetRows()
    {
        cursor.reset();
        driverDone = true;
        store.clear();
        extra.clear();
        overrides.clear();
        removed.clear();
        visible.clear();
        visible.shrink_to_fit();
        pending.clear();
        cur.clear();
        onRow = false;
        pos = -1;
        curStored = -1;
        lastFetchedIndex = -1;
        lastFetched.clear();
        forwardTotal = -1;
    }

    void closeAll()
    {
        active = false;
        resetRows();
        fields.clear();
        types.clear();
        scales.clear();
        bound.clear();
        driverFields = 0;
    }

    void prepareText()
    {
        const bool sqlite = dialectOf(db) == SqlDialect::Sqlite;
        if (preparedFor == text && preparedForSqlite == sqlite && !positional.text.isEmpty())
            return;
        positional = sql::toPositional(sqlite ? rewriteHostSqlForSqlite(text) : text);
        preparedFor = text;
        preparedForSqlite = sqlite;
    }

    // The value of each marker: the explicit parameter, else the master's field of that name.
    std::vector<QVariant> resolveParams()
    {
        std::vector<QVariant> values;
        values.reserve(positional.names.size());
        DataSet *m = self->master();
        for (const QString &n : positional.names) {
            const auto it = params.constFind(n.toUpper());
            if (it != params.constEnd()) {
                values.push_back(it.value());
            } else if (m && m->fieldIndex(n) >= 0) {
                const QVariant v = m->eof() ? QVariant() : m->value(n);
                values.push_back(v);
            } else {
                fail(QStringLiteral("Brak wartości parametru %1 zapytania %2.").arg(n, name()));
            }
        }
        return values;
    }

    void run(const std::vector<QVariant> &values)
    {
        cursor = std::make_unique<QSqlQuery>(db);
        cursor->setForwardOnly(true);
        cursor->setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok;
        if (values.empty()) {
            ok = cursor->exec(positional.text);
        } else {
            ok = cursor->prepare(positional.text);
            if (ok) {
                for (const QVariant &v : values)
                    cursor->addBindValue(v);
                ok = cursor->exec();
            }
        }
        if (!ok) {
            const QString driverText = cursor->lastError().text();
            cursor.reset();
            fail(QStringLiteral("Błąd zapytania %1: %2").arg(name(), driverText),
                 QStringLiteral("SQL: ") + positional.text);
        }
    }

    void checkConnection()
    {
        if (beforeOpen)
            beforeOpen();
        if (!db.isValid() || !db.isOpen())
            fail(QStringLiteral("Brak połączenia z bazą danych dla zapytania %1.").arg(name()));
    }

    void describeFields()
    {
        const QSqlRecord rec = cursor->record();
        std::vector<ColumnDescription> columns(size_t(rec.count()));
        for (int i = 0; i < rec.count(); ++i) {
            columns[size_t(i)].driverName = db.driverName();
            columns[size_t(i)].field = rec.field(i);
        }
        if (db.driverName() == QLatin1String("QODBC"))
            describeOdbcColumns(*cursor, columns);
        fields.clear();
        types.clear();
        scales.clear();
        for (const ColumnDescription &c : columns) {
            int scale = -1;
            const FieldDef def = fieldDefFor(c, &scale);
            fields << def;
            types.push_back(def.type);
            scales.push_back(scale);
        }
        driverFields = int(fields.size());
        for (const Calc &c : calcs)
            fields << c.def;
    }

    // Opens the statement with `values` and stands before the first row.
    void execWith(const std::vector<QVariant> &values)
    {
        resetRows();
        run(values);
        bound = values;
        driverDone = false;
        if (!cursor->isSelect()) {
            cursor.reset();
            driverDone = true;
        }
        describeFields();
        active = true;
    }

    bool fetchDriverRow(QVariantList &out)
    {
        if (driverDone || !cursor)
            return false;
        if (!cursor->next()) {
            const QSqlError error = cursor->lastError();
            cursor.reset();
            driverDone = true;
            if (error.isValid() && error.type() != QSqlError::NoError)
                fail(QStringLiteral("Błąd odczytu zapytania %1: %2").arg(name(), error.text()));
            return false;
        }
        out.clear();
        out.reserve(driverFields + int(calcs.size()));
        for (int i = 0; i < driverFields; ++i)
            out.push_back(dataSetValue(cursor->value(i), types[size_t(i)], scales[size_t(i)]));
        return true;
    }

    // Runs `f` with `row` standing as the current row (for calculated fields and the filter).
    template <typename F>
    auto withRow(QVariantList &row, F f)
    {
        std::swap(cur, row);
        const bool wasEvaluating = evaluating;
        evaluating = true;
        struct Restore
        {
            Private *p;
            QVariantList &row;
            bool was;
            ~Restore()
            {
                p->evaluating = was;
                std::swap(p->cur, row);
            }
        } restore{this, row, wasEvaluating};
        return f();
    }

    void addCalculated(QVariantList &row)
    {
        if (calcs.empty())
            return;
        while (row.size() > driverFields)
            row.removeLast();
        withRow(row, [&] {
            for (const Calc &c : calcs) {
                const QVariant v = c.compute(*self);
                cur.push_back(v);
            }
            return 0;
        });
    }

    bool passes(QVariantList &row)
    {
        if (!filter)
            return true;
        return withRow(row, [&] { return filter(*self); });
    }

    // --- random access

    RowStore::Index storedCount() const { return RowStore::Index(store.size() + extra.size()); }

    QVariantList rawRow(RowStore::Index idx) const
    {
        const auto o = overrides.find(idx);
        if (o != overrides.end())
            return o->second;
        if (idx >= store.size())
            return extra[idx - store.size()];
        QVariantList out;
        store.read(idx, out);
        return out;
    }

    void setRaw(RowStore::Index idx, const QVariantList &values)
    {
        if (idx >= store.size())
            extra[idx - store.size()] = values;
        else
            overrides[idx] = values;
        if (curStored == idx)
            curStored = -1;
        if (lastFetchedIndex == idx)
            lastFetchedIndex = -1;
    }

    QVariantList fullRow(RowStore::Index idx)
    {
        if (lastFetchedIndex == idx)
            return lastFetched;
        QVariantList row = rawRow(idx);
        addCalculated(row);
        return row;
    }

    bool fetchVisible(long long target)
    {
        while (static_cast<long long>(visible.size()) <= target && !driverDone) {
            QVariantList row;
            if (!fetchDriverRow(row))
                break;
            const RowStore::Index idx = store.append(row);
            addCalculated(row);
            if (passes(row)) {
                visible.push_back(idx);
                lastFetchedIndex = idx;
                lastFetched = std::move(row);
            }
        }
        return target >= 0 && target < static_cast<long long>(visible.size());
    }

    bool setCurrent(long long row)
    {
        if (row < 0)
            row = 0;
        if (fetchVisible(row)) {
            const RowStore::Index idx = visible[size_t(row)];
            if (curStored != idx) {
                cur = fullRow(idx);
                curStored = idx;
            }
            pos = int(row);
            onRow = true;
        } else {
            pos = int(visible.size());
            onRow = false;
            cur.clear();
            curStored = -1;
        }
        self->notifyMoved();
        return onRow;
    }

    void rebuildVisible()
    {
        visible.clear();
        const RowStore::Index n = storedCount();
        for (RowStore::Index i = 0; i < n; ++i) {
            if (removed.count(i))
                continue;
            QVariantList row = rawRow(i);
            addCalculated(row);
            if (passes(row))
                visible.push_back(i);
        }
        curStored = -1;
        lastFetchedIndex = -1;
    }

    // --- forward-only

    bool forwardNext()
    {
        QVariantList row;
        while (fetchDriverRow(row)) {
            addCalculated(row);
            if (passes(row)) {
                cur = std::move(row);
                ++pos;
                onRow = true;
                self->notifyMoved();
                return true;
            }
        }
        ++pos;
        if (pos < 0)
            pos = 0;
        forwardTotal = pos;
        onRow = false;
        cur.clear();
        self->notifyMoved();
        return false;
    }

    // Back to before the first row of a forward-only query: the statement runs again.
    void forwardRestart()
    {
        const std::vector<QVariant> values = bound;
        execWith(values);
    }

    bool forwardSeek(int row)
    {
        if (row < 0)
            row = 0;
        if (pos == row && onRow) {
            self->notifyMoved();
            return true;
        }
        if (row < pos || (pos >= 0 && !onRow))
            forwardRestart();
        // Intermediate rows are passed without telling the details.
        {
            SilentMoves quiet(*self);
            while (pos < row - 1 && forwardNext()) {
            }
        }
        if (pos == row - 1 || (row == 0 && pos < 0))
            return forwardNext();
        self->notifyMoved();
        return false;
    }

    // --- cached updates

    void requireEditable(const char *what)
    {
        Q_UNUSED(what);
        if (!active)
            fail(QStringLiteral("Zapytanie %1 nie jest otwarte.").arg(name()));
        if (forwardOnly)
            fail(QStringLiteral("Zapytanie %1 nie pozwala na edycję (odczyt jednokierunkowy).").arg(name()));
        if (target.table.isEmpty() || target.keyField.isEmpty())
            fail(QStringLiteral("Zapytanie %1 nie ma określonej tabeli do zapisu zmian.").arg(name()));
        if (!isPlainName(target.table) || !isPlainName(target.keyField)
            || (!target.generator.isEmpty() && !isPlainName(target.generator)))
            fail(QStringLiteral("Nieprawidłowa nazwa tabeli, klucza lub generatora zapytania %1.").arg(name()));
    }

    int driverFieldIndex(const QString &field)
    {
        const int i = self->fieldIndex(field);
        if (i < 0 || i >= driverFields)
            fail(QStringLiteral("Zapytanie %1 nie ma pola %2.").arg(name(), field));
        return i;
    }

    void putValues(QVariantList &raw, const QVariantMap &values)
    {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            const int i = driverFieldIndex(it.key());
            raw[i] = dataSetValue(it.value(), types[size_t(i)], scales[size_t(i)]);
        }
    }

    void runBeforePost(QVariantList &raw)
    {
        if (!beforePost)
            return;
        QVariantMap map;
        for (int i = 0; i < driverFields; ++i)
            map.insert(fields[i].name, raw[i]);
        beforePost(map);
        putValues(raw, map);
    }

    QVariant nextKey()
    {
        if (target.generator.isEmpty())
            fail(QStringLiteral("Zapytanie %1 nie ma generatora numerów nowych wierszy.").arg(name()));
        QSqlQuery g(db);
        if (!g.exec(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(target.generator)) || !g.next())
            fail(QStringLiteral("Nie udało się pobrać nowego numeru z generatora %1: %2")
                     .arg(target.generator, g.lastError().text()));
        return g.value(0).toLongLong();
    }

    QStringList writtenColumns()
    {
        QStringList cols = target.columns;
        if (cols.isEmpty())
            for (int i = 0; i < driverFields; ++i)
                cols << fields[i].name;
        for (const QString &c : cols) {
            if (!isPlainName(c))
                fail(QStringLiteral("Nieprawidłowa nazwa kolumny %1 tabeli %2.").arg(c, target.table));
            driverFieldIndex(c);
        }
        return cols;
    }

    void execStatement(const QString &statement, const QVariantList &values)
    {
        QSqlQuery q(db);
        bool ok = q.prepare(statement);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            fail(QStringLiteral("Nie udało się zapisać zmian w tabeli %1: %2").arg(target.table, q.lastError().text()),
                 QStringLiteral("SQL: ") + statement);
    }
};

Query::Query(const QString &name, const QSqlDatabase &db) : DataSet(name), d(std::make_unique<Private>())
{
    d->self = this;
    d->db = db;
}

Query::~Query()
{
    setMaster(nullptr);
}

void Query::setDatabase(const QSqlDatabase &db)
{
    close();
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
    if (word.isEmpty())
        return;
    QString t = d->text;
    t.replace(word, value, cs);
    setSql(t);
}

void Query::rewriteSql(const std::function<QString(const QString &)> &rewrite)
{
    close();
    d->templ = rewrite(d->templ);
    d->text = rewrite(d->text);
}

QStringList Query::paramNames() const
{
    QStringList out;
    for (const QString &n : sql::toPositional(d->text).names)
        if (!out.contains(n, Qt::CaseInsensitive))
            out << n;
    return out;
}

void Query::setParam(const QString &name, const QVariant &value)
{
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

void Query::setBeforeOpen(const std::function<void()> &hook)
{
    d->beforeOpen = hook;
}

void Query::open()
{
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
    const int affected = d->cursor->numRowsAffected();
    d->cursor.reset();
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
        d->checkConnection();
        d->execWith(values);
        if (d->forwardOnly)
            d->forwardNext();
        else
            d->setCurrent(0);
    } catch (...) {
        d->closeAll();
        throw;
    }
}

void Query::setUpdateTarget(const UpdateTarget &target)
{
    d->target = target;
}

void Query::setBeforePost(const std::function<void(QVariantMap &)> &hook)
{
    d->beforePost = hook;
}

QVariant Query::insertRecord(const QVariantMap &values)
{
    d->requireEditable("insert");
    d->fetchVisible(LLONG_MAX - 1);
    const int keyIndex = d->driverFieldIndex(d->target.keyField);
    QVariantList raw;
    for (int i = 0; i < d->driverFields; ++i)
        raw << nullValueFor(d->types[size_t(i)]);
    d->putValues(raw, values);
    const QVariant key = d->nextKey();
    raw[keyIndex] = dataSetValue(key, d->types[size_t(keyIndex)], d->scales[size_t(keyIndex)]);
    d->runBeforePost(raw);
    raw[keyIndex] = dataSetValue(key, d->types[size_t(keyIndex)], d->scales[size_t(keyIndex)]);

    const RowStore::Index idx = d->storedCount();
    d->extra.push_back(raw);
    d->pending[idx] = {Private::Pending::Insert, {}, QVariant()};
    QVariantList full = raw;
    d->addCalculated(full);
    long long at = -1;
    if (d->passes(full)) {
        d->visible.push_back(idx);
        at = static_cast<long long>(d->visible.size()) - 1;
    }
    d->curStored = -1;
    d->setCurrent(at >= 0 ? at : d->pos);
    return raw[keyIndex];
}

void Query::modifyRecord(const QVariantMap &values)
{
    d->requireEditable("modify");
    if (eof())
        d->fail(QStringLiteral("Zapytanie %1 nie stoi na wierszu do zmiany.").arg(d->name()));
    const RowStore::Index idx = d->visible[size_t(d->pos)];
    QVariantList raw = d->rawRow(idx);
    const QVariantList before = raw;
    d->putValues(raw, values);
    d->runBeforePost(raw);
    if (!d->pending.count(idx)) {
        const int keyIndex = d->driverFieldIndex(d->target.keyField);
        d->pending[idx] = {Private::Pending::Modify, before, before.value(keyIndex)};
    }
    d->setRaw(idx, raw);
    d->setCurrent(d->pos);
}

void Query::deleteRecord()
{
    d->requireEditable("delete");
    if (eof())
        d->fail(QStringLiteral("Zapytanie %1 nie stoi na wierszu do usunięcia.").arg(d->name()));
    const RowStore::Index idx = d->visible[size_t(d->pos)];
    auto it = d->pending.find(idx);
    if (it != d->pending.end() && it->second.kind == Private::Pending::Insert) {
        d->pending.erase(it);
    } else if (it != d->pending.end()) {
        it->second.kind = Private::Pending::Delete;
    } else {
        const QVariantList before = d->rawRow(idx);
        const int keyIndex = d->driverFieldIndex(d->target.keyField);
        d->pending[idx] = {Private::Pending::Delete, before, before.value(keyIndex)};
    }
    d->removed.insert(idx);
    d->visible.erase(d->visible.begin() + d->pos);
    d->curStored = -1;
    d->setCurrent(d->pos);
}

void Query::applyUpdates()
{
    if (d->pending.empty())
        return;
    d->requireEditable("apply");
    const QStringList cols = d->writtenColumns();
    const QString &table = d->target.table;
    const QString &key = d->target.keyField;
    // A NULL goes in as the word NULL, not as a bound value: Firebird describes the parameter of a NOT NULL
    // column as not nullable, and the driver then writes a zero (a date of 1858-11-17) instead of refusing.
    auto statementFor = [&](Private::Pending::Kind kind, const QVariantList &values, QVariantList &bound) {
        QStringList assignments, marks;
        for (int i = 0; i < cols.size(); ++i) {
            const bool null = values[i].isNull();
            assignments << cols[i] + (null ? QStringLiteral(" = NULL") : QStringLiteral(" = ?"));
            marks << (null ? QStringLiteral("NULL") : QStringLiteral("?"));
            if (!null)
                bound << values[i];
        }
        if (kind == Private::Pending::Modify)
            return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, assignments.join(QStringLiteral(", ")), key);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    };
    const QString deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key);
    const bool own = d->db.transaction();
    try {
        for (const auto &entry : d->pending) {
            const Private::Pending &p = entry.second;
            if (p.kind == Private::Pending::Delete) {
                d->execStatement(deleteSql, {p.oldKey});
                continue;
            }
            const QVariantList raw = d->rawRow(entry.first);
            QVariantList values, bound;
            for (const QString &c : cols)
                values << raw.value(fieldIndex(c));
            const QString statement = statementFor(p.kind, values, bound);
            if (p.kind == Private::Pending::Modify)
                bound << p.oldKey;
            d->execStatement(statement, bound);
        }
        if (own && !d->db.commit())
            d->fail(QStringLiteral("Nie udało się zatwierdzić zmian w tabeli %1: %2").arg(table, d->db.lastError().text()));
    } catch (...) {
        if (own)
            d->db.rollback();
        throw;
    }
    d->pending.clear();
}

void Query::cancelUpdates()
{
    if (d->pending.empty())
        return;
    for (const auto &entry : d->pending) {
        const Private::Pending &p = entry.second;
        switch (p.kind) {
        case Private::Pending::Insert:
            d->removed.insert(entry.first);
            break;
        case Private::Pending::Modify:
            d->setRaw(entry.first, p.before);
            break;
        case Private::Pending::Delete:
            d->removed.erase(entry.first);
            d->setRaw(entry.first, p.before);
            break;
        }
    }
    d->pending.clear();
    d->rebuildVisible();
    d->setCurrent(0);
}

bool Query::hasPendingUpdates() const
{
    return !d->pending.empty();
}

int Query::pendingUpdateCount() const
{
    return int(d->pending.size());
}

} // namespace brx
