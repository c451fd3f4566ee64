// The small rules beneath the working-time procedures (rounding, order numbers, holidays, weekdays) and the
// argument checks of every procedure, on the embedded local database through the data module and the
// procedure calls of worktime/WorktimeProcedures.

#include "data/fDM.h"
#include "data/fTools.h"
#include "testing/PinnedToday.h"
#include "testing/TempProgramFolder.h"
#include "worktime/WorktimeProcedures.h"

#include "dataset/DataError.h"
#include "dataset/Query.h"

#include <gtest/gtest.h>

#include <functional>

using brx::TDM;

namespace {

class ProcedureRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dm.connect();
    }

    // The value of one expression of the local database, as text ("NULL" for NULL).
    QString eval(const QString &expression)
    {
        brx::Query &q = dm.qryTmpHdrFB();
        EXPECT_TRUE(dm.OpenIBQuery(q, QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM RDB$DATABASE")));
        const QVariant v = q.value(0);
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        if (v.metaType().id() == QMetaType::Double)
            return QString::number(v.toDouble(), 'f', 2);
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return v.toString();
    }

    int count(const QString &table)
    {
        brx::Query &q = dm.qryTmpHdrFB();
        EXPECT_TRUE(dm.OpenIBQuery(q, QStringLiteral("SELECT COUNT(*) FROM ") + table));
        return q.value(0).toInt();
    }

    // One person of branch 1 on shift D1: Monday to Friday 7.00 to 15.30 with half an hour's break, no entries.
    void addOnePersonOnADayShift()
    {
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral(
            "INSERT INTO QKF028 (BBBRAN, BBMECH, BBMNAM, BBSTRD, BBSSHF, BBEMPN) VALUES (1, 101, 'Lis Adam', '2015-01-01', 'D1', 'S1')"));
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral(
            "INSERT INTO QKF499 (TESHFT, TESTIM, TEFTIM, TEBREK, TEMOND, TETUES, TEWEDN, TETHUR, TEFRID) "
            "VALUES ('D1', 7, 15.5, 0.5, 'Y', 'Y', 'Y', 'Y', 'Y')"));
        dm.commitAndRestart();
    }

    brx::testing::TempProgramFolder folder;
    TDM dm{QStringLiteral("worktime-rules")};
};

TEST_F(ProcedureRules, DatabaseAndCardsRoundTo005Alike)
{
    // One case table for PIP_ROUND05 and the cards' RoundTo05. Day sums of clockings have two decimals; a
    // third decimal (7.425) is left out: the database rounds the exact decimal, the cards the binary double.
    struct Case { double value; double expected; };
    const Case cases[] = {{7.42, 7.40}, {7.43, 7.45}, {7.48, 7.50}, {-7.43, -7.35}, {0, 0}, {7.99, 8.00},
                          {2.13, 2.15}, {-0.02, 0.00}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(brx::RoundTo05(c.value), c.expected, 1e-9);
        EXPECT_EQ(eval(QStringLiteral("CAST(PIP_ROUND05(%1) AS DOUBLE PRECISION)").arg(c.value, 0, 'f', 3)),
                  QString::number(c.expected, 'f', 2));
    }
}

