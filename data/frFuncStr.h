#pragma once

#include <QString>

namespace brx {

// Text routines of the routine unit: filling to a width, fixed-width fields, tokens. None keeps state.
//
// "Blank" here means what trimming removes: the blank and every control character (codes 0 to 32) at the
// ends of a text. Widths and positions count characters.

// The text without blanks at both ends / at the start / at the end.
QString TrimBlanks(const QString &s);
QString TrimLeadingBlanks(const QString &s);
QString TrimTrailingBlanks(const QString &s);

// S repeated Count times; empty when Count <= 0.
QString ReplicateStr(const QString &s, int count);

// Value right-aligned in Width characters with blanks on the left (never cut), then every blank of the
// result, also one inside Value, replaced by "0". ZeroPad(5, "12") == "00012".
QString ZeroPad(int width, const QString &value);

// The first Width characters of the trimmed Value: a number by IsNumber is zero-padded to Width
// (ZeroPad), anything else filled with blanks on the right (PadRight). FixedField("7", 10) ==
// "0000000007", FixedField("ABC", 5) == "ABC  ".
QString FixedField(const QString &value, int width);

// t := the first Width characters of S without leading blanks; Fill repeated (Width - length of t) times,
// then t.
QString PadLeft(const QString &s, int width, QChar fill);
// t := the first Width characters of S without trailing blanks; t, then Fill up to Width.
QString PadRight(const QString &s, int width, QChar fill);

// The trimmed S; when it is a number by IsNumber, read as a floating-point number and written back in the
// shortest general form ("000123" -> "123", "0000" -> "0"; beyond 15 significant digits precision is lost).
QString TrimZeroStr(const QString &s);

// Cuts the first token off S. With Delimiter in S at (1-based) position p: the result is the first p
// characters (the delimiter's first character included) trimmed, and S loses those p characters; without
// it: the result is the trimmed S and S becomes empty. Every occurrence of Delimiter, letter case
// ignored, is then removed from the result. ExtractToken("abc ;def", ";") gives "abc " and leaves "def".
QString ExtractToken(QString &s, const QString &delimiter);

// With a TAB in S: the text before it, trimmed, and S loses everything up to and including the TAB.
// Without: the trimmed S, and S stays as it was.
QString NextTabField(QString &s);

// X in the shortest general form (up to 15 significant digits, "E" and the exponent for very large or
// small values) with a decimal point whatever the locale: 2.5 -> "2.5", 1e20 -> "1E20".
QString FloatToStrDot(double x);

// S unchanged (a copy).
QString CopyText(const QString &s);

// S with the path separator "/" appended, unless S is empty or already ends with one.
QString AddBackslash(const QString &s);

} // namespace brx
