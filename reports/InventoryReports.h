#pragma once

namespace brx {

class ReportRegistry;

// The printed stock documents: stock below minimum, the internal-issue (RW) list, the GB111 statement and the
// inventory discrepancy copy.
void registerInventoryReports(ReportRegistry &registry);

} // namespace brx
