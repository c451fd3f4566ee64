/*
 * Checks the scripted dialogs used in tests: making a ScriptedDialogs installs it as
 * DialogSeam::current() until its scope ends, when the previous seam comes back, and the seam's
 * calls use up its expectations in the order given, recording the last message text.
 */
#include "core/DialogSeam.h"
#include "testing/ScriptedDialogs.h"

#include <gtest/gtest.h>

using brx::DialogSeam;

TEST(DialogSeam, ScriptedAnswersInOrderAndRecordsTexts)
{
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Czy chcesz"), DialogSeam::Answer::Yes)
        .expectSaveFile(QStringLiteral("/tmp/x.xlsx"));
    EXPECT_TRUE(DialogSeam::askYesNo(QStringLiteral("PYTANIE..."), QStringLiteral("Czy chcesz go otworzyć ?")));
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Zapisz");
    EXPECT_EQ(DialogSeam::current().saveFileName(request), QStringLiteral("/tmp/x.xlsx"));
    // Zero pending shows that the question and the file request each used up one expectation.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Czy chcesz go otworzyć ?"));
}

TEST(DialogSeam, GuardRestoresThePreviousSeam)
{
    DialogSeam *before = &DialogSeam::current();
    {
        brx::testing::ScriptedDialogs dialogs;
        EXPECT_EQ(&DialogSeam::current(), &dialogs);
    }
    EXPECT_EQ(&DialogSeam::current(), before);
}
