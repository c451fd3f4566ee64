/*
 * Fills one registry with the handlers of each report group, one registration call per group.
 */
#include "reports/RegisterReports.h"

#include "reports/BarcodeSheets.h"
#include "reports/CustomerReports.h"
#include "reports/DocumentReports.h"
#include "reports/InvoiceStatements.h"
#include "reports/InventoryReports.h"
#include "reports/PartsOrderReports.h"
#include "reports/SalesStatements.h"
#include "reports/SoftwareSales.h"
#include "reports/StockStatements.h"
#include "reports/ServiceStatements.h"
#include "reports/StockReports.h"

namespace brx {

// Each group adds its own menu-handler names to the registry. A name claimed by two groups would
// depend on the registry's handling of duplicates.
void registerReports(ReportRegistry &registry)
{
    registerStockReports(registry);
    registerDocumentReports(registry);
    registerServiceStatements(registry);
    registerSalesStatements(registry);
    registerInvoiceStatements(registry);
    registerInventoryReports(registry);
    registerStockStatements(registry);
    registerPartsOrderReports(registry);
    registerBarcodeSheets(registry);
    registerCustomerReports(registry);
    registerSoftwareSales(registry);
}

} // namespace brx
