/*
 * Shared helpers of the report handlers: exposing the main-window queries as report data sets,
 * running a layout with the services' settings, reopening a query for a branch, and wrapping a
 * single function as a handler whose DataError becomes its error text.
 */
#include "reports/ReportSupport.h"

#include "core/Log.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reports/ReportServices.h"

namespace brx {

ReportDataSets mainReportDataSets(const ReportServices &services)
{
    ReportDataSets sets;
    // Names without the "qry" prefix are skipped; the others are renamed with "frx" in place of
    // "qry".
    for (const QString &name : services.queries->names())
        if (name.startsWith(QLatin1String("qry")))
            sets.add(QStringLiteral("frx") + name.mid(3), &services.queries->query(name));
    return sets;
}

ReportRunResult runLayout(ReportServices &services, const ReportContext &context, const QString &layoutFile)
{
    ReportRunOptions options;
    options.layoutFile = layoutFile;
    if (context.unattended)
        options.arguments = context.arguments;
    // An unset library or branch function yields empty text rather than a call through an empty
    // function.
    options.library = services.library ? services.library() : QString();
    options.branch = services.branch ? QString::number(services.branch()) : QString();
    options.parent = services.parent;
    options.now = services.currentTime();
    options.showPreview = services.showPreview;
    return RunReport(options, *services.reportVars, mainReportDataSets(services));
}

void openWithBranch(Query &query, int branch)
{
    query.close();
    query.setParam(QStringLiteral("pNrOddz"), branch);
    query.open();
}

bool FunctionReport::run(ReportContext &context)
{
    try {
        m_error = m_body(context);
    } catch (const DataError &e) {
        writeLog(e.logText());
        m_error = e.userMessage();
    }
    // Success means an empty message, whether the body returned it or no error occurred.
    return m_error.isEmpty();
}

} // namespace brx
