#include "worktime/WorktimeWorkbookNames.h"

namespace brx {

namespace {

QString tail(const QDate &month, const QDateTime &now)
{
    return month.toString(QStringLiteral("yyyyMM")) + QLatin1Char('_') +
           now.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".xlsx");
}

} // namespace

QString wpOutputName(const QString &mode, int branch, const QDate &month, const QDateTime &now)
{
    if (mode == QLatin1String("WP"))
        return QStringLiteral("WP-RKN%1-").arg(branch) + tail(month, now);
    return QStringLiteral("WP-RKN_ALL-") + tail(month, now);
}

QString calcWmOutputName(int branch, const QDate &month, const QDateTime &now)
{
    return QStringLiteral("CALC-WM2%1-").arg(branch) + tail(month, now);
}

} // namespace brx
