// One run at a time from the main window: while a run's mail waits for a slow server (the mail lets the
// window's events through), the menu, its shortcuts, the settings dialog and the update check start nothing;
// a run asked for anyway is refused with the running report named, and the first run ends as it would alone.

#include "app/fMain.h"
#include "mail/tests/SmtpSink.h"
#include "reportframe/fMyMail.h"
#include "run/MenuDefinition.h"
#include "run/tests/StepsHandler.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace brx;
using brx::testing::StepsHandler;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

TEST(OneRunAtATime, AChoiceMadeWhileARunsMailIsHeldStartsNothingAndTheRunEndsNormally)
{
    brx::testing::TempProgramFolder folder;
    brx::mail::testing::SmtpSink sink;
    ASSERT_EQ(sink.startError(), QString());
    ASSERT_TRUE(sink.hold());

    mail::SmtpSettings server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = sink.port();
    server.tls = InstallSettings::SmtpTlsMode::Off;
    std::optional<MailResult> mailed;
    int stockRuns = 0;
    ReportRegistry registry;
    // The TETA export's mail, sent through the program's mail layer.
    registry.add(QStringLiteral("MITETA_BranchClick"), [&] {
        return std::make_unique<StepsHandler>([&](ReportContext &c) {
            c.shell->setStatusLine(QStringLiteral("Wysyłanie maila kadry@dealer.example.pl"));
            mailed = SendMail(QStringLiteral("raporty@dealer.example.pl"), QStringLiteral("kadry@dealer.example.pl"),
                              QString(), QStringLiteral("TETA"), {QStringLiteral("Pliki TETA")}, {}, server);
        });
    });
    registry.add(QStringLiteral("StanmagazynunaterazClick"), [&] {
        return std::make_unique<StepsHandler>([&](ReportContext &) { ++stockRuns; });
    });

    TfrmMain w(registry);
    w.setRun({}, false);
    int settingsOpened = 0, updateChecks = 0;
    TfrmMain::Hooks hooks;
    hooks.menuState = [] { return menuStateFor(QStringLiteral("PLQK0PD04"), QStringLiteral("JKOWAL"), {}); };
    hooks.openSettingsDialog = [&] { ++settingsOpened; };
    hooks.checkForUpdate = [&](QObject *) { ++updateChecks; };
    w.setHooks(hooks);
    w.show();
    QCoreApplication::processEvents();
    w.tUpdProgram()->stop();
    const MenuState before = w.currentMenuState();
    ASSERT_TRUE(before.value(QStringLiteral("Stanmagazynunateraz")).enabled);
    ASSERT_FALSE(before.value(QStringLiteral("MIPIPexport")).enabled); // a rule of the dealer's menu
    PaintCounter statusPaints(w.statusLine());

    brx::testing::ScriptedDialogs dialogs;
    const QString refused = QStringLiteral("Trwa wykonywanie raportu „Export danych do TETA - dane oddziału”");
    dialogs.expectMessage(refused).expectMessage(refused);

    // What the user does while the mail is held, once: the timer's events come through the mail's wait.
    bool triedWhileHeld = false;
    QStringList enabledWhileHeld;
    int paintsWhileHeld = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (triedWhileHeld || !sink.holding())
            return;
        triedWhileHeld = true;
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            if (w.menuItem(it.key())->isEnabled())
                enabledWhileHeld << it.key();
        // The menu as a user reaches it: the items, a shortcut's action, the settings and the update check.
        w.menuItem(QStringLiteral("Stanmagazynunateraz"))->trigger();
        w.menuItem(QStringLiteral("KOnfiguracja1"))->trigger();
        w.menuItem(QStringLiteral("Aktualizacja1"))->trigger();
        // Past the disabled state: the report's and the settings dialog's actions fire anyway, as a shortcut
        // that went astray or another window could fire them.
        emit w.menuItem(QStringLiteral("Stanmagazynunateraz"))->triggered();
        emit w.menuItem(QStringLiteral("KOnfiguracja1"))->triggered();
        // The automatic update check comes due in the middle of the run: it waits for the run's end.
        w.tUpdProgram()->setInterval(10);
        w.tUpdProgram()->start();
        QTest::qWait(100);
        // The window still repaints.
        const int paints = statusPaints.paints;
        w.statusLine()->update();
        if (QTest::qWaitFor([&] { return statusPaints.paints > paints; }, 2000))
            paintsWhileHeld = statusPaints.paints - paints;
        sink.release();
    });
    user.start(20);

    w.menuItem(QStringLiteral("MITETA_Branch"))->trigger();
    user.stop();

    ASSERT_TRUE(triedWhileHeld) << "the mail was never held";
    EXPECT_EQ(enabledWhileHeld.join(QLatin1Char(' ')).toStdString(), "") << "menu items enabled during the run";
    EXPECT_GT(paintsWhileHeld, 0);
    EXPECT_EQ(stockRuns, 0);
    EXPECT_EQ(settingsOpened, 0);
    EXPECT_EQ(updateChecks, 0);
    ASSERT_EQ(dialogs.shown().size(), 2);
    for (const auto &shown : dialogs.shown())
        EXPECT_EQ(shown.message.text, ReportRegistry::busyMessage(QStringLiteral("Export danych do TETA - dane oddziału")));
    // The first run ended as it would alone: its mail went out, once.
    ASSERT_TRUE(mailed.has_value());
    EXPECT_TRUE(mailed->sent()) << mailed->userMessage.toStdString();
    EXPECT_EQ(sink.received().size(), 1);

    // Afterwards the menu is as its rules left it, and every choice works again.
    EXPECT_EQ(w.currentMenuState(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return updateChecks == 1; }, 2000)) << "the postponed update check";
    w.menuItem(QStringLiteral("Stanmagazynunateraz"))->trigger();
    EXPECT_EQ(stockRuns, 1);
    w.menuItem(QStringLiteral("KOnfiguracja1"))->trigger();
    EXPECT_EQ(settingsOpened, 1);
}
