#pragma once

#include "worktime/PipSum.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace brx {

// One person's month in PIP_SUM as the Workshop Performance statement and the WM hours calculator sum it
// from the day rows of the card. Day values and category hours are keyed by column / category name; a
// missing value counts as 0.
struct PipSumDay
{
    QString branch;             // the card row's BRANCH and MECHNO as text
    QString mechno;
    QDate date;
    QString exception;          // EXEPT_NPRO
    QMap<QString, double> hours; // CZAS_PLAN, REPORTED_HOURS, XTEAB, ..., X_OTHER
    QMap<QString, double> categories; // AB, AC, AD, SW, SS, SZ, OG, OS, OF: the day's CATSUM
};

struct PipSumMonthInputs
{
    QList<PipSumDay> days;
    std::optional<QMap<QString, double>> invoiced; // HOURS, HOURS_QKF012, HOURS100..HOURS200
    double ordersWip = 0;                          // the calculator's clockings on open orders
    std::optional<QDate> lunchPlanFrom;            // the calculator: XLNCH of days from this date on
};

// The row (mechno empty when there are no days: no row). Per day: CZAS_PLAN, XTEAB, XLNCH, XWAIT, ORDERS
// summed; the first exception rule that applies (XHOLI, XPABS, XPSCK, XTECH, XADMN, XODBG->CAT_OG,
// XODBS->CAT_OS, XODBF->CAT_OF, a non-zero X_OTHER, XTRNG, XNABS, XHOME, XNSCK, XNADG, else XADMN, XTRNG and
// the day's reported hours rounded to 0.05); then each category's hours rounded to 0.05 (SZ into XTECH,
// OG/OS/OF into CAT_OG/CAT_OS/CAT_OF).
PipSumRow pipSumMonthRow(const PipSumMonthInputs &in, int month, int year);

} // namespace brx
