#pragma once

#include "dataset/DataSet.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace brx {

// The rows a user ticked in a grid, remembered by the values of key fields, so the marks stay with their
// rows while the cursor moves and the rows are read again. Without key fields a row is known by its number.
class RowMarks
{
public:
    explicit RowMarks(const QStringList &keyFields = QStringList());

    void setKeyFields(const QStringList &keyFields);
    QStringList keyFields() const { return m_keyFields; }

    // The key of the data set's current row (empty when it has none).
    QString keyOf(const DataSet &ds) const;

    bool isMarked(const DataSet &ds) const;
    void setMarked(const DataSet &ds, bool marked);
    void toggle(const DataSet &ds);
    int count() const { return int(m_marked.size()); }
    bool isEmpty() const { return m_marked.isEmpty(); }
    void clear() { m_marked.clear(); }
    QSet<QString> keys() const { return m_marked; }

private:
    QStringList m_keyFields;
    QSet<QString> m_marked;
};

} // namespace brx
