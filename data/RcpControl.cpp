/*
 * Holds the editing of PIP_CONTROL_PARAM rows behind a grid. RcpControlTable reads and writes the
 * values through a cached-update Query of the data module and turns typed text into field values;
 * RcpControlModel exposes that table to a Qt view. Every row access goes through seek(), which
 * positions the shared query, so reading or writing any row moves the query's current record.
 * Edits stay in the query until save() validates every row, applies the updates and commits. A
 * failed save rolls back and restarts the transaction, so the table can be edited and saved again.
 * The model signals resets, inserts and removals around the table's calls so the view stays in
 * step.
 */
#include "data/RcpControl.h"

#include "core/Log.h"
#include "data/LocalDbError.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"

#include <QDate>
#include <QRegularExpression>

namespace brx {

namespace {

// "7.5" -> "7.50", "12" -> "12.00": the grid's "#0.00".
QString twoDecimals(const QString &decimal)
{
    // Splits at the first point; with no point, the whole text is the integer part and the
    // fraction starts empty.
    const int point = decimal.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? decimal : decimal.left(point);
    QString fraction = point < 0 ? QString() : decimal.mid(point + 1);
    // An empty or bare-minus integer part gets a 0, so ".5" gives "0.50" and "-.5" gives "-0.50".
    if (whole.isEmpty() || whole == QLatin1String("-"))
        whole += QLatin1Char('0');
    // Pads with zeros and keeps two digits: "5" becomes "50", "" becomes "00", and "567" becomes
    // "56" (cut, not rounded).
    fraction = QString(fraction + QStringLiteral("00")).left(2);
    return whole + QLatin1Char('.') + fraction;
}

} // namespace

QString RcpControlTable::columnField(int column)
{
    // Indexed by Column, so the order must match the enum; any index outside 0..ColumnCount-1
    // gives an empty name.
    static const char *const fields[] = {"BRANCH", "SDATE", "FDATE", "STIME", "FTIME"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(fields[column]) : QString();
}

QString RcpControlTable::columnCaption(int column)
{
    static const char *const captions[] = {"Oddział", "Data obowiązywania Od (początkowa)",
                                           "Data obowiązywania Do (końcowa)", "Godzina rozpoczęcia pracy",
                                           "Godzina końca pracy"};
    // The captions are UTF-8 literals, hence fromUtf8 for the Polish letters; an out-of-range
    // column gives an empty caption.
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(captions[column]) : QString();
}

RcpControlTable::RcpControlTable(TDM &dm, Query &query) : m_dm(dm), m_query(query) {}

void RcpControlTable::open()
{
    // The connection and transaction are ensured first, so the query is never opened outside the
    // data module's transaction.
    m_dm.ensureConnected();
    if (!m_dm.inTransaction())
        m_dm.startTransaction();
    // The query is bound to the reports database only when it has none yet; a database already set
    // is left alone.
    if (!m_query.database().isValid())
        m_query.setDatabase(m_dm.IBDBReports());
    // Closing before opening makes a second open() read the rows again instead of keeping the old
    // result.
    m_query.close();
    m_query.open();
}

bool RcpControlTable::isOpen() const
{
    return m_query.isActive();
}

void RcpControlTable::close()
{
    // Pending cached edits are cancelled before closing, so nothing unsaved survives into the next
    // open.
    if (m_query.isActive())
        m_query.cancelUpdates();
    m_query.close();
}

int RcpControlTable::rowCount() const
{
    return m_query.isActive() ? m_query.recordCount() : 0;
}

bool RcpControlTable::seek(int row) const
{
    // Negative rows are refused here; the query's own seek decides the upper bound.
    return m_query.isActive() && row >= 0 && m_query.seek(row);
}

QVariant RcpControlTable::id(int row) const
{
    return seek(row) ? m_query.value(QStringLiteral("ID")) : QVariant();
}

QString RcpControlTable::displayText(int row, int column) const
{
    // An unknown row or a NULL value shows as empty text.
    if (!seek(row))
        return QString();
    const QVariant v = m_query.value(columnField(column));
    if (v.isNull())
        return QString();
    switch (column) {
    case SDATE:
    case FDATE:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case STIME:
    case FTIME:
        // Times are read as text and padded by twoDecimals, so 7.5 shows as "7.50".
        return twoDecimals(v.toString());
    default:
        return v.toString();
    }
}

bool RcpControlTable::setText(int row, int column, const QString &text, QString *error)
{
    const QString t = text.trimmed();
    // The column caption in Polish quotes, used in every refusal message below.
    const QString what = QStringLiteral("„") + columnCaption(column) + QStringLiteral("”");
    auto refuse = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    QVariant value;
    // Empty text skips every check and leaves value as a null QVariant, so the field becomes NULL.
    if (!t.isEmpty()) {
        switch (column) {
        case BRANCH: {
            // At most nine digits, so toInt cannot overflow: 999999999 is below the int maximum.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
            if (!digits.match(t).hasMatch())
                return refuse(QStringLiteral("Kolumna %1 przyjmuje numer oddziału (same cyfry), a wpisano: %2")
                                  .arg(what, t));
            value = t.toInt();
            break;
        }
        case SDATE:
        case FDATE: {
            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                return refuse(QStringLiteral("Kolumna %1 przyjmuje datę w postaci rrrr-mm-dd, a wpisano: %2")
                                  .arg(what, t));
            value = d;
            break;
        }
        case STIME:
        case FTIME: {
            // NUMERIC(6, 2): at most four digits before the separator and two after it.
            static const QRegularExpression number(QStringLiteral("^[0-9]{1,4}([.,][0-9]{1,2})?$"));
            // Accepts "7", "7,5" or "1234.50"; "12345" and "7.505" are refused.
            if (!number.match(t).hasMatch())
                return refuse(QStringLiteral("Kolumna %1 przyjmuje liczbę z najwyżej dwoma miejscami po przecinku, "
                                             "a wpisano: %2")
                                  .arg(what, t));
            // The comma becomes a point and the value is kept as text, so "7,5" is written as
            // "7.5".
            value = QString(t).replace(QLatin1Char(','), QLatin1Char('.'));
            break;
        }
        default:
            return refuse(QStringLiteral("Nieznana kolumna."));
        }
    }
    // The text is checked before the row, so a bad text on a missing row reports the text problem.
    if (!seek(row))
        return refuse(QStringLiteral("Brak wiersza do zmiany."));
    // Writes only this one field into the query's cached updates; nothing reaches the database
    // until save().
    m_query.modifyRecord({{columnField(column), value}});
    return true;
}

int RcpControlTable::insertRow()
{
    m_query.insertRecord({});
    // After the insert, the query's current row is the new record's row.
    return m_query.row();
}

void RcpControlTable::deleteRow(int row)
{
    if (seek(row))
        m_query.deleteRecord();
}

bool RcpControlTable::hasPendingChanges() const
{
    return m_query.isActive() && m_query.hasPendingUpdates();
}

bool RcpControlTable::validate(QString *error) const
{
    // Rows are visited in order and the first one missing a value ends the check; each seek moves
    // the query's current record.
    for (int row = 0; row < rowCount(); ++row) {
        seek(row);
        const QString where = QStringLiteral("Parametry kontroli RCP, wiersz %1: ").arg(row + 1);
        QString problem;
        // When a row lacks both values, the missing branch is the one reported.
        if (m_query.value(QStringLiteral("BRANCH")).isNull())
            problem = QStringLiteral("brak oddziału.");
        else if (m_query.value(QStringLiteral("SDATE")).isNull())
            problem = QStringLiteral("brak daty obowiązywania od.");
        if (!problem.isEmpty()) {
            if (error)
                *error = where + problem;
            return false;
        }
    }
    return true;
}

bool RcpControlTable::save(QString *error)
{
    // A closed query has nothing pending, so saving succeeds without touching the database.
    if (!m_query.isActive())
        return true;
    if (!validate(error))
        return false;
    try {
        // Applies the updates, then commits; the query is closed only after the commit, so a
        // failure leaves its cached rows in place.
        m_dm.applyUpdates(m_query);
        m_dm.commitAndRestart();
        m_query.close();
        return true;
    } catch (const LocalDbError &e) {
        if (error)
            *error = QStringLiteral("Nie zapisano parametrów kontroli RCP: ") + e.userMessage();
        writeLog(QStringLiteral("Zapis PIP_CONTROL_PARAM nieudany: ") + e.fullText());
    } catch (const DataError &e) {
        if (error)
            *error = QStringLiteral("Nie zapisano parametrów kontroli RCP: ") + e.userMessage();
        writeLog(QStringLiteral("Zapis PIP_CONTROL_PARAM nieudany: ") + e.logText());
    }
    // Reached only after a caught failure. The transaction is rolled back and started again so
    // later edits and saves have an active transaction; a failure here is only logged, and the
    // result stays false.
    try {
        m_dm.rollback();
        m_dm.startTransaction();
    } catch (const LocalDbError &e) {
        writeLog(QStringLiteral("Wycofanie transakcji po nieudanym zapisie PIP_CONTROL_PARAM: ") + e.fullText());
    }
    return false;
}

void RcpControlTable::discard()
{
    // close() cancels the cached updates first, and that is what forgets the edits.
    close();
}

// ---- Model ---------------------------------------------------------------------------------------------

RcpControlModel::RcpControlModel(RcpControlTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

void RcpControlModel::reload()
{
    // An empty reset pair makes views ask again for every row and the row count after the table is
    // opened, saved or closed.
    beginResetModel();
    endResetModel();
}

int RcpControlModel::insertRecord()
{
    // The new row is announced at the current end, because the table appends.
    const int at = m_table.rowCount();
    beginInsertRows(QModelIndex(), at, at);
    const int row = m_table.insertRow();
    endInsertRows();
    return row;
}

void RcpControlModel::deleteRecord(int row)
{
    // Out-of-range rows are ignored before beginRemoveRows, which must be given a valid range.
    if (row < 0 || row >= m_table.rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_table.deleteRow(row);
    endRemoveRows();
}

int RcpControlModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int RcpControlModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RcpControlTable::ColumnCount;
}

QVariant RcpControlModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The edit role returns the same formatted text, so an editor starts from what the grid shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_table.displayText(index.row(), index.column());
    // Numbers (branch and times) align right, dates align left.
    if (role == Qt::TextAlignmentRole)
        return index.column() == RcpControlTable::STIME || index.column() == RcpControlTable::FTIME
                       || index.column() == RcpControlTable::BRANCH
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

bool RcpControlModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QString error;
    // A refused text goes to the error hook when one is set, and the cell keeps its old value.
    if (!m_table.setText(index.row(), index.column(), value.toString(), &error)) {
        if (m_error)
            m_error(error);
        return false;
    }
    // Only the edited cell is reported as changed.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant RcpControlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return RcpControlTable::columnCaption(section);
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags RcpControlModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every valid cell is editable; setText does the checks.
    if (index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace brx
