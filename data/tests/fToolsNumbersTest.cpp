/*
 * Checks the numeric helpers: which characters and texts count as digits and numbers, rounding to
 * hundredths, to a step and to fives, reading a number with a chosen decimal separator, and which
 * variant values count as empty. Expected doubles are written as literals, so each rounding case
 * states the exact double that must come out.
 */
#include "data/fTools.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

using namespace brx;

TEST(fToolsNumbers, DigitsAndNumbers)
{
    EXPECT_TRUE(IsDigit(QLatin1Char('0')));
    EXPECT_TRUE(IsDigit(QLatin1Char('9')));
    EXPECT_FALSE(IsDigit(QLatin1Char('a')));
    EXPECT_FALSE(IsDigit(QChar(0x0663))); // an Arabic-Indic three is no digit here
    EXPECT_TRUE(IsNumber(QStringLiteral("000123")));
    // IsNumber accepts only a non-empty run of ASCII digits, leading zeros included. A sign, a
    // blank, a decimal separator or a letter anywhere makes it reject the text.
    for (const char *text : {"", " 1", "1 ", "-1", "+1", "1.5", "1,5", "12a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsNumber(QString::fromLatin1(text)));
    }
}

// A rounded amount is the double nearest its hundredths, exactly, since cells and files store it digit for
// digit: Round2 of 123.6 is 123.6, never 123.60000000000001.
TEST(fToolsNumbers, Round2GivesTheNearestDoubleOfItsHundredths)
{
    // Every cent from -2000.00 to 2000.00 is tried. ASSERT stops at the first miss and prints its
    // cents.
    for (long long cents = -200000; cents <= 200000; ++cents) {
        const double amount = double(cents) / 100.0;
        ASSERT_EQ(Round2(amount), amount) << cents;
    }
    EXPECT_EQ(Round2(123.60000000000001), 123.6);
    // As doubles, 0.1 + 0.2 lands just above 0.3, yet Round2 must still give the literal 0.3.
    EXPECT_EQ(Round2(0.1 + 0.2), 0.3);
    // RoundToStep goes to the nearest multiple of the step: 7.26 / 0.5 is 14.52, which rounds to
    // 15, giving 7.5.
    EXPECT_EQ(RoundToStep(7.26, 0.5), 7.5);
    EXPECT_EQ(RoundToStep(1.3, 0.1), 1.3);
}

TEST(fToolsNumbers, Rounding)
{
    struct Case
    {
        const char *name;
        double actual;
        double expected;
    };
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Round2(2.675) must give 2.68
    // even though the stored double lies just below the half. Dividing 5e10 by a step of 0.01
    // gives 5e12 steps, more than a 32-bit int holds, and the amount must still come back
    // unchanged.
    const Case cases[] = {
        {"half up", RoundToStep(2.5, 1), 3},
        {"negative half away from zero", RoundToStep(-2.5, 1), -3},
        {"negative below half", RoundToStep(-2.4, 1), -2},
        {"zero", RoundToStep(0, 1), 0},
        {"step 0.5", RoundToStep(7.26, 0.5), 7.5},
        {"stored below the half", Round2(2.675), 2.68},
        {"Round2 1.005", Round2(1.005), 1.01},
        {"Round2 negative", Round2(-1.005), -1.01},
        {"Round2 plain", Round2(12.344), 12.34},
        {"beyond 32-bit quotients", RoundToStep(5e10, 0.01), 5e10},
        {"05 keeps", RoundTo05(12.32), 12.3},
        {"05 up to five", RoundTo05(12.33), 12.35},
        {"05 down to five", RoundTo05(12.37), 12.35},
        {"05 up to ten", RoundTo05(12.38), 12.4},
        {"05 carries", RoundTo05(12.98), 13.0},
        {"05 rounds to two decimals first", RoundTo05(7.4249), 7.4},
        {"05 binary half rounds up", RoundTo05(0.125), 0.15},
        {"05 negative upwards", RoundTo05(-7.43), -7.35},
        {"05 negative seven", RoundTo05(-12.37), -12.25},
        {"05 negative eight", RoundTo05(-7.48), -7.3},
        {"05 negative keeps", RoundTo05(-7.41), -7.4},
        {"05 too large for hundredths", RoundTo05(1e300), 1e300},
    };
    // For positive amounts, RoundTo05 first rounds to hundredths and then looks at the last digit.
    // A digit of 0 to 2 drops to the tenth, 3 to 7 becomes 5, and 8 or 9 carries to the next
    // tenth. So 12.98 gives 13.0, and 7.4249 becomes 7.42 and then 7.4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.actual, c.expected);
    }
}

TEST(fToolsNumbers, TextToNumber)
{
    struct Case
    {
        const char *text;
        QChar separator;
        double expected;
    };
    const QChar comma = QLatin1Char(','), point = QLatin1Char('.');
    // Only the given separator counts as a decimal point, so "12.5" read with a comma falls back
    // to -1. Surrounding blanks, a leading + or -, a bare leading or trailing separator and an
    // exponent in either case are accepted. Inner blanks, a second separator, a lone sign or
    // separator, and an exponent with no digits all give the default.
    const Case cases[] = {
        {"12,5", comma, 12.5},  {" -3,25 ", comma, -3.25}, {"12.5", comma, -1},   {"12.5", point, 12.5},
        {"1e3", point, 1000},   {",5", comma, 0.5},        {"5,", comma, 5},      {"", point, -1},
        {"abc", point, -1},     {"1 000", comma, -1},      {"+7", point, 7},      {"1,2,3", comma, -1},
        {",", comma, -1},       {"-", point, -1},          {"1e", point, -1},     {"2,5E-1", comma, 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(StrToFloatDef(QString::fromLatin1(c.text), -1, c.separator), c.expected);
    }
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
}

TEST(fToolsNumbers, EmptyValues)
{
    struct Case
    {
        const char *name;
        QVariant value;
        bool empty;
    };
    // Blank text, numeric zeros of each width, and the date 1899-12-30 with or without a time
    // count as empty. The text "0" does not, because text is judged only by its blanks.
    const Case cases[] = {
        {"invalid", QVariant(), true},
        {"null text", QVariant(QString()), true},
        {"three blanks", QVariant(QStringLiteral("   ")), true},
        {"text", QVariant(QStringLiteral(" a ")), false},
        {"zero text is text", QVariant(QStringLiteral("0")), false},
        {"int zero", QVariant(0), true},
        {"int", QVariant(7), false},
        {"long long zero", QVariant(qlonglong(0)), true},
        {"long long", QVariant(qlonglong(5000000000)), false},
        {"double zero", QVariant(0.0), true},
        {"double", QVariant(0.5), false},
        {"boolean false", QVariant(false), true},
        {"boolean true", QVariant(true), true},
        {"zero date", QVariant(QDate(1899, 12, 30)), true},
        {"day after", QVariant(QDate(1899, 12, 31)), false},
        {"zero date with time", QVariant(QDateTime(QDate(1899, 12, 30), QTime(10, 0))), true},
        {"date time", QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), false},
        {"byte text blank", QVariant(QByteArray(" \t")), true},
        {"list", QVariant(QStringList{QStringLiteral("a")}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEmptyValue(c.value), c.empty);
    }
}
