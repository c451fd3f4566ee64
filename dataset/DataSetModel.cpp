/*
 * Adapts a DataSet to Qt's table model by reading one row at a time into a single-row cache. data
 * calls loadRow, which seeks the data set under a SilentMoves guard, copies the effective columns'
 * values and the row's mark, and seeks back, so painting does not make the details re-read. The
 * row count and the automatic column list are computed on first use and kept until reload.
 * setColumns, setRowMarks and setData drop the cached row so that it is read again.
 */
#include "dataset/DataSetModel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace brx {

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_ds(dataSet) {}

void DataSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_cachedRow = -1;
    endResetModel();
}

void DataSetModel::setRowMarks(RowMarks *marks)
{
    beginResetModel();
    m_marks = marks;
    m_cachedRow = -1;
    endResetModel();
}

void DataSetModel::reload()
{
    beginResetModel();
    m_cachedRow = -1;
    // The cached count and the automatic columns are dropped, so they are taken again from the
    // reopened data set on the next call.
    m_rowCount = -1;
    m_allFields.clear();
    endResetModel();
}

const QList<DataSetModel::Column> &DataSetModel::effectiveColumns() const
{
    if (!m_columns.isEmpty())
        return m_columns;
    // The columns are built from the fields on the first call and kept until reload, so fields
    // that change without a reload keep showing the old columns.
    if (m_allFields.isEmpty() && m_ds)
        for (const FieldDef &f : m_ds->fields())
            m_allFields << Column{f.name, f.name};
    return m_allFields;
}

bool DataSetModel::setCurrentRow(int row)
{
    // This seek is not silenced, so the data set's details follow the new row.
    return m_ds && m_ds->seek(row);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->isActive())
        return 0;
    if (m_rowCount < 0)
        m_rowCount = std::max(0, m_ds->recordCount());
    return m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(effectiveColumns().size());
}

bool DataSetModel::loadRow(int row) const
{
    // Only one row is cached, so the cache is refilled whenever the requested row changes.
    if (m_cachedRow == row)
        return true;
    if (!m_ds || !m_ds->isActive())
        return false;
    const int back = m_ds->row();
    DataSet::SilentMoves quiet(*m_ds);
    bool ok = m_ds->seek(row);
    if (ok) {
        m_cachedValues.clear();
        for (const Column &c : effectiveColumns())
            m_cachedValues << m_ds->value(c.field);
        m_cachedMarked = m_marks && m_marks->isMarked(*m_ds);
        m_cachedRow = row;
    }
    // A data set that stood before its first row (-1) is not moved back and stays on the row just
    // read. The restoring seek also runs under the guard, so the details stay untouched.
    if (back >= 0)
        m_ds->seek(back);
    return ok;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !loadRow(index.row()))
        return QVariant();
    const QVariant v = m_cachedValues.value(index.column());
    const NumberDisplay numbers = effectiveColumns().value(index.column()).numbers;
    switch (role) {
    case Qt::DisplayRole:
        return numbers == NumberDisplay::Plain ? displayText(v) : displayNumber(v, numbers);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        // Check boxes appear only in the first column, and only when row marks are set.
        if (m_marks && index.column() == 0)
            return m_cachedMarked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        // A cell is right-aligned when its column has a number display or its value is a double or
        // an int type. Decimal text in a Plain column stays left-aligned.
        if (numbers != NumberDisplay::Plain || v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int
            || v.metaType().id() == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_marks || index.column() != 0 || !m_ds)
        return false;
    const int back = m_ds->row();
    {
        DataSet::SilentMoves quiet(*m_ds);
        if (!m_ds->seek(index.row()))
            return false;
        // Only Qt::Checked marks the row; any other state, including a partial check, unmarks it.
        m_marks->setMarked(*m_ds, value.toInt() == Qt::Checked);
        if (back >= 0)
            m_ds->seek(back);
    }
    // The cached row is dropped so that the next read fetches the changed mark.
    m_cachedRow = -1;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return effectiveColumns().value(section).caption;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_marks && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QString DataSetModel::displayText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
        // Uses 15 significant digits, so 0.30000000000000004 shows as "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QString: {
        // The host's CHAR columns come blank-padded; the blanks would only widen the column.
        QString text = v.toString();
        qsizetype end = text.size();
        // Only trailing spaces are removed, and leading blanks are kept: "AB  " becomes "AB".
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    default:
        return v.toString();
    }
}

} // namespace brx
