#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace brx {

// "Now" and "today" of the program: every period it proposes, every name or line it stamps and every mail it
// dates asks here. The system clock, unless the environment variable BRX_TODAY=yyyy-mm-dd pins the day (the
// tests and the demo, whose data end in December 2026): then the date is that day and the time of day keeps
// running, so two files stamped "yyyyMMdd_HHmm" a minute apart still differ. The stand-in host's CURRENT DATE
// reads the same variable (standin/extension/dates.c), and so does the local database's card procedure (the
// program hands it the day, worktime/WorktimeProcedures.cpp).
// Durations (QElapsedTimer, deadlines) are no "today" and stay on the monotonic clock.
struct Clock
{
    // The variable's name.
    static constexpr const char *Variable = "BRX_TODAY";

    static QDateTime now();
    static QDate today();

    // The pinned day; invalid when BRX_TODAY is unset or empty, or holds no date.
    static QDate pinnedDay();

    // Empty when BRX_TODAY is unset, empty or a date "yyyy-mm-dd" that exists; otherwise the Polish message the
    // program refuses to start with (exit code 2), naming the variable and its value. A value that is no date
    // pins nothing: the clock reads the system clock, and the stand-in host's CURRENT DATE fails with an error.
    static QString settingError();
};

} // namespace brx
