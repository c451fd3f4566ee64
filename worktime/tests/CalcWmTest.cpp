// The WM hours calculator's inputs: the host selects run on a stand-in host of one month, the calculator
// cells worked out from their rows, the plan, the day counts, and the frozen available hours on the host.

#include "core/Clock.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeCalcQueries.h"
#include "reportframe/ReportState.h"
#include "reports/tests/TestShell.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "worktime/CalcWmFigures.h"
#include "worktime/CalcWmWorkbook.h"
#include "worktime/tests/CalcWmHostSums.h"
#include "worktime/tests/WorkbookCells.h"
#include "xlsx/CellRef.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

#include <gtest/gtest.h>

using namespace brx;

namespace {

QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &v : values)
        m.insert(QString::fromLatin1(v.first), v.second);
    return m;
}

QString t(const char *s) { return QString::fromUtf8(s); }

QList<QVariantMap> rowsOf(QSqlQuery &q)
{
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i).toUpper(), q.value(i));
        out << m;
    }
    return out;
}

// March 2024 in branch 1 of dealer 01, with rows that must not count: February, branch 2, department 1.
// Product codes: 10 = E, 11 = W, 12 = M, 13 = I (QKF228 key characters 4-5).
struct CalcHost
{
    explicit CalcHost(bool withQueryLibrary)
    {
        const QString lib = t("PLQK0PD01");
        host.addRows(lib, t("QKF228"),
                     {row({{"ITKEY5", t("PCE10")}, {"ITEXTI", t("E")}}), row({{"ITKEY5", t("PCE11")}, {"ITEXTI", t("W")}}),
                      row({{"ITKEY5", t("PCE12")}, {"ITEXTI", t("M")}}), row({{"ITKEY5", t("PCE13")}, {"ITEXTI", t("I")}})});
        auto header = [](int order, int branch, const char *cd1, const char *cd2, int dept, QDate day, int invoice) {
            return row({{"AJORNO", order}, {"AJGNN2", branch}, {"AJCD1", t(cd1)}, {"AJCD2", t(cd2)}, {"AJDPNO", dept},
                        {"AJINDT", day}, {"AJINVN", invoice}});
        };
        host.addRows(lib, t("QKF010"),
                     {header(1001, 1, "W", " ", 0, QDate(2024, 3, 5), 5001),
                      header(1002, 1, "W", "C", 0, QDate(2024, 3, 10), 5002),
                      header(1003, 1, "W", " ", 2, QDate(2024, 3, 12), 5003),
                      header(1004, 1, "P", " ", 0, QDate(2024, 3, 15), 5004),
                      header(1005, 1, "W", " ", 0, QDate(2024, 2, 28), 5005),
                      header(1006, 2, "W", " ", 0, QDate(2024, 3, 5), 5006),
                      header(1007, 1, "W", " ", 1, QDate(2024, 3, 20), 5007)});
        host.addRows(lib, t("QKF020"),
                     {row({{"ATORNO", 900}, {"ATGNN2", 1}, {"ATCD1", t("W")}, {"ATCD2", t(" ")}, {"ATDPNO", 0},
                           {"ATINDT", QDate(2024, 3, 31)}, {"ATINVN", 4900}})});
        auto part = [](int order, int branch, const char *code, const char *amount) {
            return row({{"LXORNO", order}, {"LXBRNN", branch}, {"LXPCNO", t(code)}, {"LXTAXA", t(amount)}});
        };
        host.addRows(lib, t("QKF310"),
                     {part(1001, 1, "10", "100.00"), part(1001, 1, "12", "40.00"), part(1002, 1, "10", "30.00"),
                      part(1003, 1, "13", "50.00"), part(1004, 1, "11", "20.00"), part(1005, 1, "10", "80.00"),
                      part(1006, 2, "10", "70.00"), part(1007, 1, "10", "25.00")});
        host.addRows(lib, t("QKF350"),
                     {row({{"NLORNO", 900}, {"NLBRNN", 1}, {"NLPCNO", t("11")}, {"NLTAXA", t("15.00")}})});
        auto labour = [](int order, const char *code, const char *amount) {
            return row({{"LYORNO", order}, {"LYBRNN", 1}, {"LYPCNO", t(code)}, {"LYTAXA", t(amount)}});
        };
        host.addRows(lib, t("QKF311"), {labour(1001, "10", "200.00"), labour(1003, "10", "60.00"),
                                        labour(1007, "10", "10.00")});
        host.addRows(lib, t("QKF351"),
                     {row({{"NMORNO", 900}, {"NMBRNN", 1}, {"NMPCNO", t("13")}, {"NMTAXA", t("45.00")}})});
        auto line = [](int invoice, int branch, const char *type, const char *hours, const char *price, const char *op) {
            return row({{"FVINVN", invoice}, {"FVBRNN", branch}, {"FVCDE3", t(type)}, {"FVHOUR", t(hours)},
                        {"FVSPRC", t(price)}, {"FVCOST", t("0.00")}, {"FVONUM", t(op)}, {"FVPRCD", t("V")}});
        };
        host.addRows(lib, t("QKF162"),
                     {line(5001, 1, "E", "2.00", "300.00", "VAS1"), line(5001, 1, "S", "1.50", "0.00", ""),
                      line(5002, 1, "E", "0.50", "50.00", "VAS1"), line(5003, 1, "E", "3.00", "0.00", ""),
                      line(5003, 1, "W", "1.00", "0.00", ""), line(5007, 1, "I", "4.00", "0.00", ""),
                      line(5005, 1, "E", "9.00", "999.00", "VAS1"), line(5006, 2, "E", "7.00", "0.00", "")});
        host.addRows(lib, t("QKF025"), {row({{"AYONUM", t("VAS1")}, {"AYCDE1", t("V")}, {"AYACTC", 2}})});
        if (withQueryLibrary)
            host.addLibrary(t("PLQK0PQ01"));
    }
    brx::testing::StandinHost host;
};

