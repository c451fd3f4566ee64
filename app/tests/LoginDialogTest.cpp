/*
 * Drives the login window TfrmMyLogin through its Execute loop, using scripted user actions,
 * FakeLoginSettings and FakeLoginHost backends, and ScriptedDialogs that answer message boxes.
 * LoginScript listens for the window's shown signal and plays the next queued action on the
 * following event-loop turn. Each failed login that shows the window again therefore uses one
 * action, and actions left over or missing fail the test. Fixture holds the temporary program
 * folder, the main window and the backends, and restores the current directory, which a successful
 * login changes. The tests cover numbered login errors, the database version in the caption,
 * cancelling, password rules, a stored dealer missing from the list, and closing the window during
 * the update check.
 */
#include "app/CloseDuringRun.h"
#include "app/SettingsBackends.h"
#include "app/fMain.h"
#include "app/fMyLogin.h"
#include "data/SettingsStore.h"
#include "LoginFakes.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::demoDealers;
using brx::testing::demoSettings;
using brx::testing::FakeLoginHost;
using brx::testing::FakeLoginSettings;

namespace {

// Plays one action each time the login window is shown, as a user would.
class LoginScript
{
public:
    LoginScript(TfrmMyLogin &dialog, QList<std::function<void(TfrmMyLogin &)>> actions)
        : m_actions(std::move(actions))
    {
        // The window is the connection's context, so the connection ends when the window is
        // destroyed.
        QObject::connect(&dialog, &TfrmMyLogin::shown, &dialog, [this, &dialog] {
            // The zero-delay timer runs the action after the show has finished, not inside the
            // signal.
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                // A show with no action left fails the test and rejects the window, so Execute
                // returns instead of waiting forever.
                if (m_actions.isEmpty()) {
                    ADD_FAILURE() << "the login window was shown once more than expected";
                    dialog.reject();
                    return;
                }
                m_actions.takeFirst()(dialog);
            });
        });
    }
    // Fails when the window was shown fewer times than there are actions.
    ~LoginScript() { EXPECT_TRUE(m_actions.isEmpty()) << m_actions.size() << " login actions not played"; }

private:
    QList<std::function<void(TfrmMyLogin &)>> m_actions;
};

struct Fixture
{
    // The login makes the program folder the current directory; the folder goes away after the test.
    struct KeepCurrentDir
    {
        // Declared first, so it captures the directory before the login can change it and is
        // destroyed last, after the folder.
        QString path = QDir::currentPath();
        ~KeepCurrentDir() { QDir::setCurrent(path); }
    } keepCurrentDir;
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    TfrmMain mainWindow{registry};
    FakeLoginSettings settings = demoSettings();
    // host is built from settings, so settings is declared above it.
    FakeLoginHost host{settings};
    QString databaseVersion = QStringLiteral("45");
    int programEnds = 0;

    TfrmMyLogin::Backends backends()
    {
        TfrmMyLogin::Backends b;
        b.settings = &settings;
        b.host = &host;
        b.dealers = demoDealers;
        // Reads databaseVersion when called, so a test can change it after the fixture is built,
        // as the cancel test does with "44".
        b.databaseVersion = [this](QString *version, QString *) {
            *version = databaseVersion;
            return true;
        };
        b.registry = &registry;
        // Counts calls, which the update-check test compares after each close.
        b.endProgram = [this] { ++programEnds; };
        return b;
    }
};

void typeLogin(TfrmMyLogin &d, const QString &user, const QString &password)
{
    // keyClicks goes through the window's key handling, which uppercases the user and filters
    // password characters. The password is cleared first because a window shown again keeps its
    // entries.
    QTest::keyClicks(d.edUser(), user);
    d.edPassword()->clear();
    QTest::keyClicks(d.edPassword(), password);
}

// A host that accepts any password, as the stand-in's driver does; it remembers the one it was given.
class AnyPasswordHost : public LoginHost
{
public:
    explicit AnyPasswordHost(const SettingsStore &store) : m_store(store) {}
    QString connectedWith;

