/*
 * Returns fixed SQL texts for the reads of the working-time cards, each a literal without
 * arguments. The per-person reads take :p_Mechno and the month and year reads also :p_MM and
 * :p_YY, all bound by the caller. The QKF053 reads multiply CAMTIM by the NMQNT1 sign, so a
 * credit-note line counts negatively in every sum.
 */
#include "forms/WorktimeCardQueries.h"

namespace brx {

QString worktimeCardMechanicsSql()
{
    return QStringLiteral("select * from PIP_MECH order by MECHNO");
}

QString worktimeCardDaysSql()
{
    return QStringLiteral("select * from PIP_MECH_KARTA where MECHNO = :p_Mechno order by BRANCH, MECHNO, DATA");
}

// No parameter: one read returns the category totals of every person and day, one row per MECHNO,
// DATA and CATEGORY.
QString worktimeCardCategoriesSql()
{
    return QStringLiteral("select MECHNO, DATA, CATEGORY, sum(HOURS) as CATSUM from PIP_CAT_HOURS "
                          "group by MECHNO, DATA, CATEGORY");
}

QString worktimeCardInvoicedSql()
{
    return QStringLiteral("select * from PIP_INVOICED_HOURS where MECHNO = :p_Mechno");
}

QString worktimeCardErrorsSql()
{
    return QStringLiteral("select MECHNO, DATA, ERROR_CODE, ORDER_NO, HOURS from PIP_ERRORS order by MECHNO, DATA, ID");
}

QString worktimeCardDealerSql()
{
    return QStringLiteral("select ILCONM from QKF220");
}

QString worktimeCardMonthSql()
{
    return QStringLiteral("select * from PIP_SUM where MECHNO = :p_Mechno and DATA_MM = :p_MM and DATA_YY = :p_YY");
}

// DATA_MM <= :p_MM within :p_YY gives the year to date, so :p_MM = 3 sums January to March; XNN
// folds six columns into one total.
QString worktimeCardYearSql()
{
    return QStringLiteral("select sum(XHOLI) as XHOLI, sum(XTECH) as XTECH, sum(XPSCK) as XPSCK, sum(XPABS) as XPABS, "
                          "sum(XTRNG + XHOME + XNABS + XNSCK + XADMN + X_OTHER) as XNN from PIP_SUM "
                          "where MECHNO = :p_Mechno and DATA_MM <= :p_MM and DATA_YY = :p_YY");
}

QString worktimeCardReportedDaysSql()
{
    return QStringLiteral("select count(*) from PIP_MECH_KARTA where MECHNO = :p_Mechno and REPORTED_HOURS <> 0");
}

// The inner select lists every job number that has a clocking; the having clause drops orders
// whose credit lines cancel or outweigh their labour, so 2 hours and a -2 credit sum to 0 and give
// no row.
QString worktimeCardUnassignedSql()
{
    return QStringLiteral("select caorno, sum(CAMTIM*NMQNT1) as CAMHOURS from qkf053 "
                          "where cammec = 0 and caorno not in ( select aljnum from pip_qkf012 group by aljnum ) "
                          "group by caorno having sum(CAMTIM*NMQNT1) > 0");
}

QString worktimeCardCreditSql()
{
    return QStringLiteral("select cabrnn, sum(CAMTIM*NMQNT1) as CAMHOURS from qkf053 where NMQNT1 < 0 group by cabrnn ");
}

// Sums per order first and keeps only the positive orders, then sums per branch: orders of 2.5 and
// -1 hours in one branch give NA_HOURS 2.5, not 1.5.
QString worktimeCardUnassignedByBranchSql()
{
    return QStringLiteral("select cabrnn, sum(camhours) as NA_HOURS from ("
                          " select cabrnn, caorno, sum(CAMTIM*NMQNT1) as CAMHOURS from qkf053 "
                          " where cammec = 0 and caorno not in ( select aljnum from pip_qkf012 group by aljnum ) "
                          " group by cabrnn, caorno "
                          " having sum(CAMTIM*NMQNT1) > 0 ) "
                          " group By cabrnn ");
}

QString worktimeCardCreditByBranchSql()
{
    return QStringLiteral("select cabrnn, sum(CAMTIM*NMQNT1) as CREDIT_HOURS from qkf053 where NMQNT1 < 0"
                          " group By cabrnn ");
}

} // namespace brx