TEST_F(ProcedureRules, SmallFunctions)
{
    struct Case { const char *expression; const char *expected; };
    const Case cases[] = {
        {"PIP_ORDER_NO('0012345')", "12345"},
        {"PIP_ORDER_NO('12345')", "12345"},
        {"PIP_ORDER_NO(' 123 ')", "123"},
        {"PIP_ORDER_NO('XLNCH')", "NULL"},
        {"PIP_ORDER_NO('')", "NULL"},
        {"PIP_ORDER_NO(NULL)", "NULL"},
        {"PIP_EASTER(2019)", "2019-04-21"},
        {"PIP_EASTER(2024)", "2024-03-31"},
        {"PIP_EASTER(2025)", "2025-04-20"},
        {"PIP_EASTER(2038)", "2038-04-25"},
        {"PIP_IS_HOLIDAY(DATE '2024-05-30')", "true"},  // Corpus Christi
        {"PIP_IS_HOLIDAY(DATE '2024-05-29')", "false"},
        {"PIP_IS_HOLIDAY(DATE '2010-01-06')", "false"}, // Epiphany a holiday from 2011
        {"PIP_IS_HOLIDAY(DATE '2011-01-06')", "true"},
        {"PIP_IS_HOLIDAY(DATE '2024-12-24')", "false"}, // Christmas Eve a holiday from 2025
        {"PIP_IS_HOLIDAY(DATE '2025-12-24')", "true"},
        {"PIP_IS_HOLIDAY(DATE '2024-04-01')", "true"},  // Easter Monday
        {"PIP_IS_HOLIDAY(DATE '2024-05-19')", "true"},  // Pentecost
        {"PIP_IS_HOLIDAY(DATE '2024-11-11')", "true"},
        {"PIP_ISO_WEEKDAY(DATE '2024-03-03')", "7"},    // a Sunday
        {"PIP_ISO_WEEKDAY(DATE '2024-03-04')", "1"},
        {"PIP_HHMM(7.3333)", "07:20"},
        {"PIP_HHMM(30)", "06:00"},
        {"PIP_HHMM(15.5)", "15:30"},
        {"PIP_QUARTER_START(DATE '2024-05-15')", "2024-04-01"},
        {"PIP_QUARTER_START(DATE '2024-12-31')", "2024-10-01"},
        {"PIP_QUARTER_START(DATE '2024-03-31')", "2024-01-01"},
        {"SALE_XJ_LINE('E', 'W', 0)", "1"},
        {"SALE_XJ_LINE('X', ' W ', 0)", "1"},         // unknown invoice type counts as E; blanks ignored
        {"SALE_XJ_LINE('I', 'W', 2)", "10"},
        {"SALE_XJ_LINE('S', 'P', 2)", "14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected));
    }
}

TEST_F(ProcedureRules, HoursKeepFourDecimalsForTheReadersTwoThirds)
{
    // The readers' "(s.CAT_OF * 2 / 3)" on 1 hour off.
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("INSERT INTO PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, CAT_OF) "
                                               "VALUES (1, 101, 3, 2024, 1.00)"));
    brx::Query &q = dm.qryTmpHdrFB();
    ASSERT_TRUE(dm.OpenIBQuery(q, QStringLiteral("SELECT (s.CAT_OF * 2 / 3) FROM PIP_SUM s")));
    EXPECT_NEAR(q.value(0).toDouble(), 0.6666, 1e-9);
    dm.rollback();
}

TEST_F(ProcedureRules, BadArgumentsAreRefusedBeforeAnyTableChanges)
{
    const QDate mar1(2024, 3, 1), mar31(2024, 3, 31);
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("INSERT INTO PIP_MECH (MECHNO, MECH_NAME, BRANCH) VALUES (1, 'X', 1)"));
    dm.commitAndRestart();

    struct Case { const char *name; std::function<void()> call; };
    const Case cases[] = {
        {"PIP_MAIN unknown report", [&] { brx::runPipMain(dm, mar1, mar31, 1, QStringLiteral("PIP_X")); }},
        {"PIP_MAIN empty report", [&] { brx::runPipMain(dm, mar1, mar31, 1, QString()); }},
        {"PIP_MAIN reversed period", [&] { brx::runPipMain(dm, mar31, mar1, 1, QStringLiteral("PIP_M")); }},
        {"PIP_MAIN no start", [&] { brx::runPipMain(dm, QDate(), mar31, 1, QStringLiteral("PIP_M")); }},
        {"PIP_SHIFT_PATTERN reversed", [&] { brx::runPipShiftPattern(dm, mar31, mar1, 1); }},
        {"PIP_MECH_HOURS no end", [&] { brx::runPipMechHours(dm, mar1, QDate(), 1); }},
        {"MECH_HOURS_PC reversed", [&] { brx::runMechHoursPC(dm, mar31, mar1, 1); }},
        {"PIP_INV_HOURS reversed", [&] { brx::runPipInvHours(dm, mar31, mar1, 1, QStringLiteral("A1")); }},
        {"PIP_OVERTIME reversed", [&] { brx::runPipOvertime(dm, mar31, mar1, 1, mar1); }},
        {"PIP_OVERTIME_RET no start", [&] { brx::runPipOvertimeRet(dm, QDate(), mar31, 1, mar1); }},
        {"PIP_BONUS_CALC month 0", [&] { brx::runPipBonusCalc(dm, 0, 2024); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const brx::DataError &e) {
            EXPECT_TRUE(e.details().contains(QStringLiteral("E_PIP_ARG"))) << e.logText().toStdString();
        }
        dm.rollback();
        dm.startTransaction();
        EXPECT_EQ(count(QStringLiteral("PIP_MECH")), 1);
    }
}

