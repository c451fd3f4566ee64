/*
 * Fills one person's card sheet day by day and collects the month's sums that the summary and
 * PIP_SUM use. Each day row takes the next column: the day's exception figure goes into its row,
 * then the reported hours and the category hours are written. Sundays and days without a plan are
 * marked, and the reported-hours cell turns red when the clock span differs from the day's counted
 * hours. Every sum goes through one adder that rounds to two decimals. writePipCard11MonthColumn
 * then writes column 35 from those sums, using others() and totalHours() for the derived rows.
 */
#include "worktime/PipCard11Person.h"

#include "data/fTools.h"
#include "worktime/PipCard.h"

namespace brx {

// These are the kinds that share row 19 on the card, plus X_OTHER, which also goes to row 19.
double PipCard11Month::others() const
{
    return Round2(get("XADMN") + get("XTRNG") + get("XNABS") + get("XHOME") + get("XNSCK") + get("X_OTHER"));
}

// REPORTED and XTECH are rounded again to the 0.5 step. XTECH may hold raw exception hours as well
// as rounded SZ category hours.
double PipCard11Month::totalHours() const
{
    return Round2(RoundTo05(get("REPORTED")) + get("XHOLI") + get("XPABS") + get("XPSCK") + RoundTo05(get("XTECH"))
                  + others());
}

PipCard11Month writePipCard11Days(xlsx::Worksheet &card, const QList<QVariantMap> &days, const QString &mechno,
                                  const CategoryHours &categories,
                                  const std::function<void(const QDate &)> &dayShown)
{
    PipCard11Month m;
    auto &s = m.sums;
    // Hours carry two decimals: each addition is rounded to them (3.09 + 0.01 is 3.1, not 3.0999999999999996).
    const auto add = [&s](const char *field, double value) {
        s[QLatin1String(field)] = Round2(s.value(QLatin1String(field)) + value);
    };
    int col = 3;
    if (!days.isEmpty())
        col += days.first().value(QStringLiteral("DATA")).toDate().day() - 1;

    // Exceptions that count as time at work for the day (rows 15..19), then time off taken (rows 20, 21, 23).
    static const std::pair<const char *, int> absences[] = {
        {"XTECH", 15}, {"XPABS", 16}, {"XPSCK", 17}, {"XHOLI", 18}, {"XADMN", 19},
        {"XTRNG", 19}, {"XNABS", 19}, {"XHOME", 19}, {"XNSCK", 19}};
    static const std::pair<const char *, int> timeOff[] = {{"XODBG", 20}, {"XODBF", 21}, {"XODBS", 23}};
    // Categories in the order they are read, the sum each feeds, its row, and whether it is part of the day.
    static const std::tuple<const char *, const char *, int, bool> cats[] = {
        {"AB", "AB", 12, false},   {"AD", "AD", 13, false},   {"SS", "SS", 22, false},
        {"AC", "AC", 14, false},   {"SW", "SW", 14, false},   {"SZ", "XTECH", 15, true},
        {"OG", "XODBG", 20, true}, {"OS", "XODBS", 23, true}, {"OF", "XODBF", 21, true}};

    for (const QVariantMap &d : days) {
        ++col;
        const QDate day = d.value(QStringLiteral("DATA")).toDate();
        // Overwritten on every day, so the last row's values remain.
        m.lastBranch = d.value(QStringLiteral("BRANCH")).toString();
        m.lastMechno = d.value(QStringLiteral("MECHNO")).toString();
        if (dayShown)
            dayShown(day);
        const QString exception = d.value(QStringLiteral("EXEPT_NPRO")).toString().trimmed();
        const double plan = rowNumber(d, "CZAS_PLAN");

        // The day label stays as the template has it; Sundays and days without a plan are marked.
        if (int(rowInteger(d, "DZIEN_TYG")) == 7) {
            boldCell(card, col, 5);
            redFont(card, col, 5);
            fillCell(card, col, 5, 9);
        }
        // A day without a plan gets the fill; XBANK makes it bold and red as well.
        if (plan == 0) {
            fillCell(card, col, 5, 9);
            if (exception == QLatin1String("XBANK")) {
                boldCell(card, col, 5);
                redFont(card, col, 5);
            }
        }

        // The adder is passed along so that any sums written there are rounded the same way.
        writeCardDayTimes(card, col, d, add);
        const double stime = rowNumber(d, "STIME"), ftime = rowNumber(d, "FTIME");
        add("XWAIT", rowNumber(d, "XWAIT"));
        add("ORDERS", rowNumber(d, "ORDERS"));

        // The day total is checked against the clock; the day sum is the day's figure in row 24.
        double dayTotal = 0, daySum = 0;
        bool done = false;
        // Only the first matching kind counts, so only one of the kinds sharing row 19 can show on
        // a day. Its figure counts toward both the clock check and the day sum.
        for (const auto &[kind, row] : absences) {
            if (exception == QLatin1String(kind)) {
                const double x = rowNumber(d, kind);
                add(kind, x);
                dayTotal += x;
                daySum += x;
                setCardNumber(card, col, row, x);
                done = true;
                break;
            }
        }
        // X_OTHER is used only when no absence exception matched.
        if (!done && rowNumber(d, "X_OTHER") != 0) {
            add("X_OTHER", rowNumber(d, "X_OTHER"));
            dayTotal += rowNumber(d, "X_OTHER");
            daySum += rowNumber(d, "X_OTHER");
            setCardNumber(card, col, 19, rowNumber(d, "X_OTHER"));
            done = true;
        }
        // Time off counts toward the clock check but not toward the day sum in row 24.
        for (int i = 0; !done && i < 3; ++i) {
            if (exception == QLatin1String(timeOff[i].first)) {
                const double x = rowNumber(d, timeOff[i].first);
                add(timeOff[i].first, x);
                dayTotal += x;
                setCardNumber(card, col, timeOff[i].second, x);
                done = true;
            }
        }
        // XNADG is summed only; it enters neither total and writes no cell.
        if (!done && exception == QLatin1String("XNADG")) {
            add("XNADG", rowNumber(d, "XNADG"));
            done = true;
        }
        // Without another match, XADMN joins the day sum but not the clock check.
        if (!done && rowNumber(d, "XADMN") != 0) {
            add("XADMN", rowNumber(d, "XADMN"));
            daySum += rowNumber(d, "XADMN");
            setCardNumber(card, col, 19, rowNumber(d, "XADMN"));
        }

        // The sum and row 10 use reported hours rounded to the 0.5 step, but the clock check adds
        // SPELL_HOURS instead.
        const double reported = rowNumber(d, "REPORTED_HOURS");
        add("REPORTED", RoundTo05(reported));
        daySum += RoundTo05(reported);
        dayTotal += rowNumber(d, "SPELL_HOURS");
        if (reported != 0)
            setCardNumber(card, col, 10, RoundTo05(reported));
        writeIfNot0(card, col, 24, Round2(daySum));
        writeIfNot0(card, col, 25, plan);
        add("CZAS_PLAN", plan);

        // The table reads AC before SW, so `ac` holds the day's rounded AC when SW writes AC+SW
        // into row 14.
        double ac = 0;
        for (const auto &[cat, sum, row, inDayTotal] : cats) {
            const double x = categories.value(categoryKey(mechno, day, QLatin1String(cat)));
            if (x == 0)
                continue;
            const double r = RoundTo05(x);
            add(sum, r);
            if (QLatin1String(cat) == QLatin1String("AC"))
                ac = r;
            // SW joins the day's AC in row 14.
            setCardNumber(card, col, row, QLatin1String(cat) == QLatin1String("SW") ? Round2(ac + r) : r);
            if (inDayTotal)
                dayTotal += r;
        }
        // Both sides are compared at two decimals; for example, a span of 8.0 against 7.5 counted
        // hours turns the reported-hours cell red.
        if (Round2(ftime - stime) != Round2(dayTotal))
            redFont(card, col, 10);
    }
    return m;
}

// The rows match the day rows. Rows 10 and 24 are written even when zero, and row 21 shows XODBF
// converted by cardHoursOff.
void writePipCard11MonthColumn(xlsx::Worksheet &card, const PipCard11Month &m)
{
    writeIfNot0(card, 35, 8, m.get("XTEAB"));
    writeIfNot0(card, 35, 9, m.get("XLNCH"));
    setCardNumber(card, 35, 10, RoundTo05(m.get("REPORTED")));
    writeIfNot0(card, 35, 12, m.get("AB"));
    writeIfNot0(card, 35, 13, m.get("AD"));
    if (m.get("AC") != 0 || m.get("SW") != 0)
        setCardNumber(card, 35, 14, Round2(m.get("AC") + m.get("SW")));
    writeIfNot0(card, 35, 15, RoundTo05(m.get("XTECH")));
    writeIfNot0(card, 35, 16, m.get("XPABS"));
    writeIfNot0(card, 35, 17, m.get("XPSCK"));
    writeIfNot0(card, 35, 18, m.get("XHOLI"));
    writeIfNot0(card, 35, 19, m.others());
    writeIfNot0(card, 35, 20, m.get("XODBG"));
    writeIfNot0(card, 35, 21, cardHoursOff(m.get("XODBF")));
    writeIfNot0(card, 35, 22, m.get("SS"));
    writeIfNot0(card, 35, 23, m.get("XODBS"));
    setCardNumber(card, 35, 24, m.totalHours());
    writeIfNot0(card, 35, 25, m.get("CZAS_PLAN"));
}

} // namespace brx
