#pragma once

#include <QString>

namespace brx {

// The local reads of the working-time cards: the result tables of PIP_MAIN and the months of PIP_SUM.
// Parameters are named (:p_Mechno, :p_MM, :p_YY) and bound.
QString worktimeCardMechanicsSql();   // qryMech: PIP_MECH by MECHNO
QString worktimeCardDaysSql();        // qryKarta: one person's day rows by BRANCH, MECHNO, DATA
QString worktimeCardCategoriesSql();  // qryCatHours for every person and day at once: MECHNO, DATA, CATEGORY, CATSUM
QString worktimeCardInvoicedSql();    // qrySumInvoiced: one person's PIP_INVOICED_HOURS row
QString worktimeCardErrorsSql();      // qryError: PIP_ERRORS by MECHNO, DATA
QString worktimeCardDealerSql();      // qryDealer: the company row (ILCONM)
QString worktimeCardMonthSql();       // qrySum: one person's PIP_SUM row of a month
QString worktimeCardYearSql();        // qrySumYear: the year so far up to and including a month

// The dealer group's card.
QString worktimeCardReportedDaysSql(); // qryTmpPIP: COUNT of one person's card rows with reported hours
QString worktimeCardUnassignedSql();   // qryMech9000: CAORNO, CAMHOURS of orders nobody clocked (sum above 0)
QString worktimeCardCreditSql();       // the credit-note hours per branch (CABRNN, CAMHOURS); the card uses the first row
// The batch rows of PIP_SUM: per branch (CABRNN) the unassigned hours NA_HOURS and the credit-note hours
// CREDIT_HOURS.
QString worktimeCardUnassignedByBranchSql();
QString worktimeCardCreditByBranchSql();

} // namespace brx
