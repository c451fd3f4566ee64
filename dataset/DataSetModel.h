#pragma once

#include "dataset/DataSet.h"
#include "dataset/NumberDisplay.h"
#include "dataset/RowMarks.h"

#include <QAbstractTableModel>
#include <QList>

namespace brx {

// A table model over a data set with random access, for grids. Columns are fields of the data set, with a
// caption each; with row marks, the first column carries a check box that marks its row. Reading a cell
// moves the data set's cursor to the row and back without telling its details, so a grid over a master does
// not re-read the details while it paints. The data set must outlive the model; call `reload` after the
// data set was opened again or its rows changed.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString caption;
        // Numbers shown as amounts, quantities or whole numbers (right-aligned); Plain: displayText.
        NumberDisplay numbers = NumberDisplay::Plain;
    };

    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    // The columns shown; empty shows every field, captioned by its name.
    void setColumns(const QList<Column> &columns);
    // Marks shown as check boxes in the first column (nullptr: none). The model does not own them.
    void setRowMarks(RowMarks *marks);
    void reload();

    // Moves the data set to `row` (its details follow).
    bool setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Text shown for a value: dates "yyyy-MM-dd", date-times "yyyy-MM-dd hh:mm:ss", decimals as their text,
    // texts without the blanks that pad them on the right.
    static QString displayText(const QVariant &value);

private:
    const QList<Column> &effectiveColumns() const;
    // Reads row `row` into the cache, leaving the data set where it stood.
    bool loadRow(int row) const;

    DataSet *m_ds;
    QList<Column> m_columns;
    mutable QList<Column> m_allFields;
    RowMarks *m_marks = nullptr;
    mutable int m_cachedRow = -1;
    mutable QVariantList m_cachedValues;
    mutable bool m_cachedMarked = false;
    mutable int m_rowCount = -1;
};

} // namespace brx