struct HostSide
{
    explicit HostSide(brx::testing::StandinHost &standin)
    {
        connection.setAccount({standin.dsn(), t("U"), t("p")});
        connection.setLibrary(t("PLQK0PD01"));
        connection.open();
    }
    QList<QVariantMap> select(const QString &text)
    {
        QSqlQuery q(connection.database());
        const QString sql = substituteLibrary(calcWmHostSql(text, QDate(2024, 3, 1), QDate(2024, 3, 31), 1),
                                              connection.library());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return rowsOf(q);
    }
    HostConnection connection{t("calc-wm")};
};

} // namespace

TEST(CalcWmQueries, PlaceholdersPeriodAndBranch)
{
    const QString sql = calcWmHostSql(t("a = :P_BRANCH and d between :P_STARTDATE and :P_ENDDATE or :P_BRANCH"),
                                      QDate(2024, 2, 1), QDate(2024, 2, 29), 12);
    EXPECT_EQ(sql, t("a = '12' and d between '2024-02-01' and '2024-02-29' or '12'"));
    EXPECT_TRUE(calcWmHostSql(t("x"), QDate(), QDate(2024, 2, 29), 1).isEmpty());
    EXPECT_TRUE(calcWmHostSql(t("x"), QDate(2024, 2, 1), QDate(2024, 2, 29), 0).isEmpty());
    // Every host select is restricted to the report month.
    for (const QString &text : {calcWmPartsSalesSqlText(), calcWmVasSqlText(), calcWmHoursSqlText()})
        EXPECT_TRUE(text.contains(t("INDT) between :P_STARTDATE and :P_ENDDATE"))
                    || text.contains(t("INDT between :P_STARTDATE and :P_ENDDATE")))
            << text.toStdString();

    EXPECT_EQ(calcWmPlanSql(t("PL01"), 2, 2024, 3),
              t("select BP_LADA,  BP_W_P_E, BP_W_P_W, BP_W_P_C, BP_W_P_I,  BP_W_L_E, BP_W_L_W, BP_W_L_C, BP_W_L_I, "
                "BP_W_L_VAS,  BP_W_H_E, BP_W_H_W, BP_W_H_C, BP_W_H_I, BP_W_H_VAS,   BP_W_P_PW, BP_W_L_PW, BP_W_H_PW  "
                "from BP_RKN_SALES1  where BP_LIB = 'PL01' and BP_BRANCH = '2' and BP_YEAR = '2024' and "
                "BP_MONTH = '3'"));
    EXPECT_TRUE(calcWmPlanSql(t("PL01' or '1'='1"), 1, 2024, 3).isEmpty());
    EXPECT_EQ(calcWmWipSql(3), t("select sum(alsp42) SUMA_WIP from QKF012WIP  where ALBRNN = 3"));
    EXPECT_EQ(calcWmFrozenHoursSql(2024, 3),
              t("select FIRST 1 * from CALC_WM_AVAIL_HOURS where CALC_YEAR = 2024 and CALC_MONTH = 3 "
                "order by CALC_DATE, CALC_TIME "));
}

TEST(CalcWmStandin, HostSelectsGiveTheMonthsCellsOfTheBranch)
{
    CalcHost h(false);
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    HostSide side(h.host);

    CalcWmInputs in;
    in.partsSales = side.select(calcWmPartsSalesSqlText());
    const QList<QVariantMap> vas = side.select(calcWmVasSqlText());
    ASSERT_EQ(vas.size(), 1);
    in.vas = vas.first();
    in.hours = side.select(calcWmHoursSqlText());
    const CalcWmCells c = calcWmCells(in);

    // Worked out from the fixture: credit note 5002 negative, February, branch 2 and department 1 out of the
    // parts and labour cells; the archive order 900 counts.
    const QList<std::pair<const char *, double>> expected = {
        {"D8", 20.00},  {"D13", 70.00}, {"D14", 15.00}, {"D15", 40.00}, {"D16", 0.00},  {"D17", 50.00},
        {"D20", 200.00}, {"D21", 0.00}, {"D22", 0.00},  {"D23", 45.00}, {"D24", 60.00}, {"D25", 250.00},
        {"E20", 1.50},  {"E21", 0.00},  {"E22", 1.50},  {"E23", 4.00},  {"E24", 4.00},  {"F4", 0.00}};
    for (const auto &[cell, value] : expected)
        EXPECT_NEAR(c.decimals.value(t(cell), -1), value, 1e-9) << cell;
}

