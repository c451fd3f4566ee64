#pragma once

#include <QString>

namespace brx {

// The local reads of the mechanic hours workbooks: the lines of PIP_BOOKEDINVOICED_HOURS that the procedures
// PIP_MECH_HOURS and MECH_HOURS_PC leave. One parameter, :p_Mechno, bound.
QString mechHoursLinesSql();    // qryMechHours: the lines with booked or invoiced hours, by AJINDT, ALJBDT
QString mechHoursPCLinesSql();  // qryMechHoursPC: the lines with code-11 invoiced hours, same order
QString mechHoursLastWorkSql(); // the latest booking date of all the mechanic's lines

// The workshop utilisation: one day's clockings of the local QKF012 copy (:p_Data), by ALJBDT, ALTM41.
QString workshopUtilisationClockingsSql();

} // namespace brx
