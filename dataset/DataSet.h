#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace brx {

// The host's and the local database's column types, as the program needs to tell them apart.
enum class FieldType { Text, Integer, Decimal, Float, Date, DateTime, Time, Boolean, Memo, Blob };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;      // characters of a text, digits of a decimal
    int scale = 0;     // decimal places of a decimal
};

// A named set of rows with a current row: what a report, a workbook filler or a copy reads.
// Rows are read by moving the cursor (first/next, or seek for random access); `value` reads the current
// row. A NULL reads as a null QVariant. Decimal values are exact: they read as text of the decimal
// ("1234.50", "-0.05") in a QVariant of type QString, tagged by the field's type Decimal; callers that
// need a number use `decimalValue` (or `fieldNumber` for a value read otherwise).
//
// Master and detail: a data set may have details; every move of its cursor tells each detail, which
// re-reads its rows for the new current row (`masterMoved`). A detail is not owned by its master.
class DataSet
{
public:
    explicit DataSet(const QString &name = QString()) : m_name(name) {}
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    virtual bool isActive() const = 0;
    virtual int fieldCount() const = 0;
    virtual FieldDef field(int index) const = 0;
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    QList<FieldDef> fields() const;

    // Cursor. Each returns false when there is no row to stand on (empty set, past the end).
    virtual bool first() = 0;
    virtual bool next() = 0;
    // Random access to row `row` (0-based).
    virtual bool seek(int row) = 0;
    virtual bool eof() const = 0;
    // 0-based number of the current row, -1 before the first.
    virtual int row() const = 0;
    // Number of rows, or -1 while it is not known yet (streaming).
    virtual int recordCount() const = 0;

    // The current row's value of a field; an unknown field or no current row reads as an invalid QVariant.
    virtual QVariant value(int index) const = 0;
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const { return value(name).isNull(); }
    // The current row's field as a number (`fieldNumber`); a field the data set does not have is refused with
    // a DataError naming it ("Brak pola „PZ” w zbiorze „qryTmp”."), so that a misspelt name never reads as 0.
    double decimalValue(const QString &name) const;
    // The same for a whole number (`fieldInteger`): a branch, an id, a count.
    qint64 integerValue(const QString &name) const;

    // Master/detail links.
    void addDetail(DataSet *detail);
    void removeDetail(DataSet *detail);
    DataSet *master() const { return m_master; }

    // While a guard lives, cursor moves are not told to the details. A grid that reads other rows and then
    // returns to the current one uses it, so that painting a grid does not re-read every detail per row.
    class SilentMoves
    {
    public:
        explicit SilentMoves(DataSet &ds) : m_ds(ds) { ++m_ds.m_silent; }
        ~SilentMoves() { --m_ds.m_silent; }
        SilentMoves(const SilentMoves &) = delete;
        SilentMoves &operator=(const SilentMoves &) = delete;

    private:
        DataSet &m_ds;
    };

    // A reading run: a stretch in which the data behind its data sets does not change (one report, from its
    // preparation until its preview, print and PDF are done). Within it a detail keeps the rows it read for
    // each master row and serves them again when its master comes back to that row (a look-ahead and the
    // return from it, a page painted again) instead of reading them again. The details below a data set in
    // a run, however deep, are in it. The run ends when the object goes; a data set that goes first leaves it.
    class ReadingRun
    {
    public:
        ReadingRun();
        ~ReadingRun();
        ReadingRun(const ReadingRun &) = delete;
        ReadingRun &operator=(const ReadingRun &) = delete;

        // The data set (and its details) read in this run from now on; it leaves the run it was in.
        void add(DataSet &dataSet);

    private:
        friend class DataSet;
        quint64 m_serial;
        std::vector<DataSet *> m_members;
    };

protected:
    // Subclasses call this after every cursor move.
    void notifyMoved();
    // Called on a detail whenever its master moved; the default does nothing.
    virtual void masterMoved() {}
    // The reading run the data set is in, through itself or the nearest master up the chain that is in one:
    // a number no other run has, or 0 outside any run.
    quint64 readingRun() const;
    // The run the data set was in ended: it lets go of what it kept for the run. Called on the data set and
    // on its details that are not in a run of their own; the default does nothing.
    virtual void readingRunEnded() {}

private:
    void leaveRun();
    void endRun();
    // The index of field `name`; a field the data set does not have is refused with a DataError naming it.
    int requiredField(const QString &name) const;

    QString m_name;
    DataSet *m_master = nullptr;
    std::vector<DataSet *> m_details;
    int m_silent = 0;
    ReadingRun *m_run = nullptr;
};

// The number a field's value holds: decimal text and numbers as they are ("1234.50" -> 1234.5, 3 -> 3.0,
// " 12 " -> 12), a NULL as 0. Anything else (a text that is no number, an empty text, a date) is refused with a
// DataError naming the field and the value: "Pole „INV” nie zawiera liczby: „12a”.".
double fieldNumber(const QString &field, const QVariant &value);
// The whole number a field's value holds, read as `fieldNumber`; a value with a fraction, or past what a
// double holds exactly, is refused: "Pole „BRANCH” nie zawiera liczby całkowitej: „1.5”.".
qint64 fieldInteger(const QString &field, const QVariant &value);

// Rows held in memory: the workshop utilisation, report tests, small fixtures.
// A memory detail keeps the rows whose `detailKeys` equal the master's `masterKeys` on its current row.
class MemoryDataSet : public DataSet
{
public:
    explicit MemoryDataSet(const QString &name = QString(), const QList<FieldDef> &fields = {});

    void setFields(const QList<FieldDef> &fields) { m_fields = fields; }
    void appendRow(const QVariantList &values);
    void clear();
    // Restricts this set to the rows matching the master's current row.
    void linkToMaster(DataSet *master, const QStringList &masterKeys, const QStringList &detailKeys);

    bool isActive() const override { return true; }
    int fieldCount() const override { return int(m_fields.size()); }
    FieldDef field(int index) const override { return m_fields.value(index); }
    bool first() override;
    bool next() override;
    bool seek(int row) override;
    bool eof() const override;
    int row() const override { return m_pos; }
    int recordCount() const override { return int(m_visible.size()); }
    QVariant value(int index) const override;

protected:
    void masterMoved() override;

private:
    void applyLink();

    QList<FieldDef> m_fields;
    std::vector<QVariantList> m_rows;
    std::vector<int> m_visible; // indexes into m_rows
    int m_pos = -1;
    QStringList m_masterKeys, m_detailKeys;
};

} // namespace brx
