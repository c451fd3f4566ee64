// The automatic update check in the background, driven through the main window as the program wires it: the
// menu stays usable while the update server does not answer, an offer found during a run comes after the run,
// a check from the menu replaces the automatic one, and a close during the check ends the program at once.

#include "app/BackgroundUpdateCheck.h"

#include "app/ProgramServices.h"
#include "app/Startup.h"
#include "app/fMain.h"
#include "core/InstallSettings.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"

#include "mail/download/tests/TestServers.h"
#include "mail/tests/Loopback.h"
#include "run/tests/StepsHandler.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace brx;
using brx::download::testing::HttpFolderServer;
using brx::mail::testing::SilentLoopbackServer;
using brx::testing::ScriptedDialogs;
using brx::testing::StepsHandler;
using Answer = brx::DialogSeam::Answer;

namespace {

const QString OfferQuestion =
    QStringLiteral("Dotępna jest nowa wersja programu BRXRaporty numer: 6.04\nCzy wykonać aktualizację ?");

// An update server offering 6.04 whose version file takes about a second to come.
struct SlowOffer
{
    HttpFolderServer server;
    const QString versionFile = QStringLiteral("Halvet/BRXRaporty/PL04/WERSJA.TXT");
    SlowOffer()
    {
        server.put(versionFile, QByteArrayLiteral("BRXRaporty\r\n6.04\tBRXSetup_604.sh\r\n"));
        server.trickle(versionFile, 0.03);
    }
    QString baseUrl() const { return server.baseUrl() + QStringLiteral("/Halvet/BRXRaporty"); }
    int requests() const { return server.requests(QLatin1Char('/') + versionFile); }
};

class BackgroundUpdateCheckTest : public ::testing::Test
{
protected:
    // The update server at `baseUrl` in the installation settings, then the main window with the program's
    // hooks, shown; its automatic check is due 50 ms after the show instead of 2 s.
    void showMainWindow(const QString &baseUrl)
    {
        ASSERT_TRUE(InstallSettings::write(program.filePath(InstallSettings::fileName()),
                                           {{QStringLiteral("UpdateBaseUrl"), baseUrl}}));
        registry.add(QStringLiteral("MICustomerTurnoverClick"), [this] {
            return std::make_unique<StepsHandler>([this](ReportContext &context) {
                ++reportRuns;
                if (duringReport)
                    duringReport(context);
            });
        });
        services = std::make_unique<ProgramServices>(StartupArguments::recognise({}), InstallSettings::load());
        const Startup::Services startup = services->startupServices();
        window = std::make_unique<TfrmMain>(registry);
        window->setRun({}, false);
        startup.createHolders(*window);
        TfrmMain::Hooks hooks;
        hooks.menuState = [] { return menuStateFor(QStringLiteral("PLQK0PD04"), QStringLiteral("JKOWAL"), {}); };
        hooks.checkForUpdate = [this, check = startup.checkForUpdate](QObject *sender) {
            QElapsedTimer took;
            took.start();
            check(sender);
            if (!sender)
                automaticCheckCallMs = took.elapsed();
        };
        window->setHooks(hooks);
        window->tUpdProgram()->setInterval(50);
        window->show();
        // A check that held the window in a wait of its own would hold the test for a minute: hiding the
        // window gives any check of it up, so such a fault fails in seconds.
        QTimer::singleShot(WatchdogMs, window.get(), [w = window.get()] { w->hide(); });
    }

    static constexpr int WatchdogMs = 15000;

    BackgroundUpdateCheck *check() const { return BackgroundUpdateCheck::of(*window); }
    bool checkPending() const { return check() && check()->isPending(); }

    brx::testing::TempProgramFolder program;
    ReportRegistry registry;
    int reportRuns = 0;
    std::function<void(ReportContext &)> duringReport;
    qint64 automaticCheckCallMs = -1;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(BackgroundUpdateCheckTest, RaportyOpensAndRunsWhileTheUpdateServerSaysNothing)
{
    SilentLoopbackServer server;
    ASSERT_NE(server.port(), 0);
    showMainWindow(QStringLiteral("http://127.0.0.1:%1/Halvet/BRXRaporty").arg(server.port()));
    QCoreApplication::processEvents();
    const MenuState before = window->currentMenuState();
    ASSERT_TRUE(before.value(QStringLiteral("MICustomerTurnover")).enabled);

    // The menu as the user sees it every 20 ms from the show on, through the start of the check and its wait.
    QStringList changed;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window->currentMenuState() != before && changed.size() < 5)
            changed << QStringLiteral("menu changed");
        if (!window->menuBar()->toolTip().isEmpty() && changed.size() < 5)
            changed << window->menuBar()->toolTip();
    });
    watch.start(20);

    // The check has started and its transfer waits for the server, which took the connection and says nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.waitForClient(0); }, 5000)) << "the check never connected";
    EXPECT_TRUE(checkPending());
    EXPECT_GE(automaticCheckCallMs, 0);
    EXPECT_LT(automaticCheckCallMs, 500) << "the automatic check held the window while it waited";

    // Within the first seconds the user opens "Raporty" and runs a report from it.
    QAction *raporty = window->menuItem(QStringLiteral("Raporty1"));
    ASSERT_NE(raporty, nullptr);
    EXPECT_TRUE(raporty->isEnabled());
    QMenu *menu = window->submenu(QStringLiteral("Raporty1"));
    ASSERT_NE(menu, nullptr);
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    QAction *turnover = window->menuItem(QStringLiteral("MICustomerTurnover"));
    EXPECT_TRUE(menu->actions().contains(turnover));
    EXPECT_TRUE(turnover->isEnabled());
    menu->setActiveAction(turnover);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportRuns == 1; }, 2000)) << "the report did not run";
    EXPECT_FALSE(menu->isVisible());

    QTest::qWait(300);
    watch.stop();
    EXPECT_EQ(changed.join(QStringLiteral(" | ")).toStdString(), "") << "the menu was disabled or changed under the user";
    // The check still waits for the server; nothing was said to the user.
    EXPECT_TRUE(checkPending());
}