    bool isOpen() const override { return !connectedWith.isNull(); }
    void close() override { connectedWith = QString(); }
    bool open(const QString &, QString *) override
    {
        // Records the password the store holds at connect time, which shows what the window wrote
        // before opening the connection.
        connectedWith = m_store.FPassword();
        return true;
    }
    bool retarget(QString *) override { return true; }

private:
    const SettingsStore &m_store;
};

} // namespace

TEST(LoginDialog, AFailedStepIsReportedAndTheWindowShownAgainUntilTheLoginSucceeds)
{
    Fixture f;
    brx::testing::ScriptedDialogs dialogs;
    // The first attempt must fail with error 11 and exactly this text; the second action then logs
    // in.
    dialogs.expectMessage(QStringLiteral(" Błąd logowania 11   [unixODBC] Authorization failure"));
    TfrmMyLogin login(f.mainWindow, f.backends());
    bool okEnabledBeforeTyping = true;
    bool panelShownForOutsideEntry = false;
    LoginScript script(login, {
        [&](TfrmMyLogin &d) {
            // OK is disabled until a user and password are typed.
            okEnabledBeforeTyping = d.BtnSave()->isEnabled();
            EXPECT_EQ(d.cbDelaer()->currentText(), QStringLiteral("Auto-Truck Serwis Poznań"));
            EXPECT_FALSE(d.pnNumerDealera()->isVisible());
            // Index 1 selects the dealer whose number 04 is seen in edDealer when the window is
            // shown again.
            d.cbDelaer()->setCurrentIndex(1);
            typeLogin(d, QStringLiteral("jkowal"), QStringLiteral("zle"));
            EXPECT_EQ(d.edUser()->text(), QStringLiteral("JKOWAL"));
            d.BtnSave()->click();
        },
        [&](TfrmMyLogin &d) {
            // Shown again with its entries as they were.
            EXPECT_EQ(d.edUser()->text(), QStringLiteral("JKOWAL"));
            EXPECT_EQ(d.edDealer()->text(), QStringLiteral("04"));
            // The last list entry makes pnNumerDealera visible; going back to index 1 then makes
            // the login succeed.
            d.cbDelaer()->setCurrentIndex(d.cbDelaer()->count() - 1);
            panelShownForOutsideEntry = d.pnNumerDealera()->isVisible();
            d.cbDelaer()->setCurrentIndex(1);
            d.edPassword()->clear();
            QTest::keyClicks(d.edPassword(), QStringLiteral("Tajne1"));
            d.BtnSave()->click();
        },
    });
    // Execute returns true on success and leaves the program folder as the current directory.
    EXPECT_TRUE(login.Execute());
    EXPECT_EQ(QDir::currentPath(), QDir(f.folder.path()).canonicalPath());
    EXPECT_FALSE(okEnabledBeforeTyping);
    EXPECT_TRUE(panelShownForOutsideEntry);
    EXPECT_EQ(f.mainWindow.windowTitle(), QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45"));
    EXPECT_EQ(login.windowTitle(), f.mainWindow.windowTitle());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).message.title, f.mainWindow.windowTitle());
    // A successful login stores the uppercased user and the library, and retargets the host to
    // that library.
    EXPECT_EQ(f.settings.stored.value(QStringLiteral("UZ")), QStringLiteral("JKOWAL"));
    EXPECT_EQ(f.settings.stored.value(QStringLiteral("LIBRARY")), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(f.host.retargetedTo, QStringLiteral("PLQK0PD04"));
}

