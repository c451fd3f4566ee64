#pragma once

#include <string>

namespace brx::xlsx {

// Rewrites the cell references of a formula (as a file stores it, without "=") the way Excel does when
// rows move. References of other sheets are left alone; `sheetName` is the formula's own sheet, whose
// name may qualify a reference ("Dane!A5", "'Moje dane'!A5").
//
// Rows inserted: `count` rows at `row` push every reference to `row` or below down by `count`
// ("SUM(A5:A9)" with 2 rows at 7 becomes "SUM(A5:A11)"); a range then ends at the sheet's last row at most,
// and a cell or range pushed past it becomes "#REF!" (dropped from a range list). `count` is at most the
// sheet's rows.
// With `qualifiedOnly` (defined names, which always name their sheet) references without a sheet stay.
std::string shiftRowsInserted(const std::string &formula, const std::string &sheetName, int row, int count,
                              bool qualifiedOnly = false);
// Rows deleted: rows `row` .. `row + count - 1` go; references below move up, ranges shrink, and a
// reference wholly inside the deleted rows becomes "#REF!".
std::string shiftRowsDeleted(const std::string &formula, const std::string &sheetName, int row, int count,
                             bool qualifiedOnly = false);
// A formula copied by `rows` and `columns`: its relative references move with it, "$" parts stay.
std::string offsetRelative(const std::string &formula, int rows, int columns);
// The same for a range reference alone ("A5:C7" in merge lists and sqref lists); "" when it vanishes.
std::string shiftRangeListInserted(const std::string &sqref, int row, int count);
std::string shiftRangeListDeleted(const std::string &sqref, int row, int count);

} // namespace brx::xlsx
