#pragma once

#include "data/SettingsValues.h"

#include <QString>

namespace brx {

// What a run reads of the settings record, taken once when the run starts. The run layer's own: LIBRARY,
// ODDZIAL, RCP_REPMONTH_DAY and UZ (the host user whose report rights are checked). A report family reads
// its own settings from `record` (worktime/TetaSettings.h, reports/SoftwareSales.cpp).
struct ReportSettings
{
    QString library;
    int branch = 0;
    int repMonthDay = 0;
    QString userId;
    SettingsValues record;
};

} // namespace brx
