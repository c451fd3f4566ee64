#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace brx {

struct ReportContext;

// The WM hours calculator of one branch and month (gYear, gMonth, gDate of the run's period state), after the
// front end copied the sales plan, the stored available hours and the branch's working-time data and ran
// PIP_MAIN "CALC_WM". Skeleton/PIP-CALC-WM2.xlsx, each sheet by its name wherever it stands: "Mechanicy" the
// mechanics (the month's PIP_SUM rebuilt, left in the open transaction, with XLNCH_PLAN from today and the
// open-order hours, plus a "9000" row of invoiced hours that nobody clocked), "Kalkulator" the calculator's
// inputs, H34 the month's frozen available hours. A template that lacks either is refused before anything is
// written.
//
// The first run of a month with available hours other than 0 stores them in plqk0pq01.CALC_WM_AVAIL_HOURS;
// later runs show the stored value with its comment. A failed insert is told to the user and the workbook is
// still written. A missing template ("Brak zbioru: "), a cancelled save dialog and a month without summary
// rows ("Brak danych ") end the run; the last two leave nothing on the host. Failures throw; the target file
// is written only when the workbook is complete. `reportKey` ("CALC_WM") changes nothing.
void MakeCalcWMWorkbook(ReportContext &context, const QString &reportKey);

// The front end's copies: the dealer's sales plan into BP_RKN_SALES1 before the dialog (a failure is logged,
// shown and ends the run: throws RunFailed, shown), the stored available hours of the dealer key and
// branch into CALC_WM_AVAIL_HOURS after it (a failure is logged only). Both commit.
void copyCalcWmSalesPlan(ReportContext &context);
void copyCalcWmFrozenHours(ReportContext &context);

// The available hours of the month as the template's H34 computes them from the mechanics sheet: the planned
// hours less holidays, technical training, sickness, other paid absence, unexcused absence, the other
// absences (SumaNN) and administration, summed over the summary rows (column name -> value).
double calcWmAvailableHours(const QList<QVariantMap> &summaryRows);

} // namespace brx
