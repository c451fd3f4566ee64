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

// True when the format shows a year: "yy" (or the Polish "rr") outside quoted texts, escaped characters and
// bracketed parts, so that a literal such as 0" korr." is no date.
bool numberFormatShowsYear(const QString &code);

// A format written as Excel's Polish interface shows it (decimal comma, a blank grouping thousands, "r" for
// the year, "g" for the hour) in the notation that files store, and that classifyNumberFormat and
// setNumberFormat take: "##0,00" -> "##0.00", "# ##0,00" -> "#,##0.00", "rrrr-mm-dd" -> "yyyy-mm-dd",
// "gg:mm" -> "hh:mm". Quoted texts, escaped characters and bracketed parts stay as they are. In a file
// "##0,00" means a grouped whole number (1234.56 shows as "1 235"), so a format quoted the Polish way is
// always translated before it is compared with a cell's format or written.
QString fileNumberFormat(const QString &polishCode);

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
