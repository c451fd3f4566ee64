/*
 * Builds proposed workbook names as a fixed prefix, the month and the run's stamp; each full name
 * is its prefix plus the stamp, so a prefix matches every run's file for that month.
 */
#include "worktime/WorktimeWorkbookNames.h"

namespace brx {

namespace {

QString stamp(const QDateTime &now)
{
    // Example: 2024-04-05 10:12 gives "20240405_1012.xlsx".
    return now.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".xlsx");
}

QString monthPart(const QDate &month)
{
    return month.toString(QStringLiteral("yyyyMM")) + QLatin1Char('_');
}

} // namespace

QString wpOutputPrefix(const QString &mode, int branch, const QDate &month)
{
    // Only the exact mode "WP" names the branch; every other mode gets the all-branches prefix.
    if (mode == QLatin1String("WP"))
        return QStringLiteral("WP-RKN%1-").arg(branch) + monthPart(month);
    return QStringLiteral("WP-RKN_ALL-") + monthPart(month);
}

QString calcWmOutputPrefix(int branch, const QDate &month)
{
    // Branch 1, March 2024 gives "CALC-WM21-202403_".
    return QStringLiteral("CALC-WM2%1-").arg(branch) + monthPart(month);
}

QString wpOutputName(const QString &mode, int branch, const QDate &month, const QDateTime &now)
{
    return wpOutputPrefix(mode, branch, month) + stamp(now);
}

QString calcWmOutputName(int branch, const QDate &month, const QDateTime &now)
{
    return calcWmOutputPrefix(branch, month) + stamp(now);
}

} // namespace brx
