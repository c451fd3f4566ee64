#include "reportframe/ReportRunner.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/WaitIndicator.h"
#include "core/WorkProgress.h"
#include "data/fTools.h"
#include "data/frFuncStr.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "layout/Expression.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"
#include "layout/ui/DesignerWindow.h"
#include "layout/ui/LayoutCheck.h"
#include "layout/ui/PreviewWindow.h"
#include "reportframe/ReportRights.h"
#include "reportframe/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace brx {

QString trimZeroFunction(const QVariant &value)
{
    if (IsEmptyValue(value))
        return QString();
    return TrimZeroStr(value.toString());
}

void registerReportFunctions()
{
    layout::registerFunction(QStringLiteral("TRIMZERO"), 1, 1, [](const std::vector<layout::Value> &args) {
        const layout::Value &v = args[0];
        // The function sees the value as the data gave it: null stays null (empty), text stays text.
        const QVariant asVariant = v.isNull() ? QVariant() : QVariant(v.type == layout::Value::Type::Decimal
                                                                          ? v.decimal.toString() : v.toText());
        return layout::Value::fromText(trimZeroFunction(asVariant));
    });
}

QString stockPdfPath(const QString &library, const QDateTime &now)
{
    return programPath(QLatin1String(folders::Temp) + QLatin1Char('/') + dealerKey(library) + QStringLiteral("_StanMag_")
                       + now.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".pdf"));
}

namespace {

// A report data set opens its query when the layout reads it and the query is closed; it stays open after
// the report. Masters open before their details, which take parameters from them.
void openUsedQueries(const layout::Layout &layout, const ReportDataSets &dataSets)
{
    std::vector<Query *> closed;
    for (const QString &name : layout::referencedDataSets(layout))
        if (auto *q = dynamic_cast<Query *>(dataSets.find(name)); q && !q->isActive())
            closed.push_back(q);
    while (!closed.empty()) {
        auto ready = std::find_if(closed.begin(), closed.end(), [&](Query *q) {
            return std::find(closed.begin(), closed.end(), q->master()) == closed.end();
        });
        if (ready == closed.end())
            ready = closed.begin();
        WorkProgress::stepCurrent([] { return QStringLiteral("Odczyt danych raportu..."); });
        (*ready)->open();
        closed.erase(ready);
    }
}

ReportRunResult runReport(const ReportRunOptions &options, const ReportVars &vars, const ReportDataSets &dataSets);

// The progress display of the run goes before a window that waits for the user (the preview, the designer).
void closeProgress()
{
    if (WorkProgress *progress = WorkProgress::current())
        progress->close();
}

} // namespace

ReportRunResult RunReport(const ReportRunOptions &options, const ReportVars &vars, const ReportDataSets &dataSets)
{
    try {
        return runReport(options, vars, dataSets);
    } catch (const DataError &e) {
        ReportRunResult failed;
        failed.error = e.userMessage();
        failed.details = e.details();
        return failed;
    }
}

namespace {

ReportRunResult runReport(const ReportRunOptions &options, const ReportVars &vars, const ReportDataSets &dataSets)
{
    registerReportFunctions();
    ReportRunResult result;
    std::optional<WaitIndicator> wait;
    wait.emplace();

    QString relative = options.layoutFile;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = programPath(relative);
    layout::Layout layout;
    layout::LayoutError layoutError;
    if (!layout::loadLayoutFile(path, &layout, &layoutError)) {
        result.error = layoutError.message;
        return result;
    }

    // Every pair of the parameter array becomes a plain variable; a later pair of a name wins.
    layout::Variables variables;
    for (const auto &pair : vars.pairs())
        variables.append({pair.first, reportVariableText(pair.second)});

    if (options.setSharedQueryPeriod && !GetParam(vars, QStringLiteral("OdDaty"), QString()).isEmpty()) {
        const QDate from = QDate::fromString(GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D")), QStringLiteral("yyyy-MM-dd"));
        const QDate to = QDate::fromString(GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D")), QStringLiteral("yyyy-MM-dd"));
        if (!from.isValid() || !to.isValid()) {
            result.error = QStringLiteral("Niepoprawny okres raportu: %1 – %2.")
                               .arg(GetParam(vars, QStringLiteral("OdDaty"), QString()),
                                    GetParam(vars, QStringLiteral("DoDaty"), QString()));
            return result;
        }
        options.setSharedQueryPeriod(from, to, options.branch.trimmed().toInt());
    }

    const bool unattended = !options.pdfPath.isEmpty();
    if (QFileInfo::exists(programPath(QStringLiteral("123.xxx")))) {
        if (unattended) {
            // Nobody could close a designer window in a job: the marker is left for the interactive runs.
            writeLog(QStringLiteral("Plik 123.xxx pominięty w pracy bez obsługi: raport ") + relative
                     + QStringLiteral(" zapisany do PDF"));
        } else {
            // The designer gets the report's data: its field list, its check and its preview read the same
            // data sets and variables as the report would, and the preview opens the queries it needs.
            layout::DesignerData data;
            data.dataSets = dataSets.all();
            data.variables = variables;
            data.baseDir = programDir();
            data.prepareData = [&dataSets](const layout::Layout &edited) { openUsedQueries(edited, dataSets); };
            data.showPreview = options.showPreview;
            openUsedQueries(layout, dataSets);
            closeProgress();
            wait.reset();
            // The designer waits for the user: no busy cursor of the handler's steps over it.
            WaitCursorPause pause;
            if (options.openDesigner) {
                options.openDesigner(path, data);
            } else {
                layout::DesignerWindow designer(options.parent);
                designer.setData(data);
                if (designer.openFile(path))
                    designer.exec();
            }
            result.outcome = ReportRunResult::Outcome::Designed;
            return result;
        }
    }

    openUsedQueries(layout, dataSets);
    layout::DataSources sources;
    for (const auto &[name, dataSet] : dataSets.all())
        sources.add(name, dataSet);
    layout::ReportRenderer renderer;
    renderer.setPrintTime(options.now);
    QString error;
    if (!renderer.setLayout(layout, sources, variables, programDir(), &error) || !renderer.prepare(&error)) {
        result.error = QStringLiteral("Raport %1: %2").arg(relative, error);
        return result;
    }

    if (unattended) {
        const QString pdf = options.pdfPath;
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        if (!renderer.exportPdf(pdf, &error)) {
            result.error = error;
            return result;
        }
        result.pdfPath = pdf;
        result.outcome = ReportRunResult::Outcome::Exported;
        return result;
    }

    closeProgress();
    wait.reset();
    // The preview waits for the user under the normal cursor, whatever busy cursor the handler's own steps
    // still hold; theirs comes back when the preview closes.
    WaitCursorPause pause;
    const QString title = layout.name.isEmpty() ? QFileInfo(relative).completeBaseName() : layout.name;
    if (options.showPreview) {
        options.showPreview(renderer, title);
    } else {
        layout::PreviewWindow preview(&renderer, title, options.parent);
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
    }
    result.outcome = ReportRunResult::Outcome::Previewed;
    return result;
}

} // namespace

} // namespace brx
