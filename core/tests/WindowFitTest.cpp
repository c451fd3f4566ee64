#include "core/WindowFit.h"

#include <gtest/gtest.h>

using brx::fitWindow;

// Windows on the screens of dealers' offices: the window with its frame stays inside the free area, its size
// is the one wanted where the screen has room, and it is centred.
TEST(WindowFit, TheFramedWindowStaysOnTheFreeAreaCentred)
{
    const QMargins frame(1, 30, 1, 1);
    const struct
    {
        const char *name;
        QSize outer;
        QRect available;
        QRect inside;
    } cases[] = {
        {"main window, 1366 x 768 without a panel", {1273, 763}, {0, 0, 1366, 768}, {47, 32, 1271, 732}},
        {"main window, 1366 x 768 below a 28-pixel panel", {1273, 763}, {0, 28, 1366, 740}, {47, 58, 1271, 709}},
        {"main window, a large screen", {1273, 763}, {0, 0, 1920, 1080}, {324, 188, 1271, 732}},
        {"main window, second screen on the right", {1273, 763}, {1920, 0, 1366, 768}, {1967, 32, 1271, 732}},
        {"preview, 1366 x 768 with a task bar", {1002, 831}, {0, 0, 1366, 728}, {183, 30, 1000, 697}},
        {"a small screen", {1273, 763}, {0, 0, 800, 600}, {1, 30, 798, 569}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect inside = fitWindow(c.outer, frame, c.available);
        EXPECT_EQ(inside, c.inside);
        const QRect framed = inside.marginsAdded(frame);
        EXPECT_TRUE(c.available.contains(framed)) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                                  << framed.height();
        EXPECT_EQ(framed.size(), c.outer.boundedTo(c.available.size()));
    }
}
