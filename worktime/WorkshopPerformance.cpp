/*
 * Builds a month's Workshop Performance data and, outside TETA_ALL mode, its Excel statement.
 * rebuildWorkshopPerformanceMonth rebuilds PIP_SUM from the cards, leaving out the TETA excluded
 * class, commits, and then runs the bonus calculation. MakeWPWorkbook calls it directly after a
 * template check in TETA_ALL mode. In the other modes it hands it to an ExcelStatement as the
 * query step. The month comes from the shared ReportState (gMonth, gYear, gDate).
 */
#include "worktime/WorkshopPerformance.h"

#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeCalcQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/MechanicsSheet.h"
#include "worktime/PipCardSheets.h"
#include "worktime/PipSumRebuild.h"
#include "worktime/TetaSettings.h"
#include "worktime/WorktimeProcedures.h"
#include "worktime/WorktimeWorkbookNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brx {

namespace {

const QString kTemplate = QStringLiteral("PIP-WP.xlsx");

// Exact, case-sensitive match, so any other spelling takes the statement path.
bool isTetaAll(const QString &mode)
{
    return mode == QLatin1String("TETA_ALL");
}

} // namespace

int rebuildWorkshopPerformanceMonth(ReportContext &context, const QString &mode, const QString &outputPath)
{
    TDM &dm = *context.localDb;
    ShellServices &shell = shellOf(context);
    PipSumRebuild how;
    how.excludedClass = TetaSettings::of(context.settings.record).excludedClass;
    // rebuildPipSumFromCards calls this once per mechanic; TETA_ALL has no output file, so its
    // text names only the mechanic.
    how.status = [&](const QString &mechno, const QString &name) {
        if (isTetaAll(mode))
            shell.setStatusLine(QStringLiteral("Trwa wyprowadzanie danych mechanika ") + mechno + QLatin1Char(' ') + name
                                + QStringLiteral(" do pliku - proszę czekać "));
        else
            shell.setStatusLine(mechanicStatusText(outputPath, mechno, name));
    };
    dm.ensureConnected();
    // Joins a transaction the caller already opened rather than starting a second one.
    if (!dm.inTransaction())
        dm.startTransaction();
    const int month = context.state->gMonth;
    const int year = context.state->gYear;
    const int written = rebuildPipSumFromCards(dm, month, year, how);
    // The rebuilt rows are committed before the bonus calculation runs over them.
    dm.commitAndRestart();
    runPipBonusCalc(dm, month, year);
    QCoreApplication::processEvents();
    return written;
}

void MakeWPWorkbook(ReportContext &context, const QString &mode)
{
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    ReportState &state = *context.state;
    // Falls back to the first of gMonth/gYear when gDate is invalid; this date feeds the file
    // prefix and the sheet's month caption, while the rebuild and the query read gMonth and gYear.
    const QDate month = state.gDate.isValid() ? state.gDate : QDate(state.gYear, state.gMonth, 1);

    if (isTetaAll(mode)) {
        const QString templatePath = programPath(QStringLiteral("Skeleton/") + kTemplate);
        if (!QFileInfo::exists(templatePath)) {
            shellOf(context).ShowInfo(QStringLiteral("Brak zbioru: ") + templatePath);
            return;
        }
        // The returned row count is not used, so a month that writes no rows still ends normally
        // here.
        rebuildWorkshopPerformanceMonth(context, mode, QString());
        return;
    }

    ExcelStatementOptions o;
    o.templateName = kTemplate;
    o.prefix = wpOutputPrefix(mode, context.settings.branch, month);
    o.empty = ExcelStatementOptions::EmptyResult::Stop;
    o.openQuestion = OpenQuestionTitle::Question;
    ExcelStatement statement(shellOf(context), o);
    statement.showDialog = [] { return 1; }; // the front end asked for the month
    statement.openQuery = [&]() -> std::shared_ptr<DataSet> {
        // The rebuild runs only when the statement asks for its rows, so the status line can name
        // statement.target().
        rebuildWorkshopPerformanceMonth(context, mode, statement.target());
        auto rows = std::make_shared<Query>(QStringLiteral("qrySumWP"), context.localDb->IBDBReports());
        const QVariantMap params{{QStringLiteral("p_MM"), QVariant(state.gMonth)},
                                 {QStringLiteral("p_YY"), QVariant(state.gYear)},
                                 {QStringLiteral("p_LIB"), QVariant(QStringLiteral("PL") + dealerNumberOf(context.settings.library))}};
        context.localDb->OpenIBQuery(*rows, worktimeMonthSummarySql(), params);
        return rows;
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ShellServices &shell = shellOf(context);
        shell.setStatusPanel(3, QStringLiteral("Wyprowadzanie danych do pliku excela ") + statement.target());
        MechanicsSheetHeader header;
        header.company = employerName(*context.localDb);
        // The working-time sheets' print date: with seconds, without the leading blank.
        header.printDate = printDateText(context.now(), PrintDateClock::Seconds, PrintDateLead::None);
        header.printDateCell = QStringLiteral("T1");
        header.caption = shell.caption();
        header.captionCell = QStringLiteral("T2");
        header.monthYear = mechanicsMonthYearText(month.month(), month.year());
        shell.setStatusPanel(3, QString());
        const MechanicsSheetRows written = fillMechanicsSheet(excel.ExcelSheet, rows, header);
        // With marker 5 and 10 rows written, the end-of-statement line goes to row 16; with a
        // marker of 0 none is written.
        if (written.marker > 0)
            writeEndOfStatement(excel.ExcelSheet, written.marker + written.written + 1);
    };
    runStatement(statement, context);
}

} // namespace brx