TEST_F(BackgroundUpdateCheckTest, AnOfferFoundDuringARunIsMadeOnlyAfterTheRun)
{
    SlowOffer offer; // the user starts a report while the version file comes
    ASSERT_EQ(offer.server.startError(), QString());
    ScriptedDialogs dialogs;
    dialogs.expectMessage(OfferQuestion, Answer::No);

    bool offerWaitedDuringRun = false;
    int shownDuringRun = -1;
    duringReport = [&](ReportContext &) {
        // The run lasts until the offer has come and waited for a few of its looks at the registry.
        offerWaitedDuringRun = QTest::qWaitFor([&] { return check()->isOfferWaiting(); }, 10000);
        QTest::qWait(3 * BackgroundUpdateCheck::IdlePollMs);
        shownDuringRun = int(dialogs.shown().size());
    };
    showMainWindow(offer.baseUrl());
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer.requests() == 1; }, 5000));
    ASSERT_TRUE(checkPending());
    window->menuItem(QStringLiteral("MICustomerTurnover"))->trigger();

    EXPECT_EQ(reportRuns, 1);
    EXPECT_TRUE(offerWaitedDuringRun);
    EXPECT_EQ(shownDuringRun, 0);
    // Once the run has ended, the question comes, titled as the window; answered No, nothing more happens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown().size() == 1; }, 5000)) << "no offer after the run";
    EXPECT_EQ(dialogs.shown().at(0).message.text, OfferQuestion);
    EXPECT_EQ(dialogs.shown().at(0).message.title, window->windowTitle());
    EXPECT_FALSE(checkPending());
    EXPECT_FALSE(registry.isBusy());
    EXPECT_TRUE(window->menuItem(QStringLiteral("MICustomerTurnover"))->isEnabled());
    QTest::qWait(300);
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(offer.requests(), 1);
}

TEST_F(BackgroundUpdateCheckTest, TheCheckFromTheMenuReplacesTheAutomaticOne)
{
    SlowOffer offer;
    ASSERT_EQ(offer.server.startError(), QString());
    ScriptedDialogs dialogs;
    dialogs.expectMessage(OfferQuestion, Answer::No);

    showMainWindow(offer.baseUrl());
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer.requests() == 1; }, 5000));
    ASSERT_TRUE(checkPending());
    // "Szukaj aktualizacji" while the automatic check is on its way: the user is asked once, by this check.
    window->menuItem(QStringLiteral("Aktualizacja1"))->trigger();
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(offer.requests(), 2);
    EXPECT_FALSE(checkPending());
    QTest::qWait(1500);
    EXPECT_EQ(dialogs.shown().size(), 1) << "the automatic check offered too";
}

TEST_F(BackgroundUpdateCheckTest, ClosingTheWindowDuringTheCheckEndsTheProgramAtOnce)
{
    SilentLoopbackServer server;
    ASSERT_NE(server.port(), 0);
    ScriptedDialogs dialogs; // nothing is asked
    showMainWindow(QStringLiteral("http://127.0.0.1:%1/Halvet/BRXRaporty").arg(server.port()));
    QElapsedTimer sinceClose;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!sinceClose.isValid() && server.waitForClient(0)) {
            EXPECT_TRUE(checkPending());
            sinceClose.start();
            window->close();
        }
    });
    user.start(20);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    const int code = QApplication::exec();
    user.stop();
    // The program's end: the window goes with its check.
    window.reset();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(sinceClose.isValid()) << "the check never connected";
    EXPECT_LT(sinceClose.elapsed(), 1000);
    EXPECT_EQ(dialogs.shown().size(), 0);
    const QStringList left = QDir::temp().entryList({QStringLiteral("brx-BRXRaporty-*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << "left in " << QDir::tempPath().toStdString() << ": "
                                << left.join(QLatin1Char(' ')).toStdString() << " holding "
                                << QDir(QDir::temp().filePath(left.value(0))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
}

} // namespace
