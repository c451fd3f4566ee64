#include "reports/BarcodeSheets.h"

#include "reportframe/PrintedReport.h"

namespace brx {

// No dialog: the mechanics of the run's branch whose end date lies after the host's today, and the
// non-productive codes of the dealer, each on its own sheet of barcodes.
void registerBarcodeSheets(ReportRegistry &registry)
{
    addPrintedReports(registry, {
        {QStringLiteral("Mechanicy1Click"), std::nullopt, 0, QString(), QStringLiteral("Reports/KodyKreskoweMechanicy.fr3"),
         {QStringLiteral("qryMechKodyKreskowe")}},
        {QStringLiteral("KodyNueproduktywne1Click"), std::nullopt, 0, QString(),
         QStringLiteral("Reports/KodyKreskoweNieproduktywne.fr3"), {QStringLiteral("qryKodyNieproduktywne")}},
    });
}

} // namespace brx
