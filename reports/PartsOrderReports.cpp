#include "reports/PartsOrderReports.h"

#include "reportframe/PrintedReport.h"

namespace brx {

void registerPartsOrderStatements(ReportRegistry &registry);
void registerPartsSalesForPaymentCode(ReportRegistry &registry);
void registerEmployeeSalesReports(ReportRegistry &registry);

void registerPartsOrderReports(ReportRegistry &registry)
{
    // The dialog's mode prepares and opens each list; the handler prints it.
    const auto byDialog = PrintedReport::Open::ByDialog;
    addPrintedReports(registry, {
        // The stock card's page has no OK step: its dialog ends only by Cancel, so nothing is printed.
        {QStringLiteral("Kartoteka1Click"), ParamMode::StockCardMonths, 17, QString::fromUtf8("Kartoteka zapasów"),
         QStringLiteral("Reports/KartotekaZapasow.fr3"), {}, byDialog},
        {QStringLiteral("MIPartsOnOrdersClick"), ParamMode::PartsOnOrders, 18,
         QString::fromUtf8("Zestawienie części wydanych na zlecenia"), QStringLiteral("Reports/PartsOnOrders.fr3"),
         {QStringLiteral("qryPartsOnOrders")}, byDialog},
        {QStringLiteral("MIPartsAuditClick"), ParamMode::OrderPartLineChanges, 21,
         QString::fromUtf8("Raport kontrolny zmian w liniach części na zleceniach"),
         QStringLiteral("Reports/PartsAudit.fr3"), {QStringLiteral("qryPartsAudit")}, byDialog, false, {}, true},
        {QStringLiteral("MIOrderPartsListClick"), ParamMode::OrderPartLines, 23,
         QString::fromUtf8("Lista części na zleceniu (elementy składowe)"), QStringLiteral("Reports/OrderPartsList.fr3"),
         {QStringLiteral("qryOrderPartsList")}, byDialog, false, {}, true},
    });
    registerPartsSalesForPaymentCode(registry);
    registerPartsOrderStatements(registry);
    registerEmployeeSalesReports(registry);
}

} // namespace brx
