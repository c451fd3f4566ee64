#pragma once

#include "forms/WorktimeQueries.h"

#include <QDate>
#include <QString>

#include <functional>

namespace brx {

class HostConnection;
struct ReportContext;
class TDM;

// What a working-time copy takes from the settings and the period state, taken once when the run starts.
struct WorktimeRunSettings
{
    QString library;      // settings LIBRARY (letters and digits; checked by the host connection)
    int branch = 0;       // settings ODDZIAL
    QDate periodStart;    // gPipOdDaty, gPipDoDaty: the working-time period
    QDate periodEnd;
    QDate shiftStart;     // gOdDaty, gDoDaty: the shift-pattern period (invalid: the working-time period)
    QDate shiftEnd;
    QDate quarterStart;   // gQuarterStart (invalid: the first day of the quarter of the period end)
    QString tetaClass;    // settings TETA_KLASA_MECH
};

// The values of a copy's SQL, checked and in their SQL form:
// - wide start / end: the earlier start and the later end of the two periods; in the last month of a quarter
//   the TETA branch copy moves the start to the quarter start when that is earlier than the shift-pattern
//   start, the TETA all-branch copy moves it there always (period ending 31 March, shift patterns from
//   1 December: branch copy from 1 December, all-branch copy from 1 January);
// - clockings start: the quarter start in months 3, 6, 9 and 12, else the period start.
// Throws DataError (Polish message) for a missing period date or a negative branch.
WorktimeSqlValues worktimeSqlValues(WorktimeCopyKind kind, const WorktimeRunSettings &settings);

// Runs one copy routine: connects the local database when it is not, copies each table of the routine in
// its order with CopyTable, shows "Pobieranie danych z AS400 - Koniec pobierania " + table after each, commits
// the copies together, and then commits the data module's transaction and starts it again (not the clockings
// copy). A failed PIP_BONUS copy shows "Pobieranie danych z AS400 - Błąd pobierania PIP_BONUS z biblioteki
// plqk0pq01", is logged, and the run goes on with that table as it was; any other failure propagates
// (DataError) and ends the run with every table of the routine as it was before it, the ones copied before the
// failure too.
using WorktimeStatus = std::function<void(const QString &text)>;
void runWorktimeCopy(WorktimeCopyKind kind, const WorktimeRunSettings &settings, TDM &dm, HostConnection &host,
                     const WorktimeStatus &status = {});

// A run's snapshot from its context: the settings as the run started (LIBRARY, ODDZIAL, TETA_KLASA_MECH) and
// the period state (gPipOdDaty, gPipDoDaty, gOdDaty, gDoDaty, gQuarterStart).
WorktimeRunSettings worktimeRunSettings(const ReportContext &context);
// The copy of a run on its context's host connection and local database; progress goes to the data
// module's status hook (the main window's status line).
void runWorktimeCopy(WorktimeCopyKind kind, const ReportContext &context);

// The working-time form's message box: the text with the title "PIP", an information icon and OK.
void MsgInfo(const QString &text);

} // namespace brx
