/*
 * Folds one person's day rows of a month into a single PipSumRow. Each day adds a fixed set of
 * columns. Each day also adds one exception column, chosen by a fixed priority, plus its category
 * hours, rounded through RoundTo05. After the days, the invoiced hours and the open-order hours
 * are set once for the month. Branch and number come from the last day in the list, so the
 * caller's row order decides them.
 */
#include "worktime/PipSumDays.h"

#include "data/fTools.h"

namespace brx {

PipSumRow pipSumMonthRow(const PipSumMonthInputs &in, int month, int year)
{
    PipSumRow row;
    row.month = month;
    row.year = year;
    // With no days the row keeps an empty mechno, and pipSumInsertSql turns that into no insert.
    if (in.days.isEmpty())
        return row;
    row.branch = in.days.last().branch;
    row.mechno = in.days.last().mechno;
    QMap<QString, double> &s = row.hours;
    // operator[] creates a missing sum at 0 before adding, so the first add to a column just sets
    // it.
    auto add = [&s](const char *column, double value) { s[QString::fromLatin1(column)] += value; };

    // Exception codes in the order they are tried, with the sum each one feeds.
    static const QList<std::pair<const char *, const char *>> first = {
        {"XHOLI", "XHOLI"}, {"XPABS", "XPABS"}, {"XPSCK", "XPSCK"}, {"XTECH", "XTECH"},
        {"XADMN", "XADMN"}, {"XODBG", "CAT_OG"}, {"XODBS", "CAT_OS"}, {"XODBF", "CAT_OF"}};
    static const QList<const char *> after = {"XTRNG", "XNABS", "XHOME", "XNSCK", "XNADG"};
    static const QList<std::pair<const char *, const char *>> categories = {
        {"AB", "CAT_AB"}, {"AC", "CAT_AC"}, {"AD", "CAT_AD"}, {"SW", "CAT_SW"}, {"SS", "CAT_SS"},
        {"SZ", "XTECH"},  {"OG", "CAT_OG"}, {"OS", "CAT_OS"}, {"OF", "CAT_OF"}};

    for (const PipSumDay &day : in.days) {
        auto v = [&day](const char *column) { return day.hours.value(QString::fromLatin1(column)); };
        for (const char *column : {"CZAS_PLAN", "XTEAB", "XLNCH", "XWAIT", "ORDERS"})
            add(column, v(column));
        // XLNCH_PLAN counts only days on or after lunchPlanFrom. When it is unset, it counts no
        // day.
        if (in.lunchPlanFrom && day.date >= *in.lunchPlanFrom)
            add("XLNCH_PLAN", v("XLNCH"));

        // Priority: an exact match in `first` wins. Next, any non-zero X_OTHER wins, even when the
        // exception is, say, XTRNG. Then the `after` codes. For example, exception "XODBG" with 3
        // hours in XODBG adds 3 to CAT_OG.
        bool done = false;
        for (const auto &[code, sum] : first) {
            if (day.exception == QLatin1String(code)) {
                add(sum, v(code));
                done = true;
                break;
            }
        }
        if (!done && v("X_OTHER") != 0) {
            add("X_OTHER", v("X_OTHER"));
            done = true;
        }
        for (int i = 0; !done && i < after.size(); ++i) {
            if (day.exception == QLatin1String(after[i])) {
                add(after[i], v(after[i]));
                done = true;
            }
        }
        // No rule applied, so the day's XADMN, XTRNG and its rounded REPORTED_HOURS (into
        // SPELL_HOURS) are added.
        if (!done) {
            add("XADMN", v("XADMN"));
            add("XTRNG", v("XTRNG"));
            add("SPELL_HOURS", RoundTo05(v("REPORTED_HOURS")));
        }
        // Categories are added on every day, whatever exception was chosen. Zero hours create no
        // key, which the insert then writes as "0". SZ adds into XTECH alongside an XTECH
        // exception.
        for (const auto &[category, sum] : categories) {
            const double hours = day.categories.value(QString::fromLatin1(category));
            if (hours != 0)
                add(sum, RoundTo05(hours));
        }
    }
    if (in.invoiced) {
        const QMap<QString, double> &inv = *in.invoiced;
        // Assigned, not added: HOURS is the sum of HOURS and HOURS_QKF012, so 100 and 20 give 120.
        // Without invoiced data these columns stay absent and are written as "0".
        s[QStringLiteral("HOURS")] = inv.value(QStringLiteral("HOURS")) + inv.value(QStringLiteral("HOURS_QKF012"));
        for (const char *band : {"HOURS100", "HOURS120", "HOURS140", "HOURS160", "HOURS180", "HOURS200"})
            s[QString::fromLatin1(band)] = inv.value(QString::fromLatin1(band));
    }
    // Replaces any ORDERS_WIP value. A zero leaves the key absent.
    if (in.ordersWip != 0)
        s[QStringLiteral("ORDERS_WIP")] = in.ordersWip;
    return row;
}

} // namespace brx
