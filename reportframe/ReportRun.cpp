/*
 * Helpers every report handler uses on its run context. Each missing part of the context raises a
 * DataError naming it. These helpers build the parameter dialog's environment and the runner's
 * options, map the main window's queries to report data sets, and print layouts, optionally after
 * reopening the branch query. Queries get the branch through their parameters. QueryScope closes
 * and restores every main query when a ContextReport's body returns or throws.
 */
#include "reportframe/ReportRun.h"
#include "reportframe/RunPresentation.h"

#include "core/Log.h"
#include "core/RunFolder.h"
#include "data/frFuncStr.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "run/ShellServices.h"

#include <QDir>

namespace brx {

namespace {

// What a run needs of its context, or the error that says which part is missing.
template <typename T>
T &need(T *part, const char *what)
{
    // The message names the missing part with the Polish text passed by each accessor below.
    if (!part)
        throw DataError(QStringLiteral("Raport nie ma dostępu do: %1.").arg(QString::fromUtf8(what)));
    return *part;
}

} // namespace

MainQueries &queriesOf(const ReportContext &context)
{
    return need(context.queries, "zapytań okna głównego");
}

ReportState &stateOf(const ReportContext &context)
{
    return need(context.state, "parametrów wydruku");
}

ShellServices &shellOf(const ReportContext &context)
{
    return need(context.shell, "okna głównego");
}

HostConnection &hostOf(const ReportContext &context)
{
    return need(context.host, "połączenia z AS400");
}

QDate periodParam(const ReportContext &context, const QString &name)
{
    // The answer is trimmed and parsed as an ISO date; an empty or malformed answer throws with
    // the parameter's name.
    const QDate d = QDate::fromString(GetParam(stateOf(context).reportVars, name, QStringLiteral("D")).trimmed(), Qt::ISODate);
    if (!d.isValid())
        throw DataError(QString::fromUtf8("Nieprawidłowa data okresu zestawienia (%1).").arg(name));
    return d;
}

ParamDialog::Environment paramDialogEnvironment(const ReportContext &context)
{
    ParamDialog::Environment env;
    env.state = &stateOf(context);
    env.queries = &queriesOf(context);
    env.settings.oddzial = context.settings.branch;
    env.settings.library = context.settings.library;
    env.settings.repMonthDay = context.settings.repMonthDay;
    env.now = context.now();
    // "today" is taken from the same now() call, so the two never disagree around midnight.
    env.today = env.now.date();
    env.seam = context.dialogs;
    if (ShellServices *shell = context.shell)
        env.statusLine = [shell](const QString &text) { shell->setStatusLine(text); };
    env.dataModule = context.localDb;
    // The stock-correction wizard prints its copy itself and stays open: a failure is told there.
    env.runReport = [context](const QString &layoutFile) {
        try {
            printWithBranchHeading(context, layoutFile);
            return QString();
        } catch (const DataError &e) {
            writeLog(layoutFile + QStringLiteral(": ") + e.logText());
            return e.userMessage();
        }
    };
    return env;
}

QString reportPdfTarget(const ReportContext &context)
{
    // Without the stock-PDF job, the empty path means the report is not written to a file.
    if (!context.jobs.stockPdf)
        return QString();
    const QString named = stockPdfPath(context.settings.library, context.now());
    const QString path = pathInRunFolder(named);
    // An empty path from pathInRunFolder means the folder could not be made.
    if (path.isEmpty())
        throw DataError(QStringLiteral("Nie można utworzyć folderu dla pliku ") + QDir::toNativeSeparators(named));
    return path;
}

ReportRunOptions reportRunOptions(const ReportContext &context, const QString &layoutFile)
{
    ReportRunOptions options;
    options.layoutFile = layoutFile;
    options.pdfPath = reportPdfTarget(context);
    options.branch = QString::number(context.settings.branch);
    options.parent = context.parent;
    options.now = context.now();
    // The preview flag is changed only when a RunPresentation is in force; otherwise the options'
    // own default stays.
    if (const RunPresentation *presentation = RunPresentation::current())
        options.showPreview = presentation->showPreview;
    return options;
}

bool showParamDialog(const ReportContext &context, ParamMode mode, int page, const QString &title)
{
    ParamDialog dialog(paramDialogEnvironment(context));
    dialog.prepare(mode, page, title);
    const RunPresentation *presentation = RunPresentation::current();
    // A presentation with an answer function replaces the modal exec, so unattended runs never
    // block on the dialog.
    const int result = presentation && presentation->answerParamDialog ? dialog.answer(presentation->answerParamDialog)
                                                                       : dialog.exec();
    return result == ParamDialog::mrOk;
}

ReportDataSets mainReportDataSets(const MainQueries &queries)
{
    ReportDataSets sets;
    for (const QString &name : queries.names()) {
        // Only "qry" and "ds" names become data sets, with their 3- or 2-character prefix replaced
        // by "frx"; any other query name is skipped.
        if (name.startsWith(QLatin1String("qry")))
            sets.add(QStringLiteral("frx") + name.mid(3), &queries.query(name));
        else if (name.startsWith(QLatin1String("ds")))
            sets.add(QStringLiteral("frx") + name.mid(2), &queries.query(name));
    }
    return sets;
}

ReportRunResult printLayout(const ReportContext &context, const QString &layoutFile, const ReportDataSets &extra)
{
    ReportDataSets sets = mainReportDataSets(queriesOf(context));
    // The caller's extra data sets are added after the main ones.
    for (const auto &set : extra.all())
        sets.add(set.first, set.second);
    const ReportRunResult result = RunReport(reportRunOptions(context, layoutFile), stateOf(context).reportVars, sets);
    // A failed run becomes a DataError with the runner's error and details, so handlers need not
    // check the result.
    if (!result.ok())
        throw DataError(result.error, result.details);
    return result;
}

ReportRunResult printWithBranchHeading(const ReportContext &context, const QString &layoutFile,
                                       const ReportDataSets &extra)
{
    // qryOddz is reopened with the run's branch each time, so the heading shows the issuing
    // branch.
    openWithBranch(queriesOf(context).query(QStringLiteral("qryOddz")), context.settings.branch);
    return printLayout(context, layoutFile, extra);
}

void setBranchParam(Query &query, int branch)
{
    const QStringList names = query.paramNames();
    // Parameter names are matched case-insensitively, and each is set independently, so a query
    // may take both forms.
    if (names.contains(QLatin1String("pNrOddz"), Qt::CaseInsensitive))
        query.setParam(QStringLiteral("pNrOddz"), branch);
    // The mechanics file compares its branch as the ten-character zero-filled text.
    if (names.contains(QLatin1String("BBBRAN"), Qt::CaseInsensitive))
        query.setParam(QStringLiteral("BBBRAN"), FixedField(QString::number(branch), 10));
}

void openWithBranch(Query &query, int branch)
{
    // The query is closed before its parameter changes, so the new value takes effect on the
    // following open.
    query.close();
    setBranchParam(query, branch);
    query.open();
}

void QueryScope::restore(MainQueries &queries)
{
    for (const QString &name : queries.names()) {
        Query &q = queries.query(name);
        q.close();
        // The filter is cleared and the SQL restored only when they differ from the defaults;
        // every query is closed regardless.
        if (q.isFiltered())
            q.clearFilter();
        if (q.sql() != q.sqlTemplate())
            q.restoreSql();
    }
}

QueryScope::~QueryScope()
{
    // A scope over null queries does nothing.
    if (!m_queries)
        return;
    // Errors derived from std::exception are logged, not rethrown, since this destructor also runs
    // while a handler's exception unwinds.
    try {
        restore(*m_queries);
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("Zamykanie zapytań po raporcie: ") + QString::fromUtf8(e.what()));
    }
}

void ContextReport::run(ReportContext &context)
{
    // The scope is built before the body, so the queries are restored whether the body returns or
    // throws.
    QueryScope scope(context.queries);
    m_body(context);
}

void addReport(ReportRegistry &registry, const QString &name, ContextReport::Body body)
{
    // Each registry call of the factory makes a new handler around its own copy of the body.
    registry.add(name, [body] { return std::make_unique<ContextReport>(body); });
}

} // namespace brx
