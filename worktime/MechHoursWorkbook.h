#pragma once

#include <QDateTime>
#include <QString>

namespace brx {

struct ReportContext;

// The mechanic hours workbooks: one sheet per mechanic of PIP_MECH (MECHNO order) with the booked against
// invoiced hours of the lines PIP_MECH_HOURS (or, for product code 11, MECH_HOURS_PC) left in
// PIP_BOOKEDINVOICED_HOURS, written into a copy of "Skeleton/MechHours_BookedInvoiced.xlsx" (summary sheet
// first) or "Skeleton/MechHours_BookedInvoicedPC.xlsx". Numbers are right-aligned texts ("%5.2f" hours and
// percentages, "%7.2f" amounts, the system's decimal separator), dates "yyyy-mm-dd" texts.

// "Wydruki/MechHours_1-20261214_0730.xlsx" (`prefix` "MechHours_" or "MechHoursPC_"), relative to the
// program folder; when that file exists already (another run of the same minute) "_2", "_3", ... is added
// to the stem, so no run writes over another's file.
QString mechHoursWorkFile(const QString &prefix, int branch, const QDateTime &now);

// 7.5 -> " 7.50" (width 5) and 1234.5 -> "1234.50" (width 7), with the system's decimal separator.
QString mechHoursText(double value);
QString mechHoursAmount(double value);
// invoiced / booked in per cent to 0.01; 0 when booked is 0. 6.5 over 5 -> 130.00.
double mechHoursPercent(double invoiced, double booked);

// Write the workbook into the work file and return its path (tests read it). Throw DataError for a
// missing template or a database or file error.
QString writeMechHoursWorkbook(ReportContext &context);
QString writeMechHoursPCWorkbook(ReportContext &context);

// The generators of the menu: write, then offer the workbook through the save dialog (PipCard's offer).
void MakeMechHoursWorkbook(ReportContext &context);
void MakeMechHoursPCWorkbook(ReportContext &context);

} // namespace brx
