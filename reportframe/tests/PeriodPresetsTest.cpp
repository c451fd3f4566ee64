/*
 * Checks the date range presets and the month picker helpers. Every preset is run over each day of
 * two consecutive years to confirm it never returns an inverted range. Named edge cases then pin
 * exact ranges around month ends, year ends and leap days. periodMonthPreset and
 * periodMonthAllowed are checked for their zero-based month and year indexes.
 */
#include "reportframe/PeriodPresets.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {
QDate d(int y, int m, int day) { return QDate(y, m, day); }
// Formats a range as "from .. to" in ISO dates, so a failed comparison prints both ends.
std::string str(const DateRange &r)
{
    return QString(r.from.toString(Qt::ISODate) + QLatin1String(" .. ") + r.to.toString(Qt::ISODate)).toStdString();
}
} // namespace

TEST(PeriodPresets, DefaultRangesOnEveryDayOfTwoYearsPassTheDateOrderCheck)
{
    // The loop covers a leap year, so the February ends and the 29th both go through every preset.
    for (QDate day = d(2023, 1, 1); day <= d(2024, 12, 31); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // Reporting month days 1, 26 and 31 cover a start on the first day, a start mid-month and
        // a start past the end of shorter months.
        for (const DateRange &r : {monthStartToToday(day), yearStartToToday(day), previousMonth(day),
                                   monthStartToYesterday(day), monthStartToEndInTwoMonths(day),
                                   reportingMonth(day, 26), reportingMonth(day, 31), reportingMonth(day, 1)})
            EXPECT_LE(r.from, r.to) << str(r);
    }
}

TEST(PeriodPresets, NamedRanges)
{
    struct Case { const char *name; DateRange got; DateRange want; };
    // Each case holds the computed range next to the expected one. Comparing the formatted strings
    // makes a mismatch readable.
    const Case cases[] = {
        {"month start to yesterday", monthStartToYesterday(d(2026, 5, 10)), {d(2026, 5, 1), d(2026, 5, 9)}},
        {"first of the month gives the previous month", monthStartToYesterday(d(2026, 3, 1)),
         {d(2026, 2, 1), d(2026, 2, 28)}},
        {"first of January gives December", monthStartToYesterday(d(2026, 1, 1)), {d(2025, 12, 1), d(2025, 12, 31)}},
        {"previous month from 31 March", previousMonth(d(2024, 3, 31)), {d(2024, 2, 1), d(2024, 2, 29)}},
        {"shift patterns to the end of month+2", monthStartToEndInTwoMonths(d(2026, 12, 14)),
         {d(2026, 12, 1), d(2027, 2, 28)}},
        {"reporting month 26 on 10 May", reportingMonth(d(2026, 5, 10), 26), {d(2026, 4, 26), d(2026, 5, 25)}},
        {"reporting month 26 on 28 May", reportingMonth(d(2026, 5, 28), 26), {d(2026, 4, 26), d(2026, 5, 25)}},
        {"reporting month day 1 is the previous calendar month", reportingMonth(d(2026, 7, 15), 1),
         {d(2026, 6, 1), d(2026, 6, 30)}},
        {"day 30 in March of a leap year", reportingMonth(d(2024, 3, 10), 30), {d(2024, 2, 29), d(2024, 3, 29)}},
        {"day 31 in a 30-day month uses its last day", reportingMonth(d(2026, 4, 5), 31),
         {d(2026, 3, 31), d(2026, 4, 29)}},
        {"day 31 in the month after", reportingMonth(d(2026, 5, 5), 31), {d(2026, 4, 30), d(2026, 5, 30)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(c.got), str(c.want));
    }
}

TEST(PeriodPresets, PeriodMonthPresetsAndCheck)
{
    const PeriodMonthChoice jan = periodMonthPreset(19, d(2026, 1, 20));
    // The year list holds the previous and the current year, so year index 0 is last year.
    EXPECT_EQ(jan.yearItems, (QStringList{QStringLiteral("2025"), QStringLiteral("2026")}));
    EXPECT_EQ(jan.monthIndex, 11); // December
    EXPECT_EQ(jan.yearIndex, 0);   // of last year
    const PeriodMonthChoice jun = periodMonthPreset(19, d(2026, 6, 3));
    EXPECT_EQ(jun.monthIndex, 4);
    EXPECT_EQ(jun.yearIndex, 1);
    const PeriodMonthChoice forecast = periodMonthPreset(119, d(2026, 6, 3));
    EXPECT_EQ(forecast.monthIndex, 5);
    EXPECT_EQ(forecast.yearIndex, 1);
    // This code gets no preset, which is reported as -1 for both indexes.
    const PeriodMonthChoice none = periodMonthPreset(39, d(2026, 6, 3));
    EXPECT_EQ(none.monthIndex, -1);
    EXPECT_EQ(none.yearIndex, -1);

    // In January with the current year only January passes; last year every month passes.
    EXPECT_TRUE(periodMonthAllowed(0, 1, d(2026, 1, 5)));
    EXPECT_FALSE(periodMonthAllowed(1, 1, d(2026, 1, 5)));
    EXPECT_TRUE(periodMonthAllowed(11, 0, d(2026, 1, 5)));
    EXPECT_TRUE(periodMonthAllowed(5, 1, d(2026, 6, 30))); // the current month itself
}
