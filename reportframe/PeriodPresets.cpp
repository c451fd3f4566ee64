/*
 * Computes the date ranges and month choices the print-parameter dialog presets from a given
 * today, using QDate calendar arithmetic with the day cut to the target month's length.
 */
#include "reportframe/PeriodPresets.h"

#include <algorithm>

namespace brx {

QDate addMonthsClamped(const QDate &date, int months)
{
    // QDate::addMonths already cuts the day to the target month's length.
    return date.addMonths(months);
}

namespace {
QDate monthStart(const QDate &d) { return QDate(d.year(), d.month(), 1); }
QDate monthEnd(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }
QDate dayInMonthClamped(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // A day past the month's end becomes its last day and a day below 1 becomes 1: day 31 in April
    // 2024 gives 30 April.
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}
} // namespace

DateRange monthStartToToday(const QDate &today)
{
    return {monthStart(today), today};
}

DateRange yearStartToToday(const QDate &today)
{
    return {QDate(today.year(), 1, 1), today};
}

DateRange previousMonth(const QDate &today)
{
    const QDate prev = addMonthsClamped(today, -1);
    return {monthStart(prev), monthEnd(prev)};
}

DateRange monthStartToYesterday(const QDate &today)
{
    // On 1 March 2024 month start to yesterday would run 1 March to 29 February, so the whole of
    // February is returned.
    if (today.day() == 1)
        return previousMonth(today);
    return {monthStart(today), today.addDays(-1)};
}

DateRange monthStartToEndInTwoMonths(const QDate &today)
{
    return {monthStart(today), monthEnd(addMonthsClamped(today, 2))};
}

DateRange reportingMonth(const QDate &today, int day)
{
    // Worked example, day 30, today 10 March 2024: this month's day 30 is 30 March, so the month ends on
    // 29 March; the previous month's day 30 does not exist in February 2024 and becomes 29 February.
    const QDate endAnchor = dayInMonthClamped(today.year(), today.month(), day);
    const QDate prev = addMonthsClamped(monthStart(today), -1);
    const QDate from = dayInMonthClamped(prev.year(), prev.month(), day);
    return {from, endAnchor.addDays(-1)};
}

PeriodMonthChoice periodMonthPreset(int mode, const QDate &today)
{
    PeriodMonthChoice choice;
    choice.yearItems << QString::number(addMonthsClamped(today, -12).year()) << QString::number(today.year());
    if (mode == 19) {
        const QDate prev = addMonthsClamped(today, -1);
        choice.monthIndex = prev.month() - 1;
        // January's previous month is December of last year, the first year item, so the year
        // index drops to 0.
        choice.yearIndex = prev.year() == today.year() ? 1 : 0;
    } else if (mode == 119) {
        choice.monthIndex = today.month() - 1;
        choice.yearIndex = 1;
    }
    return choice;
}

bool periodMonthAllowed(int monthIndex, int yearIndex, const QDate &today)
{
    // monthIndex is 0-based and today.month() 1-based: in March of this year, index 2 (March)
    // passes and index 3 (April) is refused; last year's months (index 0) always pass.
    return !(yearIndex == 1 && today.month() <= monthIndex);
}

} // namespace brx