TEST_F(ProcedureRules, EveryReportKindRunsInAnyCaseAndTwoRunsGiveTheSameCard)
{
    addOnePersonOnADayShift();
    const QStringList kinds{QStringLiteral("PIP_M"), QStringLiteral("PIP_P"), QStringLiteral("PIP_ALL_SORMA"),
                            QStringLiteral("WP_BRANCH"), QStringLiteral("WP_MZLT"), QStringLiteral("CALC_WM"),
                            QStringLiteral("TETA_ALL"), QStringLiteral(" pip_m "), QStringLiteral("teta_all")};
    for (const QString &kind : kinds) {
        SCOPED_TRACE(kind.toStdString());
        brx::runPipMain(dm, QDate(2024, 2, 1), QDate(2024, 2, 29), 1, kind);
        // One card row per calendar day of February for the one person, and the same after a second run.
        EXPECT_EQ(count(QStringLiteral("PIP_MECH_KARTA")), 29);
        EXPECT_EQ(count(QStringLiteral("PIP_MECH_GRAFIK")), 29);
        // 21 working days without entries (finding 0); four complete weeks of rest give no 35.
        EXPECT_EQ(count(QStringLiteral("PIP_ERRORS")), 21);
    }
}

// The cards' today is the program's clock (BRX_TODAY pins it), not the engine's: a working day before it without
// entries is finding 0, from it on the lunch break is the planned one and a day without entries no finding yet.
TEST_F(ProcedureRules, CardsTakeTodayFromTheProgramsClock)
{
    addOnePersonOnADayShift();
    struct Case
    {
        const char *name;
        QDate today;
        int missingDays; // working days of February 2024 before today
    };
    const Case cases[] = {
        {"a Wednesday inside the month", QDate(2024, 2, 14), 9},
        {"the month's first day", QDate(2024, 2, 1), 0},
        {"after the month", QDate(2026, 12, 15), 21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::PinnedToday today(c.today);
        brx::runPipMain(dm, QDate(2024, 2, 1), QDate(2024, 2, 29), 1, QStringLiteral("PIP_M"));
        EXPECT_EQ(count(QStringLiteral("PIP_ERRORS WHERE ERROR_CODE = 0")), c.missingDays);
        EXPECT_EQ(count(QStringLiteral("PIP_ERRORS WHERE ERROR_CODE = 0 AND DATA >= '") + c.today.toString(Qt::ISODate)
                        + QLatin1Char('\'')), 0);
        // Half an hour of planned lunch on each of the 21 working days from today on.
        EXPECT_EQ(eval(QStringLiteral("(SELECT COALESCE(SUM(XLNCH), 0) FROM PIP_MECH_KARTA)")).toDouble(),
                  (21 - c.missingDays) * 0.5);
    }
}

} // namespace
