/*
 * Tests the pure functions behind the parameter dialog with no form involved. They cover the
 * default date ranges for each mode and page, dialog sizes, SQL text built from a library name
 * with branch numbers or codes, customer data dates, choosing a period month, the page Cancel
 * steps back to, and the period check with each mode's longest period. Every function takes today
 * as an argument, so the results never depend on the clock. The functions that build SQL throw
 * DataError for input they refuse instead of returning text.
 */
#include "reportframe/ParamDialogLogic.h"

#include "dataset/DataError.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {
// Converts a UTF-8 literal so that expected strings with Polish letters compare equal to what the
// code returns.
QString S(const char *s) { return QString::fromUtf8(s); }
}

// Every mode's default dates must pass the dialog's own date-order check on every day of a year, leap
// year included, so that OK with the defaults is never refused.
TEST(ParamDialogLogic, DefaultDatesPassTheDateCheckOnEveryDay)
{
    // Only the listed modes are checked. Modes 5 and 14 are not in the list, and PresetsOfTheModes
    // shows that they yield no preset.
    const int modes[] = {0, 1, 2, 3, 4, 7, 10, 13, 15, 16, 18, 20, 21, 22, 24, 25, 27, 28, 29, 30, 31, 32, 34, 35,
                         37, 38};
    // 2024 is a leap year, so the loop also passes through February 29 and the day after it.
    for (int year : {2024, 2026}) {
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            for (int mode : modes) {
                for (int page : {0, 11}) {
                    // day is the fourth argument of datePresets, and mode 38's range starts on
                    // that day (see PresetsOfTheModes). The value 31 also covers months shorter
                    // than 31 days.
                    for (int day : {1, 15, 26, 31}) {
                        for (const DatePreset &p : datePresets(mode, page, d, day)) {
                            // A preset with an invalid date on either side would fail the dialog's
                            // date check, so both ends must be valid before their order is
                            // compared.
                            ASSERT_TRUE(p.range.from.isValid() && p.range.to.isValid())
                                << "mode " << mode << " on " << d.toString(Qt::ISODate).toStdString();
                            ASSERT_LE(p.range.from, p.range.to)
                                << "mode " << mode << " page " << page << " day " << day << " on "
                                << d.toString(Qt::ISODate).toStdString();
                        }
                    }
                }
            }
        }
    }
}

