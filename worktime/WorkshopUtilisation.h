#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace brx {

class MemoryDataSet;
struct ReportContext;
class TDM;

// How the mechanics' clocked time of a period spreads over the weekdays and nine bands of the day, and how
// much of it was on workshop orders.

// The bands as (start, end) hours of the day: 7-8, 8-10, 10-12, ..., 20-22, 22-23. Time before 7 and after
// 23 falls into none.
const std::array<std::pair<double, double>, 9> &utilisationBands();

// Hours per weekday (index 0 = Monday .. 6 = Sunday) and band (0..8).
struct UtilisationSums
{
    double orders[7][9] = {};
    double other[7][9] = {};
};

// Adds one clocking from `start` to `end` (hours of the day) of `weekday` (1 = Monday .. 7 = Sunday) to the
// bands it covers: a job of digits only (an order number, as read) to the order hours; any other job to the
// other attended hours, except XLNCH, XTEAB and XTECH (trimmed), which count nowhere. A clocking that ends
// before it starts runs past midnight: it counts up to the end of the day. Worked example: 6.5 to 9 adds
// 1 to band 7-8 and 1 to band 8-10; 21.5 to 23.5 adds 0.5 to 20-22 and 1 to 22-23.
void addClockingToBands(UtilisationSums &sums, int weekday, double start, double end, const QString &job);

// Sums the local QKF012 clockings of every day from `from` to `to` (inclusive), leaving out mechanic
// numbers 0 and from 9000 on. Throws DataError on a database error.
UtilisationSums computeWorkshopUtilisation(TDM &dm, const QDate &from, const QDate &to);

// The report's table frxWSUtilization: seven rows, weekday 1 to 7, fields WSUProd ("X"), WSUdayofweek,
// WSUOrder1..9 (order hours) and WSUAvail1..9 (order plus other hours).
void fillUtilisationTable(MemoryDataSet &table, const UtilisationSums &sums);

// MIWSUtilizationClick: the period (dialog mode 24, page 0), the branch's clockings of the period copied
// from the host, the sums, and the printout "Reports/WorkshopUtilization.fr3" with the company and branch.
void runWorkshopUtilisation(ReportContext &context);

} // namespace brx
