#pragma once

namespace brx {

struct ReportContext;

// The Workshop Performance computation in its TETA mode, without a workbook: with the template
// "Skeleton/PIP-WP.xlsx" in the program folder, rebuilds the dialog's month (gMonth, gYear) of PIP_SUM from
// the cards of the run (persons of the TETA class left out) and computes the month's bonuses, committed.
// A missing template is told to the user ("Brak zbioru: ...") and leaves PIP_SUM as it was: false.
bool rebuildMonthForTetaBonus(ReportContext &context);

} // namespace brx
