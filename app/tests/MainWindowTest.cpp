/*
 * Tests the main window built from a report registry. It checks the fixed caption, size and status
 * panels, the clearing of the status line, and the menu built from the menu definition. It also
 * checks how menu items reach registered handlers or hooks, the dialogs the window shows, the
 * first-show work with the update timer, and a close during a running report. Expected dialogs are
 * queued on a scripted object that answers them and records what was shown. Hooks take the place
 * of the settings dialog, update check, menu rules and program end, so each test can count their
 * calls. Handlers run inside runHandler or a trigger, so a test can inspect the window from within
 * a run.
 */
#include "app/CloseDuringRun.h"
#include "app/fMain.h"
#include "core/WindowFit.h"
#include "dataset/DataError.h"
#include "run/MenuDefinition.h"
#include "run/tests/StepsHandler.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QGroupBox>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::StepsHandler;

namespace {

// A handler that records how it was run and succeeds or fails as told.
class RecordingHandler : public ReportHandler
{
public:
    // Keeps a pointer to the caller's list, which must outlive every handler made from it.
    RecordingHandler(QList<ReportContext> *runs, bool succeed) : m_runs(runs), m_succeed(succeed) {}
    void run(ReportContext &context) override
    {
        // Records the context before any throw, so a failing run is counted too.
        m_runs->append(context);
        if (!m_succeed)
            throw DataError(QStringLiteral("Brak połączenia z AS400."));
    }

private:
    QList<ReportContext> *m_runs;
    bool m_succeed;
};

} // namespace

TEST(MainWindow, StartsWithTheFixedCaptionAndStatusPanels)
{
    ReportRegistry registry;
    TfrmMain w(registry);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PROGRAM_WERSJA ustawiana w fTools"));
    // The window with its frame is 1273 x 763 where the screen has room, and lies on the screen's free area
    // with its status bar (the test screen is 800 x 600; the sizes at 1366 x 768 are in WindowFitTest).
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is compared with the usual frame added, since geometry leaves the frame out;
    // boundedTo shrinks 1273 x 763 to fit the available area.
    const QRect framed = w.geometry().marginsAdded(brx::kUsualWindowFrame);
    EXPECT_EQ(framed.size(), QSize(1273, 763).boundedTo(room.size()));
    EXPECT_TRUE(room.contains(framed));
    EXPECT_EQ(w.statusBar()->objectName(), QStringLiteral("sb"));
    // Four panels: the first three have fixed widths and the fourth only a minimum, so it takes
    // the rest.
    const int widths[] = {150, 300, 300};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(w.statusPanel(i), nullptr);
        EXPECT_EQ(w.statusPanel(i)->width(), widths[i]) << "panel " << i;
    }
    ASSERT_NE(w.statusPanel(3), nullptr);
    EXPECT_EQ(w.statusPanel(3)->minimumWidth(), 50);
    EXPECT_EQ(w.statusPanel(3)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // Index 4 gives null, so there are exactly four panels.
    EXPECT_EQ(w.statusPanel(4), nullptr);
    EXPECT_EQ(w.lbUpdProgram()->text(), QStringLiteral("P o b i e r a n i e ......."));
    EXPECT_EQ(w.ProgressBarUpdate()->maximum(), 100);
    EXPECT_EQ(w.pnlInvHoursMech()->title(), QStringLiteral("Mechanicy pominięci w pliku godzin zafakturowanych:"));
    // A single shot of two seconds that is not started until the window is shown.
    EXPECT_TRUE(w.tUpdProgram()->isSingleShot());
    EXPECT_EQ(w.tUpdProgram()->interval(), 2000);
    EXPECT_FALSE(w.tUpdProgram()->isActive());
    // No debugger watches the tests.
    EXPECT_TRUE(w.btnSprawdzWersje()->isHidden());
    // The header labels are searched for by text among all child labels, whatever their names.
    for (const char *text : {"BRX - RAPORTY", "- Interfejsy", "- Dokumenty", "- Zestawienia"}) {
        bool found = false;
        for (const QLabel *label : w.findChildren<QLabel *>())
            found = found || label->text() == QString::fromUtf8(text);
        EXPECT_TRUE(found) << text;
    }
}

