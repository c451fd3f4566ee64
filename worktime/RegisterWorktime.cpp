/*
 * Registers the working-time menu handlers by name and builds the front-end setups for the two
 * card reports. Each card setup pairs a runPipMain procedure, with its own kind text, with a
 * generator chosen by dealer code. A dealer without a case gets an empty function. Every handler
 * that takes a front end builds it anew inside its lambda. So each click gets a fresh
 * WorktimeFrontEnd, and the handlers share no state.
 */
#include "worktime/RegisterWorktime.h"

#include "reportframe/ReportRun.h"
#include "run/ReportRegistry.h"
#include "worktime/MechHoursFrontEnds.h"
#include "worktime/PipCard.h"
#include "worktime/PipCard11.h"
#include "worktime/SalesReportXJ.h"
#include "worktime/SummaryExport.h"
#include "worktime/TetaBonusStep.h"
#include "worktime/TetaExport.h"
#include "worktime/WorkshopPerformanceFrontEnds.h"
#include "worktime/WorkshopUtilisation.h"
#include "worktime/WorktimeFrontEnd.h"
#include "worktime/WorktimeProcedures.h"

namespace brx {

namespace {

using Generator = std::function<void(ReportContext &)>;

// `kind` is captured by value, so the procedure stays valid after this call returns. "PIP_M" gives
// a procedure that always runs runPipMain with "PIP_M".
std::function<void(TDM &, const QDate &, const QDate &, int)> pipMain(const QString &kind)
{
    return [kind](TDM &dm, const QDate &start, const QDate &end, int branch) { runPipMain(dm, start, end, branch, kind); };
}

// The one card generator shared by the dealers that use MakePIPCard.
Generator card()
{
    return [](ReportContext &context) { MakePIPCard(context); };
}

// The calendar-month cards: dealer 11 checks the right "PIP" and has the group card; 01 and 02 the card.
WorktimeFrontEnd calendarMonthCards()
{
    WorktimeFrontEnd f;
    f.rightKey = QStringLiteral("PIP");
    f.rightsLibrary = QStringLiteral("plqk0pq11");
    f.rightsOnlyForDealer = QStringLiteral("11");
    f.pipMode = QStringLiteral("M");
    f.mode = ParamMode::PeriodMonth;
    f.page = 19;
    f.title = QStringLiteral("Miesięczne karty ewidencji czasu pracy mechaników");
    f.copy = WorktimeCopyKind::PIPBranch;
    // The procedure kind and pipMode are what set the two card reports apart: "PIP_M"/"M" here,
    // "PIP_P"/"P" in the reporting-month setup.
    f.procedure = pipMain(QStringLiteral("PIP_M"));
    f.generatorStatus = [](const ReportContext &) { return cardGeneratorStatus(); };
    // Chosen per dealer code: "01" or "02" gets MakePIPCard, "11" gets MakePIPCard11, and any
    // other code gets an empty function.
    f.generatorFor = [](const QString &dealer) -> Generator {
        if (dealer == QLatin1String("01") || dealer == QLatin1String("02"))
            return card();
        if (dealer == QLatin1String("11"))
            return [](ReportContext &context) { MakePIPCard11(context); };
        return {};
    };
    f.endStatus = QStringLiteral("Koniec procedury ewidencji czasu pracy");
    return f;
}

// The reporting-month cards: no right; dealer 01 only has the card.
WorktimeFrontEnd reportingMonthCards()
{
    // rightKey and rightsLibrary are left default-constructed here.
    WorktimeFrontEnd f;
    f.pipMode = QStringLiteral("P");
    f.mode = ParamMode::WorkingTimePeriod;
    f.page = 38;
    f.title = QStringLiteral("Karty ewidencji czasu pracy mechaników za miesiąc sprawozdawczy");
    f.copy = WorktimeCopyKind::PIPBranch;
    f.procedure = pipMain(QStringLiteral("PIP_P"));
    f.generatorStatus = [](const ReportContext &) { return cardGeneratorStatus(); };
    // Only "01" gets a generator. Every other dealer gets an empty function.
    f.generatorFor = [](const QString &dealer) -> Generator {
        if (dealer == QLatin1String("01"))
            return card();
        return {};
    };
    f.endStatus = QStringLiteral("Koniec procedury ewidencji czasu pracy");
    return f;
}

} // namespace

void registerWorktime(ReportRegistry &registry)
{
    // The factory call sits inside the lambda, so the setup is built at click time, not at
    // registration.
    addReport(registry, QStringLiteral("MIPIPCalMonthClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, calendarMonthCards()); });
    addReport(registry, QStringLiteral("MIPIPRepMonthClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, reportingMonthCards()); });
    addReport(registry, QStringLiteral("MIMechanicHoursClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, mechanicHoursFrontEnd()); });
    addReport(registry, QStringLiteral("MIMechanicHoursPCClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, mechanicHoursPCFrontEnd()); });
    // Handlers with a ReportContext& signature are registered directly, with no front end.
    addReport(registry, QStringLiteral("MITETA_BranchClick"), runTetaBranchExport);
    // The TETA export of all branches gets rebuildMonthForTetaBonus passed in as one of its steps.
    addReport(registry, QStringLiteral("MITETA_AllClick"),
              [](ReportContext &context) { runTetaAllExport(context, rebuildMonthForTetaBonus); });
    addReport(registry, QStringLiteral("MIWSUtilizationClick"), runWorkshopUtilisation);
    addReport(registry, QStringLiteral("MISalesReportXJClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, salesReportXJFrontEnd()); });
    addReport(registry, QStringLiteral("MIWP_BranchClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, workshopPerformanceBranchFrontEnd()); });
    addReport(registry, QStringLiteral("MIWP_ALLClick"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, workshopPerformanceAllFrontEnd()); });
    addReport(registry, QStringLiteral("MIWP_Forecast2Click"),
              [](ReportContext &context) { runWorktimeFrontEnd(context, calcWmForecastFrontEnd()); });
    // The summary export builds its own front end inside runWorkingTimeSummaryExport.
    addReport(registry, QStringLiteral("MIPIPexportClick"), runWorkingTimeSummaryExport);
}

} // namespace brx
