#include "app/fMain.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(MainWindow, StartsWithTheFixedCaptionAndStatusPanels)
{
    brx::TfrmMain w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PROGRAM_WERSJA ustawiana w fTools"));
    EXPECT_EQ(w.size(), QSize(1273, 763));
    ASSERT_NE(w.sbPanel(3), nullptr);
    EXPECT_EQ(w.sbPanel(0)->minimumWidth(), 150);
    EXPECT_EQ(w.sbPanel(3)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(w.sbPanel(4), nullptr);
}