// The invoiced hours (E20 to E24) and the VAS sales (D25) of a month whose labour lines lie in the archive
// QKF293, some under an archived order, one under a current order, and lines of the current QKF162 whose order
// is archived: each line counts under the order that holds its invoice, in whichever file, a credit note negative,
// as the host's own sum over both files gives it. Left out: a line of an order invoiced in February, one of
// branch 2.
TEST(CalcWmStandin, InvoicedHoursAndVasOfBothFilesUnderTheOrderInEitherFile)
{
    CalcHost h(false);
    const QString lib = t("PLQK0PD01");
    auto archived = [](int order, const char *cd2, int dept, QDate day, int invoice) {
        return row({{"ATORNO", order}, {"ATGNN2", 1}, {"ATCD1", t("W")}, {"ATCD2", t(cd2)}, {"ATDPNO", dept},
                    {"ATINDT", day}, {"ATINVN", invoice}});
    };
    // 900 (invoice 4900, department 0, 31 March) is in the fixture already.
    h.host.addRows(lib, t("QKF020"), {archived(910, "C", 2, QDate(2024, 3, 20), 4910),
                                      archived(911, " ", 0, QDate(2024, 2, 15), 4911)});
    auto line = [](const char *p, int invoice, int branch, const char *type, const char *hours, const char *price,
                   const char *op) {
        const auto c = [p](const char *column) { return QByteArray(p).append(column); };
        QVariantMap m;
        m.insert(QString::fromLatin1(c("INVN")), invoice);
        m.insert(QString::fromLatin1(c("BRNN")), branch);
        m.insert(QString::fromLatin1(c("CDE3")), t(type));
        m.insert(QString::fromLatin1(c("HOUR")), t(hours));
        m.insert(QString::fromLatin1(c("SPRC")), t(price));
        m.insert(QString::fromLatin1(c("COST")), t("0.00"));
        m.insert(QString::fromLatin1(c("ONUM")), t(op));
        m.insert(QString::fromLatin1(c("PRCD")), t("V"));
        return m;
    };
    h.host.addRows(lib, t("QKF293"),
                   {line("LG", 4900, 1, "E", "6.50", "400.00", "VAS1"), line("LG", 4900, 1, "W", "2.25", "0.00", ""),
                    line("LG", 4910, 1, "E", "2.00", "80.00", "VAS1"), line("LG", 4911, 1, "E", "99.00", "999.00", "VAS1"),
                    line("LG", 5001, 1, "M", "0.75", "0.00", ""), line("LG", 5002, 1, "I", "1.25", "30.00", "VAS1"),
                    line("LG", 4900, 2, "E", "7.00", "700.00", "VAS1")});
    h.host.addRows(lib, t("QKF162"),
                   {line("FV", 4900, 1, "I", "3.00", "120.00", "VAS1"), line("FV", 4910, 1, "W", "1.00", "0.00", "")});
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    HostSide side(h.host);

    CalcWmInputs in;
    const QList<QVariantMap> vas = side.select(calcWmVasSqlText());
    ASSERT_EQ(vas.size(), 1);
    in.vas = vas.first();
    in.hours = side.select(calcWmHoursSqlText());
    const CalcWmCells c = calcWmCells(in);

    QString error;
    const auto host = brx::testing::calcWmHostLabour(side.connection.database(), t("PLQK0PD01"), 1, QDate(2024, 3, 1),
                                                     QDate(2024, 3, 31), &error);
    ASSERT_TRUE(host) << error.toStdString();
    const char *cells[] = {"E20", "E21", "E22", "E23", "E24", "D25"};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(c.decimals.value(t(cells[i]), -1), (*host)[i], 1e-9) << cells[i];
}

TEST(CalcWmCells, RowsPlanAndDays)
{
    CalcWmInputs in;
    in.wipHours = 12.5;
    // Hours of one type in both departments, crash row first: non-crash hours into E20, crash into E24.
    in.hours = {row({{"FVCDE3", t("E")}, {"FVHOUR", 0}, {"CRASH", 3.0}}),
                row({{"FVCDE3", t("E")}, {"FVHOUR", 5.0}, {"CRASH", 0}}),
                row({{"FVCDE3", t("M")}, {"FVHOUR", 1.0}, {"CRASH", 0}}),
                row({{"FVCDE3", t("S")}, {"FVHOUR", 2.0}, {"CRASH", QVariant()}})};
    in.partsSales = {row({{"ORDTYPE", t("W")}, {"DPNO", 3}, {"PART_E", 99.0}, {"LABOUR_E", 99.0}})};
    in.workingDays = 21;
    in.workingDaysUpToNow = 9;
    CalcWmCells c = calcWmCells(in);
    EXPECT_EQ(c.decimals.value(t("E20")), 5.0);
    EXPECT_EQ(c.decimals.value(t("E22")), 3.0);
    EXPECT_EQ(c.decimals.value(t("E24")), 3.0);
    EXPECT_EQ(c.decimals.value(t("D13")), 0.0) << "department 3 counts in no parts cell";
    EXPECT_EQ(c.decimals.value(t("D20")), 0.0);
    EXPECT_EQ(c.decimals.value(t("F4")), 12.5);
    // No plan row: every G and H cell 0, still written.
    for (const char *cell : {"G8", "G13", "G20", "G25"})
        EXPECT_EQ(c.decimals.value(t(cell), -1), 0.0) << cell;
    for (const char *cell : {"H20", "H24"})
        EXPECT_EQ(c.wholes.value(t(cell), -1), 0) << cell;
    EXPECT_EQ(c.wholes.value(t("I29")), 9);
    EXPECT_EQ(c.wholes.value(t("J29")), 21);

    in.plan = row({{"BP_LADA", t("1000.50")}, {"BP_W_L_E", t("300.00")}, {"BP_W_L_VAS", t("20.00")},
                   {"BP_W_L_C", t("7.25")}, {"BP_W_P_PW", t("11.00")}, {"BP_W_H_E", 40}, {"BP_W_H_PW", 6}});
    // The plan query's other columns, empty in this row.
    for (const char *empty : {"BP_W_P_E", "BP_W_P_W", "BP_W_P_C", "BP_W_P_I", "BP_W_L_W", "BP_W_L_I", "BP_W_L_PW",
                              "BP_W_H_W", "BP_W_H_C", "BP_W_H_I", "BP_W_H_VAS"})
        in.plan->insert(QLatin1String(empty), QVariant());
    c = calcWmCells(in);
    EXPECT_EQ(c.decimals.value(t("G8")), 1000.5);
    EXPECT_EQ(c.decimals.value(t("G20")), 320.0) << "labour plan of E plus the VAS plan";
    EXPECT_EQ(c.decimals.value(t("G25")), 20.0);
    EXPECT_EQ(c.decimals.value(t("G22")), 7.25);
    EXPECT_EQ(c.decimals.value(t("G17")), 11.0);
    EXPECT_EQ(c.wholes.value(t("H20")), 40);
    EXPECT_EQ(c.wholes.value(t("H24")), 6);
}

