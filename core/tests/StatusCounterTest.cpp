// A row counter as a step of the work in force: the user's "Anuluj" stops the loop at its next row given, and
// never from the counter's end, which runs on the way out of a loop (a throw there would end the program).
#include "core/StatusCounter.h"
#include "core/WorkProgress.h"
#include "testing/ScriptedProgress.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace brx;

TEST(StatusCounter, ARowCounterStopsTheWorkAtTheRowGivenAfterAnulujAndNeverAtItsEnd)
{
    const struct
    {
        const char *name;
        StatusCounter::Work work;
        bool byCount; // count(n), else show(text)
        int stoppedAt; // 0: runs through
    } cases[] = {
        {"the shell's counter, counts", StatusCounter::Work::Step, true, 7},
        {"the shell's counter, texts", StatusCounter::Work::Step, false, 7},
        {"a counter apart from the work", StatusCounter::Work::Apart, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::ScriptedProgress progress;
        progress.intervalMs = 0;
        progress.cancel = [](const QString &text) { return text.endsWith(QStringLiteral("7")); };
        QStringList shown;
        int stoppedAt = 0;
        {
            WorkProgress work(QStringLiteral("Wykonywanie raportu"));
            try {
                StatusCounter counter([&shown](const QString &text) { shown << text; }, 60000, c.work);
                for (int row = 1; row <= 10; ++row) {
                    stoppedAt = row;
                    if (c.byCount)
                        counter.count(row);
                    else
                        counter.show(QStringLiteral("Lp: %1").arg(row));
                }
                stoppedAt = 0;
                // The loop's end shows the last row and is no step: the display is not asked again.
                const int textsBefore = int(progress.texts().size());
                counter.finish(10);
                EXPECT_EQ(progress.texts().size(), textsBefore);
            } catch (const WorkCancelled &) {
            }
        }
        EXPECT_EQ(stoppedAt, c.stoppedAt);
        // The counter itself still shows its first text and, however the loop ended, its last.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), c.stoppedAt ? (c.byCount ? QStringLiteral("6") : QStringLiteral("Lp: 6"))
                                            : QStringLiteral("10"));
        if (c.work == StatusCounter::Work::Apart)
            EXPECT_TRUE(progress.texts().isEmpty());
        else
            EXPECT_EQ(progress.texts().size(), 7);
    }
}

// Outside any run (no work progress in force) a row counter only counts.
TEST(StatusCounter, ARowCounterWithoutWorkInForceOnlyCounts)
{
    brx::testing::ScriptedProgress progress;
    progress.cancel = [](const QString &) { return true; };
    QStringList shown;
    {
        StatusCounter counter([&shown](const QString &text) { shown << text; }, StatusCounter::kIntervalMs,
                              StatusCounter::Work::Step);
        for (int row = 1; row <= 3; ++row)
            counter.count(row);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_TRUE(progress.texts().isEmpty());
}
