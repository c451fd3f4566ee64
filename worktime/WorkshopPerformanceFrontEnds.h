#pragma once

#include "worktime/WorktimeFrontEnd.h"

namespace brx {

// The menu chains of the Workshop Performance items (rights from plqk0pq01; the generator for dealer 01
// only, other dealers copy and compute and get no file):
// MIWP_BranchClick: right "PIP-WP", the branch copy, PIP_MAIN "WP_BRANCH", the statement "WP".
WorktimeFrontEnd workshopPerformanceBranchFrontEnd();
// MIWP_ALLClick: right "PIP-WP-ALL", the all-branch copy, PIP_MAIN "WP_MZLT", the statement "WP_ALL".
WorktimeFrontEnd workshopPerformanceAllFrontEnd();
// MIWP_Forecast2Click: right "PIP-WP", the sales plan copied before the dialog (the current month preset) and
// the stored available hours after it, the branch copy, PIP_MAIN "CALC_WM", the WM hours calculator.
WorktimeFrontEnd calcWmForecastFrontEnd();

} // namespace brx