TEST(CalcWmFrozenHours, FirstRunStoresLaterRunsShowTheStoredValue)
{
    const QDateTime now(QDate(2024, 3, 7), QTime(9, 41, 12, 500));
    // First run of the month, the sheet computes 0: nothing stored, nothing said.
    FrozenHoursDecision d = decideFrozenHours(std::nullopt, 0, now, t("JKOWAL"));
    EXPECT_FALSE(d.toStore);
    EXPECT_TRUE(d.comment.isEmpty());
    // The next run computes 812.5: stored with now and the user.
    d = decideFrozenHours(std::nullopt, 812.5, now, t("JKOWAL"));
    ASSERT_TRUE(d.toStore);
    EXPECT_EQ(d.hours, 812.5);
    EXPECT_EQ(d.toStore->time, QTime(9, 41, 12));
    EXPECT_EQ(d.comment, t("Dane na dzień: 2024-03-07 09:41:12\n\rUżytkownik: JKOWAL"));
    // A later run by another user shows the stored value and its comment, whatever the sheet computes now.
    const FrozenHours stored{812.5, QDate(2024, 3, 7), QTime(9, 41, 12), t("JKOWAL")};
    d = decideFrozenHours(stored, 640.0, now.addDays(3), t("ANOWAK"));
    EXPECT_FALSE(d.toStore);
    EXPECT_EQ(d.hours, 812.5);
    EXPECT_EQ(d.comment, t("Dane na dzień: 2024-03-07 09:41:12\n\rUżytkownik: JKOWAL"));
}

