/*
 * Checks the tests' own formula evaluator against the fixture's template. It must compute plain
 * numbers, an empty cell as 0, SUM over ranges and lists, arithmetic with parentheses, and
 * formulas that read other formulas. It must give no value for texts, text in arithmetic, unknown
 * functions, other sheets and a cell that refers to itself.
 */
#include "Fixture.h"

#include "xlsx/Workbook.h"
#include "xlsx/testing/ComputedValue.h"

#include <gtest/gtest.h>

using namespace brx::xlsx;
using brx::xlsx::testing::computedValue;

// The tests' evaluator: what it computes, and what it refuses rather than guess.
TEST(ComputedValue, SumsRangesFollowsFormulasAndRefusesTheUnknown)
{
    Error error;
    auto book = Workbook::fromData(brx::xlsx::testing::templateWorkbook(), &error);
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    s->setNumber(20, 1, 1.5);
    s->setNumber(21, 1, -4);
    s->setText(22, 1, QStringLiteral("tekst"));
    // The function is written in mixed case. The expected -2.5 below shows it is still summed, and
    // that the text in A22 is left out of the range.
    s->setFormula(23, 1, QStringLiteral("=Sum(A20:A22)"));
    s->setFormula(24, 1, QStringLiteral("=A23*2-(A20+1)/5+SUM(A20,A21:A21)"));
    s->setFormula(25, 1, QStringLiteral("=A22+1"));
    s->setFormula(26, 1, QStringLiteral("=COUNT(A20:A22)"));
    s->setFormula(27, 1, QStringLiteral("=Trzeci!A1"));
    s->setFormula(28, 1, QStringLiteral("=A28"));
    s->setFormula(29, 1, QStringLiteral("=SUM(A23:A24)"));
    EXPECT_EQ(computedValue(*s, 20, 1), std::optional<double>(1.5));
    // Row 30 is never set, so it counts as 0 rather than as no value.
    EXPECT_EQ(computedValue(*s, 30, 1), std::optional<double>(0)) << "an empty cell";
    EXPECT_EQ(computedValue(*s, 23, 1), std::optional<double>(-2.5)) << "the text skipped";
    // A24 traced: A23*2 = -5, (A20+1)/5 = 2.5/5 = 0.5, and SUM(A20,A21:A21) = 1.5-4 = -2.5, giving
    // -8.
    EXPECT_EQ(computedValue(*s, 24, 1), std::optional<double>(-5 - 0.5 - 2.5));
    // A29 sums A23 (-2.5) and A24 (-8), so both formulas in the range are evaluated first.
    EXPECT_EQ(computedValue(*s, 29, 1), std::optional<double>(-2.5 - 8)) << "a formula inside the range";
    EXPECT_EQ(computedValue(*s, 22, 1), std::nullopt) << "a text is no number";
    EXPECT_EQ(computedValue(*s, 25, 1), std::nullopt) << "text in arithmetic";
    EXPECT_EQ(computedValue(*s, 26, 1), std::nullopt) << "a function it does not know";
    EXPECT_EQ(computedValue(*s, 27, 1), std::nullopt) << "another sheet";
    EXPECT_EQ(computedValue(*s, 28, 1), std::nullopt) << "a formula referring to itself";
}
