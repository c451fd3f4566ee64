/*
 * Fills one mechanic's card sheet from the day rows. writePipCardDays writes one column per row
 * and collects the month's sums in a PipCardMonth. writePipCardMonthColumn and writePipCardQuarter
 * then write those sums, so they take the struct it returns. Every sum goes through
 * PipCardMonth::add, so a key that was never added reads as 0.
 */
#include "worktime/PipCardPerson.h"

#include "data/fTools.h"
#include "worktime/PipCard.h"

#include <tuple>

namespace brx {

using namespace pipcard;

void PipCardMonth::add(const QString &k, double hours)
{
    v[k] = Round2(v.value(k) + hours);
}

double PipCardMonth::others() const
{
    return Round2(get(QStringLiteral("XTRNG")) + get(QStringLiteral("XNABS")) + get(QStringLiteral("XHOME"))
                  + get(QStringLiteral("XNSCK")) + get(QStringLiteral("X_OTHER")));
}

PipCardMonth writePipCardDays(xlsx::Worksheet &card, const QList<QVariantMap> &days, const QString &mechno,
                              const CategoryHours &categories, bool periodMode)
{
    PipCardMonth s;
    // The day's exception: the first kind that applies, with its row.
    static const std::pair<const char *, int> kinds[] = {
        {"XHOLI", HoliRow}, {"XPABS", PabsRow}, {"XPSCK", PsckRow}, {"XTECH", TechRow},
        {"XADMN", AdmnRow}, {"XODBG", OdbgRow}, {"XODBS", OdbsRow}, {"XODBF", OdbfRow},
        {"XTRNG", OthersRow}, {"XNABS", OthersRow}, {"XHOME", OthersRow}, {"XNSCK", OthersRow}};
    // Categories, the sum each feeds, its row and whether it is part of the day; SZ, OG, OS and OF share the
    // rows and sums of their exception kinds.
    static const std::tuple<const char *, const char *, int, bool> cats[] = {
        {"AB", "CAT_AB", AbRow, false}, {"AC", "CAT_AC", AcRow, false}, {"AD", "CAT_AD", AdRow, false},
        {"SW", "CAT_SW", SwRow, false}, {"SS", "CAT_SS", SsRow, false}, {"SZ", "XTECH", TechRow, true},
        {"OG", "XODBG", OdbgRow, true}, {"OS", "XODBS", OdbsRow, true}, {"OF", "XODBF", OdbfRow, true}};

    // Starts one column before the first day because the loop steps before writing. In mode M, a
    // first row on day 3 gives 3 + 2 = 5, so that row lands in column 6, two right of day 1's
    // column 4. Each further row takes the next column, whatever its date.
    int col = FirstDayColumn - 1;
    if (!periodMode && !days.isEmpty())
        col += days.first().value(QStringLiteral("DATA")).toDate().day() - 1;
    for (const QVariantMap &d : days) {
        ++col;
        const QDate day = d.value(QStringLiteral("DATA")).toDate();
        // Overwritten by every row, so after the loop these hold the last row's values.
        s.lastBranch = d.value(QStringLiteral("BRANCH")).toString();
        s.lastMechno = d.value(QStringLiteral("MECHNO")).toString();
        double dayTotal = 0;
        setCardText(card, col, DayLabelRow, day.toString(QStringLiteral("d")) + QLatin1Char('/') + day.toString(QStringLiteral("M")));
        if (int(rowInteger(d, "DZIEN_TYG")) == 7) {
            boldCell(card, col, DayLabelRow);
            fillCell(card, col, DayLabelRow, 9);
        }
        // XTEAB and XLNCH reach the month's sums through this callback as well as the card.
        writeCardDayTimes(card, col, d, [&s](const char *field, double x) { s.add(QLatin1String(field), x); });
        const double stime = rowNumber(d, "STIME"), ftime = rowNumber(d, "FTIME");
        s.add(QStringLiteral("XWAIT"), rowNumber(d, "XWAIT"));
        s.add(QStringLiteral("ORDERS"), rowNumber(d, "ORDERS"));
        s.add(QStringLiteral("CZAS_PLAN"), rowNumber(d, "CZAS_PLAN"));

        // Trimmed before the exact comparison with the kind names, so trailing blanks do not hide
        // a match.
        const QString exception = d.value(QStringLiteral("EXEPT_NPRO")).toString().trimmed();
        bool done = false;
        // A matched kind adds its own field's hours to its sum, to the day's total and to its row,
        // and the loop stops at the first match.
        for (const auto &[kind, row] : kinds) {
            if (exception == QLatin1String(kind)) {
                const double x = rowNumber(d, kind);
                s.add(QLatin1String(kind), x);
                dayTotal += x;
                setCardNumber(card, col, row, x);
                done = true;
                break;
            }
        }
        // Without a matching kind, a nonzero X_OTHER wins and counts in the day's total. Otherwise
        // an XNADG exception is summed only: it is written nowhere in the day column and kept out
        // of the total. Otherwise XADMN and XTRNG are written and summed when nonzero, but neither
        // counts in the day's total.
        if (!done) {
            if (rowNumber(d, "X_OTHER") != 0) {
                s.add(QStringLiteral("X_OTHER"), rowNumber(d, "X_OTHER"));
                dayTotal += rowNumber(d, "X_OTHER");
                setCardNumber(card, col, OthersRow, rowNumber(d, "X_OTHER"));
            } else if (exception == QLatin1String("XNADG")) {
                s.add(QStringLiteral("XNADG"), rowNumber(d, "XNADG"));
            } else {
                if (rowNumber(d, "XADMN") != 0) {
                    s.add(QStringLiteral("XADMN"), rowNumber(d, "XADMN"));
                    setCardNumber(card, col, AdmnRow, rowNumber(d, "XADMN"));
                }
                if (rowNumber(d, "XTRNG") != 0) {
                    s.add(QStringLiteral("XTRNG"), rowNumber(d, "XTRNG"));
                    setCardNumber(card, col, OthersRow, rowNumber(d, "XTRNG"));
                }
            }
        }

        // The month sums the rounded reported hours, while the day's total takes the row's
        // SPELL_HOURS field as it stands. The reported cell stays empty for 0.
        const double reported = rowNumber(d, "REPORTED_HOURS");
        s.add(QStringLiteral("SPELL_HOURS"), RoundTo05(reported));
        dayTotal += rowNumber(d, "SPELL_HOURS");
        if (reported != 0)
            setCardNumber(card, col, ReportedRow, RoundTo05(reported));

        // A category of 0 writes nothing. SZ, OG, OS and OF are written after the exception kinds
        // on the same rows. On such a row the cell shows the category's hours while the sum holds
        // both.
        for (const auto &[cat, sum, row, inDayTotal] : cats) {
            const double x = categories.value(categoryKey(mechno, day, QLatin1String(cat)));
            if (x == 0)
                continue;
            const double r = RoundTo05(x);
            s.add(QLatin1String(sum), r);
            setCardNumber(card, col, row, r);
            if (inDayTotal)
                dayTotal += r;
        }
        // Compared at two decimals. Start 7 and finish 15 against a day's total of 8 leave the
        // cell as it is; a total of 7.5 turns it red.
        if (Round2(ftime - stime) != Round2(dayTotal))
            redFont(card, col, ReportedRow);
    }
    return s;
}

void writePipCardMonthColumn(xlsx::Worksheet &card, const PipCardMonth &s)
{
    const int c = MonthColumn;
    writeIfNot0(card, c, TeabRow, s.get(QStringLiteral("XTEAB")));
    writeIfNot0(card, c, LunchRow, s.get(QStringLiteral("XLNCH")));
    setCardNumber(card, c, ReportedRow, RoundTo05(s.get(QStringLiteral("SPELL_HOURS"))));
    writeIfNot0(card, c, AbRow, s.get(QStringLiteral("CAT_AB")));
    writeIfNot0(card, c, AcRow, s.get(QStringLiteral("CAT_AC")));
    writeIfNot0(card, c, SwRow, s.get(QStringLiteral("CAT_SW")));
    writeIfNot0(card, c, AdRow, s.get(QStringLiteral("CAT_AD")));
    writeIfNot0(card, c, SsRow, s.get(QStringLiteral("CAT_SS")));
    writeIfNot0(card, c, HoliRow, s.get(QStringLiteral("XHOLI")));
    writeIfNot0(card, c, PabsRow, s.get(QStringLiteral("XPABS")));
    writeIfNot0(card, c, PsckRow, s.get(QStringLiteral("XPSCK")));
    writeIfNot0(card, c, TechRow, RoundTo05(s.get(QStringLiteral("XTECH"))));
    writeIfNot0(card, c, AdmnRow, s.get(QStringLiteral("XADMN")));
    writeIfNot0(card, c, OdbgRow, s.get(QStringLiteral("XODBG")));
    writeIfNot0(card, c, OdbsRow, s.get(QStringLiteral("XODBS")));
    writeIfNot0(card, c, OdbfRow, cardHoursOff(s.get(QStringLiteral("XODBF"))));
    writeIfNot0(card, c, NadgRow, s.get(QStringLiteral("XNADG")));
    writeIfNot0(card, c, OthersRow, s.others());
}

// For each of the five rows, the earlier months are written even when 0. The quarter so far is
// their two-decimal sum with this month. XODBF goes through cardHoursOff on both columns; the
// to-date one is applied to the unrounded sum.
void writePipCardQuarter(xlsx::Worksheet &card, const PipSumMonth &earlier, const PipCardMonth &s)
{
    const std::tuple<int, double, double> rows[] = {
        {AbRow, earlier.ab, s.get(QStringLiteral("CAT_AB"))},
        {AcRow, earlier.ac, s.get(QStringLiteral("CAT_AC"))},
        {OdbgRow, earlier.og, s.get(QStringLiteral("XODBG"))},
        {OdbsRow, earlier.os, s.get(QStringLiteral("XODBS"))},
        {NadgRow, earlier.xnadg, s.get(QStringLiteral("XNADG"))}};
    for (const auto &[row, before, month] : rows) {
        setCardNumber(card, BeforeColumn, row, before);
        setCardNumber(card, ToDateColumn, row, Round2(before + month));
    }
    setCardNumber(card, BeforeColumn, OdbfRow, cardHoursOff(earlier.of));
    setCardNumber(card, ToDateColumn, OdbfRow, cardHoursOff(earlier.of + s.get(QStringLiteral("XODBF"))));
}

} // namespace brx
