/*
 * Implements the query's cached updates. Edits change rows in memory: inserted rows go to `extra`,
 * changed rows go through setRaw, and deleted rows are marked in `removed` and dropped from
 * `visible`. Each edited row is recorded in `pending`, keyed by its stored-row index, together
 * with the row as first read and its old key. applyUpdates turns every pending entry into a
 * DELETE, UPDATE or INSERT on the update target, in index order. cancelUpdates puts the remembered
 * rows back. Each edit first passes requireEditable.
 */
#include "dataset/QueryPrivate.h"

namespace brx {

// Cached updates: edits stay in the query until applyUpdates writes them or cancelUpdates forgets them.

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
    d->requireEditable();
    // Reads every row the driver still holds (the loop runs until driverDone), so the new row's
    // index comes after all rows read so far.
    d->fetchVisible(LLONG_MAX - 1);
    const int keyIndex = d->driverFieldIndex(d->target.keyField);
    QVariantList raw;
    for (int i = 0; i < d->driverFields; ++i)
        raw << nullValueFor(d->types[size_t(i)]);
    d->putValues(raw, values);
    const QVariant key = d->nextKey();
    raw[keyIndex] = dataSetValue(key, d->types[size_t(keyIndex)], d->scales[size_t(keyIndex)]);
    // The key is set before the hook so the hook sees it, and again after so the hook cannot
    // change it.
    d->runBeforePost(raw);
    raw[keyIndex] = dataSetValue(key, d->types[size_t(keyIndex)], d->scales[size_t(keyIndex)]);

    // With 10 stored rows and 2 earlier inserts, idx is 12, which is extra[2].
    const RowStore::Index idx = d->storedCount();
    d->extra.push_back(raw);
    d->pending[idx] = {Private::Pending::Insert, {}, QVariant()};
    QVariantList full = raw;
    d->addCalculated(full);
    long long at = -1;
    // A new row the filter rejects is still pending but not visible, and the cursor stays at
    // `pos`.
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
    d->requireEditable();
    if (eof())
        d->fail(QStringLiteral("Zapytanie %1 nie stoi na wierszu do zmiany.").arg(d->name()));
    const RowStore::Index idx = d->visible[size_t(d->pos)];
    QVariantList raw = d->rawRow(idx);
    const QVariantList before = raw;
    d->putValues(raw, values);
    d->runBeforePost(raw);
    // Only the first change records the row as read and its key, so cancelling restores the
    // original row and the UPDATE finds the row by its old key even if the key was edited. A
    // pending insert stays an insert with the new values.
    if (!d->pending.count(idx)) {
        const int keyIndex = d->driverFieldIndex(d->target.keyField);
        d->pending[idx] = {Private::Pending::Modify, before, before.value(keyIndex)};
    }
    d->setRaw(idx, raw);
    d->setCurrent(d->pos);
}

void Query::deleteRecord()
{
    d->requireEditable();
    if (eof())
        d->fail(QStringLiteral("Zapytanie %1 nie stoi na wierszu do usunięcia.").arg(d->name()));
    const RowStore::Index idx = d->visible[size_t(d->pos)];
    auto it = d->pending.find(idx);
    // Deleting an insert that was never applied just forgets it. A modified row becomes a delete
    // that keeps its original row and key.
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
    // After the erase, `pos` indexes the row that followed. setCurrent fetches further rows if
    // that was the last one.
    d->visible.erase(d->visible.begin() + d->pos);
    d->curStored = -1;
    d->setCurrent(d->pos);
}

void Query::applyUpdates()
{
    if (d->pending.empty())
        return;
    d->requireEditable();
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
    // `own` is true only when this call began the transaction; only then does it commit or roll
    // back here.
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
    // Pending edits are cleared only after every statement succeeded, so a failure leaves them for
    // another attempt.
    d->pending.clear();
    // The table changed: rows kept for the reading run may no longer be what it holds.
    d->rowCache.clear();
}

void Query::cancelUpdates()
{
    if (d->pending.empty())
        return;
    for (const auto &entry : d->pending) {
        const Private::Pending &p = entry.second;
        switch (p.kind) {
        case Private::Pending::Insert:
            // A cancelled insert is marked removed rather than erased from `extra`, so the indices
            // of other rows stay valid.
            d->removed.insert(entry.first);
            break;
        case Private::Pending::Modify:
            d->setRaw(entry.first, p.before);
            break;
        case Private::Pending::Delete:
            d->removed.erase(entry.first);
            // For a row that was modified and then deleted, `before` is the row as first read.
            d->setRaw(entry.first, p.before);
            break;
        }
    }
    d->pending.clear();
    // `visible` is rebuilt with the filter applied again, and the cursor goes back to the first
    // row.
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
