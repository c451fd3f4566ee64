/*
 * Date and time helpers: ISO formatting, reading a host date column, parsing ISO text, day counts
 * and the first or last day of a period. Each of them maps an invalid input to an empty text, an
 * invalid QDate or 0. LastDayOfMonth takes the month's length from DaysInMonth.
 */
#include "data/fTools.h"

namespace brx {

QString DateToIso(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString DateToIso(const QDateTime &d)
{
    return DateToIso(d.date());
}

QString TimeToIso(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString TimeToIso(const QDateTime &d)
{
    return TimeToIso(d.time());
}

QDate HostDate(const QVariant &value)
{
    // The host's marker for "no date" in a date column.
    static const QDate noDate(1, 1, 1);
    if (value.isNull() || !value.isValid())
        return QDate();
    const int type = value.metaType().id();
    // Other types go through text, trimmed and cut to ten characters: "2023-05-17 10:00" gives 17
    // May 2023, while "17.05.2023" fails the format and gives an invalid date.
    const QDate d = type == QMetaType::QDate || type == QMetaType::QDateTime
        ? value.toDate()
        : QDate::fromString(value.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return d == noDate ? QDate() : d;
}

QDate IsoToDate(const QString &s, bool *ok)
{
    bool okYear = false, okMonth = false, okDay = false;
    // The positions are fixed and the separators unchecked, so "2023/05/17" parses too; a text
    // that is too short gives an empty part, a failed toInt and an invalid date.
    const int year = s.mid(0, 4).toInt(&okYear);
    const int month = s.mid(5, 2).toInt(&okMonth);
    const int day = s.mid(8, 2).toInt(&okDay);
    const QDate date = okYear && okMonth && okDay ? QDate(year, month, day) : QDate();
    if (ok)
        *ok = date.isValid();
    return date;
}

int DaysBetween(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // A backward span is clamped: from 10 March to 1 March gives 0, not -9.
    return int(qMax<qint64>(from.daysTo(to), 0));
}

int DaysBetween(const QDateTime &from, const QDateTime &to)
{
    return DaysBetween(from.date(), to.date());
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // Gregorian rule: 1900 is not a leap year, 2000 and 2024 are.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

QDate FirstDayOfMonth(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}

QDate LastDayOfMonth(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), DaysInMonth(d.year(), d.month())) : QDate();
}

QDate FirstDayOfYear(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), 1, 1) : QDate();
}

QDate FirstDayOfQuarter(const QDate &d)
{
    // Integer division picks the quarter's first month: August (8) gives (7 / 3) * 3 + 1 = 7,
    // July.
    return d.isValid() ? QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1) : QDate();
}

} // namespace brx
