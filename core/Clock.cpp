#include "core/Clock.h"

#include <QRegularExpression>

#include <mutex>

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

// The run's moment and the tests' source, read from any thread (the mail goes out on one of its own).
struct ClockState
{
    std::mutex mutex;
    QDateTime runMoment;
    std::function<QDateTime()> source;
};

ClockState &state()
{
    static ClockState s;
    return s;
}

QDateTime systemReading()
{
    std::function<QDateTime()> source;
    {
        const std::lock_guard<std::mutex> lock(state().mutex);
        source = state().source;
    }
    return source ? source() : QDateTime::currentDateTime();
}

} // namespace

QDate Clock::pinnedDay()
{
    return parseDay(qEnvironmentVariable(Variable));
}

QDateTime Clock::running()
{
    // The one read of the system clock for dates; the date and the time of day come from the same reading.
    const QDateTime system = systemReading();
    const QDate pinned = pinnedDay();
    return pinned.isValid() ? QDateTime(pinned, system.time()) : system;
}

QDateTime Clock::now()
{
    {
        const std::lock_guard<std::mutex> lock(state().mutex);
        if (state().runMoment.isValid())
            return state().runMoment;
    }
    return running();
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

Clock::RunMoment::RunMoment(const QDateTime &moment)
{
    const std::lock_guard<std::mutex> lock(state().mutex);
    m_previous = state().runMoment;
    state().runMoment = moment;
}

Clock::RunMoment::~RunMoment()
{
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().runMoment = m_previous;
}

Clock::SourceForTests::SourceForTests(std::function<QDateTime()> source)
{
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().source = std::move(source);
}

Clock::SourceForTests::~SourceForTests()
{
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().source = nullptr;
}

} // namespace brx