// The last panel shows a day of the cards, a count, a count with a customer: all of it, not its middle.
TEST(MainWindow, TheLastStatusPanelShowsItsWholeText)
{
    ReportRegistry registry;
    TfrmMain w(registry);
    w.show();
    QCoreApplication::processEvents();
    // Resized after the first show to the size the window takes where the screen has room.
    w.resize(1273, 763); // its size where the screen has room (the test screen is narrower)
    for (const QString &text : {QStringLiteral("2026-11-23"), QStringLiteral("12/340"),
                                QString::fromUtf8("123   PRZEDSIĘBIORSTWO TRANSPORTOWE KOWALSKI SP. Z O.O.")}) {
        SCOPED_TRACE(text.toStdString());
        w.setStatusPanel(3, text);
        QCoreApplication::processEvents();
        const QLabel *panel = w.statusPanel(3);
        // The room inside the label, less the indent on both sides, must hold the whole text as
        // drawn in its font, the longest here being a customer number with its name.
        EXPECT_GE(panel->contentsRect().width() - 2 * panel->indent(), panel->fontMetrics().horizontalAdvance(text));
        // The first three panels keep their fixed widths while the last one grows.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.statusPanel(i)->width(), i == 0 ? 150 : 300) << "panel " << i << " keeps its width";
    }
}

TEST(MainWindow, AFinishedStepsStatusTextGoesAfterAFewSeconds)
{
    ReportRegistry registry;
    TfrmMain w(registry);
    // Five seconds by default, shortened here so the test can wait for it.
    EXPECT_EQ(w.statusLineClear()->interval(), 5000);
    w.statusLineClear()->setInterval(100);
    // Two texts in a row: the second replaces the first.
    w.setStatusLine(QStringLiteral("Pobieranie PIP_AUTH"));
    w.setStatusLine(QStringLiteral("Koniec pobierania PIP_AUTH"));
    EXPECT_EQ(w.statusLine()->text(), QStringLiteral("Koniec pobierania PIP_AUTH"));
    // The clearing timer needs the event loop, so sleeping past its interval without events must
    // not clear the text.
    QThread::msleep(150); // a step still running: no events, the text stays
    EXPECT_EQ(w.statusLine()->text(), QStringLiteral("Koniec pobierania PIP_AUTH"));
    // qWaitFor runs events until the text is empty or two seconds have passed.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.statusLine()->text().isEmpty(); }, 2000));
}

// The card's save dialog and the TETA end message wait under the texts of their steps, however long the user
// takes; the texts go a few seconds after the run has ended.
TEST(MainWindow, AStatusTextStaysWhileItsStepWaitsForTheUser)
{
    ReportRegistry registry;
    // The handler sets a status text, waits on a save dialog, sets a second text and lets events
    // through after a pause longer than the clearing interval. It ends with an information
    // message.
    registry.add(QStringLiteral("MIPIPCalMonthClick"), [] {
        return std::make_unique<StepsHandler>([](ReportContext &c) {
            c.shell->setStatusLine(QStringLiteral("Trwa wyprowadzanie danych do arkusza kontrolnego - 12"));
            c.shell->saveFileName(QStringLiteral("Karta.xlsx"), QStringLiteral("Excel (*.xlsx)"));
            c.shell->setStatusLine(QStringLiteral("Koniec procedury exportu plików do TETA"));
            QThread::msleep(150); // a long step that lets pending window messages through afterwards
            QCoreApplication::processEvents();
            c.shell->ShowInfo(QStringLiteral("Procedura exportu plików do TETA  zakończona poprawnie"));
        });
    });
    TfrmMain w(registry);
    // An interactive run with no arguments.
    w.setRun({}, false);
    w.statusLineClear()->setInterval(100);
    brx::testing::ScriptedDialogs dialogs;
    // The save dialog is answered with an empty name, and the handler goes on regardless.
    dialogs.expectSaveFile(QString());
    dialogs.expectMessage(QStringLiteral("Procedura exportu plików do TETA"));
    QStringList underDialogs;
    // Runs while each dialog is up: events run for four times the clearing interval before the
    // status line is read.
    dialogs.whenShown = [&](const brx::testing::ScriptedDialogs::Shown &) {
        QTest::qWait(400); // the user reads it; the window's events run
        underDialogs << w.statusLine()->text();
    };
    w.runHandler(QStringLiteral("MIPIPCalMonthClick"));
    // Both texts outlasted their dialogs, so while the run lasts the line is not cleared however
    // long events run.
    EXPECT_EQ(underDialogs, QStringList({QStringLiteral("Trwa wyprowadzanie danych do arkusza kontrolnego - 12"),
                                         QStringLiteral("Koniec procedury exportu plików do TETA")}));
    // The last text is still there right after the run and goes only later.
    EXPECT_EQ(w.statusLine()->text(), QStringLiteral("Koniec procedury exportu plików do TETA"));
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.statusLine()->text().isEmpty(); }, 2000));
}

