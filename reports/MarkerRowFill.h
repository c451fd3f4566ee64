#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "reportframe/MarkerRow.h"

#include <functional>

namespace brx {

class DataSet;
class ExcelWorksheet;

// The marker-row filling of the statements that write every value by the template cell's format; the
// marker row is read by the one rule of reportframe/MarkerRow.h.

// What a cell of the data rows receives: a cell formatted "##0,00" (the file's "##0.00") or as a whole number
// ("0") the value as a number, or an empty text when it is 0; every other cell the value's text as it stands
// (a code "007" stays "007").
// Example: ("12.50", "##0.00") -> 12.5; ("0.00", "##0.00") -> ""; ("3", "0") -> 3; ("007", "@") -> "007".
QVariant markerCellValue(const QVariant &value, const QString &numberFormat);

// Writes every record of `rows` from its first, record i into row marker.row + i, each field into the
// column whose marker names it (fields of memo and blob type are skipped). `progress` (may be empty) gets
// the number of records written before the current one. Returns the number of records. Without a marker
// row nothing is written and the records are still counted.
int fillMarkerRows(ExcelWorksheet &sheet, const MarkerRow &marker, DataSet &rows,
                   const std::function<void(int)> &progress = {});

// The header of these statements: A1 the company name, A2 the branch's name and address lines 1 and 2
// (from the company query's row; without a row both keep the template's text), the period placeholders
// "[OdDaty]" and "[DoDaty]" of A3 replaced (any letter case) by the period, and `printDateCell` (A4 or C4)
// given " Data wydruku : " + now.
void writePeriodHeader(ExcelWorksheet &sheet, DataSet &company, const QString &from, const QString &to,
                       const QDateTime &now, const QString &printDateCell = QStringLiteral("A4"));

} // namespace brx
