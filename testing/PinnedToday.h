#pragma once

#include "core/Clock.h"

#include <QByteArray>
#include <QDate>

namespace brx::testing {

// Pins "today" of the program and of the stand-in host (BRX_TODAY, core/Clock.h) while it lives and puts back
// what was there before: ctest pins the demo's today for every case (cmake/BrxHelpers.cmake), so a test that
// needs another day, or none, says so with one of these.
//
//   PinnedToday day(QDate(2027, 1, 15));   // the program's "last month" is December 2026
//   PinnedToday none(QByteArray());        // the system clock
//   PinnedToday bad("15.01.2027");         // a value that is no date
class PinnedToday
{
public:
    explicit PinnedToday(const QDate &day) : PinnedToday(day.toString(Qt::ISODate).toLatin1()) {}
    // The variable's raw value; empty: unset.
    explicit PinnedToday(const QByteArray &value)
        : m_had(qEnvironmentVariableIsSet(Clock::Variable)), m_previous(qgetenv(Clock::Variable))
    {
        if (value.isEmpty())
            qunsetenv(Clock::Variable);
        else
            qputenv(Clock::Variable, value);
    }
    ~PinnedToday()
    {
        if (m_had)
            qputenv(Clock::Variable, m_previous);
        else
            qunsetenv(Clock::Variable);
    }
    PinnedToday(const PinnedToday &) = delete;
    PinnedToday &operator=(const PinnedToday &) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

} // namespace brx::testing
