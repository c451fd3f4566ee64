#pragma once

namespace brx {

struct ReportContext;

// The Workshop Performance computation in its TETA mode for the importer-level bonus file: the dialog's month
// of PIP_SUM rebuilt from the cards of the run and its bonuses computed (MakeWPWorkbook "TETA_ALL").
// True only when the month was rebuilt: without the template "Skeleton/PIP-WP.xlsx" the step says so and
// leaves PIP_SUM as it was.
bool rebuildMonthForTetaBonus(ReportContext &context);

} // namespace brx
