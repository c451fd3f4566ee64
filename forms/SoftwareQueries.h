#pragma once

#include <QString>

namespace brx {

// The software sales control: per branch and part, the receipts of the period (quantity, purchase value)
// against the invoiced software lines (line value, cost of sales), only the parts whose purchase value and
// cost of sales differ. Parameters :P_OD_DATY and :P_DO_DATY (dates); tables in plqk0pd01.
// The three parts are joined with UNION ALL: two equal rows (say equal sums of two kinds of invoiced
// lines) both count.
QString softwareSalesSql();

} // namespace brx
