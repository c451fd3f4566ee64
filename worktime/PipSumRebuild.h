#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace brx {

class TDM;

// Rebuilds the month in PIP_SUM from the last card run (PIP_MECH, PIP_MECH_KARTA, PIP_CAT_HOURS,
// PIP_INVOICED_HOURS, QKF012WIP): the month's rows of every branch go, then one row per person with day
// rows (pipSumMonthRow). Runs in the open local transaction and does not commit.
struct PipSumRebuild
{
    QString excludedClass;              // Workshop Performance: persons of this class get no row; empty: none
    std::optional<QDate> lunchPlanFrom; // the calculator: XLNCH_PLAN from this day on
    bool withOrdersWip = false;         // the calculator: ORDERS_WIP from QKF012WIP
    std::function<void(const QString &mechno, const QString &name)> status;
};

// Returns the number of rows written. Throws DataError on a database error.
int rebuildPipSumFromCards(TDM &dm, int month, int year, const PipSumRebuild &how);

} // namespace brx
