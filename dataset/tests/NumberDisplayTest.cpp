/*
 * Table-driven test of displayNumber: each case pairs a value and a NumberDisplay mode with the
 * exact text expected. The cases show that Amount always has two decimals, a comma and
 * no-break-space grouping from four integer digits up, with the half cent rounded up (text
 * "10.0050" gives "10,01"). Quantity drops trailing fraction zeros and the sign of zero ("-0.000"
 * gives "0") and never groups digits. Whole drops leading zeros and surrounding blanks, and Plain
 * returns the text unchanged. Text that is not a number is returned as it is, and a null value
 * gives an empty string.
 */
#include "dataset/NumberDisplay.h"

#include <gtest/gtest.h>

using namespace brx;

TEST(NumberDisplay, AmountsQuantitiesAndWholeNumbers)
{
    const QString nbsp(QChar(0x00A0)); // the Polish group separator
    // value is a QVariant so that one table can mix doubles, integers, host text and null.
    struct Case
    {
        const char *name;
        QVariant value;
        NumberDisplay how;
        QString expected;
    } cases[] = {
        {"amount from a double", 23604.9, NumberDisplay::Amount, QStringLiteral("23") + nbsp + QStringLiteral("604,90")},
        {"amount from host text", QStringLiteral("1234567.5"), NumberDisplay::Amount,
         QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,50")},
        {"negative amount", QStringLiteral("-1.50"), NumberDisplay::Amount, QStringLiteral("-1,50")},
        {"four digits are grouped", QStringLiteral("-1234"), NumberDisplay::Amount,
         QStringLiteral("-1") + nbsp + QStringLiteral("234,00")},
        {"three digits are not", QStringLiteral("-999.99"), NumberDisplay::Amount, QStringLiteral("-999,99")},
        {"amount rounded to the cent", QStringLiteral("10.0050"), NumberDisplay::Amount, QStringLiteral("10,01")},
        {"small amount", QStringLiteral(".50"), NumberDisplay::Amount, QStringLiteral("0,50")},
        {"amount of an integer", 40, NumberDisplay::Amount, QStringLiteral("40,00")},
        {"whole quantity", QStringLiteral("16.000"), NumberDisplay::Quantity, QStringLiteral("16")},
        {"fractional quantity", QStringLiteral("2.500"), NumberDisplay::Quantity, QStringLiteral("2,5")},
        {"negative quantity", QStringLiteral("-3.000"), NumberDisplay::Quantity, QStringLiteral("-3")},
        {"zero quantity", QStringLiteral("-0.000"), NumberDisplay::Quantity, QStringLiteral("0")},
        {"large quantity keeps no grouping", QStringLiteral("12000.000"), NumberDisplay::Quantity, QStringLiteral("12000")},
        {"quantity from a double", 0.125, NumberDisplay::Quantity, QStringLiteral("0,125")},
        {"quantity of an integer", 7, NumberDisplay::Quantity, QStringLiteral("7")},
        {"whole quantity ending in zeros", 200, NumberDisplay::Quantity, QStringLiteral("200")},
        {"quantity of scale 0", QStringLiteral("10"), NumberDisplay::Quantity, QStringLiteral("10")},
        {"zero of scale 0", QStringLiteral("0"), NumberDisplay::Quantity, QStringLiteral("0")},
        {"branch with leading zeros", QStringLiteral("0000000001"), NumberDisplay::Whole, QStringLiteral("1")},
        {"branch as a number", 4, NumberDisplay::Whole, QStringLiteral("4")},
        {"branch with blanks", QStringLiteral(" 0000000012 "), NumberDisplay::Whole, QStringLiteral("12")},
        {"text that is no number stays", QStringLiteral("brak"), NumberDisplay::Amount, QStringLiteral("brak")},
        {"null stays empty", QVariant(), NumberDisplay::Amount, QString()},
        {"plain keeps the text", QStringLiteral("16.000"), NumberDisplay::Plain, QStringLiteral("16.000")},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case name, so one loop can report which row of the table
        // failed.
        SCOPED_TRACE(c.name);
        // Compared as std::string so that gtest prints both texts readably on failure.
        EXPECT_EQ(displayNumber(c.value, c.how).toStdString(), c.expected.toStdString());
    }
}