TEST(LoginDialog, TheWindowIsUpBeforeTheDatabaseVersionIsReadOnce)
{
    Fixture f;
    TfrmMyLogin::Backends b = f.backends();
    TfrmMyLogin *dialog = nullptr;
    int reads = 0;
    bool visibleAtRead = false;
    // Counts the reads and notes whether the window was already visible at the time.
    b.databaseVersion = [&](QString *version, QString *) {
        ++reads;
        visibleAtRead = dialog && dialog->isVisible();
        *version = f.databaseVersion;
        return true;
    };
    TfrmMyLogin login(f.mainWindow, std::move(b));
    dialog = &login;
    const QString caption = QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45");
    bool captionInTime = false;
    LoginScript script(login, {[&](TfrmMyLogin &d) {
        // The local database opens on a thread of its own meanwhile; its version comes into the caption
        // once the window has been painted, without anyone touching it.
        QElapsedTimer waited;
        waited.start();
        // Polls for up to 5 s while handling events, since the version arrives from the other
        // thread.
        while (d.windowTitle() != caption && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        captionInTime = d.windowTitle() == caption;
        d.reject();
    }});
    EXPECT_FALSE(login.Execute());
    EXPECT_TRUE(captionInTime);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(visibleAtRead);
    EXPECT_EQ(f.mainWindow.windowTitle(), caption);
}

TEST(LoginDialog, CancelEndsTheLoginAndAnOldDatabaseIsOnlyAWarning)
{
    Fixture f;
    // Version 44 differs from the expected 45, so a message with no icon is shown. Escape then
    // cancels, and the host is never called.
    f.databaseVersion = QStringLiteral("44");
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Nieprawidowa weraja bazy: 45 <>  44"));
    TfrmMyLogin login(f.mainWindow, f.backends());
    LoginScript script(login, {[](TfrmMyLogin &d) { QTest::keyClick(&d, Qt::Key_Escape); }});
    EXPECT_FALSE(login.Execute());
    EXPECT_TRUE(f.host.calls.isEmpty());
    EXPECT_EQ(dialogs.shown().at(0).message.icon, DialogSeam::Icon::None);
}

TEST(LoginDialog, ForbiddenPasswordCharacterIsSwallowedWithAMessage)
{
    Fixture f;
    TfrmMyLogin login(f.mainWindow, f.backends());
    bool messageShown = false;
    bool messageHiddenAgain = false;
    LoginScript script(login, {[&](TfrmMyLogin &d) {
        // '!' is swallowed: it never reaches the text and mErrPass appears. The next allowed key
        // hides the message, leaving "abc".
        QTest::keyClicks(d.edPassword(), QStringLiteral("ab!"));
        messageShown = d.mErrPass()->isVisible() && d.mErrPass()->toPlainText().startsWith(QStringLiteral("Błędny znak"));
        QTest::keyClicks(d.edPassword(), QStringLiteral("c"));
        messageHiddenAgain = d.mErrPass()->isHidden();
        EXPECT_EQ(d.edPassword()->text(), QStringLiteral("abc"));
        d.reject();
    }});
    EXPECT_FALSE(login.Execute());
    EXPECT_TRUE(messageShown);
    EXPECT_TRUE(messageHiddenAgain);
}

TEST(LoginDialog, NoDealerChosenFailsStepOne)
{
    Fixture f;
    // Dealer 77 matches no list entry, so the combo has no selection (-1), but the number still
    // fills the edit and enables OK. Clicking OK gives error 1 and never reaches the host.
    f.settings.stored[QStringLiteral("DEALER")] = QStringLiteral("77");
    f.settings.record = f.settings.stored;
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral(" Błąd logowania 1   "));
    TfrmMyLogin login(f.mainWindow, f.backends());
    LoginScript script(login, {
        [](TfrmMyLogin &d) {
            EXPECT_EQ(d.cbDelaer()->currentIndex(), -1);
            typeLogin(d, QStringLiteral("JKOWAL"), QStringLiteral("Tajne1"));
            ASSERT_TRUE(d.BtnSave()->isEnabled()); // the stored dealer number fills the edit
            d.BtnSave()->click();
        },
        [](TfrmMyLogin &d) { d.BtnCancel()->click(); },
    });
    EXPECT_FALSE(login.Execute());
    EXPECT_TRUE(f.host.calls.isEmpty());
}

