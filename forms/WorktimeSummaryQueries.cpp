/*
 * Builds the export select of a month's working-time summary: PIP_SUM rows joined to PIP_MECH for
 * name and class, followed by the rows of mechanic 9000, which carry '9000' in both.
 */
#include "forms/WorktimeSummaryQueries.h"

namespace brx {

QString worktimeSummaryExportSql(int month, int year)
{
    // An empty text means an invalid month or year; no query is built.
    if (month < 1 || month > 12 || year < 1000 || year > 9999)
        return QString();
    // The numbers are written unpadded and compared as text, so March gives DATA_MM = '3'.
    const QString period = QStringLiteral("s.DATA_MM = '%1' and s.DATA_YY = '%2'").arg(month).arg(year);
    const QString values = QStringLiteral(
        "s.SPELL_HOURS, s.CAT_AB, s.CAT_AD, (s.CAT_AC + s.CAT_SW) as AC_SW, s.XTECH, s.XPABS, s.XPSCK, s.XHOLI, "
        "(s.XTRNG + s.XNABS + s.XHOME + s.XNSCK + s.XADMN + s.X_OTHER) as NN, s.CAT_OG, (s.CAT_OF * 2 / 3) as CAT_OF, "
        "s.CAT_SS, s.CAT_OS, s.XTEAB, s.XLNCH, (s.SPELL_HOURS + s.XHOLI + s.XPABS + s.XPSCK + s.XTECH + s.XTRNG + "
        "s.XNABS + s.XHOME + s.XNSCK + s.XADMN) as REG_TIME, s.CZAS_PLAN, s.HOURS");
    // Both halves list the values in the same order, which union all requires.
    return QStringLiteral("select s.DATA_MM, s.DATA_YY, s.BRANCH, s.MECHNO, m.MECH_NAME, m.BBCA02, ") + values
           + QStringLiteral(" from PIP_SUM s join PIP_MECH m on s.MECHNO = m.MECHNO where ") + period
           + QStringLiteral(" union all select s.DATA_MM, s.DATA_YY, s.BRANCH, s.MECHNO, '9000', '9000', ") + values
           + QStringLiteral(" from PIP_SUM s where s.MECHNO = 9000 and ") + period;
}

} // namespace brx
