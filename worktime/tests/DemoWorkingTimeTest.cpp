// The working-time chain on the demo host: the copies of each run and the procedures, for a month and a
// quarter of dealers 01, 02, 04 and 11, and the invariants the readers rely on (one card row per calendar
// day and person, one branch per person, unique person numbers, one band per person, nothing below zero).

#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "worktime/WorktimeCopies.h"
#include "worktime/WorktimeProcedures.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace brx;

namespace {

class DemoWorkingTime : public ::testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite()
    {
        s_host = std::make_unique<brx::testing::StandinHost>();
        s_host->addDemoData();
        s_built = s_host->build();
        s_error = s_host->errorText();
    }
    static void TearDownTestSuite() { s_host.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_built) << s_error.toStdString();
        host.setAccount({s_host->dsn(), QStringLiteral("U"), QStringLiteral("p")});
        dm.connect();
        settings.library = QStringLiteral("PLQK0PD") + QString::fromLatin1(GetParam());
        settings.branch = 1;
        settings.tetaClass = QStringLiteral("M3");
    }

    void period(const QDate &start, const QDate &end)
    {
        settings.periodStart = start;
        settings.periodEnd = end;
        settings.shiftStart = start;
        settings.shiftEnd = end;
    }

    qlonglong scalar(const QString &sql)
    {
        Query &q = dm.qryTmpHdrFB();
        EXPECT_TRUE(dm.OpenIBQuery(q, sql)) << sql.toStdString();
        return q.value(0).toLongLong();
    }

    // A number the host computes (first column of the first row), in hundredths.
    qlonglong hostHundredths(const QString &sql)
    {
        QSqlQuery q(host.database());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return qRound64(q.value(0).toDouble() * 100);
    }

    // The card invariants after a PIP_MAIN run over `days` calendar days from `start`.
    void expectOneCardRowPerDayAndPerson(const QDate &start, int days)
    {
        const qlonglong persons = scalar(QStringLiteral("select count(*) from PIP_MECH"));
        EXPECT_GT(persons, 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_KARTA")), persons * days);
        const QString end = start.addDays(days - 1).toString(Qt::ISODate);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from (select MECHNO from PIP_MECH_KARTA group by MECHNO "
                                        "having count(distinct DATA) <> %1 or min(DATA) <> '%2' or max(DATA) <> '%3')")
                             .arg(days)
                             .arg(start.toString(Qt::ISODate), end)),
                  0);
        // One branch per person, the person's.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_KARTA k join PIP_MECH m on m.MECHNO = k.MECHNO "
                                        "where k.BRANCH <> m.BRANCH")),
                  0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_KARTA k where not exists "
                                        "(select 1 from PIP_MECH m where m.MECHNO = k.MECHNO)")),
                  0);
        // Invoiced hours: one row per person, of the person's branch, at most one band, holding them all.
        EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_INVOICED_HOURS")), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_INVOICED_HOURS i join PIP_MECH m on m.MECHNO = i.MECHNO "
                                        "where i.BRANCH <> m.BRANCH")),
                  0);
        EXPECT_EQ(scalar(QStringLiteral(
                      "select count(*) from PIP_INVOICED_HOURS where iif(HOURS100 <> 0, 1, 0) + iif(HOURS120 <> 0, 1, 0) "
                      "+ iif(HOURS140 <> 0, 1, 0) + iif(HOURS160 <> 0, 1, 0) + iif(HOURS180 <> 0, 1, 0) "
                      "+ iif(HOURS200 <> 0, 1, 0) > 1 or (HOURS100 + HOURS120 + HOURS140 + HOURS160 + HOURS180 + HOURS200 "
                      "<> 0 and HOURS100 + HOURS120 + HOURS140 + HOURS160 + HOURS180 + HOURS200 <> HOURS + HOURS_QKF012)")),
                  0);
        EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_QKF012")), 0);
        EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_MECH_KARTA where ORDERS > 0")), 0);
    }

    static std::unique_ptr<brx::testing::StandinHost> s_host;
    static bool s_built;
    static QString s_error;

    brx::testing::TempProgramFolder folder;
    HostConnection host{QStringLiteral("worktime-demo")};
    TDM dm{QStringLiteral("worktime-demo-local")};
    WorktimeRunSettings settings;
};

