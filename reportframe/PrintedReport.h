#pragma once

#include "reportframe/ParamModes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brx {

class Query;
class ReportVars;
class ReportRegistry;
struct ReportContext;

// A printed report as one row: the print-parameter dialog's mode, page and title, the layout, and the main
// window's queries the handler opens, in opening order (masters first). Run: the dialog (Cancel ends the run
// quietly), every query closed, given the branch of the run (and the report period where `open` says so)
// and opened, the branch record qryOddz opened for the heading, then the layout previewed, printed or written
// to the run's PDF target; afterwards every query is set back (QueryScope).
struct PrintedReport
{
    enum class Open {
        Branch,          // the branch parameter only
        BranchAndPeriod, // also OdDaty and DoDaty from the report parameters the dialog wrote
        ByDialog,        // the dialog's mode prepared and opened them; the handler opens nothing
    };

    QString handler;                // the menu handler's name ("ZestawienieFaktur1Click")
    std::optional<ParamMode> mode;  // no mode: no dialog
    int page = 0;
    QString title;                  // the dialog's caption
    QString layout;                 // "Reports/ZestawienieFaktur.fr3"
    QStringList queries;
    Open open = Open::Branch;
    // Without a dialog: the report date (OdDaty and DoDaty) is the run's "today".
    bool reportDateToday = false;
    // A step of the family on each query before it opens (calculated fields); may be empty.
    std::function<void(Query &)> beforeOpen = {};
    // The report is about what the user named (an order, a part): when the first query has no row, the user
    // is told "Brak danych " and nothing is printed, in place of a heading over nothing.
    bool noDataWhenEmpty = false;
};

// Runs one row on the context (see PrintedReport). Throws DataError when it failed.
void runPrintedReport(ReportContext &context, const PrintedReport &report);

// Registers every row under its handler's name.
void addPrintedReports(ReportRegistry &registry, const QList<PrintedReport> &reports);

// The report date of the reports without a dialog: a new parameter array with ("OdDaty", today) in slot 1
// and ("DoDaty", today) in slot 2.
void setReportDate(ReportVars &vars, const QDate &today);

} // namespace brx
