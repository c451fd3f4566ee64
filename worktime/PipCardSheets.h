#pragma once

#include "xlsx/TemplateSheets.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace brx {

struct ReportContext;
class TDM;

// What the card generators share: the work copy of a template, cells addressed as the cards address them
// (column, row, both from 0), the local reads of the result tables, the control sheet and the end of a run.

// The dealer number of the run (characters 8 and 9 of LIBRARY).
QString dealerNumberOfRun(const ReportContext &context);

// Opens the template for a run whose workbook goes to `workPath` (its folder made when missing); the template
// itself is never written, saveCardWorkbook writes the work file. Throws DataError ("Brak szablonu ...") when
// the template is missing or cannot be read, and the damaged template's message naming what it lacks when it
// does not hold the sheets `needed`: nothing is written then.
std::unique_ptr<xlsx::Workbook> openCardWorkbook(const QString &templatePath, const QString &workPath,
                                                 const xlsx::SheetsNeeded &needed);
// What a card template holds: the control sheet "Kontrola", taken by its name, and sheets by position up to
// the first card sheet (`firstCardSheet`, counted from 0), which is copied for every further person.
xlsx::SheetsNeeded cardTemplateSheets(int firstCardSheet);
// The control sheet of a card workbook opened with cardTemplateSheets.
xlsx::Worksheet &cardControlSheet(xlsx::Workbook &book);
// Copies the template's first card sheet (`firstCardSheet`, counted from 0; cells, formats and page set-up)
// after the last sheet until there are `persons` card sheets from it on: the template's count is where a
// branch starts, not a limit. Call before anything is written on a card sheet.
void ensureCardSheets(xlsx::Workbook &book, int firstCardSheet, int persons);
// Sheets counted from 0 as the cards count them.
xlsx::Worksheet &cardSheet(xlsx::Workbook &book, int index);
void renameCardSheet(xlsx::Workbook &book, int index, const QString &name);
// Deletes every sheet after `lastUsed`.
void deleteSheetsAfter(xlsx::Workbook &book, int lastUsed);
// Writes the workbook into the work file (whole, or the file as it was).
void saveCardWorkbook(xlsx::Workbook &book, const QString &workPath);

void setCardText(xlsx::Worksheet &ws, int col, int row, const QString &text);
// The number as it is: a sum of hours is rounded where it is added up, a ratio or two thirds keep their digits.
void setCardNumber(xlsx::Worksheet &ws, int col, int row, double value);
QString cardText(xlsx::Worksheet &ws, int col, int row);
void boldCell(xlsx::Worksheet &ws, int col, int row);
// A solid fill of the workbook's palette entry `paletteIndex` (the template's palette decides its colour).
void fillCell(xlsx::Worksheet &ws, int col, int row, int paletteIndex);
void redFont(xlsx::Worksheet &ws, int col, int row);
void alignLeft(xlsx::Worksheet &ws, int col, int row);

// A number field of such a row; a missing or NULL field is 0.
double rowNumber(const QVariantMap &row, const char *field);
// Writes `value` at the cell unless it is 0, so an empty cell means nothing was booked.
void writeIfNot0(xlsx::Worksheet &ws, int col, int row, double value);
// A card day's planned start and finish (rows 6 and 7, written when either is set) and its XTEAB and XLNCH hours
// (rows 8 and 9, written and passed to `add` when not 0).
void writeCardDayTimes(xlsx::Worksheet &card, int col, const QVariantMap &day,
                       const std::function<void(const char *field, double hours)> &add);

// The rows of a local select, each as field name -> value.
QList<QVariantMap> localRows(TDM &dm, const QString &sql, const QVariantMap &params = {});
// ILCONM of the company copy, trimmed; empty without a row.
QString employerName(TDM &dm);

// Category hours of every person and day.
using CategoryHours = QHash<QString, double>;
QString categoryKey(const QString &mechno, const QDate &day, const QString &category);
CategoryHours loadCategoryHours(TDM &dm);

// A person's month of PIP_SUM (a missing row counts as 0), and the year so far.
struct PipSumMonth
{
    double ab = 0, ac = 0, sw = 0, ad = 0, ss = 0, og = 0, os = 0, of = 0, xnadg = 0;
    PipSumMonth &operator+=(const PipSumMonth &o);
};
PipSumMonth pipSumMonth(TDM &dm, const QString &mechno, int month, int year);
struct PipSumYear
{
    double xholi = 0, xtech = 0, xpsck = 0, xpabs = 0, xnn = 0;
};
PipSumYear pipSumYear(TDM &dm, const QString &mechno, int month, int year);

// The text of a finding of the control sheet; empty for an unknown code. Finding 24 (clocked outside the
// service hours) is shown by the dealer group's card only (`withServiceHours`).
QString findingText(int code, const QString &orderNo, double hours, bool withServiceHours = false);
// The control sheet from `firstRow` (one line per PIP_ERRORS row: column 3 MECHNO, 5 DATA, 7 the text),
// the closing line two rows below and the caption two rows below that. `status` (may be null) gets the
// status text of each line.
void writeControlSheet(TDM &dm, xlsx::Worksheet &ws, int firstRow, const QString &caption,
                       const std::function<void(const QString &)> *status, bool withServiceHours = false);

} // namespace brx
