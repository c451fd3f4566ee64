/*
 * Measures how a period's clocked time spreads over weekdays and hour bands.
 * runWorkshopUtilisation asks for the period and copies the clockings from the host.
 * computeWorkshopUtilisation then reads them day by day and passes each to addClockingToBands,
 * which adds into a UtilisationSums. fillUtilisationTable turns the sums into the in-memory table
 * that the printout reads.
 */
#include "worktime/WorkshopUtilisation.h"

#include "core/WaitIndicator.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "forms/WorktimeMechHoursQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/PipCardSheets.h"
#include "worktime/WorktimeCopies.h"

#include <QCoreApplication>

namespace brx {

const std::array<std::pair<double, double>, 9> &utilisationBands()
{
    // The bands are contiguous and ascending; addClockingToBands relies on this order to stop at
    // the first band past the clocking.
    static const std::array<std::pair<double, double>, 9> bands = {
        {{7, 8}, {8, 10}, {10, 12}, {12, 14}, {14, 16}, {16, 18}, {18, 20}, {20, 22}, {22, 23}}};
    return bands;
}

void addClockingToBands(UtilisationSums &sums, int weekday, double start, double end, const QString &job)
{
    if (weekday < 1 || weekday > 7)
        return;
    double(*target)[9] = nullptr;
    if (IsNumber(job)) {
        target = sums.orders;
    } else {
        const QString code = job.trimmed();
        if (code == QLatin1String("XLNCH") || code == QLatin1String("XTEAB") || code == QLatin1String("XTECH"))
            return;
        target = sums.other;
    }
    // A clocking over midnight (22.00 to 2.00) would otherwise add a negative piece.
    if (end < start)
        end += 24;
    const auto &bands = utilisationBands();
    for (int b = 0; b < 9; ++b) {
        const double s = bands[b].first;
        const double e = bands[b].second;
        // Bands that end before the clocking starts are skipped. Once a band starts at or after
        // both ends, no later band can overlap, so the loop stops.
        if (start > e)
            continue;
        if (start <= s && end <= s)
            break;
        const double from = std::max(start, s);
        // Adds the overlap. For 22.0 to 2.0 (end becomes 26), band 22-23 gets 1, and the hours
        // past 23 are dropped when the bands run out.
        target[weekday - 1][b] += std::min(end, e) - from;
        if (end <= e)
            break;
    }
}

UtilisationSums computeWorkshopUtilisation(TDM &dm, const QDate &from, const QDate &to)
{
    UtilisationSums sums;
    if (!from.isValid() || !to.isValid())
        throw DataError(QStringLiteral("Nieprawidłowy okres zestawienia."));
    // One query per day, so each clocking's weekday comes from its own date; a period whose start
    // is after its end gives all zeros.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        const int weekday = day.dayOfWeek();
        for (const QVariantMap &row : localRows(dm, workshopUtilisationClockingsSql(), {{QStringLiteral("p_Data"), day}})) {
            const int mechno = row.value(QStringLiteral("ALMECH")).toInt();
            // Only mechanic numbers 1..8999 count; a missing ALMECH reads as 0 and is skipped.
            if (mechno <= 0 || mechno >= 9000)
                continue;
            addClockingToBands(sums, weekday, row.value(QStringLiteral("ALTM41")).toDouble(),
                               row.value(QStringLiteral("ALTM42")).toDouble(),
                               row.value(QStringLiteral("ALJNUM")).toString());
        }
    }
    return sums;
}

void fillUtilisationTable(MemoryDataSet &table, const UtilisationSums &sums)
{
    QList<FieldDef> fields{{QStringLiteral("WSUProd"), FieldType::Text, 1},
                           {QStringLiteral("WSUdayofweek"), FieldType::Integer}};
    for (const char *kind : {"WSUOrder", "WSUAvail"})
        for (int b = 1; b <= 9; ++b)
            fields << FieldDef{QLatin1String(kind) + QString::number(b), FieldType::Float};
    table.clear();
    table.setFields(fields);
    for (int d = 0; d < 7; ++d) {
        // Values follow the field order: the "X" text, the weekday, nine order sums, then nine
        // order-plus-other sums.
        QVariantList row{QStringLiteral("X"), d + 1};
        for (int b = 0; b < 9; ++b)
            row << sums.orders[d][b];
        for (int b = 0; b < 9; ++b)
            row << sums.orders[d][b] + sums.other[d][b];
        table.appendRow(row);
    }
}

void runWorkshopUtilisation(ReportContext &context)
{
    QueryScope scope(context.queries);
    if (!context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    if (!showParamDialog(context, ParamMode::PeriodPage24, 0, QStringLiteral("Obciążenie warsztatu pracą na zlecenia")))
        return;
    ReportState &st = stateOf(context);
    // Report variables 1 and 2 pass the dialog's dates to the printout as OdDaty and DoDaty.
    st.reportVars.setPair(1, QStringLiteral("OdDaty"), st.gPipOdDaty);
    st.reportVars.setPair(2, QStringLiteral("DoDaty"), st.gPipDoDaty);

    MemoryDataSet table(QStringLiteral("frxWSUtilization"));
    {
        // The wait cursor covers only the copy and the computation; its scope closes before the
        // status line is cleared.
        WaitIndicator cursor;
        runWorktimeCopy(WorktimeCopyKind::Clockings, context);
        fillUtilisationTable(table, computeWorkshopUtilisation(*context.localDb, st.gPipOdDaty, st.gPipDoDaty));
    }
    QCoreApplication::processEvents();
    shellOf(context).setStatusLine(QString());
    openWithBranch(queriesOf(context).query(QStringLiteral("qryFirma")), context.settings.branch);
    ReportDataSets own;
    own.add(table.name(), &table);
    printWithBranchHeading(context, QStringLiteral("Reports/WorkshopUtilization.fr3"), own);
}

} // namespace brx
