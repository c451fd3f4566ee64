/*
 * Formats the print-date caption of a report header from the run's moment, picking the clock
 * precision and whether a blank leads the caption.
 */
#include "reportframe/PrintDate.h"

namespace brx {

QString printDateText(const QDateTime &now, PrintDateClock clock, PrintDateLead lead)
{
    const QString format = clock == PrintDateClock::Seconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                           : clock == PrintDateClock::Minutes ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                              : QStringLiteral("yyyy-MM-dd");
    return (lead == PrintDateLead::Blank ? QStringLiteral(" Data wydruku : ") : QStringLiteral("Data wydruku : "))
           + now.toString(format);
}

} // namespace brx
