/*
 * Tests the confirmation window and AskConfirm: the window's defaults, how ticking the box enables
 * Yes, and that a blank question keeps the default text. They also check the answer for each way a
 * user can act on the window, and that without the interactive seam the question goes through the
 * scripted seam with No as the safe answer. askInteractively puts a QtDialogSeam in place and
 * queues a zero-delay timer. The timer fires inside the modal loop that AskConfirm runs, where it
 * acts on the open window.
 */
#include "reportframe/fAskYesNo.h"

#include "reportframe/QtDialogSeam.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using brx::TfrmAskYesNo;

namespace {

// Runs AskConfirm with the interactive seam; `user` acts on the open window.
bool askInteractively(const QString &question, const std::function<void(TfrmAskYesNo &)> &user)
{
    brx::QtDialogSeam seam;
    brx::DialogSeamGuard guard(&seam);
    bool seen = false;
    // The timer fires after AskConfirm has opened its modal window, so activeModalWidget is that
    // window. If no such window is found, `seen` stays false and the check after the call fails.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfrmAskYesNo *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        user(*dialog);
    });
    const bool answer = brx::AskConfirm(question);
    EXPECT_TRUE(seen) << "the confirmation window was not shown";
    return answer;
}

// A fresh window has No focused and Yes disabled; ticking the box enables Yes and unticking it
// disables Yes again.
TEST(AskConfirm, YesStaysDisabledUntilTheBoxIsTickedAndNoHasTheFocus)
{
    TfrmAskYesNo dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wybierz"));
    EXPECT_EQ(dialog.size(), QSize(660, 305));
    EXPECT_EQ(dialog.Label1()->text(), QStringLiteral("Czy wysłać dane do TETY?"));
    EXPECT_FALSE(dialog.cbPotwierdz()->isChecked());
    EXPECT_FALSE(dialog.btnOK()->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), dialog.btnAnuluj());

    dialog.cbPotwierdz()->click();
    EXPECT_TRUE(dialog.btnOK()->isEnabled());
    dialog.cbPotwierdz()->click();
    EXPECT_FALSE(dialog.btnOK()->isEnabled());
}

TEST(AskConfirm, BlankQuestionKeepsTheDefaultOtherwiseTheTextStandsAsGiven)
{
    // A question made only of spaces counts as blank and keeps the default text; any other
    // question is shown with its spaces kept.
    const struct
    {
        const char *question;
        const char *shown;
    } cases[] = {
        {"", "Czy wysłać dane do TETY?"},
        {"   ", "Czy wysłać dane do TETY?"},
        {" Wysłać pliki godzin? ", " Wysłać pliki godzin? "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        TfrmAskYesNo dialog;
        dialog.setQuestion(QString::fromUtf8(c.question));
        EXPECT_EQ(dialog.Label1()->text(), QString::fromUtf8(c.shown));
    }
}

TEST(AskConfirm, AnswersYesOnlyAfterTheBoxWasTickedAndYesChosen)
{
    EXPECT_TRUE(askInteractively(QStringLiteral("Wysłać?"), [](TfrmAskYesNo &d) {
        EXPECT_EQ(d.Label1()->text(), QStringLiteral("Wysłać?"));
        d.cbPotwierdz()->click();
        d.btnOK()->click();
    }));
    // Enter right after the window opens answers No: the focus is on No and Yes is disabled.
    EXPECT_FALSE(askInteractively(QString(), [](TfrmAskYesNo &d) {
        QWidget *focused = d.focusWidget();
        ASSERT_EQ(focused, d.btnAnuluj());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focused, &press);
        if (d.isVisible())
            d.done(QDialog::Accepted); // would make the test fail: Enter did not close the window
    }));
    // A click on the disabled Yes does nothing; the close box answers No.
    EXPECT_FALSE(askInteractively(QString(), [](TfrmAskYesNo &d) {
        d.btnOK()->click();
        EXPECT_TRUE(d.isVisible());
        d.close();
    }));
    // Ticking and unticking again leaves Yes disabled.
    EXPECT_FALSE(askInteractively(QString(), [](TfrmAskYesNo &d) {
        d.cbPotwierdz()->click();
        d.cbPotwierdz()->click();
        d.btnOK()->click();
        EXPECT_TRUE(d.isVisible());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &escape);
    }));
}

// The blank question reaches the seam with the default text and gets Yes; the second question gets
// No. The first message must also carry the window's caption and No as its safe answer.
TEST(AskConfirm, WithoutTheInteractiveSeamTheQuestionGoesThroughTheSeam)
{
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Czy wysłać dane do TETY?"), brx::DialogSeam::Answer::Yes)
        .expectMessage(QStringLiteral("Wysłać pliki?"), brx::DialogSeam::Answer::No);
    EXPECT_TRUE(brx::AskConfirm(QStringLiteral("  ")));
    EXPECT_FALSE(brx::AskConfirm(QStringLiteral("Wysłać pliki?")));
    EXPECT_EQ(dialogs.shown().first().message.title, QStringLiteral("Wybierz"));
    EXPECT_EQ(dialogs.shown().first().message.safeAnswer, brx::DialogSeam::Answer::No);
}

} // namespace
