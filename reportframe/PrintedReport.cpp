/*
 * Runs the table-driven printed reports: report parameters come from the dialog or today's date,
 * the row's queries are prepared and opened with a progress text each, a named item with no data
 * ends with a message, and the branch record is opened for the heading before the layout prints.
 */
#include "reportframe/PrintedReport.h"

#include "core/WaitIndicator.h"
#include "core/WorkProgress.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "run/ShellServices.h"

#include <optional>

namespace brx {

void setReportDate(ReportVars &vars, const QDate &today)
{
    vars.reset();
    // From and to are both today: the reports without a dialog cover a single day.
    vars.setPair(1, QStringLiteral("OdDaty"), today);
    vars.setPair(2, QStringLiteral("DoDaty"), today);
}

void runPrintedReport(ReportContext &context, const PrintedReport &report)
{
    ReportState &state = stateOf(context);
    MainQueries &queries = queriesOf(context);
    if (report.mode) {
        // A false return from the dialog (Cancel) ends the run before any query is touched.
        if (!showParamDialog(context, *report.mode, report.page, report.title))
            return;
    } else if (report.reportDateToday) {
        setReportDate(state.reportVars, context.today());
    }
    // Held in an optional so it can be ended early, before the no-data message and before
    // printing, not only when the function returns.
    std::optional<WaitIndicator> wait;
    wait.emplace();
    if (report.open != PrintedReport::Open::ByDialog) {
        const QDate from = QDate::fromString(GetParam(state.reportVars, QStringLiteral("OdDaty"), QStringLiteral("D")), Qt::ISODate);
        const QDate to = QDate::fromString(GetParam(state.reportVars, QStringLiteral("DoDaty"), QStringLiteral("D")), Qt::ISODate);
        QList<Query *> opening;
        for (const QString &name : report.queries) {
            Query &q = queries.query(name);
            q.close();
            // The row's step runs on the closed query before the branch and period are set.
            if (report.beforeOpen)
                report.beforeOpen(q);
            setBranchParam(q, context.settings.branch);
            if (report.open == PrintedReport::Open::BranchAndPeriod) {
                q.setParam(QStringLiteral("OdDaty"), from);
                q.setParam(QStringLiteral("DoDaty"), to);
            }
            opening << &q;
        }
        int opened = 0;
        // Opening is a second pass so the progress text can count against the full total: the
        // second of three queries shows "zapytanie 2 z 3".
        for (Query *q : opening) {
            WorkProgress::stepCurrent([&] {
                return QStringLiteral("Odczyt danych raportu: zapytanie %1 z %2").arg(opened + 1).arg(opening.size());
            });
            q->open();
            ++opened;
        }
    }
    // Only the first query is checked, the master in opening order.
    if (report.noDataWhenEmpty && !report.queries.isEmpty() && queries.query(report.queries.first()).isEmpty()) {
        wait.reset(); // the run is over: the message comes under the normal cursor
        shellOf(context).ShowInfo(QStringLiteral("Brak danych "));
        return;
    }
    // Every printout has the company and branch heading: the run's branch record.
    const QString branchRecord = QStringLiteral("qryOddz");
    // A row that lists qryOddz itself already opened it with the branch above, so it is not opened
    // again.
    if (!report.queries.contains(branchRecord))
        openWithBranch(queries.query(branchRecord), context.settings.branch);
    wait.reset(); // the queries are open: the printout shows its own cursor while it works
    printLayout(context, report.layout);
}

void addPrintedReports(ReportRegistry &registry, const QList<PrintedReport> &reports)
{
    for (const PrintedReport &report : reports)
        addReport(registry, report.handler, [report](ReportContext &context) { runPrintedReport(context, report); });
}

} // namespace brx
