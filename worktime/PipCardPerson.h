#pragma once

#include "worktime/PipCardSheets.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace brx {

// One person's card sheet of the dealers' working-time card (01, 02, 04): the day columns by the dealers' day
// rules, the month column, the quarter's earlier months and the year's holidays. Cells are (column, row), both
// from 0, as the card's template lays them out.
namespace pipcard {
// Rows of the card sheet.
constexpr int DayLabelRow = 5;    // "d/M"; a Sunday bold on the palette's fill 9
constexpr int TeabRow = 8;        // XTEAB; rows 6 and 7 (start and finish) and 9 (XLNCH) with it: writeCardDayTimes
constexpr int LunchRow = 9;       // XLNCH
constexpr int ReportedRow = 10;   // reported hours, rounded to 0.05; red when start to finish is not the day's hours
constexpr int AbRow = 12;         // category AB
constexpr int AcRow = 13;         // category AC
constexpr int SwRow = 14;         // category SW
constexpr int AdRow = 15;         // category AD
constexpr int SsRow = 16;         // category SS
constexpr int HoliRow = 17;       // XHOLI
constexpr int PabsRow = 18;       // XPABS
constexpr int PsckRow = 19;       // XPSCK
constexpr int TechRow = 20;       // XTECH and category SZ
constexpr int AdmnRow = 21;       // XADMN
constexpr int OdbgRow = 22;       // XODBG and category OG
constexpr int OdbsRow = 23;       // XODBS and category OS
constexpr int OdbfRow = 24;       // XODBF and category OF (the month: two thirds, cardHoursOff)
constexpr int NadgRow = 25;       // XNADG
constexpr int OthersRow = 26;     // XTRNG, XNABS, XHOME, XNSCK and X_OTHER
// Columns of the card sheet.
constexpr int BeforeColumn = 3;   // the quarter's earlier months
constexpr int FirstDayColumn = 4; // day 1 of the month (mode M), the period's first day (mode P)
constexpr int MonthColumn = 35;   // the month's sums
constexpr int ToDateColumn = 36;  // the quarter so far; the year's holidays (mode M)
} // namespace pipcard

// One mechanic's month, summed by the day rules, by the PIP_SUM column names plus SPELL_HOURS, XWAIT, ORDERS,
// CZAS_PLAN, XTEAB, XLNCH, X_OTHER.
struct PipCardMonth
{
    QMap<QString, double> v;
    QString lastBranch, lastMechno; // of the last card row; empty without card rows

    // Hours carry two decimals, so each addition is rounded to them: 3.09 + 0.01 is 3.1, where binary
    // floating point gives 3.0999999999999996.
    void add(const QString &k, double hours);
    double get(const QString &k) const { return v.value(k); }
    // XTRNG + XNABS + XHOME + XNSCK + X_OTHER (row OthersRow)
    double others() const;
};

// Lays the card rows (ordered by day) into `card` from the first day's column (in mode M the column of the
// first row's day of the month, in mode P the first day column) and returns the month's sums.
PipCardMonth writePipCardDays(xlsx::Worksheet &card, const QList<QVariantMap> &days, const QString &mechno,
                              const CategoryHours &categories, bool periodMode);

// The month column from the month's sums.
void writePipCardMonthColumn(xlsx::Worksheet &card, const PipCardMonth &month);

// The quarter's earlier months (column BeforeColumn) and the quarter so far (column ToDateColumn).
void writePipCardQuarter(xlsx::Worksheet &card, const PipSumMonth &earlier, const PipCardMonth &month);

} // namespace brx
