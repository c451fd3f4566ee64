#pragma once

#include <QDateTime>
#include <QString>

namespace brx::xlsx {

// What a cell's number format makes of a value: the statements choose between writing a date, a number
// or the text of a value by the template cell's format.
enum class NumberFormatKind { Text, Number, Date };

// Classifies a number format code as stored in a workbook ("yyyy-mm-dd", "#,##0.00", "@", "General").
// Date: the first section has a date or time token (y, m, d, h, s, outside quotes, brackets and escapes;
// [h] and [mm] elapsed time count). Number: it has a digit placeholder (0, # or ?). Text: "General", "@"
// and anything else. Polish format texts as Excel shows them in a Polish installation ("rrrr-mm-dd",
// "##0,00") are files' "yyyy-mm-dd" and "##0.00", so "r" counts as a year token too.
NumberFormatKind classifyNumberFormat(const QString &code);

// The code of a built-in format id (0 "General", 14 the short date, 49 "@", ...); an empty text for ids
// that have no fixed code.
QString builtinNumberFormat(int id);
// The id of a built-in code, or -1.
int builtinNumberFormatId(const QString &code);

// The date format the program gives a cell that receives a date and has no date format yet.
inline QString defaultDateFormat() { return QStringLiteral("yyyy-mm-dd"); }

// Excel's serial day numbers (1900 system): 1899-12-30 is day 0, so 1900-03-01 is 61; the time of day is
// the fraction (12:00 is .5). Serials before 1900-03-01 follow Excel's count, which includes the
// non-existent 1900-02-29.
double dateTimeToSerial(const QDateTime &dateTime);
double dateToSerial(const QDate &date);
QDateTime serialToDateTime(double serial);

} // namespace brx::xlsx
