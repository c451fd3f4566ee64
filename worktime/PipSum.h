#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace brx {

class TDM;

// The monthly summary table PIP_SUM as its writers (the card, Workshop Performance and WM generators) use
// it: the month is rebuilt (all branches deleted) before any person is written, then one row per person.
// The statements run on the data module's qryIBtmp in the open transaction and are not committed here.

// The 43 columns in the order every writer names them.
const QStringList &pipSumColumns();

// "DELETE from PIP_SUM WHERE DATA_MM = 3 AND DATA_YY = 2024". Throws DataError for a month outside 1-12
// or a year outside 1900-9999.
QString pipSumMonthDeleteSql(int month, int year);

// One person's month. `branch` and `mechno` are the texts of the person's last card row (digits, else the
// row is refused); `hours` holds the values by column name (BRANCH, MECHNO, DATA_MM, DATA_YY aside). A
// column without a value is written "0"; a value is written with two decimals, left-padded with blanks to a
// width of 5 ("%5f": " 7.50", "-12.50"), the invoiced-hour columns HOURS..HOURS200 to 6 ("  7.50"), always
// with a point whatever the locale.
struct PipSumRow
{
    QString branch;
    QString mechno;
    int month = 0;
    int year = 0;
    QMap<QString, double> hours;
};

// The insert of one row; an empty text when `mechno` is empty (a person without card rows gets no row).
// Throws DataError when branch or number is not digits, or `hours` names a column PIP_SUM does not have.
QString pipSumInsertSql(const PipSumRow &row);

// The rebuild and the insert, run through ExecIBSQL on qryIBtmp. insertPipSumRow returns false when the
// row was skipped (no number).
void rebuildPipSumMonth(TDM &dm, int month, int year);
bool insertPipSumRow(TDM &dm, const PipSumRow &row);

} // namespace brx
