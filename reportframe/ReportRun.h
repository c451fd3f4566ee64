#pragma once

#include "reportframe/ParamDialog.h"
#include "reportframe/ParamModes.h"
#include "reportframe/ReportRunner.h"
#include "run/ReportRegistry.h"

#include <QString>

#include <functional>

namespace brx {

class MainQueries;
class Query;

// What a report handler does with its run context: the print-parameter dialog, the report runner, the main
// window's queries. Every handler of reports/ and worktime/ is built from these.

// The print-parameter dialog's environment for the run: the shared report state and queries, the settings of
// the run (branch, library, repMonthDay), the run's "today" and "now", its dialog seam, the shell's status
// line, the local database, and the printing of a layout with the branch heading (the PR copy).
// Throws DataError when the context has no report state or queries.
ParamDialog::Environment paramDialogEnvironment(const ReportContext &context);

// The report runner's options for a layout in this run: branch, owner window, preview, and the PDF target
// of the stock job (reportPdfTarget).
ReportRunOptions reportRunOptions(const ReportContext &context, const QString &layoutFile);

// Where the printed reports of this run go instead of the preview: in a run whose first argument names the
// stock job in any letter case, "tmp/brx-<dealer key>_StanMag_<now>-pid...-XXXXXX/<dealer key>_StanMag_<now>.pdf"
// for the run's library: the mailed file keeps its name, in a run folder of this process alone (two jobs of
// one second never write or mail each other's file), removed when the program ends, the PDF mailed by then
// (core/RunFolder.h); else empty. Throws DataError when the folder cannot be made.
QString reportPdfTarget(const ReportContext &context);

// Shows the print-parameter dialog for `mode` (or hands the prepared dialog to the RunPresentation in force);
// true on OK. Throws DataError when the presets cannot open their queries.
bool showParamDialog(const ReportContext &context, ParamMode mode, int page, const QString &title);

// The main window's queries, report state, shell and host connection of the run; each throws DataError
// when the context has none.
MainQueries &queriesOf(const ReportContext &context);
ReportState &stateOf(const ReportContext &context);
ShellServices &shellOf(const ReportContext &context);
HostConnection &hostOf(const ReportContext &context);

// Every query of the main window as its report data set: "qryOddz" is "frxOddz", "dsGB110_WEW_CZ" is "frxGB110_WEW_CZ".
ReportDataSets mainReportDataSets(const MainQueries &queries);

// A date of the dialog's answers ("OdDaty", "DoDaty") as GetParam gives it with the kind "D". Throws DataError
// ("Nieprawidłowa data okresu zestawienia (OdDaty).") when the dialog left none.
QDate periodParam(const ReportContext &context, const QString &name);

// Runs a layout with the report variables, every main-window data set and the `extra` data sets (of the local
// database, for instance). Throws DataError with the runner's message and details when the report failed;
// returns the result (the PDF written, if any).
ReportRunResult printLayout(const ReportContext &context, const QString &layoutFile,
                            const ReportDataSets &extra = ReportDataSets());
// The same with the issuing branch's record (qryOddz, opened with the run's branch) for the heading.
ReportRunResult printWithBranchHeading(const ReportContext &context, const QString &layoutFile,
                                       const ReportDataSets &extra = ReportDataSets());

// Closes `query`, gives it the branch and opens it. Every query that takes the user's branch names it
// ":pNrOddz"; a query without it is opened as it is.
void openWithBranch(Query &query, int branch);
// Sets ":pNrOddz" when the query's text has it (the mechanics file's ":BBBRAN" as the ten-character
// zero-filled text), without opening the query.
void setBranchParam(Query &query, int branch);

// The named queries a handler touches, set back on every way out (also an exception): every query of the
// main window is closed, its filter cleared and its SQL text put back to its template (the words a mode
// replaced come back). Nothing is kept open from one report to the next.
class QueryScope
{
public:
    explicit QueryScope(MainQueries *queries) : m_queries(queries) {}
    ~QueryScope();
    QueryScope(const QueryScope &) = delete;
    QueryScope &operator=(const QueryScope &) = delete;

    // Sets every query of `queries` back as the scope's end does.
    static void restore(MainQueries &queries);

private:
    MainQueries *m_queries;
};

// A report handler made of one function on the run context, run inside a QueryScope. The function returns
// normally when the report was produced, cancelled or empty; it throws DataError (or another exception)
// when it failed, and the registry logs and shows that once.
class ContextReport : public ReportHandler
{
public:
    using Body = std::function<void(ReportContext &)>;
    explicit ContextReport(Body body) : m_body(std::move(body)) {}
    void run(ReportContext &context) override;

private:
    Body m_body;
};

// Registers `body` under the menu handler's name.
void addReport(ReportRegistry &registry, const QString &name, ContextReport::Body body);

} // namespace brx
