#pragma once

#include "reportframe/ParamModes.h"
#include "reports/ExcelStatement.h"

#include <QString>

#include <functional>

namespace brx {

struct ReportContext;

// The steps an Excel statement of a menu handler takes from its run: the print-parameter dialog as its first
// step, the run's clock and the failure handed to the registry.

// The statement's first step: the print-parameter dialog of `mode` on `page`; OK gives 1, anything else cancels.
std::function<int()> paramDialogStep(const ReportContext &c, ParamMode mode, int page, const QString &title);

// A statement written on the chosen file itself from one host query: its template is checked, "Brak danych "
// ends it, and the status line says "Pobieranie danych z AS400" while the query runs.
ExcelStatementOptions hostStatementOptions(const QString &templateName, const QString &prefix);

// Runs the statement on the run's clock and raises its failure to the registry (DataError); the run's local
// work is committed when the statement's data work is over, before what it tells or asks the user.
void runStatement(ExcelStatement &statement, const ReportContext &c);

} // namespace brx
