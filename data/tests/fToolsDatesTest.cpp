/*
 * Pins down the date helpers by example: ISO text in and out, the bounds of a month, quarter and
 * year, month lengths, and day counts between two dates. Each table case runs under SCOPED_TRACE,
 * so a failure names its input.
 */
#include "data/fTools.h"

#include <gtest/gtest.h>

using namespace brx;

TEST(fToolsDates, IsoTexts)
{
    EXPECT_EQ(DateToIso(QDate(2024, 3, 7)), QStringLiteral("2024-03-07"));
    // A date-time gives only its date, and the time is dropped.
    EXPECT_EQ(DateToIso(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("2024-12-31"));
    // An invalid date gives a null string rather than a text of zeros.
    EXPECT_EQ(DateToIso(QDate()), QString());
    EXPECT_EQ(TimeToIso(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    EXPECT_EQ(TimeToIso(QDateTime(QDate(2024, 1, 1), QTime(23, 0, 1))), QStringLiteral("23:00:01"));

    struct Case
    {
        const char *text;
        QDate expected;
    };
    // Year, month and day must each have their full width of digits, so "2024-1-5" fails. Text
    // after the day is ignored.
    const Case cases[] = {
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2024/02/09", QDate(2024, 2, 9)},     // what stands between the parts is ignored
        {"2024-02-09 12:00", QDate(2024, 2, 9)},
        {"2023-02-29", QDate()},               // no such day
        {"2024-13-01", QDate()},
        {"2024-1-5", QDate()},
        {"abcd-01-01", QDate()},
        {"", QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts true, so each failing case proves that IsoToDate clears it, and each passing
        // case must leave it set.
        bool ok = true;
        EXPECT_EQ(IsoToDate(QString::fromLatin1(c.text), &ok), c.expected);
        EXPECT_EQ(ok, c.expected.isValid());
    }
}

TEST(fToolsDates, CalendarArithmetic)
{
    // A century year is a leap year only when it divides by 400: February 1900 has 28 days and
    // February 2000 has 29.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    // A month out of range gives 0 rather than an error.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);

    const QDate d(2024, 8, 17);
    EXPECT_EQ(FirstDayOfMonth(d), QDate(2024, 8, 1));
    EXPECT_EQ(LastDayOfMonth(d), QDate(2024, 8, 31));
    EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, 3)), QDate(2024, 2, 29));
    EXPECT_EQ(FirstDayOfYear(d), QDate(2024, 1, 1));
    // Each quarter is checked at its first and last month, so months 3 and 4 sit on either side of
    // a boundary.
    const struct { int month; int quarterStart; } quarters[] = {
        {1, 1}, {3, 1}, {4, 4}, {6, 4}, {7, 7}, {9, 7}, {10, 10}, {12, 10}};
    for (const auto &q : quarters) {
        SCOPED_TRACE(q.month);
        EXPECT_EQ(FirstDayOfQuarter(QDate(2023, q.month, 15)), QDate(2023, q.quarterStart, 1));
    }

    // The count is end minus start: 28 February to 1 March 2024 is 2 days because 29 February lies
    // between them.
    EXPECT_EQ(DaysBetween(QDate(2024, 2, 28), QDate(2024, 3, 1)), 2);
    // An end before the start gives 0, never a negative count.
    EXPECT_EQ(DaysBetween(QDate(2024, 3, 1), QDate(2024, 2, 28)), 0);
    // Cut to the day: late evening to early morning of the next day is one day.
    EXPECT_EQ(DaysBetween(QDateTime(QDate(2024, 1, 1), QTime(23, 59)), QDateTime(QDate(2024, 1, 2), QTime(0, 1))), 1);
    EXPECT_EQ(DaysBetween(QDateTime(QDate(2024, 1, 1), QTime(1, 0)), QDateTime(QDate(2024, 1, 1), QTime(23, 0))), 0);
}
