#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace brx {

struct ReportContext;

// The working-time card of the dealer editions (01 in both modes, 02, 04): one card sheet per mechanic,
// the summary sheet with a line per mechanic and the "RAZEM:" line, the control sheet of the findings; the
// month's PIP_SUM rows rebuilt on the way (committed before the save dialog). Reads the result tables of the last PIP_MAIN run
// and the period state (gPipMode, gDate, gMonth, gYear, gPipOdDaty, gPipDoDaty).

// The template and the work file of an edition; both empty for a dealer number without an edition.
struct PipCardFiles
{
    QString templateFile; // "Skeleton/PIP-Karta01.xlsx", relative to the program folder
    QString workFile;     // "Wydruki/PIP-RKN1-202609_20261214_0730.xlsx"
};
// `pipMode` "P" takes the reporting-month template and name for dealer 01 only; 02 and 04 have one form.
PipCardFiles pipCardFiles(const QString &dealerNumber, const QString &pipMode, int branch, const QDate &date,
                          const QDate &periodStart, const QDate &periodEnd, const QDateTime &now);

// Writes the card workbook into the work file, then offers it through the save dialog (a cancelled dialog
// leaves it in "Wydruki/" and says where). Returns the work file's path (empty when it was saved elsewhere
// and removed). Every mechanic gets a card sheet: the template's card is copied when the branch has more
// mechanics than the template has cards. Throws DataError for a missing template or a database error.
QString MakePIPCard(ReportContext &context);

// The same without the offer (tests read the work file).
QString writePipCardWorkbook(ReportContext &context);

// Hours off converted to overtime hours on the card: two thirds, to a step of 2.0 hours, as the cards show
// them (6 -> 4, 5 -> 4, 3 -> 2, 1 -> 0).
double cardHoursOff(double hoursOff);

// Offers a finished workbook, the run's local work committed first: the save dialog proposes the documents folder + its name; on a choice the
// file is copied there, the user is asked whether to open it, and the work file is removed; on cancel the
// work file stays and the user is told where it is. Returns the path where the workbook now is (empty:
// nowhere the caller needs to know).
QString offerWorkbook(ReportContext &context, const QString &workFile);

} // namespace brx
