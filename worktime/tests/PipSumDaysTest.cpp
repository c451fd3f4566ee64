// A person's month in PIP_SUM from the card's day rows: the exception rules, the rounding per day, the
// categories and the invoiced hours, worked out by hand from the days below.

#include "worktime/PipSumDays.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {

QString t(const char *s) { return QString::fromLatin1(s); }

// Builds one card row for 2 to 31 March 2024 (as `d`) with the fixed identifiers "1" and "101".
// The first test reads "101" back as the row's mechno. Hour and category keys are column names;
// categories default to none.
PipSumDay day(int d, const char *exception, std::initializer_list<std::pair<const char *, double>> hours,
              std::initializer_list<std::pair<const char *, double>> categories = {})
{
    PipSumDay out{t("1"), t("101"), QDate(2024, 3, d), t(exception), {}, {}};
    // `QMap::insert` replaces an existing key, so a key given twice keeps its last value.
    for (const auto &[k, v] : hours)
        out.hours.insert(t(k), v);
    for (const auto &[k, v] : categories)
        out.categories.insert(t(k), v);
    return out;
}

} // namespace

TEST(PipSumDays, ExceptionRulesRoundingAndCategories)
{
    struct Case {
        const char *name;
        QList<PipSumDay> days;
        // `QMap::value` gives 0.0 for a missing key, so each column left out here is checked
        // against 0.
        QMap<QString, double> expected; // every other column 0
    };
    // The expected values fit rounding each day to the nearest 0.05: 7.93 gives 7.95, 1.33 gives
    // 1.35 and 1.02 gives 1.0. Two days of 7.43 give 7.45 each, so 14.9, not the 14.85 that
    // rounding the 14.86 sum would give. On the XODBS day, XODBS 4 plus OS 1.0 plus the next day's
    // OS 2.0 make CAT_OS 7.0.
    const QList<Case> cases = {
        {"training day with other hours: only X_OTHER, no reported hours",
         {day(4, "XTRNG", {{"CZAS_PLAN", 8}, {"XTRNG", 6.5}, {"X_OTHER", 1.5}, {"REPORTED_HOURS", 2}})},
         {{t("CZAS_PLAN"), 8}, {t("X_OTHER"), 1.5}}},
        {"no exception: XADMN, XTRNG and the reported hours rounded",
         {day(5, "", {{"XADMN", 1.0}, {"XTRNG", 2.0}, {"REPORTED_HOURS", 7.93}})},
         {{t("XADMN"), 1.0}, {t("XTRNG"), 2.0}, {t("SPELL_HOURS"), 7.95}}},
        {"rounded per day before summing: two days of 7.43 give 14.9",
         {day(5, "", {{"REPORTED_HOURS", 7.43}}), day(6, "", {{"REPORTED_HOURS", 7.43}})},
         {{t("SPELL_HOURS"), 14.9}}},
        {"XODBS day and OS category hours both into CAT_OS; SZ into XTECH",
         {day(7, "XODBS", {{"XODBS", 4.0}, {"REPORTED_HOURS", 3}}, {{"OS", 1.02}}),
          day(8, "", {{"REPORTED_HOURS", 8.0}}, {{"OS", 2.0}, {"SZ", 0.5}, {"AB", 1.33}})},
         {{t("CAT_OS"), 7.0}, {t("XTECH"), 0.5}, {t("CAT_AB"), 1.35}, {t("SPELL_HOURS"), 8.0}}},
        {"holiday first, then lunch, waiting and orders summed on every day",
         {day(11, "XHOLI", {{"XHOLI", 8}, {"XLNCH", 0.5}, {"XWAIT", 0.25}, {"ORDERS", 3}, {"XTEAB", 1}})},
         {{t("XHOLI"), 8}, {t("XLNCH"), 0.5}, {t("XWAIT"), 0.25}, {t("ORDERS"), 3}, {t("XTEAB"), 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No invoiced hours, no open orders and no lunch-plan start, so only the day rows shape
        // the result.
        const PipSumRow row = pipSumMonthRow({c.days, std::nullopt, 0, std::nullopt}, 3, 2024);
        EXPECT_EQ(row.mechno, t("101"));
        for (const QString &column : pipSumColumns()) {
            // These four columns hold identifiers, not hours, so they are left out of the numeric
            // comparison.
            if (column == QLatin1String("BRANCH") || column == QLatin1String("MECHNO") ||
                column == QLatin1String("DATA_MM") || column == QLatin1String("DATA_YY"))
                continue;
            // The tolerance absorbs floating-point error from summing rounded values, such as 7.45
            // + 7.45.
            EXPECT_NEAR(row.hours.value(column), c.expected.value(column), 1e-9) << column.toStdString();
        }
    }
}

TEST(PipSumDays, InvoicedHoursLunchPlanOpenOrdersAndNoDays)
{
    PipSumMonthInputs in;
    in.days = {day(4, "", {{"XLNCH", 0.5}}), day(20, "", {{"XLNCH", 0.5}}), day(21, "", {{"XLNCH", 0.5}})};
    in.days.last().branch = t("2"); // the last day row names the row
    // HOURS_QKF012 is added into HOURS: 10 + 2.5 gives the expected 12.5, while HOURS120 passes
    // through as 4.
    in.invoiced = QMap<QString, double>{{t("HOURS"), 10}, {t("HOURS_QKF012"), 2.5}, {t("HOURS120"), 4}};
    in.ordersWip = 3.25;
    // XLNCH sums all three days (1.5), but XLNCH_PLAN counts only days on or after this date: the
    // 20th and 21st give 0.5 + 0.5.
    in.lunchPlanFrom = QDate(2024, 3, 20);
    PipSumRow row = pipSumMonthRow(in, 3, 2024);
    EXPECT_EQ(row.branch, t("2"));
    EXPECT_EQ(row.hours.value(t("HOURS")), 12.5);
    EXPECT_EQ(row.hours.value(t("HOURS120")), 4);
    EXPECT_EQ(row.hours.value(t("ORDERS_WIP")), 3.25);
    EXPECT_EQ(row.hours.value(t("XLNCH")), 1.5);
    EXPECT_EQ(row.hours.value(t("XLNCH_PLAN")), 1.0) << "days from the 20th on";

    // With no day rows the row has no mechno, and its insert text is empty rather than written.
    in.days.clear();
    row = pipSumMonthRow(in, 3, 2024);
    EXPECT_TRUE(row.mechno.isEmpty()) << "a person without day rows gets no row";
    EXPECT_TRUE(pipSumInsertSql(row).isEmpty());
}
