/*
 * Builds the three Workshop Performance menu chains from one template. Each chain runs PIP_MAIN
 * with its own report code over the dialog's period and then a workbook generator.
 * runWorktimeFrontEnd runs the returned WorktimeFrontEnd step by step, and the calculator item
 * adds steps around the dialog.
 */
#include "worktime/WorkshopPerformanceFrontEnds.h"

#include "worktime/CalcWmWorkbook.h"
#include "worktime/WorkshopPerformance.h"
#include "worktime/WorktimeProcedures.h"

namespace brx {

namespace {

using Generator = std::function<void(ReportContext &)>;

WorktimeFrontEnd workshopItem(const QString &rightKey, ParamMode mode, const QString &title, WorktimeCopyKind copy,
                              const QString &report, Generator generator, const QString &endStatus)
{
    WorktimeFrontEnd f;
    f.rightKey = rightKey;
    f.rightsLibrary = QStringLiteral("plqk0pq01");
    f.mode = mode;
    f.page = 19;
    f.title = title;
    f.copy = copy;
    // The report code is captured by value because the lambda is stored in the returned struct and
    // outlives this call.
    f.procedure = [report](TDM &dm, const QDate &start, const QDate &end, int branch) {
        runPipMain(dm, start, end, branch, report);
    };
    f.generatorStatus = [](const ReportContext &) {
        return QStringLiteral("Trwa wyprowadzanie danych raportu do pliku excela - proszę czekać");
    };
    // Any dealer but "01" gets an empty Generator, which runChain tests and skips. Those dealers
    // still copy and run PIP_MAIN but get no file.
    f.generatorFor = [generator](const QString &dealer) -> Generator {
        return dealer == QLatin1String("01") ? generator : Generator();
    };
    f.endStatus = endStatus;
    return f;
}

} // namespace

WorktimeFrontEnd workshopPerformanceBranchFrontEnd()
{
    return workshopItem(QStringLiteral("PIP-WP"), ParamMode::PeriodMonth,
                        QStringLiteral("Zestawienie Workshop Performance - dane oddziału"), WorktimeCopyKind::PIPBranch,
                        QStringLiteral("WP_BRANCH"),
                        [](ReportContext &context) { MakeWPWorkbook(context, QStringLiteral("WP")); },
                        QStringLiteral("Koniec procedury Workshop Performance"));
}

WorktimeFrontEnd workshopPerformanceAllFrontEnd()
{
    return workshopItem(QStringLiteral("PIP-WP-ALL"), ParamMode::PeriodMonth,
                        QStringLiteral("Zestawienie Workshop Performance - dane MZLT"), WorktimeCopyKind::PIPAll,
                        QStringLiteral("WP_MZLT"),
                        [](ReportContext &context) { MakeWPWorkbook(context, QStringLiteral("WP_ALL")); },
                        QStringLiteral("Koniec procedury Workshop Performance"));
}

WorktimeFrontEnd calcWmForecastFrontEnd()
{
    // Shares the branch item's right key and copy kind, but uses dialog mode PeriodMonth119 and
    // the CALC_WM procedure code.
    WorktimeFrontEnd f = workshopItem(
        QStringLiteral("PIP-WP"), ParamMode::PeriodMonth119,
        QStringLiteral("Zestawienie Kalkulator godzin WM - prognoza v.2"), WorktimeCopyKind::PIPBranch,
        QStringLiteral("CALC_WM"), [](ReportContext &context) { MakeCalcWMWorkbook(context, QStringLiteral("CALC_WM")); },
        QStringLiteral("Koniec procedury Kalkulator godzin WM - prognoza v.2"));
    // workshopItem leaves both dialog hooks at their defaults; only this item fills them.
    f.beforeDialog = copyCalcWmSalesPlan;
    f.afterDialog = copyCalcWmFrozenHours;
    return f;
}

} // namespace brx
