#pragma once

// The inside of brx::Query, shared by the files that implement it (reading in Query.cpp, cached updates in
// QueryEditing.cpp). Not part of the layer's interface.

#include "dataset/DataError.h"
#include "dataset/FieldTypes.h"
#include "dataset/HostDialect.h"
#include "dataset/Query.h"
#include "dataset/ResultColumns.h"
#include "dataset/RowCache.h"
#include "dataset/RowStore.h"
#include "dataset/SqlLexer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <climits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace brx {

namespace queryinternal {

// Names that the layer itself writes into SQL text (tables, columns, generators): letters, digits, "_", "$".
bool isPlainName(const QString &name);
// What an ODBC driver says of a result column beyond what Qt keeps: its type name and scale.
void describeOdbcColumns(const QSqlQuery &q, std::vector<ColumnDescription> &columns);

} // namespace queryinternal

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
    // The types the text declares by casting its result columns (by upper-cased name).
    QHash<QString, DeclaredType> castTypes;

    // The statement kept prepared (setKeepPrepared) while no cursor uses it, and its text.
    bool keepPrepared = false;
    std::unique_ptr<QSqlQuery> kept;
    QString keptFor;
    // The kept statement's columns, described once per preparation (each new one counts in keptPreparation):
    // Qt's Firebird driver runs a catalogue query per decimal column each time a result is described.
    int keptPreparation = 0;
    int describedKept = -1;
    QList<FieldDef> keptFields;
    std::vector<FieldType> keptTypes;
    std::vector<int> keptScales;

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

    // A detail in a reading run (DataSet::ReadingRun): the rows read for each set of parameter values, of run
    // `cacheRun`. A forward-only detail in a run keeps the rows it reads in `store` as well (`recording`), so
    // that going back replays them (`replayed`: the stored rows handed out since the first).
    RowCache rowCache;
    quint64 cacheRun = 0;
    bool rowsFromCache = false; // the current rows came from rowCache
    bool recording = false;
    RowStore::Index replayed = 0;
    int executions = 0;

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

    [[noreturn]] void fail(const QString &message, const QString &details = QString(),
                           const QString &engineCode = QString())
    {
        throw DataError(message, details, engineCode);
    }

    // Ends the driver's cursor; a statement kept prepared goes back to `kept`.
    void releaseCursor()
    {
        if (cursor && keepPrepared && !kept && !keptFor.isEmpty()) {
            cursor->finish();
            kept = std::move(cursor);
        }
        cursor.reset();
    }

    void resetRows()
    {
        releaseCursor();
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
        rowsFromCache = false;
        recording = false;
        replayed = 0;
    }

    void closeAll()
    {
        active = false;
        resetRows();
        rowCache.clear();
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
        castTypes = declaredColumnTypes(text);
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

    std::unique_ptr<QSqlQuery> newCursor() const
    {
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        return q;
    }

    // The statement kept prepared for the current text, prepared now when it is not.
    void prepareKept()
    {
        if (kept && keptFor == positional.text)
            return;
        kept = newCursor();
        keptFor.clear();
        ++keptPreparation;
        if (!kept->prepare(positional.text)) {
            const QSqlError error = kept->lastError();
            kept.reset();
            fail(QStringLiteral("Błąd zapytania %1: %2").arg(name(), error.text()),
                 QStringLiteral("SQL: ") + positional.text, error.nativeErrorCode());
        }
        keptFor = positional.text;
    }

    void run(const std::vector<QVariant> &values)
    {
        ++executions;
        bool ok;
        if (keepPrepared) {
            prepareKept();
            cursor = std::move(kept);
            for (int i = 0; i < int(values.size()); ++i)
                cursor->bindValue(i, values[size_t(i)]);
            ok = cursor->exec();
        } else {
            cursor = newCursor();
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
        }
        if (!ok) {
            const QSqlError error = cursor->lastError();
            // A statement that failed is prepared again next time.
            cursor.reset();
            keptFor.clear();
            fail(QStringLiteral("Błąd zapytania %1: %2").arg(name(), error.text()),
                 QStringLiteral("SQL: ") + positional.text, error.nativeErrorCode());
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
        const bool keptStatement = keepPrepared && !keptFor.isEmpty() && keptFor == positional.text;
        if (keptStatement && describedKept == keptPreparation && !keptFields.isEmpty()) {
            fields = keptFields;
            types = keptTypes;
            scales = keptScales;
        } else {
            describeDriverColumns();
            describedKept = keptStatement ? keptPreparation : -1;
            if (keptStatement) {
                keptFields = fields;
                keptTypes = types;
                keptScales = scales;
            }
        }
        driverFields = int(fields.size());
        for (const Calc &c : calcs)
            fields << c.def;
    }

    void describeDriverColumns()
    {
        const QSqlRecord rec = cursor->record();
        std::vector<ColumnDescription> columns(size_t(rec.count()));
        for (int i = 0; i < rec.count(); ++i) {
            columns[size_t(i)].driverName = db.driverName();
            columns[size_t(i)].field = rec.field(i);
        }
        if (db.driverName() == QLatin1String("QODBC"))
            queryinternal::describeOdbcColumns(*cursor, columns);
        fields.clear();
        types.clear();
        scales.clear();
        for (const ColumnDescription &c : columns) {
            int scale = -1;
            FieldDef def = fieldDefFor(c, &scale);
            // The type the text declares by a cast, over the driver's: a driver may type a computed column by
            // its first value.
            const auto cast = castTypes.constFind(def.name.toUpper());
            if (cast != castTypes.cend()) {
                def.type = cast->type;
                def.scale = cast->type == FieldType::Decimal ? cast->scale : 0;
                scale = cast->type == FieldType::Decimal ? cast->scale : -1;
            }
            fields << def;
            types.push_back(def.type);
            scales.push_back(scale);
        }
    }

    // Opens the statement with `values` and stands before the first row.
    void execWith(const std::vector<QVariant> &values)
    {
        resetRows();
        run(values);
        bound = values;
        driverDone = false;
        if (!cursor->isSelect()) {
            releaseCursor();
            driverDone = true;
        }
        describeFields();
        active = true;
        recording = forwardOnly && detailRun() != 0;
    }

    // --- reuse within a reading run

    // The run the query reads in as a detail, 0 when it is none or in none; the rows kept for another run go.
    quint64 detailRun()
    {
        const quint64 run = self->master() ? self->readingRun() : 0;
        if (run != cacheRun) {
            rowCache.clear();
            cacheRun = run;
        }
        return run;
    }

    // Before the query leaves its rows for other parameter values: keeps them for the run, as read (edited rows
    // are not). What the driver has not handed over yet is read now, as long as the set stays within the
    // bound: those rows would be read anyway when the master comes back.
    void keepCurrentRows()
    {
        if (!active || rowsFromCache || detailRun() == 0 || (forwardOnly && !recording))
            return;
        if (!pending.empty() || !extra.empty() || !overrides.empty() || !removed.empty())
            return;
        QVariantList row;
        while (store.usedBytes() <= rowCache.limit() && fetchDriverRow(row))
            store.append(row);
        if (driverDone)
            rowCache.put(RowCache::keyOf(bound), store);
    }

    // Stands before the rows kept for `values` in this run; false when none are kept.
    bool rowsFromRun(const std::vector<QVariant> &values)
    {
        if (detailRun() == 0)
            return false;
        RowStore rows;
        if (!rowCache.find(RowCache::keyOf(values), rows))
            return false;
        resetRows();
        std::swap(store, rows);
        bound = values;
        driverDone = true;
        rowsFromCache = true;
        recording = forwardOnly;
        if (!forwardOnly)
            rebuildVisible();
        return true;
    }

    bool fetchDriverRow(QVariantList &out)
    {
        if (driverDone || !cursor)
            return false;
        if (!cursor->next()) {
            const QSqlError error = cursor->lastError();
            releaseCursor();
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
            if (!filter) {
                visible.push_back(i);
                continue;
            }
            QVariantList row = rawRow(i);
            addCalculated(row);
            if (passes(row))
                visible.push_back(i);
        }
        curStored = -1;
        lastFetchedIndex = -1;
    }

    // --- forward-only

    // The next row of a forward-only query: a row read before when going over them again, else the driver's.
    bool nextForwardRow(QVariantList &row)
    {
        if (recording && replayed < store.size()) {
            store.read(replayed++, row);
            return true;
        }
        if (!fetchDriverRow(row))
            return false;
        if (recording) {
            store.append(row);
            ++replayed;
            // Past the bound the rows are the driver's alone again; going back executes the statement.
            if (store.usedBytes() > rowCache.limit()) {
                recording = false;
                store.clear();
                replayed = 0;
            }
        }
        return true;
    }

    bool forwardNext()
    {
        QVariantList row;
        while (nextForwardRow(row)) {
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

    // Back to before the first row of a forward-only query: the statement runs again, unless the rows read so
    // far were kept (a detail in a reading run).
    void forwardRestart()
    {
        if (recording) {
            replayed = 0;
            pos = -1;
            onRow = false;
            cur.clear();
            return;
        }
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

    void requireEditable()
    {
        if (!active)
            fail(QStringLiteral("Zapytanie %1 nie jest otwarte.").arg(name()));
        if (forwardOnly)
            fail(QStringLiteral("Zapytanie %1 nie pozwala na edycję (odczyt jednokierunkowy).").arg(name()));
        if (target.table.isEmpty() || target.keyField.isEmpty())
            fail(QStringLiteral("Zapytanie %1 nie ma określonej tabeli do zapisu zmian.").arg(name()));
        if (!queryinternal::isPlainName(target.table) || !queryinternal::isPlainName(target.keyField)
            || (!target.generator.isEmpty() && !queryinternal::isPlainName(target.generator)))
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
            if (!queryinternal::isPlainName(c))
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
                 QStringLiteral("SQL: ") + statement, q.lastError().nativeErrorCode());
    }
};

} // namespace brx
