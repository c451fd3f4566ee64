#pragma once

#include "worktime/WorktimeFrontEnd.h"

namespace brx {

// The menu chains of the mechanic hours workbooks: the period of the dialog's first page, the branch's
// orders and clockings, PIP_MECH_HOURS or MECH_HOURS_PC, then the workbook.
// MIMechanicHoursClick: dealer 11 checks the right "MECH-HOURS" (rights from plqk0pq11).
WorktimeFrontEnd mechanicHoursFrontEnd();
// MIMechanicHoursPCClick: no right.
WorktimeFrontEnd mechanicHoursPCFrontEnd();

} // namespace brx