// The settings file has room for 50 characters of password: a longer one is refused when the record is
// written, and the next attempt, with a password that fits, logs in and is stored.
TEST(LoginDialog, ARefusedPasswordDoesNotLockTheNextAttempt)
{
    Fixture f;
    // A real SettingsStore behind StoreLoginSettings, so the store's 50-character limit is what
    // refuses the password.
    SettingsStore store(QStringLiteral("BRXKLUC"));
    StoreLoginSettings settings(store);
    AnyPasswordHost host(store);
    TfrmMyLogin::Backends backends = f.backends();
    backends.settings = &settings;
    backends.host = &host;
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral(" Błąd logowania 17   Hasło może mieć najwyżej 50 znaków."));
    TfrmMyLogin login(f.mainWindow, backends);
    LoginScript script(login, {
        [](TfrmMyLogin &d) {
            // 51 characters, one over the limit.
            typeLogin(d, QStringLiteral("jkowal"), QString(51, QLatin1Char('x')));
            d.BtnSave()->click();
        },
        [](TfrmMyLogin &d) {
            d.edPassword()->clear();
            QTest::keyClicks(d.edPassword(), QStringLiteral("Tajne"));
            d.BtnSave()->click();
        },
    });
    // The second attempt logs in; the only message shown is the refusal of the first.
    EXPECT_TRUE(login.Execute());
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(host.connectedWith, QStringLiteral("Tajne"));
    // A fresh store reading the same file sees the stored password and the uppercased user.
    SettingsStore written(QStringLiteral("BRXKLUC"));
    written.open();
    EXPECT_EQ(written.FPassword(), QStringLiteral("Tajne"));
    EXPECT_EQ(written.value(ust::UZ), QStringLiteral("JKOWAL"));
}

// The window's update check lets its events through: closing the window meanwhile (its close, Escape or Cancel)
// asks the main window's question with the check's name. No keeps the check going and the window up; Yes ends the
// program as the main window's Yes does, and the window stays until the program ends. Once the check is over,
// nothing is in progress and Cancel ends the login without a question.
TEST(LoginDialog, ClosingTheWindowDuringItsUpdateCheckAsksWhetherToStopItAndEndTheProgram)
{
    const struct
    {
        const char *name;
        std::function<void(TfrmMyLogin &)> close;
    } ways[] = {
        {"the window's close", [](TfrmMyLogin &d) { d.close(); }},
        {"Escape", [](TfrmMyLogin &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Cancel", [](TfrmMyLogin &d) { d.BtnCancel()->click(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        Fixture f;
        TfrmMyLogin::Backends b = f.backends();
        TfrmMyLogin *dialog = nullptr;
        QString runningDuringCheck;
        QList<bool> visibleAfterClose;
        QList<int> endsAfterClose;
        // Runs while the check is in progress. Each way of closing is tried twice: No leaves the
        // window up and endProgram uncalled, then Yes calls endProgram once while the window is
        // still visible.
        b.checkForUpdate = [&](QObject *) {
            runningDuringCheck = f.registry.running();
            for (int answer = 0; answer < 2; ++answer) { // No, then Yes
                way.close(*dialog);
                visibleAfterClose << dialog->isVisible();
                endsAfterClose << f.programEnds;
            }
        };
        TfrmMyLogin login(f.mainWindow, std::move(b));
        dialog = &login;
        brx::testing::ScriptedDialogs dialogs;
        // Exactly two questions are expected, in this order; a third one would fail the test.
        const QString question = closeDuringRunQuestion(QStringLiteral("Szukaj aktualizacji"));
        dialogs.expectMessage(question, DialogSeam::Answer::No).expectMessage(question, DialogSeam::Answer::Yes);
        LoginScript script(login, {[](TfrmMyLogin &d) {
            // Starts the update check through its action found by object name. Once the check
            // returns, Cancel ends the login without asking anything.
            d.findChild<QAction *>(QStringLiteral("Szukajaktualizacj1"))->trigger();
            d.BtnCancel()->click();
        }});
        EXPECT_FALSE(login.Execute());
        EXPECT_EQ(runningDuringCheck, QStringLiteral("Szukaj aktualizacji"));
        EXPECT_EQ(visibleAfterClose, (QList<bool>{true, true}));
        EXPECT_EQ(endsAfterClose, (QList<int>{0, 1}));
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().at(0).message.text,
                  QStringLiteral("Trwa wykonywanie raportu „Szukaj aktualizacji”. Przerwać i zakończyć program?"));
        EXPECT_EQ(dialogs.shown().at(0).message.buttons, DialogSeam::Buttons::YesNo);
        // Once the check is over, the registry reports nothing running, and the host was never
        // called.
        EXPECT_FALSE(f.registry.isBusy());
        EXPECT_TRUE(f.host.calls.isEmpty());
    }
}