// A step that fails on a full disk leaves no "proszę czekać" above its message: the failure is shown on an empty
// status line.
TEST(MainWindow, AFailedStepsMessageComesOnAnEmptyStatusLine)
{
    ReportRegistry registry;
    registry.add(QStringLiteral("MIPIPCalMonthClick"), [] {
        // Sets a status text and then throws, as a failed write would.
        return std::make_unique<StepsHandler>([](ReportContext &c) {
            c.shell->setStatusLine(QStringLiteral("Trwa wyprowadzanie danych raportu do pliku "
                                                  "Wydruki/PIP-RKN1-202611_20261214_0730.xlsx - proszę czekać - 106"));
            throw DataError(QStringLiteral("Brak miejsca na dysku: nie można zapisać pliku "
                                           "Wydruki/PIP-RKN1-202611_20261214_0730.xlsx."));
        });
    });
    TfrmMain w(registry);
    w.setRun({}, false);
    brx::testing::ScriptedDialogs dialogs;
    // The expected text is a part of the error's text.
    dialogs.expectMessage(QStringLiteral("Brak miejsca na dysku"));
    QStringList underMessage;
    // Reads the status line at the moment the error message is shown.
    dialogs.whenShown = [&](const brx::testing::ScriptedDialogs::Shown &) { underMessage << w.statusLine()->text(); };
    // runHandler returns the outcome, and a thrown DataError makes it Failed.
    EXPECT_EQ(w.runHandler(QStringLiteral("MIPIPCalMonthClick")).outcome, ReportRegistry::Outcome::Failed);
    // The line was emptied before the message came up.
    EXPECT_EQ(underMessage, QStringList{QString()});
}

TEST(MainWindow, EveryMenuItemHasItsNameCaptionPlaceAndHandler)
{
    // Every handler of the definition registered: an item reaches the one named in its row.
    ReportRegistry registry;
    // Names of the handlers run, in order, compared after each trigger.
    QStringList ran;
    for (const MenuItemDef &def : mainMenuDefinition())
        if (def.handler)
            registry.add(def.handlerName(), [&ran, name = def.handlerName()] {
                return std::make_unique<StepsHandler>([&ran, name](ReportContext &) { ran << name; });
            });
    TfrmMain w(registry);
    int settingsOpened = 0, updateChecks = 0;
    TfrmMain::Hooks hooks;
    // The settings dialog and the update check go to hooks, not to the registry, so they are
    // counted here.
    hooks.openSettingsDialog = [&] { ++settingsOpened; };
    hooks.checkForUpdate = [&](QObject *) { ++updateChecks; };
    w.setHooks(hooks);
    brx::testing::ScriptedDialogs dialogs;
    // The latest item name seen at each depth. As the definition lists items in tree order, the
    // entry one depth up is the current item's parent; depths must stay below 8.
    QString parentName[8];
    for (const MenuItemDef &def : mainMenuDefinition()) {
        // Separators have no item to look up.
        if (def.is(MenuItemDef::Separator))
            continue;
        SCOPED_TRACE(def.name);
        QAction *action = w.menuItem(def.itemName());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), def.itemName());
        EXPECT_EQ(action->text(), def.captionText());
        // Recorded before the parent lookup so that deeper rows find this one.
        parentName[def.depth] = def.itemName();
        if (def.depth > 0) {
            // A submenu is looked up by its own item's name.
            QMenu *parent = w.submenu(parentName[def.depth - 1]);
            ASSERT_NE(parent, nullptr);
            EXPECT_TRUE(parent->actions().contains(action));
        } else {
            EXPECT_TRUE(w.menuBar()->actions().contains(action));
        }
        if (def.handler) {
            // Fired as its row says, also an item disabled or hidden by the definition. The about box is modal.
            if (def.itemName() != QLatin1String("oprogramie1")) {
                const QStringList before = ran;
                const int settingsBefore = settingsOpened, updatesBefore = updateChecks;
                // Emitting the signal directly reaches the slot whatever the item's enabled or
                // visible state.
                emit action->triggered();
                if (def.itemName() == QLatin1String("KOnfiguracja1"))
                    EXPECT_EQ(settingsOpened, settingsBefore + 1);
                else if (def.itemName() == QLatin1String("Aktualizacja1"))
                    EXPECT_EQ(updateChecks, updatesBefore + 1);
                else
                    EXPECT_EQ(ran, before + QStringList{def.handlerName()});
            }
            // A leaf has no submenu, and a row without a handler is a submenu.
            EXPECT_EQ(action->menu(), nullptr);
        } else {
            EXPECT_NE(action->menu(), nullptr);
        }
    }
    // A few captions as users know them, doubled blanks and odd brackets included.
    EXPECT_EQ(w.menuItem(QStringLiteral("MIDokPR"))->text(), QStringLiteral("Dokumenty korekt stanu  magazynu"));
    EXPECT_EQ(w.menuItem(QStringLiteral("MIZestawienieRW"))->text(), QStringLiteral("Zestawienie dokumentów RW [NC}"));
    EXPECT_EQ(w.menuItem(QStringLiteral("MIKopiaPZdoFV"))->text(),
              QStringLiteral("Kopia zbiorcza dokumentu PZ do faktury"));
    EXPECT_EQ(w.menuItem(QStringLiteral("oprogramie1"))->text(), QStringLiteral("o programie"));
    // Three actions with the separator in the middle.
    const QList<QAction *> settings = w.submenu(QStringLiteral("Ustawienia1"))->actions();
    ASSERT_EQ(settings.size(), 3);
    EXPECT_TRUE(settings.at(1)->isSeparator());
    // Visibility and enabled state come as the definition sets them, with the window never shown.
    EXPECT_FALSE(w.menuItem(QStringLiteral("Kartoteka1"))->isVisible());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MIPIPRepMonth"))->isEnabled());
    EXPECT_FALSE(w.menuItem(QStringLiteral("WeryfikacjaklientwwGUS1"))->isEnabled());
}