TEST(ParamDialogLogic, PresetsOfTheModes)
{
    // A fixed today on the 10th of a month. Mode 0 on page 0 then gives the 1st to the 9th, and
    // mode 27 gives the whole of the month before.
    const QDate today(2026, 5, 10);
    const struct
    {
        const char *name;
        int mode, page;
        QList<DatePreset> expected;
    } cases[] = {
        {"mode 0 page 0: month start to yesterday", 0, 0,
         {{S("jvDE1OdDaty"), S("jvDE1DoDaty"), {QDate(2026, 5, 1), QDate(2026, 5, 9)}}}},
        {"mode 0 page 11: year start to today", 0, 11,
         {{S("JvDEActiveCustomersOdDaty"), S("JvDEActiveCustomersDoDaty"), {QDate(2026, 1, 1), today}}}},
        {"mode 16: year start to today", 16, 16, {{S("JvDECDOdDaty"), S("JvDECDDoDaty"), {QDate(2026, 1, 1), today}}}},
        {"mode 27: the previous month", 27, 27, {{S("jv27OdDaty"), S("jv27DoDaty"), {QDate(2026, 4, 1), QDate(2026, 4, 30)}}}},
        {"mode 35: hours and shift pattern", 35, 35,
         {{S("JvDEHoursOdDaty"), S("JvDEHoursDoDaty"), {QDate(2026, 4, 1), QDate(2026, 4, 30)}},
          {S("JvDESPOdDaty"), S("JvDESPDoDaty"), {QDate(2026, 5, 1), QDate(2026, 7, 31)}}}},
        {"mode 38 day 26", 38, 38, {{S("jvDEPIPOdDaty"), S("jvDEPIPDoDaty"), {QDate(2026, 4, 26), QDate(2026, 5, 25)}}}},
        {"mode 5: no dates", 5, 7, {}},
        {"mode 34: dates on page 7", 34, 7, {{S("JvDEMMOdDaty"), S("JvDEMMDoDaty"), {QDate(2026, 5, 1), today}}}},
        {"mode 14: none", 14, 14, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Day 26 is passed to every case, and mode 38's range follows it. With today on the 10th,
        // the range runs from the 26th of the previous month to the 25th of this one. Mode 34
        // gives dates on page 7 while mode 5 on that same page gives none, so the preset depends
        // on the mode as well as the page.
        EXPECT_EQ(datePresets(c.mode, c.page, today, 26), c.expected);
    }
    // On the first day of a month "month start to yesterday" would be reversed: the previous month instead.
    EXPECT_EQ(datePresets(0, 0, QDate(2026, 3, 1), 0).at(0).range, (DateRange{QDate(2026, 2, 1), QDate(2026, 2, 28)}));
}

TEST(ParamDialogLogic, DialogSizes)
{
    // Mode 0 gets the form's default size. Mode 29's size and its true moveButtons flag match the
    // resizeDialog call in the form test, and mode 35 keeps the buttons where they are.
    EXPECT_EQ(dialogSize(0).size, QSize(696, 480));
    EXPECT_EQ(dialogSize(21).size, QSize(850, 700));
    EXPECT_EQ(dialogSize(29).size, QSize(1115, 535));
    EXPECT_TRUE(dialogSize(29).moveButtons);
    EXPECT_EQ(dialogSize(33).size, QSize(950, 500));
    EXPECT_EQ(dialogSize(35).size, QSize(850, 720));
    EXPECT_FALSE(dialogSize(35).moveButtons);
    EXPECT_EQ(dialogSize(37).size, QSize(1115, 720));
}

TEST(ParamDialogLogic, BranchListSql)
{
    // With no branch numbers, the SQL selects every row of tff301 in the given library.
    EXPECT_EQ(selectedBranchesSql(S("PLQK0PD04"), {}), S("select * from PLQK0PD04.tff301"));
    // A trailing blank on the library is dropped. Each number becomes an LNBRAN equality, and the
    // equalities are joined by "or".
    EXPECT_EQ(selectedBranchesSql(S("PLQK0PD04 "), {S("2"), S("5")}),
              S("select * from PLQK0PD04.tff301 where LNBRAN = 2 or LNBRAN = 5"));
    const struct
    {
        const char *name;
        const char *library;
        QStringList numbers;
    } refused[] = {
        {"library with a blank inside", "PLQK0 PD04", {}},
        {"library with a statement", "x;drop table a", {}},
        {"empty library", "", {}},
        {"branch number with SQL", "PLQK0PD04", {S("1 or 1=1")}},
        {"empty branch number", "PLQK0PD04", {S("")}},
        {"negative branch number", "PLQK0PD04", {S("-1")}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(selectedBranchesSql(S(c.library), c.numbers), DataError);
    }
}

TEST(ParamDialogLogic, CheckedCodesList)
{
    // Codes are joined exactly as given, so quoted codes keep their quotes. The spaces around the
    // parentheses and commas are part of the expected text.
    EXPECT_EQ(checkedCodesList({S("1"), S("3")}), S(" ( 1 , 3 ) "));
    EXPECT_EQ(checkedCodesList({S("'E'"), S("'M'"), S("'S'")}), S(" ( 'E' , 'M' , 'S' ) "));
}

TEST(ParamDialogLogic, StockValueSqlOfMode10)
{
    const QDate from(2026, 5, 1), to(2026, 5, 10);
    // Break level index 0 becomes BREAKLVL '1' and index 2 becomes '3', and the ORDER BY gets
    // longer with the level. In the from clause the library comes out lower-cased with "pd" turned
    // into "pq", and blanks around the library are dropped.
    EXPECT_EQ(wartMagNaDzienSql(S("PLQK0PD04"), 0, from, to),
              S("select *  from plqk0pq04.STANWARMAG  where BREAKLVL = '1' and DATASTANU >= '2026-05-01' and "
                "DATASTANU <= '2026-05-10' ORDER BY DATASTANU,  CZASSTANU "));
    EXPECT_EQ(wartMagNaDzienSql(S(" PLQK0PD12 "), 2, from, to),
              S("select *  from plqk0pq12.STANWARMAG  where BREAKLVL = '3' and DATASTANU >= '2026-05-01' and "
                "DATASTANU <= '2026-05-10' ORDER BY DATASTANU, CZASSTANU, DVBRNN, DVPRPR"));
    // A quote inside the library name makes the call throw.
    EXPECT_THROW(wartMagNaDzienSql(S("PLQK0P'04"), 0, from, to), DataError);
}

TEST(ParamDialogLogic, CustomerDataDates)
{
    const QDate today(2024, 6, 15);
    // The "3" dates are the given day and month one year earlier. February 29 becomes February 28
    // because the earlier year has no 29th. The "4" dates cover the whole of that earlier year.
    const CustomerDataDates d = customerDataDates(QDate(2024, 2, 29), QDate(2024, 3, 31), today);
    EXPECT_EQ(d.odDaty3, QDate(2023, 2, 28));
    EXPECT_EQ(d.doDaty3, QDate(2023, 3, 31));
    EXPECT_EQ(d.odDaty4, QDate(2023, 1, 1));
    EXPECT_EQ(d.doDaty4, QDate(2023, 12, 31));

    // A from-date outside today's year is refused with the year message. A reversed pair gets the
    // order message, and equal dates pass.
    EXPECT_EQ(customerDataDateError(QDate(2023, 12, 31), QDate(2024, 1, 5), today),
              S("Błędna data - wybierz rok bieżący"));
    EXPECT_EQ(customerDataDateError(QDate(2024, 3, 2), QDate(2024, 3, 1), today),
              S("Błędna data - data początku nie może być większa od daty końcowej"));
    EXPECT_TRUE(customerDataDateError(QDate(2024, 3, 1), QDate(2024, 3, 1), today).isEmpty());
}

TEST(ParamDialogLogic, PeriodMonthAndItsCheck)
{
    const QStringList years{S("2025"), S("2026")};
    // The month and the year are zero-based indexes: month 1 in year entry 1 is February of the
    // second year in the list. The range ends on that month's last day, here the 28th. A negative
    // index for either one gives no value.
    const auto feb = periodMonth(1, years, 1);
    ASSERT_TRUE(feb.has_value());
    EXPECT_EQ(feb->from, QDate(2026, 2, 1));
    EXPECT_EQ(feb->to, QDate(2026, 2, 28));
    EXPECT_FALSE(periodMonth(-1, years, 1).has_value());
    EXPECT_FALSE(periodMonth(3, years, -1).has_value());

    const QDate january(2026, 1, 20);
    // With today in January, month 0 under year index 1 and month 11 under year index 0 are
    // allowed. Month 1 under year index 1 is refused.
    EXPECT_TRUE(periodMonthAllowed(0, 1, january));
    EXPECT_FALSE(periodMonthAllowed(1, 1, january));
    EXPECT_TRUE(periodMonthAllowed(11, 0, january));
}

TEST(ParamDialogLogic, CancelBackSteps)
{
    const struct
    {
        int mode;
        const char *page;
        int goesTo; // -1: closes the dialog
    } cases[] = {
        {1, "KopiaPZ_Czesci", 2}, {1, "KopiaPZ_Lista", 1}, {1, "KopiaPZ_Daty", -1}, {30, "KopiaPZ_Czesci", -1},
        {4, "KopiaPR_Czesci", 5}, {4, "KopiaPR_Lista", 4}, {6, "KopiaMM_Czesci", 8}, {6, "KopiaMM_Lista", 7},
        {2, "KopiaPZ_Daty", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.page);
        // An empty optional means Cancel closes the dialog; otherwise page is where it goes back
        // to. Mode 30 closes on KopiaPZ_Czesci while mode 1 goes back to page 2, so the step
        // depends on the mode as well as the page name.
        const auto step = cancelBackStep(c.mode, S(c.page));
        EXPECT_EQ(step ? step->page : -1, c.goesTo);
    }
    // The back step also names the queries to close before the earlier page is shown.
    EXPECT_EQ(cancelBackStep(4, S("KopiaPR_Czesci"))->closeBeforePage, QStringList{S("qryPRNumerCzesci")});
}

// The period check of every date pair: order, the dates a report can hold, and the longest period of the
// working-time modes (one card column per day of a reporting month; a year of TETA data).
TEST(ParamDialogLogic, PeriodErrors)
{
    // Today is in December, so the last allowed date is the end of the following year.
    const QDate today(2026, 12, 14);
    // The range's upper end comes from today: a today in 2026 gives a last allowed date in 2027.
    const QString range = S("Błędna data: okres musi mieścić się między 1990-01-01 a 2027-12-31.");
    const struct
    {
        const char *name;
        int mode;
        QDate from, to;
        QString error;
    } cases[] = {
        {"a month", 0, QDate(2026, 9, 1), QDate(2026, 9, 30), QString()},
        {"one day", 0, QDate(2026, 9, 1), QDate(2026, 9, 1), QString()},
        {"reversed", 0, QDate(2026, 9, 2), QDate(2026, 9, 1), S("Błędna data")},
        {"no from-date", 0, QDate(), QDate(2026, 9, 1), S("Błędna data")},
        {"the first date allowed", 0, QDate(1990, 1, 1), QDate(2026, 9, 1), QString()},
        {"the day before it", 0, QDate(1989, 12, 31), QDate(2026, 9, 1), range},
        {"the end of next year", 0, QDate(2026, 9, 1), QDate(2027, 12, 31), QString()},
        {"the day after it", 0, QDate(2026, 9, 1), QDate(2028, 1, 1), range},
        {"every day there is, TETA", 35, QDate(1, 1, 1), QDate(9999, 12, 31), range},
        {"TETA a leap year", 35, QDate(2024, 1, 1), QDate(2024, 12, 31), QString()},
        {"TETA a day more", 35, QDate(2024, 1, 1), QDate(2025, 1, 1), S("Za długi okres: to zestawienie obejmuje najwyżej 366 dni.")},
        {"reporting month of 31 days", 38, QDate(2026, 10, 26), QDate(2026, 11, 25), QString()},
        {"reporting month of 32 days", 38, QDate(2026, 10, 26), QDate(2026, 11, 26), S("Za długi okres: to zestawienie obejmuje najwyżej 31 dni.")},
        {"sales list over ten years", 0, QDate(2000, 1, 1), QDate(2026, 12, 31), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The range check comes before the length check: mode 35 over every possible date gets the
        // range message, not the 366-day one. Mode 0's longest period is long enough to allow 27
        // years.
        EXPECT_EQ(periodError(c.from, c.to, today, maxPeriodDays(c.mode)), c.error);
    }
}
