#pragma once

#include <QDate>
#include <QStringList>

namespace brx {

// Date arithmetic of the print-parameter dialog's presets: plain functions of "today", so every rule can be
// tested on every day of the year.
struct DateRange
{
    QDate from;
    QDate to;
    bool operator==(const DateRange &o) const { return from == o.from && to == o.to; }
};

// `date` moved by `months` calendar months, the day cut to the length of the target month
// (31 March - 1 month = 28 or 29 February).
QDate addMonthsClamped(const QDate &date, int months);

DateRange monthStartToToday(const QDate &today);
DateRange yearStartToToday(const QDate &today);
// The month of today moved back one calendar month, as a whole month (first to last day).
DateRange previousMonth(const QDate &today);
// Month start .. yesterday. On the first day of a month that range would be reversed and refused by the
// dialog's own check, so there the whole previous month is offered instead.
DateRange monthStartToYesterday(const QDate &today);
// Month start of today .. month end of today plus two calendar months (the shift-pattern export).
DateRange monthStartToEndInTwoMonths(const QDate &today);

// The working-time reporting month with first day `day`: from day `day` of the previous month to the day
// before day `day` of this month. A day that a month lacks (31 in April) stands for that month's last day;
// a day below 1 counts as 1. Example, day 26: 26 April .. 25 May both on 10 May and on 28 May.
DateRange reportingMonth(const QDate &today, int day);

// Page "PIP": the two year items (last year, this year) and the preselection of the modes.
struct PeriodMonthChoice
{
    QStringList yearItems; // [year of today minus twelve months, year of today]
    int monthIndex = -1;   // 0 = January; -1 = nothing chosen
    int yearIndex = -1;    // index into yearItems; -1 = nothing chosen
};
// Mode 19: the previous month; mode 119: this month; mode 39: nothing chosen.
PeriodMonthChoice periodMonthPreset(int mode, const QDate &today);

// The OK check of the period-month modes: a month after the current one of the current year is refused.
bool periodMonthAllowed(int monthIndex, int yearIndex, const QDate &today);

} // namespace brx
