#pragma once

#include <QDate>
#include <QString>

namespace brx {

// The SQL of the WM hours calculator. The three host selects name the dealer's library by the placeholder
// plqk0pd01 (OpenQuery retargets it) and carry the placeholders :P_STARTDATE, :P_ENDDATE and :P_BRANCH,
// which calcWmHostSql fills. All three are restricted to the report month: the sales by the invoice date of
// the order header, the VAS sales and the invoiced hours likewise (otherwise they would sum every invoice
// the branch ever had). The VAS sales and the hours read the invoiced labour lines of both files (QKF162 and
// the archive QKF293), each under its order in whichever file holds it (forms/OrderOfInvoice.h), which gives
// the invoice date, the credit flag and the department.
QString calcWmPartsSalesSqlText();
QString calcWmVasSqlText();
QString calcWmHoursSqlText();

// Puts the quoted ISO dates of the month's first and last day and the quoted branch number into a host
// text (every occurrence, exact case). Empty when a date is invalid or the branch is not positive.
QString calcWmHostSql(const QString &text, const QDate &monthStart, const QDate &monthEnd, int branch);

// Local selects: hours clocked on the branch's open orders (SUMA_WIP), the month's working days
// (WDAYS, HDAYS, WDAYS_UPTONOW, HDAYS_UPTONOW in one row; "up to now": the days before `today`), the plan row
// of the dealer key and the branch being reported, the earliest frozen available hours of the month. calcWmPlanSql is empty when the
// dealer key is not letters and digits.
QString calcWmWipSql(int branch);
QString calcWmWorkingDaysSql(int branch, const QDate &today);
QString calcWmPlanSql(const QString &dealerKey, int branch, int year, int month);
QString calcWmFrozenHoursSql(int year, int month);

// The front end's copies from the importer's query library (used as written): the dealer's sales plan, every
// row marked branch '1' (`dealer` is the settings' DEALER, digits only), and the stored available hours of the
// dealer key and branch. Empty when the dealer is not digits or the key not letters and digits.
QString calcWmSalesPlanCopySql(const QString &dealer);
QString calcWmFrozenHoursCopySql(const QString &dealerKey, int branch);
// Standard hours of jobs without a mechanic on orders nobody clocked (CAMHOURS; no row when the sum is 0).
QString calcWmUnassignedHoursSql();

// The host insert of the month's frozen available hours, nine values bound in this order: CALC_LIB,
// CALC_BRANCH, CALC_DEALER_NO, CALC_YEAR, CALC_MONTH, CALC_AVAIL_HOURS, CALC_DATE, CALC_TIME, CALC_USERID.
QString calcWmFrozenHoursInsertSql();

} // namespace brx

namespace brx {

// The month's statement rows of the Workshop Performance statement and the calculator's mechanics sheet:
// PIP_SUM of the month (:p_MM, :p_YY) of the branches that P_QKF220 lists under the dealer key :p_LIB,
// with the mechanic, the branch name and the grade's bonus (0 without one), by branch and mechanic.
QString worktimeMonthSummarySql();

} // namespace brx
