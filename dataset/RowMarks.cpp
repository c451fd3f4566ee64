/*
 * Remembers marked rows as text keys built from a data set's current row. A key is the key fields'
 * values joined by a separator, or the row number when there are no key fields.
 */
#include "dataset/RowMarks.h"

#include <QDate>
#include <QDateTime>

namespace brx {

namespace {

QString keyText(const QVariant &v)
{
    // A null gets a marker of its own, so it is kept apart from an empty text value.
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return v.toString();
    }
}

} // namespace

RowMarks::RowMarks(const QStringList &keyFields) : m_keyFields(keyFields) {}

void RowMarks::setKeyFields(const QStringList &keyFields)
{
    m_keyFields = keyFields;
    // Marks made under the old key fields would not match the new keys, so they are dropped.
    m_marked.clear();
}

QString RowMarks::keyOf(const DataSet &ds) const
{
    if (ds.eof())
        return QString();
    if (m_keyFields.isEmpty())
        return QString::number(ds.row());
    QStringList parts;
    for (const QString &f : m_keyFields)
        parts << keyText(ds.value(f));
    return parts.join(QChar(0x1f));
}

bool RowMarks::isMarked(const DataSet &ds) const
{
    const QString k = keyOf(ds);
    // A data set at its end gives an empty key, so nothing counts as marked there.
    return !k.isEmpty() && m_marked.contains(k);
}

void RowMarks::setMarked(const DataSet &ds, bool marked)
{
    const QString k = keyOf(ds);
    if (k.isEmpty())
        return;
    if (marked)
        m_marked.insert(k);
    else
        m_marked.remove(k);
}

void RowMarks::toggle(const DataSet &ds)
{
    setMarked(ds, !isMarked(ds));
}

} // namespace brx
