#pragma once

#include "forms/WorktimeQueries.h"
#include "reportframe/ParamModes.h"

#include <QDate>
#include <QString>

#include <functional>

namespace brx {

struct ReportContext;
class TDM;

// The chain every working-time menu item runs, written once: refresh and check the report right, ask for
// the period, copy the host data, run the local procedure (committed), lay the results out, end status.
//
// Report rights: `rightKey` empty = no right is checked; `rightsOnlyForDealer` non-empty = only that dealer
// number checks it. The rights table PIP_AUTH is refreshed first from `rightsLibrary`.brxreports (a fixed
// query library, "plqk0pq11" or "plqk0pq01"); a failed refresh is logged and the check runs on what
// PIP_AUTH holds.
struct WorktimeFrontEnd
{
    QString rightKey;
    QString rightsLibrary;
    QString rightsOnlyForDealer;

    QString pipMode; // gPipMode before the dialog ("M", "P"), empty: left as it is

    // Steps of one item of its own: before the dialog (after the right) and after a confirmed dialog. An
    // error thrown there ends the run.
    std::function<void(ReportContext &context)> beforeDialog;
    std::function<void(ReportContext &context)> afterDialog;

    ParamMode mode = ParamMode::PeriodMonth;
    int page = 19;
    QString title;

    WorktimeCopyKind copy = WorktimeCopyKind::PIPBranch;
    // The status while the procedure runs (empty: "... - (DO KILKU MINUT)").
    QString procedureStatus;
    // The procedure on the period gPipOdDaty..gPipDoDaty and the settings' branch; it commits.
    std::function<void(TDM &dm, const QDate &start, const QDate &end, int branch)> procedure;

    // The status before the generator (it may name the branch and the minute of the run).
    std::function<QString(const ReportContext &context)> generatorStatus;
    // The generator of the dealer number (characters 8 and 9 of LIBRARY); an empty function: none, the run
    // copies and computes and ends with no file.
    std::function<std::function<void(ReportContext &)>(const QString &dealerNumber)> generatorFor;
    QString endStatus;
    // Appended to the end status when set (the summary export's result, " - OK").
    std::function<QString()> endStatusTail;
};

// Refreshes PIP_AUTH from `queryLibrary`.brxreports (errors logged, not shown) and checks `key` for the
// run's user, library and branch. False when the right is missing (the user was told).
// Throws DataError when the local database cannot answer the check.
bool refreshAndCheckReportRight(ReportContext &context, const QString &queryLibrary, const QString &key);

// Runs the chain on the context. Returns normally when the run ended, was cancelled or refused; throws
// DataError (or the copy's or procedure's error) when a step failed, the status line keeping its last text.
// The local work is committed before the period dialog and when the run ends well (what a generator wrote,
// such as the month's PIP_SUM rows, included), and rolled back when a step fails.
// A second run started meanwhile is refused by the report registry (one run at a time).
void runWorktimeFrontEnd(ReportContext &context, const WorktimeFrontEnd &chain);

// The status of the card generators, and of the mechanic-hours workbooks: "Trwa wyprowadzanie danych
// raportu do pliku MechHours_1-20261214_0730.xlsx - proszę czekać" (branch as stored, no leading zeros).
QString cardGeneratorStatus();
QString mechHoursGeneratorStatus(const ReportContext &context, const QString &prefix);

} // namespace brx