TEST(CalcWmStandin, FrozenHoursInsertIsStoredAndAFailureIsReported)
{
    {
        CalcHost h(true);
        ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
        HostSide side(h.host);
        const FrozenHoursKey key{t("PL01"), 1, t("01"), 2024, 3};
        storeFrozenHours(side.connection.database(), key, {812.5, QDate(2024, 3, 7), QTime(9, 41, 12), t("JKOWAL")});
        storeFrozenHours(side.connection.database(), key, {640.0, QDate(2024, 3, 9), QTime(8, 0, 0), t("ANOWAK")});
        QSqlQuery q(side.connection.database());
        ASSERT_TRUE(q.exec(t("select CALC_LIB, CALC_BRANCH, CALC_DEALER_NO, CALC_YEAR, CALC_MONTH, "
                             "case when CALC_AVAIL_HOURS = 812.5 then 'ok' end, CALC_DATE, CALC_TIME, CALC_USERID "
                             "from plqk0pq01.CALC_WM_AVAIL_HOURS order by CALC_DATE, CALC_TIME")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        QStringList first;
        for (int i = 0; i < 9; ++i)
            first << q.value(i).toString().trimmed().left(i == 7 ? 8 : -1); // the stand-in shows times with .000
        EXPECT_EQ(first.join(QLatin1Char('|')).toStdString(), "PL01|1|01|2024|3|ok|2024-03-07|09:41:12|JKOWAL");
        ASSERT_TRUE(q.next()) << "a second row of the month is kept; the earliest one is the month's value";
        EXPECT_FALSE(q.next());
    }
    {
        CalcHost h(false); // no importer query library: the insert fails and says so
        ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
        HostSide side(h.host);
        try {
            storeFrozenHours(side.connection.database(), {t("PL01"), 1, t("01"), 2024, 3},
                             {812.5, QDate(2024, 3, 7), QTime(9, 41, 12), t("JKOWAL")});
            FAIL() << "the failed insert was not reported";
        } catch (const DataError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(t("Nie zapisano dostępnych godzin miesiąca 03/2024")))
                << e.what();
        }
    }
}

TEST(CalcWmLocal, WorkingDaysAndOpenOrderHours)
{
    brx::testing::TempProgramFolder folder;
    TDM dm{t("calc-wm-local")};
    dm.connect();
    Query q(t("q"), dm.IBDBReports());
    // Two mechanics planned on the same four days (a day without hours does not count), one of them a
    // bank holiday of branch 1 on a weekday, another on a Sunday, and branch 2's holiday: three working
    // days, one holiday, two working days. "Before today" counts the days before the day given; a later day
    // only counts in the month.
    for (const char *sql : {
             "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (101, '2024-03-04', 8)",
             "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (102, '2024-03-04', 8)",
             "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (101, '2024-03-05', 8)",
             "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (101, '2024-03-06', 0)",
             "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (101, '2999-03-07', 8)",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, GRAFIK) values (1, 101, '2024-03-05', 2, 'XBANK')",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, GRAFIK) values (1, 102, '2024-03-05', 2, 'XBANK')",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, GRAFIK) values (1, 101, '2024-03-10', 7, 'XBANK')",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, GRAFIK) values (2, 201, '2024-03-04', 1, 'XBANK')",
             "insert into QKF012WIP (ALBRNN, ALMECH, ALSP42) values (1, 101, 2.50)",
             "insert into QKF012WIP (ALBRNN, ALMECH, ALSP42) values (1, 102, 1.25)",
             "insert into QKF012WIP (ALBRNN, ALMECH, ALSP42) values (2, 201, 9.00)"})
        dm.ExecIBSQL(q, t(sql));
    struct Case
    {
        const char *name;
        QDate today;
        int workingDaysBefore, holidaysBefore;
    };
    const Case cases[] = {
        {"after the month", QDate(2026, 12, 15), 2, 1},
        {"on the holiday", QDate(2024, 3, 5), 1, 0},
        {"on the month's first planned day", QDate(2024, 3, 4), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dm.OpenIBQuery(q, calcWmWorkingDaysSql(1, c.today)));
        EXPECT_EQ(q.value(t("WDAYS")).toInt(), 3);
        EXPECT_EQ(q.value(t("HDAYS")).toInt(), 1);
        EXPECT_EQ(q.value(t("WDAYS_UPTONOW")).toInt(), c.workingDaysBefore);
        EXPECT_EQ(q.value(t("HDAYS_UPTONOW")).toInt(), c.holidaysBefore);
    }
    ASSERT_TRUE(dm.OpenIBQuery(q, calcWmWipSql(1)));
    EXPECT_EQ(q.value(t("SUMA_WIP")).toDouble(), 3.75);
}

