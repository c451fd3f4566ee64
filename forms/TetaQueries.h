#pragma once

#include <QDate>
#include <QString>

namespace brx {

// The selects of the TETA files, run on the local database after the working-time procedures filled their
// result tables. Column names and order are what TETA reads; the test variant of the branch files adds
// columns for a human reader (the mechanic's name, the dates, the invoiced total).

// The branch files, one per kind, in the order the run writes them.
enum class TetaBranchFile { OvertimeNight, Overtime50, Overtime100, OvertimeReturns, InvoicedHours, ShiftPatterns };

QString tetaBranchFileSql(TetaBranchFile file, bool testVariant);

// The importer-level files of every branch that P_QKF220 lists under "PL01".
QString tetaAllOvertimeSql();
QString tetaAllInvoicedAndNightSql();
// The month's bonuses; `month`/`year` and the period go into the text as checked constants (an invalid
// period or a month outside 1-12 gives an empty text).
QString tetaAllBonusSql(int month, int year, const QDate &periodStart, const QDate &periodEnd);

// The user's own mail address on the host, the user id (trimmed, upper case) bound as :UZ.
QString tetaUserMailSql();

} // namespace brx
