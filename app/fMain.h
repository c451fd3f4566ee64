#pragma once

#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSettings;
class QStatusBar;
class QTimer;

namespace brx {

// The main window: the report menu `JvMainMenu1`, the status line `Label5`, the status bar `sb`, the panels
// of the self-update and of the list shown by a report (`pnlInvHoursMech`), and the update timer. The menu is
// built from its definition (run/MenuDefinition.h): an item runs the report registered under its handler's name
// through runHandler(), or, for the few handlers of the window's own (settings, update check, about), the
// window's action of that name.
class TfrmMain : public QMainWindow, public ShellServices
{
    Q_OBJECT
public:
    // What other parts of the program plug into the window.
    struct Hooks
    {
        // The update check; `sender` is the menu item (the check takes the window while it runs), or nullptr for
        // the automatic check, which is started in the background and returns at once.
        std::function<void(QObject *sender)> checkForUpdate;
        // The settings dialog ("Konfiguracja").
        std::function<void()> openSettingsDialog;
        // The state of the menu when the window is first shown (the dealer's menu rules).
        std::function<MenuState()> menuState;
        // Runs after the window is first shown and painted: the command-line jobs.
        std::function<void()> afterShow;
        // When the window goes away: closes the settings record.
        std::function<void()> formDestroy;
        // Ends the program as a SIGTERM does (the run in progress stops, nothing half written, the log says what
        // was cut short): the user closed the window during a run and chose to stop it.
        std::function<void()> endProgram;
    };

    // The caption until the login has written the program and database version.
    static QString initialCaption();
    // The marker file in the program folder that switches the automatic update check off.
    static QString noAutoUpdateMarker();

    explicit TfrmMain(ReportRegistry &registry, QWidget *parent = nullptr);
    ~TfrmMain() override;

    void setHooks(Hooks hooks);
    // The command line of this run (without the program name); `unattended` for a command-line job.
    void setRun(const QStringList &arguments, bool unattended);
    bool isUnattended() const { return m_unattended; }
    // Shows the window. A command-line job on the offscreen platform (no display: no one would see the
    // window) does the work of the first show, the menu rules and then the job, without showing it.
    void showForRun();
    // Builds the context of each report run (settings taken at that moment, databases, clock); the window adds
    // the run, itself as the shell and the job step's input. Empty: a context without data (tests).
    void setReportContextSource(std::function<ReportContext()> source) { m_reportContextSource = std::move(source); }
    // Replaces the store of remembered user values (tests).
    void setUserSettings(std::unique_ptr<QSettings> store);

    // The menu item (or submenu item) named `name`, or nullptr.
    QAction *menuItem(const QString &name) const;
    QMenu *submenu(const QString &name) const;
    void applyMenuState(const MenuState &state);
    MenuState currentMenuState() const;

    // Components, named for what they are; their object names are the window definition's (`Label5`, the
    // status bar `sb`, whose panels are `sbPanel0` to `sbPanel3`).
    QLabel *statusLine() const { return m_label5; }
    QLabel *statusPanel(int index) const;
    QFrame *pnlUpdate() const { return m_pnlUpdate; }
    QLabel *lbUpdProgram() const { return m_lbUpdProgram; }
    QProgressBar *ProgressBarUpdate() const { return m_progressBarUpdate; }
    QGroupBox *pnlInvHoursMech() const { return m_pnlInvHoursMech; }
    QListWidget *LBoxInvHoursMech() const { return m_lboxInvHoursMech; }
    QPushButton *btnSprawdzWersje() const { return m_btnSprawdzWersje; }
    QTimer *tUpdProgram() const { return m_tUpdProgram; }
    // Empties the status line a few seconds after its last text, once the step that wrote it has ended: never
    // while a handler runs (a question, a save dialog or the handler's own pause lets the timer fire) nor while
    // a dialog waits for the user; the wait starts again when the run ends.
    QTimer *statusLineClear() const { return m_statusLineClear; }

