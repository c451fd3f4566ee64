/*
 * Builds the SQL text for the PIP_SUM table and runs it through the data module: a delete of one
 * whole month and an insert of one person's row. Both builders check their input before any text
 * is made. Month and year are range-checked. Branch and number must be digits. `hours` may only
 * name data columns of pipSumColumns(). The same column list fixes both the names and the value
 * order of the insert, so the two always line up. The TDM wrappers run the statements with
 * ExecIBSQL on qryIBtmp.
 */
#include "worktime/PipSum.h"

#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"

namespace brx {

namespace {

// True for "HOURS" and for any 8-character name that starts with "HOURS", which in the column list
// means HOURS100 to HOURS200. "HOURS120" is 8 long and gives true; "HOURS_QKF012" is 12 long and
// gives false.
bool isInvoicedHours(const QString &column)
{
    return column == QLatin1String("HOURS") || (column.startsWith(QLatin1String("HOURS")) && column.size() == 8);
}

} // namespace

const QStringList &pipSumColumns()
{
    // Built once, on the first call. Indexes 0 to 3 are the key columns filled from the row's own
    // fields. Every later column is filled from `hours`.
    static const QStringList columns = {
        QStringLiteral("BRANCH"), QStringLiteral("MECHNO"), QStringLiteral("DATA_MM"), QStringLiteral("DATA_YY"),
        QStringLiteral("CZAS_PLAN"), QStringLiteral("SPELL_HOURS"), QStringLiteral("XHOLI"), QStringLiteral("XTECH"),
        QStringLiteral("XPSCK"), QStringLiteral("XBANK"), QStringLiteral("XHOME"), QStringLiteral("XNABS"),
        QStringLiteral("XPABS"), QStringLiteral("XTRNG"), QStringLiteral("XNSCK"), QStringLiteral("XNADG"),
        QStringLiteral("CAT_AA"), QStringLiteral("CAT_AB"), QStringLiteral("CAT_AC"), QStringLiteral("CAT_AD"),
        QStringLiteral("CAT_SS"), QStringLiteral("CAT_SW"), QStringLiteral("CAT_OG"), QStringLiteral("CAT_OS"),
        QStringLiteral("CAT_OF"), QStringLiteral("XADMN"), QStringLiteral("XWAIT"), QStringLiteral("XTEAB"),
        QStringLiteral("XLNCH"), QStringLiteral("XLNCH_PLAN"), QStringLiteral("HOURS"), QStringLiteral("HOURS100"),
        QStringLiteral("HOURS120"), QStringLiteral("HOURS140"), QStringLiteral("HOURS160"), QStringLiteral("HOURS180"),
        QStringLiteral("HOURS200"), QStringLiteral("BONUS_RATE"), QStringLiteral("BONUS_TARGET"),
        QStringLiteral("BONUS_PAID"), QStringLiteral("ORDERS"), QStringLiteral("ORDERS_WIP"), QStringLiteral("X_OTHER")};
    return columns;
}

QString pipSumMonthDeleteSql(int month, int year)
{
    // A bad month or year throws before any text is built. For example, 13/2024 never reaches the
    // DELETE. The values are integers, so they go into the text unquoted.
    if (month < 1 || month > 12 || year < 1900 || year > 9999)
        throw DataError(QStringLiteral("Błędny miesiąc zestawienia: %1/%2").arg(month).arg(year));
    return QStringLiteral("DELETE from PIP_SUM WHERE DATA_MM = %1 AND DATA_YY = %2").arg(month).arg(year);
}

QString pipSumInsertSql(const PipSumRow &row)
{
    const QString mechno = row.mechno.trimmed();
    // A blank number means no row at all. The empty result is what insertPipSumRow reads as
    // "skipped".
    if (mechno.isEmpty())
        return QString();
    const QString branch = row.branch.trimmed();
    // Branch and number go into the VALUES list unquoted, so both must pass IsNumber or the row is
    // refused.
    if (!IsNumber(branch) || !IsNumber(mechno))
        throw DataError(QStringLiteral("Błędny oddział lub numer mechanika w zestawieniu miesięcznym: ") + branch
                        + QStringLiteral(" / ") + mechno);
    // Called only for its range check; the DELETE text it returns is thrown away.
    pipSumMonthDeleteSql(row.month, row.year); // checks month and year
    const QStringList &columns = pipSumColumns();
    // indexOf gives -1 for an unknown name and 0 to 3 for the key columns, and both are below 4.
    // So "DATA_MM" (index 2) and "FOO" (-1) both throw.
    for (auto it = row.hours.constBegin(); it != row.hours.constEnd(); ++it)
        if (columns.indexOf(it.key()) < 4)
            throw DataError(QStringLiteral("Tabela PIP_SUM nie ma kolumny ") + it.key());

    QStringList values{branch, mechno, QString::number(row.month), QString::number(row.year)};
    // Walks the data columns in list order. A column without an entry is written as "0". With an
    // entry, 7.5 becomes " 7.50" under %5.2f, or "  7.50" for an invoiced-hours column.
    for (int i = 4; i < columns.size(); ++i) {
        const QString &column = columns.at(i);
        const auto it = row.hours.constFind(column);
        if (it == row.hours.constEnd())
            values << QStringLiteral("0");
        else // asprintf formats in the C locale: a point, never a comma
            values << QString::asprintf(isInvoicedHours(column) ? "%6.2f" : "%5.2f", it.value());
    }
    // The column names and the values are joined in the same order, so value i belongs to column
    // i.
    return QStringLiteral("INSERT INTO PIP_SUM (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
           + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

void rebuildPipSumMonth(TDM &dm, int month, int year)
{
    // Deletes the month for every branch. A bad month throws inside the builder, before anything
    // is run.
    dm.ExecIBSQL(dm.qryIBtmp(), pipSumMonthDeleteSql(month, year));
}

bool insertPipSumRow(TDM &dm, const PipSumRow &row)
{
    // A refused row throws here, before the database is touched. A row skipped for a blank number
    // returns false and runs nothing.
    const QString sql = pipSumInsertSql(row);
    if (sql.isEmpty())
        return false;
    dm.ExecIBSQL(dm.qryIBtmp(), sql);
    return true;
}

} // namespace brx
