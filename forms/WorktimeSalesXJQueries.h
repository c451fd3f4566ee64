#pragma once

#include "forms/WorktimeQueries.h"

namespace brx {

// The dealer group's sales copies. They read the group's own library PLQK0PD11 as written (never retargeted):
// orders in state 6 invoiced from `v.periodStart` to `v.periodEnd`, their lines in the payment category whose
// key holds the line's category code in characters 4 and 5, one row per order first, then per branch ATGNN2,
// ITEXTI, ATCD1, ATCD2, ATPRCD, ATDPNO.
// SALE_XJ1: INV_QTY, the orders with a part or a labour line (merged, so an order counts once), whose order
// extension row has ATCORRT = 0.
QString saleXJ1Sql(const WorktimeSqlValues &v);
// SALE_XJ2: NMHOUR (hours times quantity) and NMAMNT (the labour of the lines with hours or of kind 'UTYL') of
// the labour lines without a partial correction (QKF840).
QString saleXJ2Sql(const WorktimeSqlValues &v);
// SALE_XJ3: NLAMNT and NLCOST (quantity times cost) of the part lines without a partial correction.
QString saleXJ3Sql(const WorktimeSqlValues &v);

// The local result the workbook reads, by branch and line.
QString saleXJResultSql();

} // namespace brx
