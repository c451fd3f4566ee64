#pragma once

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

// The name of the control sheet of a card template.
QString cardControlSheetName();

// The work copy of a card template, each sheet taken by its role wherever the template has put it: the sheets
// of `named` (the summaries, the control sheet) by their names, however the run renames them afterwards, and
// the card sheets, every other sheet in the template's order, then the copies made for further persons.
// A template holds every sheet of `named` and at least one card sheet.
class CardWorkbook
{
public:
    // Opens the template for a run whose workbook goes to `workPath` (its folder made when missing); the
    // template itself is never written, save() writes the work file. Throws DataError ("Brak szablonu ...")
    // when the template is missing, the reason the file is no workbook when it is none, and the damaged
    // template's message naming what it lacks when it lacks a sheet of `named` or a card sheet ("brak
    // arkusza " + `cardSheet`): nothing is written then.
    CardWorkbook(const QString &templatePath, const QString &workPath, const QStringList &named,
                 const QString &cardSheet = QStringLiteral("karty"));

    xlsx::Workbook &book() { return *m_book; }
    // The sheet of `name`, one of those the workbook was opened with.
    xlsx::Worksheet &named(const QString &name) const;
    // Card sheet `index`, counted from 0.
    xlsx::Worksheet &card(int index) const;

    // Copies the template's first card sheet (cells, formats and page set-up) after the last card sheet until
    // there are `persons` card sheets: the template's count is where a branch starts, not a limit. Call before
    // anything is written on a card sheet.
    void ensureCards(int persons);
    void rename(xlsx::Worksheet &sheet, const QString &name);
    // Deletes the card sheets from `used` (counted from 0) on; the other sheets stay wherever they are.
    void deleteCardsFrom(int used);
    // Writes the workbook into the work file (whole, or the file as it was).
    void save(const QString &workPath);

private:
    std::unique_ptr<xlsx::Workbook> m_book;
    QStringList m_names;
    QList<xlsx::Worksheet *> m_named;
    QList<xlsx::Worksheet *> m_cards;
};

void setCardText(xlsx::Worksheet &ws, int col, int row, const QString &text);
// The number as it is: a sum of hours is rounded where it is added up, a ratio or two thirds keep their digits.
void setCardNumber(xlsx::Worksheet &ws, int col, int row, double value);
QString cardText(xlsx::Worksheet &ws, int col, int row);
void boldCell(xlsx::Worksheet &ws, int col, int row);
// A solid fill of the workbook's palette entry `paletteIndex` (the template's palette decides its colour).
void fillCell(xlsx::Worksheet &ws, int col, int row, int paletteIndex);
void redFont(xlsx::Worksheet &ws, int col, int row);
void alignLeft(xlsx::Worksheet &ws, int col, int row);

// A number field of a row of `localRows`: a NULL is 0; a field the row does not have, or a value that is no
// number, is refused with a DataError naming the field (and the value), so that a misspelt name never reads as 0.
double rowNumber(const QVariantMap &row, const char *field);
// The same for a whole number (dataset/DataSet.h `fieldInteger`).
qint64 rowInteger(const QVariantMap &row, const char *field);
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
