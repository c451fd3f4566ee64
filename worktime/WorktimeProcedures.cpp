#include "worktime/WorktimeProcedures.h"

#include "core/Clock.h"
#include "data/fDM.h"
#include "dataset/Query.h"

#include <QVariantMap>

namespace brx {

namespace {

// Every call ends with the commit the readers rely on: the procedure's tables are then committed.
void call(TDM &dm, const QString &procedure, const QVariantMap &params)
{
    dm.executeProcedure(procedure, params);
    dm.commitAndRestart();
}

QVariantMap period(const QDate &start, const QDate &end, int branch)
{
    return {{QStringLiteral("P_START_DATE"), start},
            {QStringLiteral("P_END_DATE"), end},
            {QStringLiteral("P_BRANCH"), branch}};
}

} // namespace

void runPipMain(TDM &dm, const QDate &start, const QDate &end, int branch, const QString &report)
{
    // The cards' today (from it on the lunch break is the planned one and a day without entries no finding)
    // is the program's, not the engine's CURRENT_DATE: handed over in the session, read by PIP_MAIN_DAY.
    Query today(QStringLiteral("pipToday"), dm.IBDBReports());
    dm.OpenIBQuery(today, QStringLiteral("select RDB$SET_CONTEXT('USER_SESSION', 'BRX_TODAY', :TODAY) from RDB$DATABASE"),
                   {{QStringLiteral("TODAY"), Clock::today().toString(Qt::ISODate)}});
    today.close();
    QVariantMap params = period(start, end, branch);
    params.insert(QStringLiteral("P_REPORT"), report);
    call(dm, QStringLiteral("PIP_MAIN"), params);
}

void runPipMechHours(TDM &dm, const QDate &start, const QDate &end, int branch)
{
    call(dm, QStringLiteral("PIP_MECH_HOURS"), period(start, end, branch));
}

void runMechHoursPC(TDM &dm, const QDate &start, const QDate &end, int branch)
{
    call(dm, QStringLiteral("MECH_HOURS_PC"), period(start, end, branch));
}

void runPipOvertime(TDM &dm, const QDate &start, const QDate &end, int branch, const QDate &quarterStart)
{
    QVariantMap params = period(start, end, branch);
    params.insert(QStringLiteral("P_START_DATE_Q"), quarterStart);
    call(dm, QStringLiteral("PIP_OVERTIME"), params);
}

void runPipOvertimeRet(TDM &dm, const QDate &start, const QDate &end, int branch, const QDate &quarterStart)
{
    QVariantMap params = period(start, end, branch);
    params.insert(QStringLiteral("P_START_DATE_Q"), quarterStart);
    call(dm, QStringLiteral("PIP_OVERTIME_RET"), params);
}

void runPipInvHours(TDM &dm, const QDate &start, const QDate &end, int branch, const QString &excludedClass)
{
    QVariantMap params = period(start, end, branch);
    params.insert(QStringLiteral("P_KLASA_MECH_EXCL"), excludedClass);
    call(dm, QStringLiteral("PIP_INV_HOURS"), params);
}

void runPipShiftPattern(TDM &dm, const QDate &start, const QDate &end, int branch)
{
    call(dm, QStringLiteral("PIP_SHIFT_PATTERN"), period(start, end, branch));
}

void runPipBonusCalc(TDM &dm, int month, int year)
{
    call(dm, QStringLiteral("PIP_BONUS_CALC"), {{QStringLiteral("P_MM"), month}, {QStringLiteral("P_YY"), year}});
}

void runProcSaleXJ(TDM &dm)
{
    call(dm, QStringLiteral("PROC_SALE_XJ"), {});
}

} // namespace brx
