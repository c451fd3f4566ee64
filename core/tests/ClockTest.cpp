// The program's clock: the system clock, or the day BRX_TODAY pins with the time of day running on.
#include "core/Clock.h"
#include "testing/PinnedToday.h"

#include <gtest/gtest.h>

using brx::Clock;
using brx::testing::PinnedToday;

namespace {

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
