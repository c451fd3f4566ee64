/*
 * Registers the stock reports. Three printed reports are described by one table entry each and
 * opened through the dialog. The inventory copy has its own handler, which prepares its two
 * queries around the parameter dialog.
 */
#include "reports/InventoryReports.h"

#include "data/HostConnection.h"
#include "dataset/Query.h"
#include "forms/StockQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/PrintedReport.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"

namespace brx {

namespace {

// The copy of an inventory discrepancy report: the branch's inventories listed in the dialog's grid, the lines
// of the row the user stands on when pressing OK printed with today as the report date.
void inventoryCopy(ReportContext &c)
{
    MainQueries &queries = queriesOf(c);
    Query &list = queries.query(QStringLiteral("qryListaInw"));
    // Opened before the dialog, so that its grid already lists the branch's inventories to choose
    // from.
    hostOf(c).OpenQuery(list, inventoryListSql(c.settings.branch));
    Query &lines = queries.query(QStringLiteral("qryInwCzesci"));
    // Closed and given the branch now, but opened only after OK, so it reads the lines of the row
    // chosen in the grid.
    lines.close();
    lines.setParam(QStringLiteral("pNrOddz"), c.settings.branch);
    // Cancel leaves the lines query closed and prints nothing.
    if (!showParamDialog(c, ParamMode::InventoryPrint, 14, QStringLiteral("Inwentaryzacja - raport rozbieżności - Kopia")))
        return;
    lines.open();
    // The report date is set after the dialog and is always today, not a date taken from the
    // inventory.
    setReportDate(stateOf(c).reportVars, c.today());
    printWithBranchHeading(c, QStringLiteral("Reports/KopiaPT140L.fr3"));
}

} // namespace

void registerInventoryReports(ReportRegistry &registry)
{
    using Open = PrintedReport::Open;
    // Each entry gives the handler name, dialog mode and number, dialog title, report file, a list
    // of query names (empty for two entries) and how it opens.
    addPrintedReports(registry, {
        {QStringLiteral("MIStockBelowMinClick"), ParamMode::StockBelowMinimum, 26,
         QStringLiteral("Zestawienie części ze stanem poniżej minimum"), QStringLiteral("Reports/StockBelowMin.fr3"),
         {QStringLiteral("qryStockBelowMin")}, Open::ByDialog},
        {QStringLiteral("MIZestawienieRWClick"), ParamMode::InternalIssueList, 12,
         QStringLiteral("Zestawienie dokumentów RW"), QStringLiteral("Reports/ZestawienieRW.fr3"), {}, Open::ByDialog},
        {QStringLiteral("GB111L1Click"), ParamMode::Gb110Statement, 13, QStringLiteral("Zestawienie zleceń - GB111"),
         QStringLiteral("Reports/GB111.fr3"), {}, Open::ByDialog},
    });
    addReport(registry, QStringLiteral("MIInwentaryzacjaPT140LClick"), inventoryCopy);
}

} // namespace brx