std::unique_ptr<brx::testing::StandinHost> DemoWorkingTime::s_host;
bool DemoWorkingTime::s_built = false;
QString DemoWorkingTime::s_error;

TEST_P(DemoWorkingTime, CardOfAMonth)
{
    const QDate sep1(2026, 9, 1);
    period(sep1, QDate(2026, 9, 30));
    runWorktimeCopy(WorktimeCopyKind::PIPBranch, settings, dm, host);
    runPipMain(dm, settings.periodStart, settings.periodEnd, 1, QStringLiteral("PIP_M"));
    expectOneCardRowPerDayAndPerson(sep1, 30);
    // A branch copy holds the branch's persons only.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH where BRANCH <> 1")), 0);
}

// June's card counts the labour invoiced in June: per person of branch 1 the invoiced time of his labour lines on
// the orders invoiced in June, a credit note negative, whichever generation the order and its lines are in. Each
// line counts once, in the month of its order's invoice: the sum goes by the order's header (its invoice date and
// credit flag), one per order, so an advance invoice of the order, in June or before, adds nothing.
TEST_P(DemoWorkingTime, CardOfJuneCountsTheMonthsInvoicedHours)
{
    period(QDate(2026, 6, 1), QDate(2026, 6, 30));
    runWorktimeCopy(WorktimeCopyKind::PIPBranch, settings, dm, host);
    runPipMain(dm, settings.periodStart, settings.periodEnd, 1, QStringLiteral("PIP_M"));
    const QString lib = settings.library;
    const auto generation = [&lib](const char *orders, const char *h, const char *lines, const char *l) {
        return QStringLiteral("select CAMTIM * case when #CD2 = 'C' then -1 else 1 end h from LIB.QKF053 join "
                              "LIB.ORDERS on #GNN2 = CABRNN and #ORNO = CAORNO join LIB.LINES on $BRNN = CABRNN and "
                              "$ORNO = CAORNO and $LNN1 = CALNNO where #INDT between '2026-06-01' and '2026-06-30' and "
                              "CABRNN = 1 and CAMMEC in (select BBMECH from LIB.QKF028 where BBBRAN = 1)")
            .replace(QStringLiteral("ORDERS"), QLatin1String(orders))
            .replace(QStringLiteral("LINES"), QLatin1String(lines))
            .replace(QLatin1Char('#'), QLatin1String(h))
            .replace(QLatin1Char('$'), QLatin1String(l))
            .replace(QStringLiteral("LIB"), lib);
    };
    const qlonglong expected = hostHundredths(QStringLiteral("select sum(h) from (")
                                              + generation("QKF010", "AJ", "QKF311", "LY") + QStringLiteral(" union all ")
                                              + generation("QKF020", "AT", "QKF351", "NM") + QLatin1Char(')'));
    ASSERT_GT(expected, 0) << "the demo invoices labour in June";
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(sum(HOURS) * 100) as integer) from PIP_INVOICED_HOURS")), expected);
}

