#pragma once

#include <functional>

namespace brx {

struct ReportContext;

// The branch-level TETA export ("Export danych do TETA - dane oddziału"): the period and the kinds of files
// from the dialog, the branch's copy and procedures, each chosen file written into the documents folder,
// copied into its TETA folder and announced by mail; the test variant writes the files with extra columns
// into a folder the user picks and sends nothing.
void runTetaBranchExport(ReportContext &context);

// The month's Workshop Performance computation for the importer-level bonus file: rebuilds PIP_SUM of the
// dialog's month and computes the bonuses. Returns true only when the month was rebuilt in this call
// (a missing template, say, is told to the user and gives false).
using TetaBonusStep = std::function<bool(ReportContext &context)>;

// The importer-level TETA export ("Export danych do TETA - dane  MZLT"): OT_ALL_ (quarter ends), IH_ALL_ and
// BONUS_ALL_ for every branch of dealer key PL01, each delivered to its TETA folder and mailed. The bonus file
// is written only when `bonusStep` rebuilt the month.
void runTetaAllExport(ReportContext &context, const TetaBonusStep &bonusStep);

} // namespace brx
