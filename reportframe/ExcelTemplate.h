#pragma once

#include "dataset/DataSet.h"

#include <QString>
#include <QVariant>

namespace brx {

class ShellServices;
namespace xlsx {
class Worksheet;
}

// The Excel template convention: a template's data row is its marker row (reportframe/MarkerRow.h), whose
// cells name fields ("#[KWOTA]"); every record of a data set is written from the marker row down (the first
// record overwrites the marker row), each field into the column that names it.

// Converts a field's value to what the cell receives:
// - the field named RECNO (any case): `RecordNumber`, whatever the field holds;
// - integers stay integers, decimals (exact decimal text) and floats become doubles, as they are;
// - a date or date-time later than 1940-01-01 00:00 stays, an earlier one (and that moment itself)
//   becomes an empty text: dates such as 1900-01-01 stand for "no date";
// - anything else becomes its text (text, times "hh:mm:ss", booleans "True"/"False"); a null becomes an
//   empty text.
// `ColumnIndex` -1 (the field has no column) leaves `Value` unchanged.
void ExcelCellValue(const QString &FieldName, int RecordNumber, int ColumnIndex, QVariant &Value,
                    FieldType Type);

// Fills `Sheet` from every record of `DataSet` (left after its last record). MarkerRow becomes the marker
// row found (unchanged when there is none: nothing is written then) and RowCount the number of records.
// Record n (from 0) goes to row MarkerRow + n. Progress goes to status bar panel 3 of `Owner` (may be
// nullptr) at most every 100 ms and at the end (core/StatusCounter.h); each row is a step of the run's work
// progress, whose "Anuluj" throws WorkCancelled at the next row. The SQL-wait cursor shows meanwhile.
// A sheet that cannot be read for the marker row throws xlsx::XlsxError ("blad odczytu naglowku pliku
// excela: ..."), which the registry logs and the main window shows, once; failures while writing are thrown
// on as they are.
void FillExcelTemplate(ShellServices *Owner, xlsx::Worksheet &Sheet, DataSet &DataSet, int &MarkerRow,
                       int &RowCount);

} // namespace brx
