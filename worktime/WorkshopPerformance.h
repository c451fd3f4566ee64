#pragma once

#include <QString>

namespace brx {

struct ReportContext;
class TDM;

// The Workshop Performance statement of one month (gMonth, gYear of the run's period state), after the
// front end has run PIP_MAIN for the month.
//
// `mode`:
// - "WP": one branch; save dialog, the month's PIP_SUM rebuilt from the cards (persons of the class
//   TETA_KLASA_MECH left out), PIP_BONUS_CALC run and committed, then the workbook from Skeleton/PIP-WP.xlsx
//   ("WP-RKN1-202403_20240405_1012.xlsx"), offered to be opened;
// - "TETA_ALL": no dialog, no workbook, no question: only the rebuild and the bonus computation, committed,
//   so that PIP_SUM.BONUS_PAID holds the month's bonuses;
// - anything else: as "WP_ALL", every branch of the dealer key ("WP-RKN_ALL-...").
// In every mode a missing template is reported ("Brak zbioru: " + path) and nothing changes. A month without
// statement rows ends with "Brak danych " after the rebuild. A cancelled save dialog changes nothing.
// Failures throw DataError (or the database's error); the target file is written only when the workbook is
// complete.
void MakeWPWorkbook(ReportContext &context, const QString &mode);

// The month's PIP_SUM rows rebuilt for the statement and PIP_BONUS_CALC run, both committed; returns the
// number of rows written. The status line names each person. No template check.
int rebuildWorkshopPerformanceMonth(ReportContext &context, const QString &mode, const QString &outputPath);

} // namespace brx
