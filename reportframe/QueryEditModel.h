#pragma once

#include "dataset/DataSetModel.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariantMap>

namespace brx {

class Query;

// An editable grid over a query with cached updates (the part list of the print-parameter dialog).
//
// A row is edited in a buffer, as a data-aware grid does: typing into a cell starts editing its row (Edit),
// `appendRow` adds an empty row below the others (Insert). `post` writes the buffer into the query
// (modifyRecord / insertRecord, so the query's before-post rules apply and the change stays cached until
// the query's updates are applied); `cancel` forgets it. Moving to another row posts (`leaveRow`). An
// inserted row left with no value at all is dropped, not written. `removeRow` deletes a row through the
// query (deleteRecord), or just drops a row that was never posted.
//
// While suspended (`setSuspended(true)`), the model shows no rows and reads nothing from the query, so the
// query can be closed, reopened and walked without the grid following; ending the suspension shows the
// query's rows as they are then (post a pending row before suspending: the buffer does not survive).
//
// `post`, `appendRow` and `removeRow` throw DataError when the query refuses the change; the buffer then
// stays as it was. Changes that come from the grid itself (setData, leaveRow) cannot throw into the view:
// their failure is announced by `editFailed` with the Polish message. The query must outlive the model.
class QueryEditModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    QueryEditModel(Query *query, const QList<DataSetModel::Column> &columns, QObject *parent = nullptr);

    State state() const { return m_state; }
    // The row being edited or inserted; -1 while browsing.
    int editRow() const { return m_state == State::Browse ? -1 : m_editRow; }

    // Posts a pending row, then adds an empty row at the end in Insert state; returns its row.
    int appendRow();
    // Deletes the row (see above). A pending edit of another row is posted first.
    void removeRow(int row);
    void post();
    void cancel();
    // The grid left `row`: a pending edit of that row is posted (failures go to editFailed).
    void leaveRow(int row);

    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }
    // Reads the query afresh (after it was opened again or its rows changed behind the model); a row
    // buffer that was not posted is forgotten.
    void reload();

    // The most characters each field takes, by field name (the query's own field sizes count bytes of the
    // connection's character set, not characters). Longer values are refused by setData.
    void setFieldWidths(const QHash<QString, int> &widths);
    // The most characters the column's field takes (0: no limit).
    int fieldWidth(int column) const;
    // The query's rows, without a row being inserted.
    int queryRowCount() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void editFailed(const QString &message);

private:
    QVariant queryValue(int row, const QString &field) const;
    void emitRowChanged(int row);
    // Back to browsing, the row buffer gone.
    void forgetRow();
    bool live() const;

    Query *m_query;
    QList<DataSetModel::Column> m_columns;
    State m_state = State::Browse;
    int m_editRow = -1;
    QVariantMap m_buffer;
    bool m_suspended = false;
    QHash<QString, int> m_widths;
};

} // namespace brx