// The whole calculator workbook of March 2024 (branch 1, dealer 01) on the host fixture above and a small
// card run in the local database; the mechanics sheet against the case worked out by hand
// (worktime/tests/cases/workbooks/calc-wm-march-two-mechanics), the calculator sheet's cells, and the month's
// available hours frozen, shown or reported.
class CalcWmWorkbook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.connect();
        for (const char *table : {"PIP_MECH", "PIP_MECH_KARTA", "PIP_CAT_HOURS", "PIP_INVOICED_HOURS", "QKF220", "PIP_SUM",
                                  "PIP_BONUS", "QKF012WIP", "QKF053", "PIP_QKF012", "PIP_MECH_GRAFIK", "BP_RKN_SALES1",
                                  "CALC_WM_AVAIL_HOURS"})
            exec(t("delete from ") + QLatin1String(table));
        for (const char *sql : {
                 "insert into QKF220 (ILCONM) values ('Truck-Serwis Łódź Sp. z o.o.')",
                 "insert into PIP_BONUS (GRADE, BONUS) values ('A1', 250)",
                 "insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BBTEAM, BBEMPN, BRANCH) values (201, 'Marek Zając', 'A1', 'T1', 'S201', 1)",
                 "insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BBTEAM, BBEMPN, BRANCH) values (202, 'Ewa Kłos', 'B7', 'T2', 'S202', 1)",
                 "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, CZAS_PLAN, REPORTED_HOURS, XADMN, XLNCH) "
                 "values (1, 201, '2024-03-04', 1, 8, 7.93, 1, 0.5)",
                 "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, EXEPT_NPRO, CZAS_PLAN, XHOLI) "
                 "values (1, 201, '2024-03-05', 2, 'XHOLI', 8, 8)",
                 "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, EXEPT_NPRO, CZAS_PLAN, XTECH) "
                 "values (1, 201, '2024-03-06', 3, 'XTECH', 8, 8)",
                 "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, CZAS_PLAN, REPORTED_HOURS) "
                 "values (1, 202, '2024-03-04', 1, 8, 8.02)",
                 "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, EXEPT_NPRO, CZAS_PLAN, XPSCK) "
                 "values (1, 202, '2024-03-05', 2, 'XPSCK', 8, 8)",
                 "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, EXEPT_NPRO, CZAS_PLAN, XTRNG) "
                 "values (1, 202, '2024-03-06', 3, 'XTRNG', 8, 4)",
                 "insert into PIP_CAT_HOURS (MECHNO, DATA, CATEGORY, HOURS) values (202, '2024-03-04', 'AB', 1.5)",
                 "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, HOURS, HOURS_QKF012, HOURS100, DATEFROM, DATETO) "
                 "values (201, 1, 5, 1, 6, '2024-03-01', '2024-03-31')",
                 "insert into QKF012WIP (ALBRNN, ALMECH, ALSP42) values (1, 202, 2.5)",
                 // Jobs without a mechanic: 3 hours, a credit note of 1 hour, and 5 hours on an order with clockings.
                 "insert into QKF053 (CABRNN, CAORNO, CAMMEC, CAMTIM, NMQNT1) values (1, 7001, 0, 3, 1)",
                 "insert into QKF053 (CABRNN, CAORNO, CAMMEC, CAMTIM, NMQNT1) values (1, 7002, 0, 1, -1)",
                 "insert into QKF053 (CABRNN, CAORNO, CAMMEC, CAMTIM, NMQNT1) values (1, 7003, 0, 5, 1)",
                 "insert into PIP_QKF012 (ALJNUM) values (7003)",
                 "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (201, '2024-03-04', 8)",
                 "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (201, '2024-03-05', 8)",
                 "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (202, '2024-03-06', 8)",
                 "insert into PIP_MECH_GRAFIK (MECHNO, DATA, CZAS_PLAN) values (202, '2024-03-09', 0)",
                 "insert into BP_RKN_SALES1 (BP_LIB, BP_BRANCH, BP_DEALER, BP_YEAR, BP_MONTH, BP_LADA, BP_W_P_E, BP_W_P_W, "
                 "BP_W_P_C, BP_W_P_I, BP_W_P_PW, BP_W_L_E, BP_W_L_W, BP_W_L_C, BP_W_L_I, BP_W_L_PW, BP_W_L_VAS, BP_W_H_E, "
                 "BP_W_H_W, BP_W_H_C, BP_W_H_I, BP_W_H_PW, BP_W_H_VAS) values ('PL01', '1', 1, '2024', '3', 1000, 200, 210, "
                 "220, 230, 240, 300, 310, 320, 330, 340, 50, 40, 41, 42, 43, 44, 45)"})
            exec(t(sql));
        dm.commitAndRestart();
        context.shell = &shell;
        context.localDb = &dm;
        context.state = &state;
        context.settings.library = t("PLQK0PD01");
        context.settings.branch = 1;
        context.settings.userId = t("JKOWAL");
        moment.emplace(QDateTime(QDate(2024, 4, 5), QTime(10, 12)));
        state.gYear = 2024;
        state.gMonth = 3;
        state.gDate = QDate(2024, 3, 1);
        state.gPipOdDaty = state.gDate;
        state.gPipDoDaty = QDate(2024, 3, 31);
    }

    void exec(const QString &sql) { dm.ExecIBSQL(dm.qryIBtmp(), sql); }

    // The host of the run, with or without the importer's query library.
    void connect(bool withQueryLibrary, const std::function<void(brx::testing::StandinHost &)> &moreRows = {})
    {
        h = std::make_unique<CalcHost>(withQueryLibrary);
        if (moreRows)
            moreRows(h->host);
        EXPECT_TRUE(h->host.build()) << h->host.errorText().toStdString();
        connection = std::make_unique<HostConnection>(t("calc-wm-book"));
        connection->setAccount({h->host.dsn(), t("U"), t("p")});
        connection->setLibrary(t("PLQK0PD01"));
        connection->open();
        context.host = connection.get();
    }

    // Runs the calculator on a host with or without the importer's query library; returns the workbook.
    std::unique_ptr<xlsx::Workbook> run(bool withQueryLibrary, const QStringList &messages = {},
                                        const std::function<void(brx::testing::StandinHost &)> &moreRows = {})
    {
        connect(withQueryLibrary, moreRows);
        const QString target = out.filePath(t("CALC-WM21.xlsx"));
        QFile::remove(target);
        {
            brx::testing::ScriptedDialogs dialogs;
            dialogs.expectSaveFile(target);
            for (const QString &m : messages)
                dialogs.expectMessage(m);
            dialogs.expectMessage(t("Powstał zbiór: ") + target, DialogSeam::Answer::No);
            MakeCalcWMWorkbook(context, t("CALC_WM"));
            EXPECT_EQ(dialogs.shown().value(0).request.fileName, t("CALC-WM21-202403_20240405_1012.xlsx"));
        }
        xlsx::Error error;
        auto book = xlsx::Workbook::open(target, &error);
        EXPECT_TRUE(book) << error.text().toStdString();
        return book;
    }

    QStringList frozenOnHost()
    {
        QStringList rows;
        QSqlQuery q(connection->database());
        if (q.exec(t("select CALC_LIB, CALC_BRANCH, CALC_DEALER_NO, CALC_YEAR, CALC_MONTH, CALC_AVAIL_HOURS, CALC_DATE, "
                     "CALC_TIME, CALC_USERID from PLQK0PQ01.CALC_WM_AVAIL_HOURS")))
            for (const QVariantMap &r : rowsOf(q))
                rows << QStringList{r.value(t("CALC_LIB")).toString().trimmed(), r.value(t("CALC_BRANCH")).toString(),
                                    r.value(t("CALC_DEALER_NO")).toString().trimmed(), r.value(t("CALC_YEAR")).toString(),
                                    r.value(t("CALC_MONTH")).toString(),
                                    QString::number(r.value(t("CALC_AVAIL_HOURS")).toDouble(), 'f', 2),
                                    r.value(t("CALC_DATE")).toString(), r.value(t("CALC_TIME")).toString().left(8),
                                    r.value(t("CALC_USERID")).toString().trimmed()}
                            .join(QLatin1Char('|'));
        return rows;
    }

    // Changes the template where it lies in the run's program folder.
    void changeTemplate(const std::function<void(xlsx::Workbook &)> &change)
    {
        xlsx::Error error;
        auto book = xlsx::Workbook::open(templatePath(), &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        change(*book);
        ASSERT_TRUE(book->save(&error)) << error.text().toStdString();
    }

    QString templatePath() const { return folder.filePath(t("Skeleton/PIP-CALC-WM2.xlsx")); }

    brx::testing::TempProgramFolder folder;
    TDM dm{t("calc-wm-book-local")};
    brx::testing::TestShell shell;
    ReportState state;
    ReportContext context;
    // The run's moment, pinned as the registry pins it.
    std::optional<Clock::RunMoment> moment;
    QTemporaryDir out;
    std::unique_ptr<CalcHost> h;
    std::unique_ptr<HostConnection> connection;
};