TEST(MainWindow, AMenuItemRunsTheHandlerRegisteredUnderItsHandlerName)
{
    QList<ReportContext> runs;
    ReportRegistry registry;
    // One handler succeeds and one throws, and each records the context it got.
    registry.add(QStringLiteral("MIKopiaPZClick"),
                 [&runs] { return std::make_unique<RecordingHandler>(&runs, true); });
    registry.add(QStringLiteral("MIKopiaMMClick"),
                 [&runs] { return std::make_unique<RecordingHandler>(&runs, false); });
    TfrmMain w(registry);
    w.setRun({}, false);
    brx::testing::ScriptedDialogs dialogs;

    w.menuItem(QStringLiteral("MIKopiaPZdoFV"))->trigger();
    ASSERT_EQ(runs.size(), 1);
    // The context carries the window as its shell and marks an interactive run.
    EXPECT_EQ(runs.at(0).shell, &w);
    EXPECT_FALSE(runs.at(0).unattended);

    // The failing handler's text comes up as an error message after the handler was still run
    // once.
    dialogs.expectMessage(QStringLiteral("Brak połączenia z AS400."));
    w.menuItem(QStringLiteral("MIKopiaMM"))->trigger();
    EXPECT_EQ(runs.size(), 2);

    // An item whose handler name is not registered gives an information message instead of a run.
    dialogs.expectMessage(QStringLiteral("Raport „Lista klientów” nie jest dostępny w tej wersji programu."));
    w.menuItem(QStringLiteral("MICustomerList"))->trigger();
    ASSERT_EQ(dialogs.shown().size(), 2);
    // The second dialog shown, the information one, is titled with the initial caption and kept on
    // top.
    const DialogSeam::Message &info = dialogs.shown().at(1).message;
    EXPECT_EQ(info.title, TfrmMain::initialCaption());
    EXPECT_EQ(info.icon, DialogSeam::Icon::Information);
    EXPECT_TRUE(info.topmost);
    // The failure message, shown first, carries the error icon.
    EXPECT_EQ(dialogs.shown().at(0).message.icon, DialogSeam::Icon::Error);

    // With no settings hook set, the settings item only reports that the function is not
    // available.
    dialogs.expectMessage(QStringLiteral("Funkcja „Konfiguracja” nie jest dostępna"));
    w.menuItem(QStringLiteral("KOnfiguracja1"))->trigger();
}

