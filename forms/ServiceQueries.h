#pragma once

#include <QDate>
#include <QString>

namespace brx {

// The SQL of the service statements: warranty and contract claims, internal-order costs and service packages.
// Host texts name their tables with the library placeholder plqk0pd01.

// The claim's figures, each a detail of the claims list (parameters :BRNZ, :CLMZ, :JOBZ and :ORDZ from the
// current claim). The claimed order's lines carry the claim's job number less 100.
// MNCRDZ: the highest credit-note number recorded for the claim's job.
QString claimCreditNoteSql();
// PARTCOST: quantity times cost over the order's current and archived part lines of the job.
QString claimPartsCostSql();
// LABHOURS: the hours of the job's current and archived labour lines that are no sublet ('F') lines.
QString claimLabourHoursSql();
// SUBCOST: the labour value of the job's sublet ('F') lines, current and archived.
QString claimSubletCostSql();

// The internal-order cost statement. The host copy: the part lines of the orders invoiced (state 6) from
// `from` to `to`, current and archived, each with every code-table row of its product code (kind ITEXTI, text
// ITTX10), under the current orders' column names; the dates go in as 'yyyy-mm-dd'.
QString internalCostCopySql(const QDate &from, const QDate &to);
// Local: one row per order, product code and code text among the copied rows of kind I, W, M or S, by branch,
// invoice date and invoice number.
QString internalCostRowsSql();
// Local: SUMA, quantity times cost rounded to 2 per line, over the copied rows of one order (:AJORNO), branch
// (:AJGNN2) and product code (:LXPCNO), whatever their kind.
QString internalCostSumSql();

} // namespace brx

namespace brx {

// The service-package statements. Each text names the library placeholder plqk0pd01 and is retargeted by the
// statement to every dealer library it visits. The period is bound as :P_OD_DATY and :P_DO_DATY.
// The package lines of orders invoiced (state 6) in the period, current generation ('N') before archive ('T'),
// by dealer number, branch name, package number and sequence. `ztnavoOnly`: only packages whose number begins
// with "ZTNAVO.1", with the order's VIN and branch (AJGNN2) added.
QString packageSalesSql(bool ztnavoOnly);
// The first part line (LXPRP1, LXPRT1) of a package line: :P_ORDER, :P_BRANCH, :P_LP; `archived` reads the
// archived lines.
QString packageFirstPartSql(bool archived);
// LAST_VISIT: the latest invoice date of the vehicle's archived orders in state 6 before :P_INV_DATE
// (:P_VIN the joined VIN).
QString packageLastVisitSql();
// Every part line of the package's order (:P_BRANCH, :P_ORDER), current and archived, whose product code is of
// kind 'E' in the code table.
QString packagePartLinesSql();
// The part lines (kind 'E') of the vehicle's (:P_VIN) orders invoiced after :P_INV_DATE and at most on
// :P_END_DATE, at any branch, current and archived.
QString packageFollowUpSql();

} // namespace brx
