// The program's clock: the system clock, or the day BRX_TODAY pins with the time of day running on.
#include "core/Clock.h"
#include "testing/PinnedToday.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using brx::Clock;
using brx::testing::PinnedToday;

namespace {

std::string iso(const QDateTime &d)
{
    return d.toString(Qt::ISODate).toStdString();
}

// Milliseconds between two times of day, across midnight the short way.
int msecsApart(const QTime &a, const QTime &b)
{
    const int d = qAbs(a.msecsTo(b));
    return qMin(d, 86400000 - d);
}

} // namespace

TEST(Clock, PinnedDayKeepsTheTimeOfDayRunning)
{
    struct Case
    {
        const char *name;
        QByteArray value;
        QDate pinned;   // invalid: the system clock
        bool refused;   // start-up refuses the value
    };
    const Case cases[] = {
        {"a winter day", "2027-01-15", QDate(2027, 1, 15), false},
        {"a leap day", "2028-02-29", QDate(2028, 2, 29), false},
        {"unset", QByteArray(), QDate(), false},
        {"a day that does not exist", "2027-02-29", QDate(), true},
        {"no leading zeros", "2027-1-15", QDate(), true},
        {"blanks around", " 2027-01-15", QDate(), true},
        {"a date with a time", "2027-01-15T10:00", QDate(), true},
        {"the Polish order", "15.01.2027", QDate(), true},
    };
    QDateTime system;
    {
        PinnedToday none{QByteArray()};
        system = Clock::now();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PinnedToday today(c.value);
        const QDateTime now = Clock::now();
        EXPECT_EQ(Clock::pinnedDay(), c.pinned);
        EXPECT_EQ(now.date(), c.pinned.isValid() ? c.pinned : system.date());
        EXPECT_EQ(Clock::today(), now.date());
        // The time of day is the system's (a few seconds' leeway for a busy machine).
        EXPECT_LT(msecsApart(now.time(), system.time()), 5000) << now.toString(Qt::ISODate).toStdString();
        const QString error = Clock::settingError();
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.contains(QStringLiteral("BRX_TODAY")));
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.value))) << error.toStdString();
        }
    }
}

// A run's moment holds for every reader on every thread until the run ends (a job's step inside the job's moment
// keeps it), while the clock of the log's lines runs on; afterwards "now" runs on again.
TEST(Clock, ARunsMomentHoldsOnEveryThreadWhileTheRunningClockGoesOn)
{
    PinnedToday none{QByteArray()};
    const QDateTime first(QDate(2027, 1, 31), QTime(23, 59, 59));
    std::atomic<int> readings{0};
    const Clock::SourceForTests source([&] { return first.addSecs(readings++); });

    const QDateTime start = Clock::now();
    EXPECT_EQ(iso(start), iso(first));
    {
        const Clock::RunMoment job(start);
        EXPECT_EQ(iso(Clock::running()), iso(first.addSecs(1))); // past midnight
        EXPECT_EQ(iso(Clock::now()), iso(start));
        EXPECT_EQ(Clock::today(), QDate(2027, 1, 31));
        QDateTime onAnotherThread;
        std::thread([&onAnotherThread] { onAnotherThread = Clock::now(); }).join();
        EXPECT_EQ(iso(onAnotherThread), iso(start));
        {
            const Clock::RunMoment step(Clock::now());
            EXPECT_EQ(iso(Clock::now()), iso(start));
        }
        {
            const QDateTime elsewhere(QDate(2027, 3, 1), QTime(8, 0));
            const Clock::RunMoment other(elsewhere);
            EXPECT_EQ(iso(Clock::now()), iso(elsewhere));
        }
        EXPECT_EQ(iso(Clock::now()), iso(start));
    }
    EXPECT_EQ(Clock::today(), QDate(2027, 2, 1));
}
