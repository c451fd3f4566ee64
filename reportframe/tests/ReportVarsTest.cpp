/*
 * Tests GetParam, which finds a named pair among the slots of a ReportVars and formats its value
 * by a kind letter. It also tests the array's slot limits and its assigned state. dialogVars fills
 * slots 1 to 8 with a mix of dates, text, integers and one plain slot.
 */
#include "reportframe/ReportVars.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using brx::GetParam;
using brx::ReportVars;

namespace {
ReportVars dialogVars()
{
    ReportVars v;
    v.reset();
    v.setPair(1, QStringLiteral("OdDaty"), QDate(2024, 5, 1));
    v.setPair(2, QStringLiteral("DoDaty"), QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    v.setPair(3, QStringLiteral("Branches"), QStringLiteral("1,2,5"));
    v.setPlain(4, QStringLiteral("PayCategory")); // a plain value, no pair: skipped
    v.setPair(5, QStringLiteral("Overtime"), 1);
    v.setPair(6, QStringLiteral("Wsad"), QStringLiteral("nie data"));
    v.setPair(7, QStringLiteral("branches"), QStringLiteral("9"));
    v.setPair(8, QStringLiteral("Liczba"), 45413); // a day number of the report engine: 2024-05-01
    return v;
}
} // namespace

TEST(GetParam, FindsTheFirstPairByNameAndConvertsByKind)
{
    const ReportVars v = dialogVars();
    struct Case
    {
        const char *name;
        const char *param;
        const char *kind;
        const char *expected;
    };
    // Names match regardless of case, and the lowest slot wins: Branches in slot 3 beats branches
    // in slot 7. Kind D gives yyyy-MM-dd, or an empty string for text that is no date; S or no
    // kind returns the text.
    const Case cases[] = {
        {"date kind", "OdDaty", "D", "2024-05-01"},
        {"name in lower case", "oddaty", "D", "2024-05-01"},
        {"kind in lower case gives the text form", "OdDaty", "d", "2024-05-01"},
        {"date-time as date", "DoDaty", "D", "2024-05-31"},
        {"text kind", "Branches", "S", "1,2,5"},
        {"lower slot wins", "BRANCHES", "", "1,2,5"},
        {"plain slot skipped", "PayCategory", "S", ""},
        {"integer", "Overtime", "", "1"},
        {"no date: empty", "Wsad", "D", ""},
        {"no date, text kind", "Wsad", "S", "nie data"},
        {"day number as date", "Liczba", "D", "2024-05-01"},
        {"unknown name", "Brak", "S", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetParam(v, QLatin1String(c.param), QLatin1String(c.kind)), QLatin1String(c.expected));
    }
}

// Slots 1 to 30 are accepted; 31 and -1 are ignored, so only one pair exists. reset() then marks
// the array assigned and drops that pair.
TEST(GetParam, UnassignedArrayAndSlotLimits)
{
    ReportVars v;
    EXPECT_FALSE(v.isAssigned());
    // An unassigned array gives an empty string rather than an error.
    EXPECT_EQ(GetParam(v, QStringLiteral("OdDaty"), QStringLiteral("D")), QString());
    v.setPair(30, QStringLiteral("Ostatni"), QStringLiteral("x"));
    v.setPair(31, QStringLiteral("ZaDaleko"), QStringLiteral("y"));
    v.setPair(-1, QStringLiteral("Ujemny"), QStringLiteral("z"));
    EXPECT_EQ(GetParam(v, QStringLiteral("Ostatni"), QString()), QStringLiteral("x"));
    EXPECT_EQ(GetParam(v, QStringLiteral("ZaDaleko"), QString()), QString());
    EXPECT_EQ(v.pairs().size(), 1);
    v.reset();
    EXPECT_TRUE(v.isAssigned());
    EXPECT_TRUE(v.pairs().isEmpty());
}
