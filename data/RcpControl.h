#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>

namespace brx {

class Query;
class TDM;

// The workshop working hours of the settings dialog's RCP page: the rows of the local table
// PIP_CONTROL_PARAM (branch, validity from and to, start and end of work) on the data module's query
// qryPIP_CONTROL, with cached updates. Edits stay pending until save(), which writes them in the data
// module's transaction and commits; discard() forgets them, so the table is as it was.
//
// Failures of the database throw DataError or LocalDbError (Polish user messages) from open(); save() reports
// its failure through its result.
class RcpControlTable
{
public:
    enum Column { BRANCH, SDATE, FDATE, STIME, FTIME, ColumnCount };

    static QString columnField(int column);
    static QString columnCaption(int column);

    // `query` is the data module's qryPIP_CONTROL (every PIP_CONTROL_PARAM row ordered by BRANCH, SDATE, STIME,
    // cached updates by ID with new IDs from GEN_PIP_CONTROL_PARAM_ID); it must outlive this object.
    RcpControlTable(TDM &dm, Query &query);

    // Starts the local transaction when it is not active and opens the query.
    void open();
    bool isOpen() const;
    // Closes the query (pending edits are forgotten).
    void close();

    int rowCount() const;
    // A row's ID (the key from the table or the generator).
    QVariant id(int row) const;
    // What the grid shows: branch, dates "yyyy-MM-dd", times "#0.00" ("7.50"); empty for NULL.
    QString displayText(int row, int column) const;
    // Changes one value from the text the user typed: a whole branch number, a date "yyyy-MM-dd", a time as
    // a number with up to two decimals ("7,5" or "7.50"); an empty text makes the value NULL. False with a
    // Polish message when the text does not fit; nothing changes then.
    bool setText(int row, int column, const QString &text, QString *error);
    // Appends an empty row with a new ID from the generator; returns its row.
    int insertRow();
    void deleteRow(int row);
    bool hasPendingChanges() const;

    // Every row has a branch and a start date (the table requires both). False with a Polish message naming the
    // first row that has not.
    bool validate(QString *error) const;
    // Checks the rows, writes the pending edits to PIP_CONTROL_PARAM and commits the local transaction. On a
    // failure the transaction is rolled back and started again, the edits stay pending, and the result is
    // false with a Polish message.
    bool save(QString *error);
    // Forgets the pending edits and closes the query.
    void discard();

private:
    bool seek(int row) const;

    TDM &m_dm;
    Query &m_query;
};

// A table model over the RCP rows for the grid `grPIP_CONTROL`. A text that does not fit is refused and told
// through the error hook.
class RcpControlModel : public QAbstractTableModel
{
public:
    explicit RcpControlModel(RcpControlTable &table, QObject *parent = nullptr);

    void setErrorHook(std::function<void(const QString &)> hook) { m_error = std::move(hook); }
    void reload();
    // Inserts an empty row (new ID) and returns its row.
    int insertRecord();
    void deleteRecord(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    RcpControlTable &m_table;
    std::function<void(const QString &)> m_error;
};

} // namespace brx
