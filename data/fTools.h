#pragma once

#include "data/MessageHelpers.h"
#include "data/frFuncStr.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The routine unit: stateless routines that every subsystem uses. The text routines are in frFuncStr.h,
// included here; this header adds numbers, dates, the two fixed-title message boxes, the log, folders,
// encodings and the system probes.
namespace brx {

// ---- Numbers -------------------------------------------------------------------------------------------

// C is one of "0" to "9".
bool IsDigit(QChar c);
// S is not empty and every character is a digit (no sign, separator or blank).
bool IsNumber(const QString &s);

// Rounds to a multiple of Step with exact halves away from zero:
//   Value > 0:  Floor((Value + Step/2 + 1e-8) / Step) * Step
//   Value <= 0: Floor((Value + Step/2 - 1e-8) / Step) * Step
// The nudge absorbs representation errors: RoundToStep(2.675, 0.01) == 2.68, RoundToStep(-2.5, 1) == -3.
// Step must not be 0.
double RoundToStep(double value, double step);
// RoundToStep(Value, 0.01).
double Round2(double value);
// Rounds through the two-decimal text: t := Value with two decimals; d := its last digit; the rest of t
// (the value cut to one decimal) gets 0 added for d 0..2, 0.05 for d 3..7, 0.1 for d 8..9.
// 12.33 -> 12.35, 12.38 -> 12.4; the addition goes upwards also below zero: -7.43 -> -7.35.
double RoundTo05(double value);

// S read as a number with the given decimal separator (blanks around it allowed, an exponent allowed);
// Default when S is not a number. The one-argument form uses the system's decimal separator.
double StrToFloatDef(const QString &s, double defaultValue, QChar decimalSeparator);
double StrToFloatDef(const QString &s, double defaultValue);
QChar SystemDecimalSeparator();
// printf's "%<width>.<decimals>f" with the user's decimal separator, as the statements' number texts show
// it: FormatFixed(3, 5, 2) is " 3,00" under Polish settings.
QString FormatFixed(double value, int width, int decimals);

// 1 for true, 0 for false.
int BoolToInt(bool b);

// The one test for "no value": true for an invalid or null variant, an integer or floating-point zero,
// the zero date 1899-12-30, a text (or byte text) that is blank after trimming, and for every other type
// (booleans, bytes, lists ...). Decimal values that the data layer hands over as text count as texts.
bool IsEmptyValue(const QVariant &v);

// ---- Dates ---------------------------------------------------------------------------------------------

// "yyyy-mm-dd"; empty for an invalid date.
QString DateToIso(const QDate &d);
QString DateToIso(const QDateTime &d);
// "hh:mm:ss" on the 24-hour clock; empty for an invalid time.
QString TimeToIso(const QTime &t);
QString TimeToIso(const QDateTime &d);
// A date column's value as the program uses it: the host writes 0001-01-01 where a date column holds no
// date, and every report leaves that empty, so it gives an invalid QDate, as do NULL and a value that is no
// date. A QDate, a QDateTime or a text beginning "yyyy-mm-dd" gives its date.
QDate HostDate(const QVariant &value);
// The date of characters 1-4 (year), 6-7 (month) and 9-10 (day) of S, whatever stands between them.
// An invalid number or date gives an invalid QDate and *ok false.
QDate IsoToDate(const QString &s, bool *ok = nullptr);
// Whole days from From to To (both cut to the day), never negative.
int DaysBetween(const QDate &from, const QDate &to);
int DaysBetween(const QDateTime &from, const QDateTime &to);
// Day 1 / the last day of D's month, 1 January of D's year, day 1 of the first month of D's quarter
// (January, April, July, October). Dates without time of day; invalid for an invalid D.
QDate FirstDayOfMonth(const QDate &d);
QDate LastDayOfMonth(const QDate &d);
QDate FirstDayOfYear(const QDate &d);
QDate FirstDayOfQuarter(const QDate &d);
// 31, 28 or 29 (Gregorian leap years), 31, 30, ... for months 1 to 12; 0 for another month.
int DaysInMonth(int year, int month);

// ---- Message boxes with fixed titles: ShowError and AskQuestion (data/MessageHelpers.h) -----------------

// ---- Log -----------------------------------------------------------------------------------------------

// Appends one line to "log/log_txt.log" below the program folder: a thin wrapper of writeLog (core/Log.h),
// the one log function. A failed write is reported by the result and never fails the caller. Never pass
// secrets.
bool WriteLog(const QString &message);

// ---- Folders -------------------------------------------------------------------------------------------

// The user's documents folder without a trailing separator, made when it does not exist yet; the home folder
// when the system names none or it cannot be made.
QString MyDocumentsFolder();
// The system's temporary folder, ending with "/".
QString TempFolder();
// Shell folder numbers the program asks for.
enum SpecialFolder { CSIDL_PERSONAL = 5, CSIDL_DESKTOPDIRECTORY = 16, CSIDL_APPDATA = 26,
                     CSIDL_LOCAL_APPDATA = 28 };
// The folder of a shell folder number (documents, desktop, application data, local application data);
// empty for a number that has no counterpart here.
QString SpecialFolderPath(int folderId);
// The per-user copy that Windows file virtualisation keeps of a path with a drive ("c:\Program Files
// (x86)\x" -> local application data + "/VirtualStore/Program Files (x86)/x"); any other path unchanged.
QString VirtualStorePath(const QString &path);
// The trimmed text after the last "/" of Url; empty when Url has none.
QString UrlFileName(const QString &url);

// ---- Encodings -----------------------------------------------------------------------------------------

// UTF-8 of S (the program's texts are already Unicode; this is Utf8EncodeWide).
QByteArray AnsiToUtf8(const QString &s);
// UTF-8 of W: empty for an empty W; otherwise a buffer of three bytes per UTF-16 unit and one more is filled
// by UnicodeToUtf8 and cut before its terminating zero.
QByteArray Utf8EncodeWide(const QString &w);
// Encodes SourceUnits UTF-16 units into Dest: below 0x80 one byte, below 0x800 two, otherwise three; a
// surrogate pair is one four-byte character and a lone surrogate three bytes. Stops before a character
// whose bytes would pass MaxDestBytes; then writes a terminating zero, at the end or, when the buffer is
// full, over its last byte, and returns the bytes written including the zero. With a 3-byte buffer "zł"
// gives 'z', the first byte of "ł" and the zero, returning 3; with 4 bytes the whole of both and the zero,
// returning 4. Without Dest it returns the bytes needed plus one; without Source it returns 0.
int UnicodeToUtf8(char *dest, int maxDestBytes, const char16_t *source, int sourceUnits);
// Every ą ć ę ś ł ż ź ó ń / Ą Ć Ę Ś Ł Ż Ź Ó Ń replaced by a c e s l z z o n / A C E S L Z Z O N.
QString RemovePolishChars(const QString &s);

// ---- System probes (window caption) --------------------------------------------------------------------
// On Linux the IBM i Access ODBC driver and the data sources are unixODBC entries: the driver section in
// odbcinst.ini and the data source KW19 in the ODBCINI file. The probes only read; a missing file, section
// or value gives false or an empty text.

// True when odbcinst.ini names the IBM i Access ODBC driver.
bool IsAccessClientInstalled();
bool IsAccessClientInstalled(const QString &odbcinstIniPath);
// "IBM=" + the installed client's name; the Linux driver records none, so this is empty.
QString ClientAccessInfo();
// "SSL=" + the value SSL of the data source KW19; empty when missing or empty.
QString DsnSslInfo();
QString DsnSslInfo(const QString &odbcIniPath);
// Where unixODBC keeps its driver list and the data sources (ODBCSYSINI / ODBCINSTINI, ODBCINI, the home
// folder's .odbc.ini, /etc).
QString OdbcInstIniPath();
QStringList OdbcIniPaths();

} // namespace brx
