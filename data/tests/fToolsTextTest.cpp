/*
 * Checks the string helpers for fixed-width fields, padding, trimming zeros, writing numbers with
 * a point, and cutting tokens and TAB-separated fields off the front of a string that is changed
 * in place. Table cases run under SCOPED_TRACE with their names, so a failure points at one case.
 */
#include "data/fTools.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {
// Turns a UTF-8 literal into a QString for the tables below.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(fToolsText, FillingAndFixedFields)
{
    // Each result is computed while the table is built, so every case pairs a helper's output with
    // the text it must equal.
    struct Case
    {
        const char *name;
        QString actual;
        QString expected;
    };
    // FixedField trims first. It then zero-fills from the left when only digits remain and
    // blank-fills from the right otherwise, cutting to the width in both cases: " 42 " becomes
    // "00042", while "4 2" is text. ZeroPad never cuts and turns an inner blank into a zero.
    // PadLeft cuts to the width before trimming, so "  abcdef" at width 4 keeps "  ab" and ends as
    // "**ab".
    const Case cases[] = {
        {"Replicate", ReplicateStr(s("ab"), 3), s("ababab")},
        {"Replicate none", ReplicateStr(s("ab"), 0), QString()},
        {"Replicate negative", ReplicateStr(s("ab"), -2), QString()},
        {"ZeroPad", ZeroPad(5, s("12")), s("00012")},
        {"ZeroPad never cuts", ZeroPad(3, s("12345")), s("12345")},
        {"ZeroPad inner blank", ZeroPad(5, s("1 2")), s("00102")},
        {"FixedField number", FixedField(s("7"), 10), s("0000000007")},
        {"FixedField text", FixedField(s("ABC"), 5), s("ABC  ")},
        {"FixedField cuts", FixedField(s("12345"), 3), s("123")},
        {"FixedField trims", FixedField(s(" 42 "), 5), s("00042")},
        {"FixedField inner blank is text", FixedField(s("4 2"), 5), s("4 2  ")},
        {"FixedField empty", FixedField(QString(), 3), s("   ")},
        {"PadLeft", PadLeft(s("  ab"), 5, QLatin1Char('*')), s("***ab")},
        {"PadLeft cuts before trimming", PadLeft(s("  abcdef"), 4, QLatin1Char('*')), s("**ab")},
        {"PadRight", PadRight(s("ab  "), 5, QLatin1Char('.')), s("ab...")},
        {"PadRight cuts", PadRight(s("abcdef"), 3, QLatin1Char('.')), s("abc")},
        {"TrimZeroStr", TrimZeroStr(s(" 000123 ")), s("123")},
        {"TrimZeroStr zeros", TrimZeroStr(s("0000")), s("0")},
        {"TrimZeroStr text", TrimZeroStr(s(" A042 ")), s("A042")},
        {"TrimZeroStr signed is text", TrimZeroStr(s("-042")), s("-042")},
        {"TrimZeroStr past 15 digits", TrimZeroStr(s("12345678901234567890")), s("1.23456789012346E19")},
        {"FloatToStrDot", FloatToStrDot(2.5), s("2.5")},
        {"FloatToStrDot sum", FloatToStrDot(0.1 + 0.2), s("0.3")},
        {"FloatToStrDot negative", FloatToStrDot(-1234.125), s("-1234.125")},
        {"FloatToStrDot large", FloatToStrDot(1e20), s("1E20")},
        {"FloatToStrDot small", FloatToStrDot(1.5e-7), s("1.5E-7")},
        {"FloatToStrDot integer", FloatToStrDot(100), s("100")},
        {"CopyText", CopyText(s("x y")), s("x y")},
        {"AddBackslash", AddBackslash(s("/tmp")), s("/tmp/")},
        {"AddBackslash ends", AddBackslash(s("/tmp/")), s("/tmp/")},
        {"AddBackslash empty", AddBackslash(QString()), QString()},
        {"Trim controls", TrimBlanks(s("\x01\t a b \r\n")), s("a b")},
    };
    // TrimZeroStr removes the leading zeros of trimmed all-digit text and keeps one "0" when only
    // zeros remain. It leaves signed or lettered text as it is, and past 15 digits it gives a
    // rounded exponent form. FloatToStrDot writes the shortest text that gives back the double,
    // with an "E" exponent for very large or small values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(fToolsText, TokensAreCutOffTheirText)
{
    struct Case
    {
        const char *name;
        QString input;
        QString delimiter;
        QString token;
        QString rest;
    };
    // The token is the text before the delimiter, blanks kept, and the rest is what follows it.
    // With no delimiter found, or an empty one, the whole text, trimmed, becomes the token and the
    // rest becomes empty.
    const Case cases[] = {
        {"first", s("alpha;beta"), s(";"), s("alpha"), s("beta")},
        {"last", s("beta"), s(";"), s("beta"), QString()},
        {"blank before delimiter stays", s("abc ;def"), s(";"), s("abc "), s("def")},
        {"trimmed when no delimiter", s("  x  "), s(";"), s("x"), QString()},
        {"found by case, removed ignoring case", s("aXbx|c"), s("x"), s("ab"), s("|c")},
        {"long delimiter keeps its tail in the rest", s("a<>b"), s("<>"), s("a<"), s(">b")},
        {"empty delimiter", s(" a;b "), QString(), s("a;b"), QString()},
        {"empty text", QString(), s(";"), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString rest = c.input;
        EXPECT_EQ(ExtractToken(rest, c.delimiter), c.token);
        EXPECT_EQ(rest, c.rest);
    }
    // Each call removes one token, so repeated calls walk through the list until the text is
    // empty.
    QString text = s("alpha;beta");
    EXPECT_EQ(ExtractToken(text, s(";")), s("alpha"));
    EXPECT_EQ(ExtractToken(text, s(";")), s("beta"));
    EXPECT_TRUE(text.isEmpty());
}

TEST(fToolsText, TabFields)
{
    // NextTabField returns the trimmed text before the first TAB and removes that text together
    // with the TAB. The remainder keeps its blanks.
    QString line = s(" a \t b\tc ");
    EXPECT_EQ(NextTabField(line), s("a"));
    EXPECT_EQ(line, s(" b\tc "));
    EXPECT_EQ(NextTabField(line), s("b"));
    EXPECT_EQ(NextTabField(line), s("c"));
    EXPECT_EQ(line, s("c ")); // no TAB left: the input stays as it was
    // With no TAB left, every call returns the same field, so a loop must stop on its own, for
    // example when the line holds no TAB.
    EXPECT_EQ(NextTabField(line), s("c"));
    EXPECT_EQ(line, s("c "));
}
