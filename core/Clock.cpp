#include "core/Clock.h"

#include <QRegularExpression>

namespace brx {

namespace {

// "2026-12-15" and nothing else: no blanks, no time, the month and day with two digits, a day that exists.
QDate parseDay(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return {};
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace

QDate Clock::pinnedDay()
{
    return parseDay(qEnvironmentVariable(Variable));
}

QDateTime Clock::now()
{
    // The one read of the system clock for dates; the date and the time of day come from the same reading.
    const QDateTime system = QDateTime::currentDateTime();
    const QDate pinned = pinnedDay();
    return pinned.isValid() ? QDateTime(pinned, system.time()) : system;
}

QDate Clock::today()
{
    return now().date();
}

QString Clock::settingError()
{
    const QString value = qEnvironmentVariable(Variable);
    if (value.isEmpty() || parseDay(value).isValid())
        return {};
    return QStringLiteral("Zmienna środowiska %1 nie zawiera daty w postaci rrrr-mm-dd: „%2”. Program nie zostanie "
                          "uruchomiony; popraw lub usuń tę zmienną.")
        .arg(QLatin1String(Variable), value);
}

} // namespace brx