TEST_P(DemoWorkingTime, CardsOfAQuarterInAllBranches)
{
    const QDate jul1(2026, 7, 1);
    period(jul1, QDate(2026, 9, 30));
    runWorktimeCopy(WorktimeCopyKind::PIPAll, settings, dm, host);
    // Person numbers are unique across the branches of a dealer.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from (select BBMECH from QKF028 group by BBMECH "
                                    "having count(distinct trim(BBMNAM)) > 1)")),
              0);
    runPipMain(dm, settings.periodStart, settings.periodEnd, 1, QStringLiteral("WP_MZLT"));
    expectOneCardRowPerDayAndPerson(jul1, 92);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct BRANCH) from PIP_MECH")), 2);
    // Holidays and sick leave from the day entries; overtime and night hours from the clockings.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_MECH_KARTA where EXEPT_NPRO = 'XHOLI' and XHOLI > 0")), 0);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_CAT_HOURS where CATEGORY = 'AD'")), 0);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_CAT_HOURS where CATEGORY in ('OG', 'OF')")), 0);
    // The exception days the overtime procedures read are exactly the card's, code and hours.
    const QString cardDays = QStringLiteral(
        "select MECHNO, DATA, EXEPT_NPRO, XHOLI + XPABS + XPSCK + XTECH + XODBG + XODBS + XODBF + XNABS + XHOME + XNSCK "
        "+ XNADG + X_OTHER + iif(EXEPT_NPRO = 'XADMN', XADMN, 0) + iif(EXEPT_NPRO = 'XTRNG', XTRNG, 0) as H "
        "from PIP_MECH_KARTA where EXEPT_NPRO not in ('', 'XBANK')");
    const qlonglong cardCount = scalar(QStringLiteral("select count(*) from (") + cardDays + QLatin1Char(')'));
    EXPECT_GT(cardCount, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_DAY_EXCEPTIONS('2026-07-01', '2026-09-30')")), cardCount);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_DAY_EXCEPTIONS('2026-07-01', '2026-09-30') e join (")
                     + cardDays + QStringLiteral(") k on k.MECHNO = e.MECHNO and k.DATA = e.DATA and k.EXEPT_NPRO = e.NPRO "
                                                 "and k.H = e.HOURS")),
              cardCount);
}

TEST_P(DemoWorkingTime, TetaFilesOfTheQuarterEnd)
{
    period(QDate(2026, 9, 1), QDate(2026, 9, 30));
    settings.quarterStart = QDate(2026, 7, 1);
    settings.shiftStart = QDate(2026, 10, 1);
    settings.shiftEnd = QDate(2026, 10, 31);
    runWorktimeCopy(WorktimeCopyKind::TETABranch, settings, dm, host);
    // The clockings from the quarter start.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from QKF012 where ALJBDT < '2026-07-01'")), 0);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from QKF012 where ALJBDT < '2026-08-01'")), 0);

    runPipOvertime(dm, settings.periodStart, settings.periodEnd, 1, settings.quarterStart);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_OT_HOURS where ALCDE1 = 'AD' and DATA_OD = '2026-09-01'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_OT_HOURS where ALCDE1 in ('AB', 'AC') "
                                    "and DATA_OD <> '2026-07-01'")),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_OT_HOURS where DO_ODBIORU < 0")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_OT_HOURS o where not exists "
                                    "(select 1 from PIP_MECH m where m.MECHNO = o.MECHNO)")),
              0);

    runPipInvHours(dm, settings.periodStart, settings.periodEnd, 1, settings.tetaClass);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_INVOICED_HOURS")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_INVOICED_HOURS i join PIP_MECH m on m.MECHNO = i.MECHNO "
                                    "where m.BBCA02 = 'M3'")),
              0);

    // With no class excluded the TETA file's invoiced hours are the card run's, row for row.
    const QString invoiced = QStringLiteral(
        "select list(MECHNO || ':' || BRANCH || ':' || HOURS || ':' || HOURS_QKF012 || ':' || BOOKED_HOURS || ':' "
        "|| HOURS100 || ':' || HOURS120 || ':' || HOURS200, ',') from (select * from PIP_INVOICED_HOURS order by MECHNO)");
    runPipInvHours(dm, settings.periodStart, settings.periodEnd, 1, QStringLiteral("ZZ"));
    Query &q = dm.qryTmpHdrFB();
    ASSERT_TRUE(dm.OpenIBQuery(q, invoiced));
    const QString fromTeta = q.value(0).toString();
    runPipMain(dm, settings.periodStart, settings.periodEnd, 1, QStringLiteral("TETA_ALL"));
    ASSERT_TRUE(dm.OpenIBQuery(q, invoiced));
    EXPECT_FALSE(fromTeta.isEmpty());
    EXPECT_EQ(q.value(0).toString().toStdString(), fromTeta.toStdString());

    runPipShiftPattern(dm, settings.shiftStart, settings.shiftEnd, 1);
    const qlonglong withSapId = scalar(QStringLiteral("select count(*) from PIP_MECH where BBEMPN <> ''"));
    EXPECT_GT(withSapId, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_GRAFIK")), withSapId * 31);
    // A working day has the shift's 7.50 hours (7 to 15, half an hour's break), a Saturday none.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_GRAFIK where DATA = '2026-10-01' and CZAS_PLAN = 7.5 "
                                    "and TYP_DNIA = 'P' and STIM_PLAN_STR = '07:00'")),
              withSapId);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_GRAFIK where DATA = '2026-10-03' and CZAS_PLAN = 0 "
                                    "and TYP_DNIA = 'W'")),
              withSapId);
}