    // Runs the handler registered under `handlerName` as its menu item does, reporting what went wrong.
    // `previousStep` is what the job's previous step handed on. One run at a time: while a run or other work
    // (the update check, the settings dialog) is in progress, the menu and the version button are disabled,
    // and a run asked for anyway starts nothing: the user is told which one is running (Outcome::Refused).
    ReportRegistry::Result runHandler(const QString &handlerName, const JobStepResult &previousStep = {});
    // True while a run or other work of the window is in progress.
    bool isBusy() const { return m_workDepth > 0; }
    // The registry of the window's runs and other work, and the program's end its close leads to
    // (Hooks::endProgram): the login window, shown before it, holds its own work there and asks its close's
    // question on them; the automatic update check's offer waits for it to be free.
    ReportRegistry &registry() const { return m_registry; }
    const std::function<void()> &endProgram() const { return m_hooks.endProgram; }
    // Work of the window that is no report (the update check, the settings dialog, named by the menu item
    // `itemName`) as the window's one piece of work: refused while a run is in progress, and no run starts
    // while it lasts.
    void runOtherWork(const QString &itemName, const std::function<void()> &work);

    // ShellServices
    QString caption() const override;
    void setCaption(const QString &caption) override;
    void ShowInfo(const QString &text) override;
    bool AskYesNo(const QString &text) override;
    void setStatusLine(const QString &text) override;
    void setStatusPanel(int index, const QString &text) override;
    QString saveFileName(const QString &fileName, const QString &filter) override;
    bool openProducedFile(const QString &path) override;
    QString pickFolder(const QString &caption) override;
    void showList(const QString &title, const QStringList &lines) override;

    // True while a debugger is attached to the process (developer runs).
    static bool isDebuggerAttached();

signals:
    // Emitted once, after the first show has applied the menu rules.
    void formShown();

public:
    // The automatic update check, due two seconds after the first show (the timer `tUpdProgram`): it waits for
    // the run in progress to end, and is not made in a run started with an argument. It runs in the background
    // (Hooks::checkForUpdate with no sender returns at once) and keeps no hold on the menu.
    void tUpdProgramTimer();

protected:
    void showEvent(QShowEvent *event) override;
    // A close while a run or other work is in progress asks whether to stop it and end the program: Yes ends the
    // program through Hooks::endProgram, No keeps the run going; the window stays until the program ends
    // (app/CloseDuringRun.h).
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The window, 1273 x 763 with a frame of `frame`, centred on the primary screen's free area.
    void placeOnScreen(const QMargins &frame);
    void buildMenu();
    void buildCentralArea();
    void buildStatusBar();
    void FormShow();
    // The window's own actions, by their handler's name in the menu definition; nullptr for a report.
    using WindowAction = void (TfrmMain::*)();
    static WindowAction windowAction(const char *handler);
    void openSettings();
    void checkForUpdateFromMenu();
    void checkForUpdateFromButton();
    void showAbout();
    void functionNotAvailable(const QString &itemName);
    // While a run or other work lets events through, nothing of the window starts more work: the menu items
    // (and so their shortcuts) and the version button are disabled, and their states come back when the
    // work ends; the menu bar's tooltip names the `running` one meanwhile. Counted, so that a refused start
    // inside the work changes nothing.
    void beginWork(const QString &running);
    void endWork();

    ReportRegistry &m_registry;
    std::function<ReportContext()> m_reportContextSource;
    Hooks m_hooks;
    QStringList m_arguments;
    bool m_unattended = false;
    bool m_shownOnce = false;
    QMargins m_placedFrame;
    bool m_framePlaced = false;
    std::unique_ptr<QSettings> m_userSettings;

    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_submenus;
    QLabel *m_label5 = nullptr;
    QLabel *m_sbPanels[4] = {};
    QFrame *m_pnlUpdate = nullptr;
    QLabel *m_lbUpdProgram = nullptr;
    QProgressBar *m_progressBarUpdate = nullptr;
    QGroupBox *m_pnlInvHoursMech = nullptr;
    QListWidget *m_lboxInvHoursMech = nullptr;
    QPushButton *m_btnSprawdzWersje = nullptr;
    QTimer *m_tUpdProgram = nullptr;
    QTimer *m_statusLineClear = nullptr;
    int m_runningHandlers = 0;
    int m_workDepth = 0;
    MenuState m_menuBeforeWork;
    bool m_buttonBeforeWork = true;
};

} // namespace brx
