#pragma once

#include "dataset/DataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <memory>

namespace brx {

// A named query on a database connection (the host over ODBC, or the local Firebird database): what every
// report, grid and workbook reads through. Named like the components it stands for ("qryListaPZ").
//
// SQL text: a template and a current text. `setSqlTemplate` sets both; `setSql` and `replaceWord` change the
// current text only; `restoreSql` puts the template back, so placeholder words are there again for the next
// run. `rewriteSql` changes both (the library retargeting). Every change of the text closes the query.
//
// Parameters: ":NAME" in the text (names compared without letter case; a name may occur several times).
// A date goes in as a QDate and is bound as a date. A parameter that was not set takes its value from the
// master's field of the same name (see `setMaster`); one that has neither makes `open` fail.
//
// Field types: the driver's, but a column the text casts in its outermost select list has the cast's type
// (dataset/ResultColumns.h), so a computed column's type never depends on the rows.
//
// Reading: `open` executes and stands on the first row. Rows are read from the driver as the cursor needs
// them, with a forward-only driver cursor. By default the rows read so far are kept in a compact form, so
// `seek` can go back and `recordCount` is exact (it reads the rest). With `setForwardOnly(true)` nothing is
// kept: each row is read straight from the driver, `recordCount` is -1 until the end was reached, and going
// back (`first`, `seek` to an earlier row) executes the statement again (but see a detail in a reading run,
// at `setMaster`).
//
// Failures (the driver refused the statement, a parameter has no value, a value may not go into SQL text)
// throw brx::DataError with a Polish message; the query is then closed.
class Query : public DataSet
{
public:
    explicit Query(const QString &name = QString(), const QSqlDatabase &db = QSqlDatabase());
    ~Query() override;

    void setDatabase(const QSqlDatabase &db);
    QSqlDatabase database() const;

    // --- SQL text
    void setSqlTemplate(const QString &sql);
    QString sqlTemplate() const;
    void setSql(const QString &sql);
    QString sql() const;
    void restoreSql();
    // Replaces every occurrence of `word` in the current text by `value`.
    void replaceWord(const QString &word, const QString &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Applies `rewrite` to the template and to the current text.
    void rewriteSql(const std::function<QString(const QString &)> &rewrite);

    // --- Parameters
    // The distinct parameter names of the current text, in order of first occurrence.
    QStringList paramNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    bool hasParam(const QString &name) const;
    void clearParams();

    // --- Master and detail
    // The query becomes a detail of `master` (nullptr removes the link): parameters not set explicitly take
    // the master's current-row value of the same-named field (NULL when the master has no current row), and
    // an open detail executes again whenever the master moves to a row with other values.
    //
    // Within a reading run (DataSet::ReadingRun: one report), a detail executes once for each set of values:
    // the rows it read for the values it leaves are kept (packed, all of them: what the driver had not handed
    // over yet is read first), and a master that comes back to those values gets them from memory. Filters and
    // calculated fields apply to kept rows as to read ones; edited rows are not kept. The kept rows are bounded
    // (`setRowCacheLimit`, 32 MB unless set; the sets used longest ago go first) and go when the run ends, the
    // query closes (a change of text or connection, unprepare) or applies its updates. A forward-only detail in
    // a run keeps the rows it reads as well, within the same bound, so going back replays them.
    void setMaster(DataSet *master);
    void setRowCacheLimit(std::size_t bytes);
    // Bytes the rows kept for the run take now.
    std::size_t rowCacheBytes() const;
    // The times the statement was executed since the query was made (every open, every re-read for a master's
    // row, every forward-only restart that ran it): what its reading costs the database.
    int executionCount() const;

    // --- Filter and calculated fields
    using RowPredicate = std::function<bool(const DataSet &row)>;
    using RowFunction = std::function<QVariant(const DataSet &row)>;
    // Rows for which the predicate is false are skipped by first/next/seek and not counted. The predicate
    // reads the candidate row through the data set (value by name, calculated fields included).
    // Setting or clearing it on an open query goes back to the first row.
    void setFilter(const RowPredicate &predicate);
    void clearFilter();
    bool isFiltered() const;
    // A field computed from the row (the driver's fields and the calculated fields added before it).
    // Calculated fields follow the driver's fields. Add them while the query is closed.
    void addCalculatedField(const FieldDef &field, const RowFunction &compute);
    void clearCalculatedFields();

    void setForwardOnly(bool forwardOnly);
    bool isForwardOnly() const;

    // Keeps the statement prepared after it ran, so the next open or execute of the same text only binds its
    // values and runs it. The prepared statement lives in the transaction it was prepared in: whoever ends
    // that transaction calls unprepare() first (the data module does for its kept statements).
    void setKeepPrepared(bool keep);
    // Closes the query and lets go of the kept statement.
    void unprepare();

    // Called before every execution (connecting a closed host connection, for instance).
    void setBeforeOpen(const std::function<void()> &hook);

    // --- Open and close
    void open();
    void close();
    // Closes and opens again with the current parameters.
    void reopen();
    // Runs a statement that returns no rows; returns the number of rows it affected (-1 when unknown).
    int execute();

    // --- DataSet
    bool isActive() const override;
    int fieldCount() const override;
    FieldDef field(int index) const override;
    bool first() override;
    bool next() override;
    bool seek(int row) override;
    bool eof() const override;
    int row() const override;
    int recordCount() const override;
    QVariant value(int index) const override;
    using DataSet::value;
    // True when the query is open on no row at all.
    bool isEmpty();

    // --- Cached updates (the local database)
    // The table that edits are written to, the key column that identifies a row, and the generator that gives
    // new rows their key (`GEN_ID(generator, 1)`); `columns` are the columns written (all fields of the query
    // but the calculated ones when empty). Names are letters, digits and "_" only.
    struct UpdateTarget
    {
        QString table;
        QString keyField;
        QString generator;
        QStringList columns;
    };
    void setUpdateTarget(const UpdateTarget &target);
    // Runs on the values of every row before it is stored by insertRecord or modifyRecord (upper-casing a
    // code, for instance).
    void setBeforePost(const std::function<void(QVariantMap &values)> &hook);
    // Appends a row with the given values (field names as keys) and a new key from the generator; the row
    // becomes the current one. Returns the key.
    QVariant insertRecord(const QVariantMap &values);
    // Changes fields of the current row.
    void modifyRecord(const QVariantMap &values);
    // Removes the current row; the cursor stands on the row that followed it.
    void deleteRecord();
    // Writes the pending inserts, changes and deletions to the table, in one transaction when the connection
    // has none open (otherwise inside the caller's, which the caller commits). On a failure nothing pending is
    // forgotten, so the caller can roll back and apply again.
    void applyUpdates();
    // Forgets every pending edit: the rows are as they were read (or last applied).
    void cancelUpdates();
    bool hasPendingUpdates() const;
    int pendingUpdateCount() const;

protected:
    void masterMoved() override;
    void readingRunEnded() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace brx
