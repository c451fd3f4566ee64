#pragma once

#include <QString>

namespace brx {

// The working-time summary of a month: one row per mechanic of PIP_MECH with the month's PIP_SUM values,
// then the rows of the pseudo-mechanic 9000 with '9000' as name and class. Month 1-12 and a four-digit
// year, written into the text as the numbers they are; anything else gives an empty text.
QString worktimeSummaryExportSql(int month, int year);

} // namespace brx
