#pragma once

#include "reportframe/MainQueryEvents.h"

namespace brx {

class ReportRegistry;
struct ReportContext;

// The transport document of the transfer the wizard left open: its lines' batch identifier names the
// receiving branch (qryOddz1). Throws DataError when no transfer is chosen or the identifier names none.
void printTransportDocument(ReportContext &context);

// Registers the document copies and lists.
void registerDocumentReports(ReportRegistry &registry);

} // namespace brx