// The calculator sheet of the fixture's month: the host's sales and hours of the month (worked out above), the
// plan row of PL01 / branch 1, three planned days all past, the open-order hours of branch 1.
const QList<std::pair<const char *, double>> kCalculatorCells = {
        {"F4", 2.5},   {"D8", 20},    {"G8", 1000},  {"D13", 70},   {"G13", 200},  {"D14", 15},   {"G14", 210},
        {"D15", 40},   {"G15", 220},  {"D16", 0},    {"G16", 230},  {"D17", 50},   {"G17", 240},  {"D20", 200},
        {"E20", 1.5},  {"G20", 350},  {"H20", 40},   {"D21", 0},    {"E21", 0},    {"G21", 310},  {"H21", 41},
        {"D22", 0},    {"E22", 1.5},  {"G22", 320},  {"H22", 42},   {"D23", 45},   {"E23", 4},    {"G23", 330},
        {"H23", 43},   {"D24", 60},   {"E24", 4},    {"G24", 340},  {"H24", 44},   {"D25", 250},  {"G25", 50},
        {"I29", 3},    {"J29", 3}};

// Both sheets of the fixture's first run of March, each found by its name: the mechanics sheet against the case
// worked out by hand, the calculator's cells, H34's formula and its value frozen on the host.
void expectFirstRunOfMarch(xlsx::Workbook &book, const QStringList &frozen)
{
    const QString caseDir = brx::testing::sourceDir() + t("/worktime/tests/cases/workbooks/calc-wm-march-two-mechanics");
    const int mechanics = book.sheetIndex(t("Mechanicy"));
    ASSERT_GT(mechanics, 0);
    EXPECT_EQ(brx::testing::workbookCells(book.fileName(), mechanics, {3, 4}).toStdString(),
              brx::testing::readCaseCells(caseDir).replace(t("{MONTH}"), QLocale::system().standaloneMonthName(3)).toStdString());
    xlsx::Worksheet *calc = book.sheet(t("Kalkulator"));
    ASSERT_TRUE(calc);
    for (const auto &[cell, value] : kCalculatorCells) {
        int row = 0, column = 0;
        ASSERT_TRUE(xlsx::parseCellRef(t(cell), &row, &column)) << cell;
        EXPECT_NEAR(calc->value(row, column).toDouble(), value, 1e-9) << cell;
        EXPECT_FALSE(calc->text(row, column).isEmpty()) << cell << " is written, 0 included";
    }
    // H34 keeps the template's formula; its value, 7 + 12 hours (see the case), is frozen on the host.
    EXPECT_TRUE(calc->formula(34, 8).startsWith(t("SUBTOTAL(9,Mechanicy!H:H)")));
    EXPECT_EQ(frozen.join(QLatin1Char(';')).toStdString(), "PL01|1|01|2024|3|19.00|2024-04-05|10:12:00|JKOWAL");
}

TEST_F(CalcWmWorkbook, FirstRunOfTheMonthWritesBothSheetsAndFreezesTheHours)
{
    auto book = run(true);
    ASSERT_TRUE(book);
    expectFirstRunOfMarch(*book, frozenOnHost());
}

// A template whose calculator a person has moved before the mechanics: each sheet is filled by its name and
// the two stay in the template's order.
TEST_F(CalcWmWorkbook, TheCalculatorMovedFirstIsFilledWhereItStands)
{
    changeTemplate([](xlsx::Workbook &book) { book.moveSheet(2, 1); });
    auto book = run(true);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), (QStringList{t("Kalkulator"), t("Mechanicy")}));
    expectFirstRunOfMarch(*book, frozenOnHost());
}

// A template without its calculator is refused before the save dialog, naming the template and what it lacks:
// the earlier file of the name stays as it was, nothing else is written, nothing is frozen on the host.
TEST_F(CalcWmWorkbook, ATemplateWithoutItsCalculatorIsRefusedAndWritesNothing)
{
    changeTemplate([](xlsx::Workbook &book) {
        xlsx::Error error;
        ASSERT_TRUE(book.deleteSheet(book.sheetIndex(t("Kalkulator")), &error)) << error.text().toStdString();
    });
    connect(true);
    const QString earlier = out.filePath(t("CALC-WM21.xlsx"));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("poprzedni") == 9);
    }
    brx::testing::ScriptedDialogs dialogs; // no save dialog, no question
    try {
        MakeCalcWMWorkbook(context, t("CALC_WM"));
        ADD_FAILURE() << "the run went on";
    } catch (const DataError &e) {
        EXPECT_EQ(e.userMessage().toStdString(),
                  QString(t("Skoroszyt jest uszkodzony: ") + templatePath() + t(" (brak arkusza Kalkulator)")).toStdString());
    }
    EXPECT_EQ(dialogs.shown().size(), 0);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(), "CALC-WM21.xlsx");
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("poprzedni"));
    EXPECT_TRUE(frozenOnHost().isEmpty());
}