TEST(MainWindow, ShowInfoAndAskYesNoAreTitledWithTheCurrentCaption)
{
    ReportRegistry registry;
    TfrmMain w(registry);
    // The dialogs take this caption as their title, not the initial one.
    w.setCaption(QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45"));
    brx::testing::ScriptedDialogs dialogs;
    // Expected texts are parts of the shown ones: the info text has a trailing blank and the
    // question a longer start.
    dialogs.expectMessage(QStringLiteral("Brak danych"));
    dialogs.expectMessage(QStringLiteral("Czy chcesz go otworzyć ?"), DialogSeam::Answer::Yes);
    dialogs.expectMessage(QStringLiteral("Czy chcesz go otworzyć ?"), DialogSeam::Answer::No);
    w.ShowInfo(QStringLiteral("Brak danych "));
    // The scripted answers Yes and then No come back as true and then false.
    EXPECT_TRUE(w.AskYesNo(QStringLiteral("Powstał zbiór: a.xlsx. Czy chcesz go otworzyć ?")));
    EXPECT_FALSE(w.AskYesNo(QStringLiteral("Powstał zbiór: a.xlsx. Czy chcesz go otworzyć ?")));
    const DialogSeam::Message &question = dialogs.shown().at(1).message;
    EXPECT_EQ(question.title, QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45"));
    EXPECT_EQ(question.icon, DialogSeam::Icon::None);
    EXPECT_EQ(question.buttons, DialogSeam::Buttons::YesNo);
    EXPECT_EQ(question.safeAnswer, DialogSeam::Answer::No);
    EXPECT_FALSE(question.topmost);
}

TEST(MainWindow, FirstShowAppliesTheMenuRulesHidesThePanelsAndStartsTheUpdateTimer)
{
    // Runs in a temporary program folder, where no marker file stops the automatic update.
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    TfrmMain w(registry);
    int updateChecks = 0;
    // Starts non-null so the check can show that it was given no sender.
    QObject *checkSender = &w;
    int afterShow = 0;
    TfrmMain::Hooks hooks;
    // Menu rules for one library and user: MIMH becomes visible and MIPIPexport disabled.
    hooks.menuState = [] { return menuStateFor(QStringLiteral("PLQK0PD04"), QStringLiteral("JKOWAL"), {}); };
    hooks.checkForUpdate = [&](QObject *sender) {
        ++updateChecks;
        checkSender = sender;
    };
    hooks.afterShow = [&] { ++afterShow; };
    w.setHooks(hooks);
    w.show();
    // The first show hides the update and hours panels and starts the update timer.
    EXPECT_TRUE(w.pnlUpdate()->isHidden());
    EXPECT_TRUE(w.pnlInvHoursMech()->isHidden());
    EXPECT_TRUE(w.menuItem(QStringLiteral("MIMH"))->isVisible());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MIPIPexport"))->isEnabled());
    EXPECT_TRUE(w.tUpdProgram()->isActive());
    QCoreApplication::processEvents();
    // afterShow runs only once events are processed after the show.
    EXPECT_EQ(afterShow, 1);

    // The timer fires once and checks with no sender; a second shot would do nothing.
    w.tUpdProgram()->setInterval(1);
    // Waits up to about 250 ms, 50 rounds of 5 ms, processing events until the shortened timer
    // fires.
    for (int i = 0; i < 50 && updateChecks == 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(updateChecks, 1);
    // The timer's check passes a null sender, which tells it apart from the menu item.
    EXPECT_EQ(checkSender, nullptr);
    // A restarted timer must not check again, because only the first shot checks.
    w.tUpdProgram()->start();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(updateChecks, 1);

    // The menu item checks whatever the timer did, with itself as the sender.
    w.menuItem(QStringLiteral("Aktualizacja1"))->trigger();
    EXPECT_EQ(updateChecks, 2);
    EXPECT_EQ(checkSender, w.menuItem(QStringLiteral("Aktualizacja1")));
}

// A job with no display does the first show's work without showing the window; any other run shows it.
TEST(MainWindow, AJobOnTheOffscreenPlatformRunsWithoutShowingTheWindow)
{
    // The visibility assertions hold only on the offscreen platform the tests run on.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    for (const bool unattended : {true, false}) {
        SCOPED_TRACE(unattended ? "job" : "interactive run");
        TfrmMain w(registry);
        // A job gets two arguments and the unattended flag, and the interactive run gets none.
        w.setRun(unattended ? QStringList{QStringLiteral("software"), QStringLiteral("PLQK0PD04")} : QStringList(),
                 unattended);
        int afterShow = 0;
        TfrmMain::Hooks hooks;
        hooks.menuState = [] { return menuStateFor(QStringLiteral("PLQK0PD04"), QStringLiteral("JKOWAL"), {}); };
        hooks.afterShow = [&] { ++afterShow; };
        w.setHooks(hooks);
        // Called twice to show that the first show's work is done once, so afterShow counts 1.
        w.showForRun();
        w.showForRun();
        // Only the interactive run shows the window; the job still hides the update panel and
        // applies the menu rules.
        EXPECT_EQ(w.isVisible(), !unattended);
        EXPECT_TRUE(w.pnlUpdate()->isHidden());
        EXPECT_FALSE(w.menuItem(QStringLiteral("MIPIPexport"))->isEnabled());
        QCoreApplication::processEvents();
        EXPECT_EQ(afterShow, 1);
    }
}

TEST(MainWindow, NoAutomaticUpdateWithTheMarkerFileOrWithAnArgument)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    {
        // The marker file in the program folder stops the timer from starting on show.
        QFile marker(folder.filePath(TfrmMain::noAutoUpdateMarker()));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        TfrmMain w(registry);
        w.show();
        EXPECT_FALSE(w.tUpdProgram()->isActive());
    }
    // Removed so the second window shows with the timer running.
    QFile::remove(folder.filePath(TfrmMain::noAutoUpdateMarker()));
    TfrmMain w(registry);
    int updateChecks = 0;
    TfrmMain::Hooks hooks;
    hooks.checkForUpdate = [&](QObject *) { ++updateChecks; };
    w.setHooks(hooks);
    // With any argument the timer still starts, but its slot, called directly, does not check for
    // updates.
    w.setRun({QStringLiteral("cokolwiek")}, false);
    w.show();
    ASSERT_TRUE(w.tUpdProgram()->isActive());
    w.tUpdProgramTimer();
    EXPECT_EQ(updateChecks, 0);
}

// A close during a run asks whether to stop it: No keeps the run and the window, Yes ends the program as a
// SIGTERM does; the window stays until the program ends. The disabled menu names the running report meanwhile.
TEST(MainWindow, ACloseDuringARunAsksAndNeverLeavesTheRunWithoutAWindow)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    TfrmMain w(registry);
    w.setRun({}, false);
    int ended = 0;
    TfrmMain::Hooks hooks;
    // Counts program ends instead of ending the test process.
    hooks.endProgram = [&] { ++ended; };
    w.setHooks(hooks);
    w.show();
    // Stopped so that no update check fires during the run.
    w.tUpdProgram()->stop();
    const QString caption = QStringLiteral("Export danych do TETA - dane oddziału");
    QString tooltipDuringRun;
    QList<bool> visibleAfterClose;
    registry.add(QStringLiteral("MITETA_BranchClick"), [&] {
        return std::make_unique<StepsHandler>([&](ReportContext &) {
            // Read inside the run, while the menu is disabled and names the report.
            tooltipDuringRun = w.menuBar()->toolTip();
            // The first close is answered No and the second Yes, as scripted below, and the window
            // stays visible after each.
            w.close(); // answered No
            visibleAfterClose << w.isVisible();
            // No does not end the program.
            EXPECT_EQ(ended, 0);
            w.close(); // answered Yes
            visibleAfterClose << w.isVisible();
        });
    });
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(closeDuringRunQuestion(caption), DialogSeam::Answer::No)
        .expectMessage(closeDuringRunQuestion(caption), DialogSeam::Answer::Yes);
    w.menuItem(QStringLiteral("MITETA_Branch"))->trigger();
    // During the run the menu's tooltip is the registry's busy text for this report's caption.
    EXPECT_EQ(tooltipDuringRun, ReportRegistry::busyMessage(caption));
    EXPECT_EQ(visibleAfterClose, (QList<bool>{true, true}));
    // Yes ended the program exactly once, through the hook.
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(0).message.text,
              QStringLiteral("Trwa wykonywanie raportu „Export danych do TETA - dane oddziału”. Przerwać i zakończyć "
                             "program?"));
    EXPECT_EQ(dialogs.shown().at(0).message.buttons, DialogSeam::Buttons::YesNo);
    // After the run the menu's tooltip is gone and a close asks nothing.
    EXPECT_TRUE(w.menuBar()->toolTip().isEmpty());
    // With no run going, close hides the window without asking.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(dialogs.shown().size(), 2);
}
