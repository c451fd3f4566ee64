/*
 * Exports the month's working-time summary for the whole group. runWorkingTimeSummaryExport runs
 * the card front end on a copy of the context, with the group library and branch 1 set in. Dealer
 * 11's generator makes the group card first, then writes the summary CSV to the Documents folder
 * and copies it to a group-copy name. The CSV outcome travels through a shared string into the
 * end-status tail. A scope guard restores the status panel's library on every exit.
 */
#include "worktime/SummaryExport.h"

#include "core/OutputFile.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "forms/WorktimeSummaryQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/PipCard11.h"
#include "worktime/TetaCsv.h"
#include "worktime/WorktimeProcedures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

namespace brx {

namespace {

const char *const kGroupLibrary = "PLQK0PD11";

// Processing events lets the status line repaint while the long work goes on.
void status(ReportContext &context, const QString &text)
{
    shellOf(context).setStatusLine(text);
    QCoreApplication::processEvents();
}

} // namespace

// The stamp has minute precision, so two runs within the same minute give the same two names. A
// slash is added only when `folder` lacks one.
SummaryExportFiles summaryExportFiles(const QString &folder, const QDateTime &now)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".csv");
    return {base + QStringLiteral("PIP-ALL_") + stamp, base + QStringLiteral("PIP-XJ-ALL_") + stamp};
}

QString writeWorkingTimeSummary(ReportContext &context)
{
    if (!context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    const ReportState &st = stateOf(context);
    status(context, QStringLiteral("Trwa wyprowadzanie danych raportu do pliku PIP-ALL.csv - proszę czekać"));
    const QString sql = worktimeSummaryExportSql(st.gMonth, st.gYear);
    // An empty SQL text means the builder refused the month and year.
    if (sql.isEmpty())
        throw DataError(QStringLiteral("Nieprawidłowy miesiąc podsumowania: %1/%2.").arg(st.gMonth).arg(st.gYear));
    const SummaryExportFiles files = summaryExportFiles(MyDocumentsFolder(), context.now());
    ShellServices &shell = shellOf(context);
    // When the CSV cannot be written, the copy is not attempted.
    if (!SaveQueryToCSV(*context.localDb, shell, files.summary, sql))
        return QStringLiteral(" - ZAKOŃCZONA BŁĘDEM");
    // Never replaced: a group copy of the same minute stays as it is.
    QString error;
    // The outcome of the copy is judged only by whether the target file exists afterwards. An
    // existing file from the same minute also counts as success.
    copyFileReplacing(files.summary, files.groupCopy, &error, OutputFile::Replace::Never);
    if (!QFileInfo(files.groupCopy).isFile()) {
        shell.ShowInfo(QStringLiteral("Zbiór ") + QDir::toNativeSeparators(files.summary)
                       + QStringLiteral(" nie zostal wyslany na serwer. Zbiór dostępny lokalnie."));
        return QStringLiteral(" - ZAKOŃCZONA BŁĘDEM");
    }
    // This text becomes the tail of the end status through endStatusTail.
    return QStringLiteral(" - OK");
}

void runWorkingTimeSummaryExport(ReportContext &context)
{
    // The group's library and branch for this run; the stored settings are not rewritten. The status bar's
    // library panel names the library the run works on until it ends.
    ReportContext run = context;
    // `run` is a copy, so these overrides never reach context.settings.
    run.settings.library = QLatin1String(kGroupLibrary);
    run.settings.branch = 1;
    ShellServices &shell = shellOf(context);
    shell.setStatusPanel(0, run.settings.library);
    // Restores the stored library, trimmed, when the function leaves, including by an exception.
    const auto restorePanel = qScopeGuard([&shell, stored = context.settings.library.trimmed()] { shell.setStatusPanel(0, stored); });

    // Shared between the generator and endStatusTail, which are both copied into `f`. It stays
    // empty if no generator ran.
    auto result = std::make_shared<QString>();
    WorktimeFrontEnd f;
    f.pipMode = QStringLiteral("M");
    f.mode = ParamMode::PeriodMonth;
    f.page = 19;
    f.title = QStringLiteral("Miesięczne karty ewidencji czasu pracy mechaników - podsumowanie");
    f.copy = WorktimeCopyKind::PIPAll;
    f.procedure = [](TDM &dm, const QDate &start, const QDate &end, int branch) {
        runPipMain(dm, start, end, branch, QStringLiteral("PIP_ALL_SORMA"));
    };
    f.generatorStatus = [](const ReportContext &) { return cardGeneratorStatus(); };
    f.generatorFor = [result](const QString &dealer) -> std::function<void(ReportContext &)> {
        // Only dealer 11 gets a generator. For any other dealer, no card and no CSV is made.
        if (dealer != QLatin1String("11"))
            return {};
        return [result](ReportContext &c) {
            // The card comes first, so a throw there prevents the CSV from being written.
            MakePIPCard11(c);
            *result = writeWorkingTimeSummary(c);
        };
    };
    f.endStatus = QStringLiteral("Koniec procedury ewidencji czasu pracy");
    f.endStatusTail = [result] { return *result; };
    // The front end runs with `run`, so it sees the group library and branch 1.
    runWorktimeFrontEnd(run, f);
}

} // namespace brx
