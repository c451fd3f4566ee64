#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace brx {

// "Now" and "today" of the program: every period it proposes, every name or line it stamps and every mail it
// dates asks here. The system clock, unless the environment variable BRX_TODAY=yyyy-mm-dd pins the day (the
// tests and the demo, whose data end in December 2026): then the date is that day and the time of day keeps
// running, so two files stamped "yyyyMMdd_HHmm" a minute apart still differ. The stand-in host's CURRENT DATE
// reads the same variable (standin/extension/dates.c), and so does the local database's card procedure (the
// program hands it the day, worktime/WorktimeProcedures.cpp).
// A run takes its moment once, at its start (RunMoment): while it runs, now() answers that moment, so a run
// that passes midnight still dates its file name, print date, period and mail with one day.
// Durations (QElapsedTimer, deadlines) are no "today" and stay on the monotonic clock.
struct Clock
{
    // The variable's name.
    static constexpr const char *Variable = "BRX_TODAY";

    // The moment of the run in progress; without one, the clock as it runs.
    static QDateTime now();
    static QDate today();
    // The clock as it runs, whatever run is in progress: for what tells when it happened (the log's lines).
    static QDateTime running();

    // The pinned day; invalid when BRX_TODAY is unset or empty, or holds no date.
    static QDate pinnedDay();

    // Empty when BRX_TODAY is unset, empty or a date "yyyy-mm-dd" that exists; otherwise the Polish message the
    // program refuses to start with (exit code 2), naming the variable and its value. A value that is no date
    // pins nothing: the clock reads the system clock, and the stand-in host's CURRENT DATE fails with an error.
    static QString settingError();

    // The moment of the run in progress while this lives, on every thread: the layers a run does not hand its
    // context (renderer, PDF writer, mail, local procedures) date what they make with it. Scopes nest (a job's
    // steps run inside the job's moment); the one before comes back when this ends.
    class RunMoment
    {
    public:
        explicit RunMoment(const QDateTime &moment);
        ~RunMoment();
        RunMoment(const RunMoment &) = delete;
        RunMoment &operator=(const RunMoment &) = delete;

    private:
        QDateTime m_previous; // invalid: no run was in progress
    };

    // Tests only: the system clock's reading comes from `source` while this lives (BRX_TODAY still pins the day),
    // so a test can move the clock between two readings, across midnight. `source` may be called on any thread.
    class SourceForTests
    {
    public:
        explicit SourceForTests(std::function<QDateTime()> source);
        ~SourceForTests();
        SourceForTests(const SourceForTests &) = delete;
        SourceForTests &operator=(const SourceForTests &) = delete;
    };
};

} // namespace brx
