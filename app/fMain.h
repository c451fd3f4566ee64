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
// of the self-update and of the skipped mechanics, and the update timer. Each menu item runs the slot named
// after its handler; report slots run the report registered under that name.
class TfrmMain : public QMainWindow, public ShellServices
{
    Q_OBJECT
public:
    // What other parts of the program plug into the window.
    struct Hooks
    {
        // The update check; `sender` is the menu item, or nullptr for the automatic check.
        std::function<void(QObject *sender)> checkForUpdate;
        // The settings dialog ("Konfiguracja").
        std::function<void()> openSettingsDialog;
        // The state of the menu when the window is first shown (the dealer's menu rules).
        std::function<MenuState()> menuState;
        // Runs after the window is first shown and painted: the command-line jobs.
        std::function<void()> afterShow;
        // When the window goes away: closes the settings record.
        std::function<void()> formDestroy;
    };

    // The caption until the login has written the program and database version.
    static QString initialCaption();
    // The marker file in the program folder that switches the automatic update check off.
    static QString noAutoUpdateMarker();

    explicit TfrmMain(const ReportRegistry &registry, QWidget *parent = nullptr);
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

    // Components.
    QLabel *Label5() const { return m_label5; }
    QStatusBar *sb() const;
    QLabel *sbPanel(int index) const;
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
    void showSkippedMechanics(const QStringList &lines) override;

    // True while a debugger is attached to the process (developer runs).
    static bool isDebuggerAttached();

signals:
    // Emitted once, after the first show has applied the menu rules.
    void formShown();

public slots:
    void MIRejestrSprzedazyPTAllClick();
    void MIRejestrSprzedayPTCCClick();
    void MIKopiaPZClick();
    void MIKopiaPZsingleClick();
    void MIZestawieniePZClick();
    void ZestawieniedokumentwPZexcel1Click();
    void MIKopiaPRClick();
    void MIZestawieniePRClick();
    void MIKopiaMMClick();
    void MIZestawienieMMClick();
    void DokumentprzewozowydodokumentuMM1Click();
    void ZestawienieFaktur1Click();
    void Zestawieniewystawionychkorekt1Click();
    void MISundryInvoicesClick();
    void ZestawieniefakturyzaliczkowychexcelN1Click();
    void Zestawieniefalturexcel1Click();
    void ZestawieniezagregowanychfakturkorygujcychexcelN1Click();
    void StanmagazynunaterazClick();
    void StanmagazynuwglokalizacjiClick();
    void StanmagazynuPwTClick();
    void MIStanMagazynuNaDzienClick();
    void PWTwgkoduproduktu1Click();
    void MIZestawienieRWClick();
    void GB111L1Click();
    void MIInwentaryzacjaPT140LClick();
    void MICustomerTurnoverClick();
    void MICustomerDataClick();
    void MICustomerDataPYClick();
    void MICustomerListClick();
    void MIActiveCustomersClick();
    void Kartoteka1Click();
    void MIPartsOnOrdersClick();
    void MIPartsAuditClick();
    void MIMechanicHoursClick();
    void MIMechanicHoursPCClick();
    void MIPIPCalMonthClick();
    void MIPIPRepMonthClick();
    void MIPIPexportClick();
    void MIWP_BranchClick();
    void MIWP_ALLClick();
    void MIWP_Forecast2Click();
    void MITETA_BranchClick();
    void MITETA_AllClick();
    void MIPartsSalesPCClick();
    void MIOrderPartsListClick();
    void MIWSUtilizationClick();
    void Eksportstanucz1Click();
    void MIStockBelowMinClick();
    void Zamknitezlecenianapracownika1Click();
    void MIZestawienieWnioskowClick();
    void MIPartsSalesPerUserClick();
    void MIPKSalesClick();
    void Zestawieniekosztwwewntrznych1Click();
    void MIPartsIssuesClick();
    void Sprzedapakietwexcel1Click();
    void SprzedapakietwZTNAVO1Click();
    void MIInvoiceRegisterExcelClick();
    void Kartotekacz1Click();
    void Wydrukczescinaotwartejinwentaryzacji1Click();
    void ListazafakturowanychczaswKST1Click();
    void WeryfikacjaklientwwGUS1Click();
    void Obrotyklientwzpodzia1Click();
    void Raportkontrolnysprzedazyoprogramowania1Click();
    void Mechanicy1Click();
    void KodyNueproduktywne1Click();
    void MISalesReportXJClick();
    void MIPartsPurchaseClick();
    void MIPartsSalesClick();
    void MIRaportKontrolnySprzedazyCzesciUpustyClick();
    void KOnfiguracja1Click();
    void Aktualizacja1Click();
    void oprogramie1Click();
    void btnSprawdzWersjeClick();
    void tUpdProgramTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The window, 1273 x 763 with a frame of `frame`, centred on the primary screen's free area.
    void placeOnScreen(const QMargins &frame);
    void buildMenu();
    void buildCentralArea();
    void buildStatusBar();
    void FormShow();
    void functionNotAvailable(const QString &itemName);
    // Work of the window that is no report (the update check, the settings dialog, named by the menu item
    // `itemName`) as the window's one piece of work: refused while a run is in progress, and no run starts
    // while it lasts.
    void runOtherWork(const QString &itemName, const std::function<void()> &work);
    // While a run or other work lets events through, nothing of the window starts more work: the menu items
    // (and so their shortcuts) and the version button are disabled, and their states come back when the
    // work ends. Counted, so that a refused start inside the work changes nothing.
    void beginWork();
    void endWork();

    const ReportRegistry &m_registry;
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
