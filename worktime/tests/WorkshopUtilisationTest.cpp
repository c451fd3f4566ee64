// The workshop utilisation's band arithmetic, case by case (the whole run, from the host's clockings to the
// printed page, is the golden case worktime/tests/cases/WorkshopUtilization/), and its table of seven rows.

#include "dataset/DataSet.h"
#include "worktime/WorkshopUtilisation.h"

#include <gtest/gtest.h>

#include <map>

using namespace brx;

namespace {

// The non-zero bands of one weekday as {band (1..9): hours}.
using Bands = std::map<int, double>;

// Shifts the nine slots 0..8 to bands 1..9 and drops the zeros, so EXPECT_EQ compares only filled
// bands. For example, a 1 in slot 1 alone gives {2: 1}.
Bands nonZero(const double (&row)[9])
{
    Bands out;
    for (int b = 0; b < 9; ++b)
        if (row[b] != 0)
            out[b + 1] = row[b];
    return out;
}

// The cases imply these bands: band 1 is 7 to 8, bands 2 to 8 are two hours each starting at 8,
// and band 9 is 22 to 23. For example, 21.5 to 23.5 gives 0.5 in band 8 and 1 in band 9, and
// everything outside 7 to 23 is dropped.
TEST(WorkshopUtilisation, ClockingsSplitOverTheBands)
{
    const struct
    {
        const char *name;
        double start, end;
        const char *job;
        Bands orders, other;
    } cases[] = {
        {"before 7 counts nowhere", 6.5, 9, "0012345", {{1, 1}, {2, 1}}, {}},
        {"inside one band", 12.25, 12.75, "0012345", {{4, 0.5}}, {}},
        {"into the last band and past 23", 21.5, 23.5, "0012345", {{8, 0.5}, {9, 1}}, {}},
        {"starting at a band's end", 8, 9, "0012345", {{2, 1}}, {}},
        {"starting after 23", 23.25, 23.75, "0012345", {}, {}},
        {"ending before 7", 5, 6.75, "0012345", {}, {}},
        {"a whole day", 7, 23, "0012345", {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 1}}, {}},
        {"over midnight up to 23", 22, 2, "0012345", {{9, 1}}, {}},
        {"another code: attended only", 10, 11, "XADMN", {}, {{3, 1}}},
        {"a code with blanks around it", 10, 11, " XADM ", {}, {{3, 1}}},
        {"lunch counts nowhere", 12, 12.5, "XLNCH", {}, {}},
        {"breaks count nowhere", 12, 12.5, "XTEAB  ", {}, {}},
        {"training counts nowhere", 12, 12.5, "XTECH", {}, {}},
        {"a blank inside is not an order", 10, 11, "00 123", {}, {{3, 1}}},
        {"an empty job is not an order", 10, 11, "", {}, {{3, 1}}},
        {"zero length", 10, 10, "0012345", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UtilisationSums sums;
        // Weekday 3 lands at index 2, the only day checked for values.
        addClockingToBands(sums, 3, c.start, c.end, QString::fromLatin1(c.job));
        EXPECT_EQ(nonZero(sums.orders[2]), c.orders);
        EXPECT_EQ(nonZero(sums.other[2]), c.other);
        // No clocking may leak into any other weekday.
        for (int d : {0, 1, 3, 4, 5, 6}) {
            EXPECT_TRUE(nonZero(sums.orders[d]).empty()) << "weekday " << d + 1;
            EXPECT_TRUE(nonZero(sums.other[d]).empty()) << "weekday " << d + 1;
        }
    }
}

TEST(WorkshopUtilisation, TableHasSevenWeekdayRowsEveryTime)
{
    UtilisationSums sums;
    // On Monday, band 2 gets one order hour and one other hour.
    addClockingToBands(sums, 1, 8, 9, QStringLiteral("0012345"));
    addClockingToBands(sums, 1, 8, 9, QStringLiteral("XADMN"));
    addClockingToBands(sums, 7, 22, 23, QStringLiteral("0012345"));
    MemoryDataSet table(QStringLiteral("frxWSUtilization"));
    const DataSet &read = table;
    // Filling twice must still give seven rows, so each fill replaces the table's rows rather than
    // adding to them.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        fillUtilisationTable(table, sums);
        ASSERT_EQ(table.recordCount(), 7);
        ASSERT_EQ(table.fieldCount(), 20);
        ASSERT_TRUE(table.first());
        EXPECT_EQ(read.value(QStringLiteral("WSUProd")).toString(), QStringLiteral("X"));
        EXPECT_EQ(read.value(QStringLiteral("WSUdayofweek")).toInt(), 1);
        EXPECT_DOUBLE_EQ(read.value(QStringLiteral("WSUOrder2")).toDouble(), 1.0);
        // The available hours are orders plus other time: 1 + 1 gives 2.
        EXPECT_DOUBLE_EQ(read.value(QStringLiteral("WSUAvail2")).toDouble(), 2.0);
        ASSERT_TRUE(table.seek(6));
        // Row 7 is Sunday; its 22 to 23 order hour lands in band 9.
        EXPECT_EQ(read.value(QStringLiteral("WSUdayofweek")).toInt(), 7);
        EXPECT_DOUBLE_EQ(read.value(QStringLiteral("WSUOrder9")).toDouble(), 1.0);
        EXPECT_DOUBLE_EQ(read.value(QStringLiteral("WSUAvail9")).toDouble(), 1.0);
    }
}

} // namespace
