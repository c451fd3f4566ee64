#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "dataset/DataSet.h"
#include "reportframe/MarkerRow.h"

#include <functional>

namespace brx {

class ExcelWorksheet;

// The marker-row filling of the statements that choose between number and text by the template cell's format
// (the software statement, the customer turnover split, the active customers, the GUS check); the marker row
// is read by the one rule of reportframe/MarkerRow.h.

// Which zeros leave their cell empty: those of amount cells ("##0,00", the file's "##0.00"), or those of
// whole-number cells ("0") as well.
enum class EmptyZeros { InAmountCells, InAmountAndCountCells };

// What a cell of the data rows receives, by the field's type and the template cell's format:
// - a NULL: nothing, the cell stays empty;
// - a number field (integer, decimal, float): the number, so that Excel can sum it; a 0 in an amount cell
//   (and by `zeros` in a whole-number cell) leaves the cell empty; a value that is no number is refused
//   (DataError naming the field and the value, see fieldNumber);
// - a date field: the date, which the cell shows in its own date format, or as yyyy-mm-dd where it has none;
// - any other field: its text as it stands (a code "007" stays "007"), but in an amount or whole-number cell
//   a text that reads as a number is that number.
// Examples: ("12.50", "##0.00", Decimal) -> 12.5; ("0.00", "##0.00", Decimal) -> ""; ("0", "0", Decimal) -> 0;
// ("1", "General", Decimal) -> 1; ("007", "@", Text) -> "007"; (2026-03-10, "General", Date) -> the date.
QVariant markerCellValue(const QVariant &value, const QString &numberFormat, FieldType type = FieldType::Text,
                         const QString &field = QString(), EmptyZeros zeros = EmptyZeros::InAmountCells);

// Writes every record of `rows` from its first, record i into row marker.row + i, each field into the
// column whose marker names it (fields of memo and blob type are skipped). `progress` (may be empty) gets
// the number of records written before the current one. Returns the number of records. Without a marker
// row nothing is written and the records are still counted.
int fillMarkerRows(ExcelWorksheet &sheet, const MarkerRow &marker, DataSet &rows,
                   const std::function<void(int)> &progress = {}, EmptyZeros zeros = EmptyZeros::InAmountCells);

// The header of these statements: A1 the company name, A2 the branch's name and address lines 1 and 2
// (from the company query's row; without a row both keep the template's text), the period placeholders
// "[OdDaty]" and "[DoDaty]" of A3 replaced (any letter case) by the period, and `printDateCell` (A4 or C4)
// given " Data wydruku : " + now.
void writePeriodHeader(ExcelWorksheet &sheet, DataSet &company, const QString &from, const QString &to,
                       const QDateTime &now, const QString &printDateCell = QStringLiteral("A4"));

} // namespace brx