// The schedule of January 2027, sent in December: the demo's plans (QKF497) end with 2026, so every person is
// planned by the shift pattern P01 alone, whose days 1-5 are the working week of shift Z1. A working week without
// holidays is planned Monday to Friday with the shift's hours (from the host's shift row), the weekend not at all.
TEST_P(DemoWorkingTime, ScheduleFromTheShiftPatternAloneCoversTheWorkingWeek)
{
    period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    settings.quarterStart = QDate(2026, 10, 1);
    settings.shiftStart = QDate(2027, 1, 1);
    settings.shiftEnd = QDate(2027, 1, 31);
    runWorktimeCopy(WorktimeCopyKind::TETABranch, settings, dm, host);
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from QKF497 where TCEXPD >= '2027-01-01'")), 0);
    runPipShiftPattern(dm, settings.shiftStart, settings.shiftEnd, 1);
    const qlonglong persons = scalar(QStringLiteral("select count(*) from PIP_MECH where BBEMPN <> ''"));
    ASSERT_GT(persons, 0);
    // The shift's hours in hundredths: end less start less the unpaid break.
    const qlonglong shiftHours = scalar(QStringLiteral(
        "select cast(round((TEFTIM - TESTIM - TEBREK) * 100) as integer) from QKF499 where trim(TESHFT) = 'Z1'"));
    ASSERT_GT(shiftHours, 0);
    for (int day = 11; day <= 17; ++day) {
        const QDate date(2027, 1, day);
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const bool working = date.dayOfWeek() <= 5;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_MECH_GRAFIK where DATA = '%1' and "
                                        "cast(round(CZAS_PLAN * 100) as integer) = %2")
                             .arg(date.toString(Qt::ISODate))
                             .arg(working ? shiftHours : 0)),
                  persons);
    }
}

TEST_P(DemoWorkingTime, MechanicHoursWithOpenAndInvoicedOrders)
{
    period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    runWorktimeCopy(WorktimeCopyKind::MechHours, settings, dm, host);
    runPipMechHours(dm, settings.periodStart, settings.periodEnd, 1);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_BOOKEDINVOICED_HOURS where AJINDT = '0001-01-01'")), 0);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PIP_BOOKEDINVOICED_HOURS where AJINDT > '0001-01-01' "
                                    "and CATTIM + INV_HOURS <> 0")),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PIP_BOOKEDINVOICED_HOURS b where not exists "
                                    "(select 1 from PIP_MECH m where m.MECHNO = b.ALMECH)")),
              0);
}

INSTANTIATE_TEST_SUITE_P(Dealers, DemoWorkingTime, ::testing::Values("01", "02", "04", "11"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string("dealer") + info.param;
                         });

} // namespace
