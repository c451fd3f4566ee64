/*
 * Returns fixed SQL texts over the local PIP_BOOKEDINVOICED_HOURS and QKF012 copies; each takes
 * one named parameter that the caller binds. The two line reads sort alike, by AJINDT and then
 * ALJBDT.
 */
#include "forms/WorktimeMechHoursQueries.h"

namespace brx {

QString mechHoursLinesSql()
{
    return QStringLiteral("select * from PIP_BOOKEDINVOICED_HOURS where ALMECH = :p_Mechno "
                          "and (ALSP42 <> 0 or CATTIM <> 0 or INV_HOURS <> 0) order by AJINDT, ALJBDT");
}

QString mechHoursPCLinesSql()
{
    return QStringLiteral("select * from PIP_BOOKEDINVOICED_HOURS where ALMECH = :p_Mechno "
                          "and PC_INV_HOURS <> 0 order by AJINDT, ALJBDT");
}

QString mechHoursLastWorkSql()
{
    return QStringLiteral("select max(ALJBDT) as LAST_WORK from PIP_BOOKEDINVOICED_HOURS where ALMECH = :p_Mechno");
}

QString workshopUtilisationClockingsSql()
{
    return QStringLiteral("select * from QKF012 where ALJBDT = :p_Data order by ALJBDT, ALTM41");
}

} // namespace brx