// A parts sale of product code 14 (S) beside the M sale of order 1001: D15 holds the two added up to the cent,
// as the host's own sum of the month's M and S parts gives it (40.00 + 4.02 is 44.02; added up in binary floating
// point, 44.019999999999996).
TEST_F(CalcWmWorkbook, PartsOfTwoKindsAddUpToTheCent)
{
    auto book = run(true, {}, [](brx::testing::StandinHost &host) {
        host.addRows(t("PLQK0PD01"), t("QKF228"), {row({{"ITKEY5", t("PCE14")}, {"ITEXTI", t("S")}})});
        host.addRows(t("PLQK0PD01"), t("QKF310"),
                     {row({{"LXORNO", 1001}, {"LXBRNN", 1}, {"LXPCNO", t("14")}, {"LXTAXA", t("4.02")}})});
    });
    ASSERT_TRUE(book);
    QSqlQuery host(connection->database());
    ASSERT_TRUE(host.exec(t("select sum(case when AJCD2 = 'C' then -c else c end) from (select AJCD2, "
                            "cast(round(LXTAXA * 100) as integer) c from PLQK0PD01.QKF310 join PLQK0PD01.QKF010 "
                            "on AJORNO = LXORNO and AJGNN2 = LXBRNN join PLQK0PD01.QKF228 on substr(ITKEY5, 4, 2) = LXPCNO "
                            "where ITEXTI in ('M', 'S') and AJGNN2 = 1 and AJCD1 = 'W' and AJDPNO = 0 "
                            "and AJINDT between '2024-03-01' and '2024-03-31')")))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    const qint64 cents = host.value(0).toLongLong();
    ASSERT_EQ(cents, 4402) << "the M and S sales of the month";
    EXPECT_EQ(book->sheet(2)->value(15, 4).toDouble(), cents / 100.0);
}

TEST_F(CalcWmWorkbook, LaterRunShowsTheFrozenHoursAndStoresNothing)
{
    exec(t("insert into CALC_WM_AVAIL_HOURS (CALC_LIB, CALC_BRANCH, CALC_DEALER_NO, CALC_YEAR, CALC_MONTH, CALC_AVAIL_HOURS, "
           "CALC_DATE, CALC_TIME, CALC_USERID) values ('PL01', 1, '01', 2024, 3, 123.45, '2024-04-01', '08:00:00', 'ANOWAK')"));
    dm.commitAndRestart();
    auto book = run(true);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->sheet(2)->formula(34, 8).isEmpty());
    EXPECT_NEAR(book->sheet(2)->value(34, 8).toDouble(), 123.45, 1e-9);
    EXPECT_TRUE(frozenOnHost().isEmpty());
}

TEST_F(CalcWmWorkbook, NoAvailableHoursStoresNothing)
{
    // Every planned hour is absence: H34 computes 0, which is not frozen (the next run tries again).
    exec(t("update PIP_MECH_KARTA set EXEPT_NPRO = 'XHOLI', XHOLI = CZAS_PLAN"));
    dm.commitAndRestart();
    auto book = run(true);
    ASSERT_TRUE(book);
    EXPECT_TRUE(frozenOnHost().isEmpty());
}

TEST_F(CalcWmWorkbook, AFailedInsertIsToldAndTheWorkbookStillWritten)
{
    auto book = run(false, {t("Nie zapisano dostępnych godzin miesiąca 03/2024 w tabeli CALC_WM_AVAIL_HOURS")});
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheet(1)->text(5, 4), t("Marek Zając"));
}

TEST_F(CalcWmWorkbook, SalesPlanCopyFailureIsShownAndEndsTheRunStoredHoursCopyFailureIsNot)
{
    // A host without the importer's query library: the plan copy fails, the stored-hours copy too.
    h = std::make_unique<CalcHost>(false);
    ASSERT_TRUE(h->host.build()) << h->host.errorText().toStdString();
    connection = std::make_unique<HostConnection>(t("calc-wm-copies"));
    connection->setAccount({h->host.dsn(), t("U"), t("p")});
    connection->setLibrary(t("PLQK0PD01"));
    connection->open();
    context.host = connection.get();
    {
        brx::testing::ScriptedDialogs dialogs;
        dialogs.expectMessage(t("error  BP_RKN_SALES1 branch 01  "));
        EXPECT_THROW(copyCalcWmSalesPlan(context), RunFailed);
    }
    {
        brx::testing::ScriptedDialogs dialogs; // nothing shown
        copyCalcWmFrozenHours(context);
    }
    // The local plan is as it was.
    Query q(t("plan"), dm.IBDBReports());
    ASSERT_TRUE(dm.OpenIBQuery(q, t("select count(*) from BP_RKN_SALES1")));
    EXPECT_EQ(q.value(0).toInt(), 1);
}
