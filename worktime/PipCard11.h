#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace brx {

struct ReportContext;

// The working-time card of the dealer group (dealer 11): mechanics (numbers below 9000) and customer-service
// staff each with a summary sheet, the control sheet, one card sheet per person with a daily total, the
// planned hours and the overtime settlement of the quarter (mechanics) or the month (service staff); the
// mechanics' summary ends with the hours nobody clocked, the credit-note hours and a legend. The month's
// PIP_SUM rows are rebuilt on the way (not committed).
//
// Started with the first command-line argument "PIP11_CSV" (any letter case), the run only fills PIP_SUM:
// every person is laid into the same scratch sheet, then per branch a row of unassigned hours and a row of
// credit-note hours go in under the number 9000, and no workbook is written or offered.

// "Wydruki/PIP-XJ1-202603_20260402_0730.xlsx"
QString pipCard11WorkFile(int branch, const QDate &date, const QDateTime &now);

// True when the run's first argument asks for the flat export only.
bool pipCard11BatchMode(const ReportContext &context);

// Writes the group card into its work file and returns the path; in the batch mode fills PIP_SUM only and
// returns an empty text. Throws DataError for another dealer number than 11 (no template), a missing
// template (before PIP_SUM is touched) or a database error. Every person gets a card sheet (the template's
// card copied as needed).
QString writePipCard11Workbook(ReportContext &context);

// The generator: writes the card and offers it through the save dialog (a cancelled dialog leaves it in
// "Wydruki/" and says where); the batch mode offers nothing.
void MakePIPCard11(ReportContext &context);

} // namespace brx
