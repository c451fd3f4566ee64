/*
 * A Qt table model edits the rows of a Query through a one-row buffer. Reads of the row being
 * edited come from the buffer for the fields typed so far, and from the query otherwise. setData
 * opens the buffer; moving to another row, appendRow or removeRow posts it through insertRecord or
 * modifyRecord, and cancel drops it. m_state, m_editRow and m_buffer change together: forgetRow
 * returns them to Browse, -1 and empty. Suspension and reload reset the whole view.
 */
#include "reportframe/QueryEditModel.h"

#include "dataset/DataError.h"
#include "dataset/Query.h"

namespace brx {

QueryEditModel::QueryEditModel(Query *query, const QList<DataSetModel::Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(columns)
{
}

bool QueryEditModel::live() const
{
    // Every reader and writer checks this first, so a suspended model, a null query or an inactive
    // query shows no rows and is never seeked.
    return !m_suspended && m_query && m_query->isActive();
}

int QueryEditModel::queryRowCount() const
{
    // A negative record count from the query is clamped to zero.
    return live() ? std::max(0, m_query->recordCount()) : 0;
}

int QueryEditModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !live())
        return 0;
    // An Insert row sits one past the query's rows: with 5 query rows, rowCount is 6 and the new
    // row is row 5.
    return queryRowCount() + (m_state == State::Insert ? 1 : 0);
}

int QueryEditModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryEditModel::queryValue(int row, const QString &field) const
{
    // The cursor is saved and put back after the read, so reading a cell does not move the query's
    // current row; a failed seek leaves the value null.
    const int back = m_query->row();
    DataSet::SilentMoves quiet(*m_query);
    QVariant value;
    if (m_query->seek(row))
        value = m_query->value(field);
    if (back >= 0)
        m_query->seek(back);
    return value;
}

QVariant QueryEditModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !live() || index.column() >= m_columns.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QString &field = m_columns.at(index.column()).field;
    QVariant value;
    // Only fields typed so far are in the buffer; other cells of an edited row fall through to the
    // query, and an Insert row has no query row, so those cells stay empty.
    if (m_state != State::Browse && index.row() == m_editRow && m_buffer.contains(field))
        value = m_buffer.value(field);
    else if (index.row() < queryRowCount())
        value = queryValue(index.row(), field);
    return role == Qt::DisplayRole ? QVariant(DataSetModel::displayText(value)) : value;
}

bool QueryEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !live() || index.column() >= m_columns.size())
        return false;
    // Widths count characters, and 0 means no limit: with width 3, "ABCD" is refused before
    // anything changes.
    const int width = fieldWidth(index.column());
    if (width > 0 && value.toString().size() > width)
        return false;
    const int row = index.row();
    // Typing into another row posts the pending one first; if that post failed (editFailed was
    // emitted), the state is still not Browse and this edit is refused.
    if (m_state != State::Browse && row != m_editRow) {
        leaveRow(m_editRow);
        if (m_state != State::Browse)
            return false; // the other row could not be written; it stays the one being edited
    }
    if (m_state == State::Browse) {
        // In Browse there is no Insert row, so a row past the query's rows cannot start an edit.
        if (row >= queryRowCount())
            return false;
        m_state = State::Edit;
        m_editRow = row;
        m_buffer.clear();
    }
    m_buffer.insert(m_columns.at(index.column()).field, value.toString());
    emitRowChanged(row);
    return true;
}

QVariant QueryEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_columns.size() ? QVariant(m_columns.at(section).caption) : QVariant();
}

Qt::ItemFlags QueryEditModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && live())
        f |= Qt::ItemIsEditable;
    return f;
}

void QueryEditModel::setFieldWidths(const QHash<QString, int> &widths)
{
    m_widths.clear();
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        m_widths.insert(it.key().toUpper(), it.value());
}

int QueryEditModel::fieldWidth(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    return m_widths.value(m_columns.at(column).field.toUpper(), 0);
}

void QueryEditModel::forgetRow()
{
    m_state = State::Browse;
    m_editRow = -1;
    m_buffer.clear();
}

void QueryEditModel::emitRowChanged(int row)
{
    // With no columns, index(row, -1) would be invalid, so no signal is sent.
    if (!m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

int QueryEditModel::appendRow()
{
    if (!live())
        throw DataError(QStringLiteral("Lista nie jest dostępna do edycji."));
    // post may throw here, and then no row is added; the row number is read after posting, because
    // an inserted record raises the query's count.
    post();
    const int row = queryRowCount();
    // The insert notification brackets the state change, so the view sees rowCount grow by exactly
    // one.
    beginInsertRows(QModelIndex(), row, row);
    m_state = State::Insert;
    m_editRow = row;
    m_buffer.clear();
    endInsertRows();
    return row;
}

void QueryEditModel::post()
{
    if (m_state == State::Browse || !live())
        return;
    const int row = m_editRow;
    if (m_state == State::Insert) {
        bool anyValue = false;
        // Whitespace-only values count as empty, so a row of blanks is dropped like an untouched
        // one.
        for (const QVariant &v : std::as_const(m_buffer))
            anyValue = anyValue || !v.toString().trimmed().isEmpty();
        if (!anyValue) {
            cancel();
            return;
        }
        // The new row takes the place of the row being inserted: the same row number, now from the query.
        m_query->insertRecord(m_buffer);
    } else if (!m_buffer.isEmpty()) {
        // An Edit with an empty buffer writes nothing; a failed seek or write throws before
        // forgetRow, so the buffer survives.
        if (!m_query->seek(row))
            throw DataError(QStringLiteral("Wiersz %1 listy nie istnieje.").arg(row + 1));
        m_query->modifyRecord(m_buffer);
    }
    forgetRow();
    emitRowChanged(row);
}

void QueryEditModel::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_editRow;
        // Leaving Insert lowers rowCount by one, so the state change is wrapped in a row removal.
        beginRemoveRows(QModelIndex(), row, row);
        forgetRow();
        endRemoveRows();
        return;
    }
    if (m_state == State::Edit) {
        const int row = m_editRow;
        forgetRow();
        emitRowChanged(row);
    }
}

void QueryEditModel::leaveRow(int row)
{
    if (m_state == State::Browse || row != m_editRow)
        return;
    // Only DataError is turned into editFailed; other exceptions still propagate to the caller.
    try {
        post();
    } catch (const DataError &e) {
        emit editFailed(e.userMessage());
    }
}

void QueryEditModel::removeRow(int row)
{
    // rowCount includes an Insert row, so the pending new row can be removed too.
    if (!live() || row < 0 || row >= rowCount())
        return;
    if (m_state != State::Browse && row == m_editRow) {
        // The row being edited: its pending values go with it; a row never posted simply disappears.
        const bool inserted = m_state == State::Insert;
        cancel();
        if (inserted)
            return;
    } else if (m_state != State::Browse) {
        // Posting another pending row first may throw, and then nothing is deleted.
        post();
    }
    if (!m_query->seek(row))
        return;
    beginResetModel();
    // The reset is ended on every path, so a failed delete still leaves the view consistent before
    // the exception is rethrown.
    try {
        m_query->deleteRecord();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void QueryEditModel::setSuspended(bool suspended)
{
    // rowCount switches between 0 and the query's count, so the whole view is reset around the
    // change; a pending buffer is dropped unposted.
    beginResetModel();
    m_suspended = suspended;
    forgetRow();
    endResetModel();
}

void QueryEditModel::reload()
{
    // The rows may have changed behind the model: a row buffer no longer belongs to any of them.
    beginResetModel();
    forgetRow();
    endResetModel();
}

} // namespace brx
