// The proposed names of the Workshop Performance and WM calculator workbooks.

#include "worktime/WorktimeWorkbookNames.h"

#include <gtest/gtest.h>

using namespace brx;

// Each case builds a name with the function under test and compares it with the expected text.
// Both sides go through std::string so that EXPECT_EQ can print them.
TEST(WorktimeWorkbookNames, ByModeBranchMonthAndMinute)
{
    // The seconds of `now` (59) do not reach any name: every expected stamp stops at the minute,
    // 1012.
    const QDateTime now(QDate(2024, 4, 5), QTime(10, 12, 59));
    const QDate march(2024, 3, 1);
    struct Case {
        QString name;
        QString expected;
    };
    // Mode "WP" puts the branch number after RKN (1 gives RKN1, 12 gives RKN12). "WP_ALL",
    // "TETA_ALL" and lower-case "wp" are all expected to give RKN_ALL whatever branch is passed.
    // calcWmOutputName is expected to turn branch 1 into WM21 and branch 3 into WM23. Its last
    // case crosses a year: month 202412, stamp 20250102_0705.
    const Case cases[] = {
        {wpOutputName(QStringLiteral("WP"), 1, march, now), QStringLiteral("WP-RKN1-202403_20240405_1012.xlsx")},
        {wpOutputName(QStringLiteral("WP"), 12, QDate(2024, 11, 30), now),
         QStringLiteral("WP-RKN12-202411_20240405_1012.xlsx")},
        {wpOutputName(QStringLiteral("WP_ALL"), 1, march, now), QStringLiteral("WP-RKN_ALL-202403_20240405_1012.xlsx")},
        {wpOutputName(QStringLiteral("TETA_ALL"), 2, march, now),
         QStringLiteral("WP-RKN_ALL-202403_20240405_1012.xlsx")},
        {wpOutputName(QStringLiteral("wp"), 2, march, now), QStringLiteral("WP-RKN_ALL-202403_20240405_1012.xlsx")},
        {calcWmOutputName(1, march, now), QStringLiteral("CALC-WM21-202403_20240405_1012.xlsx")},
        {calcWmOutputName(3, QDate(2024, 12, 1), QDateTime(QDate(2025, 1, 2), QTime(7, 5))),
         QStringLiteral("CALC-WM23-202412_20250102_0705.xlsx")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.name.toStdString(), c.expected.toStdString());
}
