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

QString worktimeCardYearSql()
{
    return QStringLiteral("select sum(XHOLI) as XHOLI, sum(XTECH) as XTECH, sum(XPSCK) as XPSCK, sum(XPABS) as XPABS, "
                          "sum(XTRNG + XHOME + XNABS + XNSCK + XADMN + X_OTHER) as XNN from PIP_SUM "
                          "where MECHNO = :p_Mechno and DATA_MM <= :p_MM and DATA_YY = :p_YY");
}

} // namespace brx
