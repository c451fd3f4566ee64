/*
 * Builds and drives the main window. The constructor builds the menu from its definition, the
 * central area with the status line and the update and list panels, the status bar and the
 * single-shot update timer. The first show runs FormShow() once; showForRun() runs it directly on
 * the offscreen platform. FormShow() applies the menu rules, arms the update check and queues the
 * afterShow hook. Menu items lead to runHandler() or to one of the window's own actions. Both go
 * through beginWork() and endWork(), a depth counter that disables the menu and the version
 * button, then restores their saved states when the outermost work ends.
 */
#include "app/fMain.h"

#include "app/AboutBox.h"
#include "app/CloseDuringRun.h"
#include "core/DialogSeam.h"
#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/WindowFit.h"
#include "data/FileServices.h"
#include "data/MessageHelpers.h"
#include "data/UserSettings.h"
#include "run/MenuDefinition.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace brx {

QString TfrmMain::initialCaption()
{
    return QStringLiteral("PROGRAM_WERSJA ustawiana w fTools");
}

QString TfrmMain::noAutoUpdateMarker()
{
    return QStringLiteral("123_AktualizacjaAuto.xxx");
}

// Reads Linux's /proc/self/status, whose TracerPid line holds the process id of a tracer, or 0
// when there is none. Where the file cannot be opened, the result is false.
bool TfrmMain::isDebuggerAttached()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    return false;
}

TfrmMain::TfrmMain(ReportRegistry &registry, QWidget *parent)
    : QMainWindow(parent)
    , m_registry(registry)
    , m_userSettings(openUserSettings())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(initialCaption());
    // The window is first placed with the assumed frame kUsualWindowFrame. moveEvent() places it
    // once more when the window manager's real frame is known.
    placeOnScreen(kUsualWindowFrame);

    // The order matters: menuItem() below needs buildMenu() done, and m_btnSprawdzWersje only
    // exists after buildCentralArea().
    buildMenu();
    buildCentralArea();
    buildStatusBar();

    // The update check waits until the window is shown.
    m_tUpdProgram = new QTimer(this);
    m_tUpdProgram->setObjectName(QStringLiteral("tUpdProgram"));
    m_tUpdProgram->setSingleShot(true);
    // The timer is not started here. FormShow() starts it, so the first check comes 2 seconds
    // after the first show.
    m_tUpdProgram->setInterval(2000);
    connect(m_tUpdProgram, &QTimer::timeout, this, &TfrmMain::tUpdProgramTimer);

    // "Kartoteka części" stays hidden; the working-time menu is always offered.
    if (QAction *item = menuItem(QStringLiteral("Kartoteka1")))
        item->setVisible(false);
    if (QAction *item = menuItem(QStringLiteral("MIPIP")))
        item->setVisible(true);
    // The manual version button is only shown while a debugger is attached.
    m_btnSprawdzWersje->setVisible(isDebuggerAttached());
}

TfrmMain::~TfrmMain()
{
    if (m_hooks.formDestroy)
        m_hooks.formDestroy();
}

void TfrmMain::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

void TfrmMain::setRun(const QStringList &arguments, bool unattended)
{
    m_arguments = arguments;
    m_unattended = unattended;
}

void TfrmMain::setUserSettings(std::unique_ptr<QSettings> store)
{
    m_userSettings = std::move(store);
}

void TfrmMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("JvMainMenu1"));
    // parents[d] is the submenu that receives the items of depth d + 1.
    QList<QMenu *> parents;
    for (const MenuItemDef &def : mainMenuDefinition()) {
        // parents[depth - 1] is the open submenu for this depth. A depth with no open submenu
        // gives nullptr, and the item goes onto the menu bar.
        QMenu *parentMenu = def.depth > 0 ? parents.value(def.depth - 1) : nullptr;
        if (def.is(MenuItemDef::Separator)) {
            // A separator at depth 0 is dropped; the menu bar gets none.
            if (parentMenu)
                parentMenu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        // An entry without a handler is a submenu. It becomes the parent for the entries of the
        // next depth that follow it.
        if (!def.handler) {
            auto *menu = new QMenu(def.captionText(), parentMenu ? static_cast<QWidget *>(parentMenu) : bar);
            menu->setObjectName(def.itemName());
            action = parentMenu ? parentMenu->addMenu(menu) : bar->addMenu(menu);
            m_submenus.insert(def.itemName(), menu);
            // Submenus deeper than this one belonged to an earlier branch, so they are cut off.
            // For example, with parents [A, B], a new depth-1 submenu C makes [A, C].
            parents = parents.mid(0, def.depth);
            parents.append(menu);
        } else {
            action = parentMenu ? parentMenu->addAction(def.captionText()) : bar->addAction(def.captionText());
            // The window's own handlers call a member function. Every other handler runs its
            // report through runHandler(), with the handler name captured when the menu is built.
            if (const WindowAction own = windowAction(def.handler))
                connect(action, &QAction::triggered, this, own);
            else
                connect(action, &QAction::triggered, this, [this, handler = def.handlerName()] { runHandler(handler); });
        }
        action->setObjectName(def.itemName());
        // Items defined as disabled start disabled; the menu rules applied later can change this.
        action->setEnabled(!def.is(MenuItemDef::DefinedDisabled));
        // Submenus and actions share m_items by item name; a repeated name keeps the last one.
        m_items.insert(def.itemName(), action);
    }
}

void TfrmMain::buildCentralArea()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlBackground"));
    central->setAttribute(Qt::WA_StyledBackground, true);
    central->setStyleSheet(QStringLiteral(
        "#pnlBackground { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #f4f7fb, stop:1 #dce5f0); }"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(64, 48, 64, 8);
    layout->setSpacing(6);

    struct Decoration
    {
        const char *name;
        const char *text;
        int pointSize;
        bool italic;
        int indent;
    };
    const Decoration decorations[] = {
        {"Label1", "BRX - RAPORTY", 46, false, 0},
        {"Label2", "- Interfejsy", 28, true, 80},
        {"Label3", "- Dokumenty", 28, true, 80},
        {"Label4", "- Zestawienia", 28, true, 80},
    };
    for (const Decoration &d : decorations) {
        auto *label = new QLabel(QString::fromUtf8(d.text), central);
        label->setObjectName(QString::fromLatin1(d.name));
        QFont font = label->font();
        font.setPointSize(d.pointSize);
        font.setBold(true);
        font.setItalic(d.italic);
        label->setFont(font);
        label->setIndent(d.indent);
        label->setStyleSheet(d.italic ? QStringLiteral("color: #3a5f8f;") : QStringLiteral("color: #1b3a66;"));
        layout->addWidget(label);
        // Only the title, at 46 points, gets the line and spacing beneath it; the 28-point
        // subtitles do not.
        if (d.pointSize > 40) {
            auto *rule = new QFrame(central);
            rule->setObjectName(QStringLiteral("lnTitle"));
            rule->setFixedSize(560, 3);
            rule->setStyleSheet(QStringLiteral("background: #5a7fb0;"));
            layout->addWidget(rule);
            layout->addSpacing(18);
        }
    }
    layout->addStretch(1);

    m_btnSprawdzWersje = new QPushButton(QStringLiteral("Sprawdź wersję"), central);
    m_btnSprawdzWersje->setObjectName(QStringLiteral("btnSprawdzWersje"));
    connect(m_btnSprawdzWersje, &QPushButton::clicked, this, &TfrmMain::checkForUpdateFromButton);
    layout->addWidget(m_btnSprawdzWersje, 0, Qt::AlignLeft);

    // The download of the self-update shows its progress here.
    m_pnlUpdate = new QFrame(central);
    m_pnlUpdate->setObjectName(QStringLiteral("pnlUpdate"));
    m_pnlUpdate->setFrameShape(QFrame::StyledPanel);
    auto *updateLayout = new QHBoxLayout(m_pnlUpdate);
    m_lbUpdProgram = new QLabel(QStringLiteral("P o b i e r a n i e ......."), m_pnlUpdate);
    m_lbUpdProgram->setObjectName(QStringLiteral("lbUpdProgram"));
    m_lbUpdProgram->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_progressBarUpdate = new QProgressBar(m_pnlUpdate);
    m_progressBarUpdate->setObjectName(QStringLiteral("ProgressBarUpdate"));
    m_progressBarUpdate->setRange(0, 100);
    m_progressBarUpdate->setValue(0);
    updateLayout->addWidget(m_lbUpdProgram);
    updateLayout->addWidget(m_progressBarUpdate, 1);
    layout->addWidget(m_pnlUpdate);

    // Filled and shown by the working-time export.
    m_pnlInvHoursMech = new QGroupBox(QStringLiteral("Mechanicy pominięci w pliku godzin zafakturowanych:"), central);
    m_pnlInvHoursMech->setObjectName(QStringLiteral("pnlInvHoursMech"));
    auto *mechLayout = new QVBoxLayout(m_pnlInvHoursMech);
    m_lboxInvHoursMech = new QListWidget(m_pnlInvHoursMech);
    m_lboxInvHoursMech->setObjectName(QStringLiteral("LBoxInvHoursMech"));
    mechLayout->addWidget(m_lboxInvHoursMech);
    layout->addWidget(m_pnlInvHoursMech);

    m_label5 = new QLabel(central);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setAlignment(Qt::AlignCenter);
    m_label5->setWordWrap(true);
    m_label5->setMinimumHeight(28);
    QFont bold = m_label5->font();
    bold.setBold(true);
    m_label5->setFont(bold);
    m_label5->setStyleSheet(QStringLiteral("color: #1b3a66;"));
    layout->addWidget(m_label5);
    m_statusLineClear = new QTimer(this);
    m_statusLineClear->setSingleShot(true);
    m_statusLineClear->setInterval(5000);
    // A handler's pauses and dialogs let this timer fire while the handler is still running, so
    // the clear is put off until the run ends and no modal dialog is open.
    connect(m_statusLineClear, &QTimer::timeout, this, [this] {
        if (m_runningHandlers > 0 || QApplication::activeModalWidget())
            m_statusLineClear->start(); // its step has not ended yet
        else
            m_label5->clear();
    });

    setCentralWidget(central);
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sb"));
    bar->setSizeGripEnabled(true);
    // Panels 0 to 2 have fixed widths. Panel 3 has a minimum width and the stretch factor 1, so it
    // takes the rest of the bar.
    const int widths[4] = {150, 300, 300, 50};
    for (int i = 0; i < 4; ++i) {
        m_sbPanels[i] = new QLabel(bar);
        m_sbPanels[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        // The last panel shows dates, counts and file names: at least its width, and the rest of the bar.
        if (i == 3)
            m_sbPanels[i]->setMinimumWidth(widths[i]);
        else
            m_sbPanels[i]->setFixedWidth(widths[i]);
        m_sbPanels[i]->setFrameShape(QFrame::StyledPanel);
        m_sbPanels[i]->setFrameShadow(QFrame::Sunken);
        m_sbPanels[i]->setIndent(4);
        if (i == 3)
            m_sbPanels[i]->setAlignment(Qt::AlignCenter);
        bar->addWidget(m_sbPanels[i], i == 3 ? 1 : 0);
    }
}

QLabel *TfrmMain::statusPanel(int index) const
{
    // Any index outside 0 to 3 gives nullptr, and setStatusPanel() then does nothing.
    return index >= 0 && index < 4 ? m_sbPanels[index] : nullptr;
}

QAction *TfrmMain::menuItem(const QString &name) const
{
    return m_items.value(name);
}

QMenu *TfrmMain::submenu(const QString &name) const
{
    return m_submenus.value(name);
}

void TfrmMain::applyMenuState(const MenuState &state)
{
    // Names with no menu item are skipped. Visibility takes effect at once, even during work.
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        if (QAction *action = menuItem(it.key())) {
            action->setVisible(it.value().visible);
            // During a run the items stay disabled; the rules take effect when it ends.
            if (m_workDepth > 0)
                m_menuBeforeWork.insert(it.key(), it.value());
            else
                action->setEnabled(it.value().enabled);
        }
    }
}

void TfrmMain::beginWork(const QString &running)
{
    // Only the outermost call, from depth 0 to 1, saves the state and disables the items. A nested
    // call, for example from depth 1 to 2, only counts.
    if (m_workDepth++ > 0)
        return;
    // The state is saved before the items are disabled, so endWork() gets back their real states.
    m_menuBeforeWork = currentMenuState();
    for (QAction *action : std::as_const(m_items))
        action->setEnabled(false);
    m_buttonBeforeWork = m_btnSprawdzWersje->isEnabled();
    m_btnSprawdzWersje->setEnabled(false);
    // The disabled menu says why: the running one's name.
    menuBar()->setToolTip(ReportRegistry::busyMessage(running));
}

void TfrmMain::endWork()
{
    // Only the call that brings the depth back to 0 restores anything. applyMenuState() then sets
    // the enabled states, including any rules stored into m_menuBeforeWork while the work lasted.
    if (--m_workDepth > 0)
        return;
    applyMenuState(m_menuBeforeWork);
    m_btnSprawdzWersje->setEnabled(m_buttonBeforeWork);
    menuBar()->setToolTip(QString());
}

void TfrmMain::runOtherWork(const QString &itemName, const std::function<void()> &work)
{
    const MenuItemDef *def = menuItemByName(itemName);
    // The registry is claimed under the item's caption, or under the item name when the definition
    // has no such item. If the claim fails, the user is told what is running and nothing starts.
    const ReportRegistry::Occupancy occupancy(m_registry, def ? def->captionText() : itemName);
    if (!occupancy.acquired()) {
        ShowInfo(ReportRegistry::busyMessage(m_registry.running()));
        return;
    }
    beginWork(m_registry.running());
    // The guard calls endWork() also when work() throws. Being declared after the occupancy, it is
    // destroyed first, so the menu comes back before the occupancy object goes away.
    const auto ended = qScopeGuard([this] { endWork(); });
    work();
}

MenuState TfrmMain::currentMenuState() const
{
    MenuState state;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        state.insert(it.key(), MenuItemState{it.value()->isVisible(), it.value()->isEnabled()});
    return state;
}

void TfrmMain::placeOnScreen(const QMargins &frame)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(fitWindow(QSize(1273, 763), frame, screen->availableGeometry()));
    m_placedFrame = frame;
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The window manager's frame is known once it has framed the shown window; the window is placed again
    // once with the real frame, so that the framed window is 1273 x 763 and its status bar on the screen.
    const QRect inner = geometry(), outer = frameGeometry();
    // Each margin is the gap between the outer and inner rectangles. For example, an inner left of
    // 108 and an outer left of 100 give a left margin of 8.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // The window is re-placed only once, only while it is shown in its normal state, and only when
    // the real frame is known and differs from the frame it was placed with.
    if (!m_framePlaced && isVisible() && windowState() == Qt::WindowNoState && !frame.isNull() && frame != m_placedFrame) {
        m_framePlaced = true;
        placeOnScreen(frame);
    }
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later shows, such as a return from being minimised, do not run FormShow() again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (mayCloseDuringRun(m_registry, *this, m_hooks.endProgram))
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void TfrmMain::showForRun()
{
    if (!m_unattended || QGuiApplication::platformName() != QLatin1String("offscreen")) {
        show();
        return;
    }
    // No show event comes without show(), so the first-show work runs here. The same m_shownOnce
    // flag keeps FormShow() from running twice.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    m_pnlUpdate->hide();
    // The marker file in the program folder switches the automatic update check off.
    if (!QFile::exists(programPath(noAutoUpdateMarker())))
        m_tUpdProgram->start();
    // Without a menuState hook, the rules are taken for empty arguments.
    applyMenuState(m_hooks.menuState ? m_hooks.menuState() : menuStateFor(QString(), QString(), QStringList()));
    m_pnlInvHoursMech->hide();
    emit formShown();
    // The jobs run once the window has been painted, so their progress texts are seen.
    QTimer::singleShot(0, this, [this] {
        if (m_hooks.afterShow)
            m_hooks.afterShow();
    });
}

void TfrmMain::tUpdProgramTimer()
{
    // The automatic check waits for the run in progress to end.
    if (m_registry.isBusy()) {
        // While a run is in progress, the check waits another 2 seconds and tries again.
        m_tUpdProgram->start();
        return;
    }
    m_tUpdProgram->stop();
    // After disconnecting, this slot never runs again, even if the timer is started elsewhere.
    disconnect(m_tUpdProgram, &QTimer::timeout, this, &TfrmMain::tUpdProgramTimer);
    // Started, not waited for: the menu stays usable while the update server is asked.
    if (m_arguments.value(0).isEmpty() && m_hooks.checkForUpdate)
        m_hooks.checkForUpdate(nullptr);
}

TfrmMain::WindowAction TfrmMain::windowAction(const char *handler)
{
    // The menu items that are the window's own work, not a report.
    static const struct
    {
        const char *handler;
        WindowAction action;
    } actions[] = {
        {"KOnfiguracja1Click", &TfrmMain::openSettings},
        {"Aktualizacja1Click", &TfrmMain::checkForUpdateFromMenu},
        {"oprogramie1Click", &TfrmMain::showAbout},
    };
    // A null handler, or a name not in the table, gives nullptr, and the item runs as a report.
    for (const auto &a : actions)
        if (handler && qstrcmp(handler, a.handler) == 0)
            return a.action;
    return nullptr;
}

void TfrmMain::checkForUpdateFromButton()
{
    // Without an update hook the button does nothing. The menu item, by contrast, tells the user
    // the function is not available.
    if (m_hooks.checkForUpdate)
        runOtherWork(QStringLiteral("Aktualizacja1"), [this] { m_hooks.checkForUpdate(m_btnSprawdzWersje); });
}

void TfrmMain::checkForUpdateFromMenu()
{
    if (m_hooks.checkForUpdate)
        runOtherWork(QStringLiteral("Aktualizacja1"),
                     [this] { m_hooks.checkForUpdate(menuItem(QStringLiteral("Aktualizacja1"))); });
    else
        functionNotAvailable(QStringLiteral("Aktualizacja1"));
}

void TfrmMain::openSettings()
{
    if (m_hooks.openSettingsDialog)
        runOtherWork(QStringLiteral("KOnfiguracja1"), [this] { m_hooks.openSettingsDialog(); });
    else
        functionNotAvailable(QStringLiteral("KOnfiguracja1"));
}

void TfrmMain::showAbout()
{
    showAboutBox(caption(), this);
}

void TfrmMain::functionNotAvailable(const QString &itemName)
{
    const MenuItemDef *def = menuItemByName(itemName);
    // The message names the item's caption, or the item name when the definition has no such item.
    ShowInfo(QStringLiteral("Funkcja „%1” nie jest dostępna w tej wersji programu.")
                 .arg(def ? def->captionText() : itemName));
}

ReportRegistry::Result TfrmMain::runHandler(const QString &handlerName, const JobStepResult &previousStep)
{
    // A choice that reaches here while another run lets events through starts nothing, not even its context.
    if (m_registry.isBusy()) {
        const ReportRegistry::Result refused{ReportRegistry::Outcome::Refused,
                                             ReportRegistry::busyMessage(m_registry.running()), {}, {}};
        ShowInfo(refused.message);
        return refused;
    }
    // The context comes from the source; the window then overwrites the run's own fields:
    // unattended, arguments, shell, parent and previous step.
    ReportContext context = m_reportContextSource ? m_reportContextSource() : ReportContext();
    context.unattended = m_unattended;
    context.arguments = m_arguments;
    context.shell = this;
    context.parent = this;
    context.previousStep = previousStep;
    const MenuItemDef *def = menuItemByHandler(handlerName);
    // The run's last status text stays through its messages and is emptied a few seconds after it ended.
    ++m_runningHandlers;
    beginWork(def ? def->captionText() : handlerName);
    // The guard also runs when the run throws. Once the run ends, a status line with text is
    // cleared 5 seconds later.
    const auto ended = qScopeGuard([this] {
        endWork();
        --m_runningHandlers;
        if (!m_label5->text().isEmpty())
            m_statusLineClear->start();
    });
    const ReportRegistry::Result result =
        m_registry.run(handlerName, context, def ? def->captionText() : QString());
    // Done shows nothing. NotAvailable and Refused show their message as information, and Failed
    // shows it as an error box.
    switch (result.outcome) {
    case ReportRegistry::Outcome::Done:
        break;
    case ReportRegistry::Outcome::NotAvailable:
    case ReportRegistry::Outcome::Refused:
        ShowInfo(result.message);
        break;
    case ReportRegistry::Outcome::Failed:
        // The registry has logged it; a failure shown where it happened, or cut short by the program's end, is
        // not shown.
        if (result.failure.toBeShown()) {
            DialogSeam::Message box;
            box.title = caption();
            box.text = result.message;
            box.icon = DialogSeam::Icon::Error;
            // Marked logged: under the unattended dialog seam, the line then goes to the error
            // stream only.
            box.logged = true;
            DialogSeam::current().ask(box);
        }
        break;
    }
    return result;
}

QString TfrmMain::caption() const
{
    return windowTitle();
}

void TfrmMain::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TfrmMain::ShowInfo(const QString &text)
{
    brx::ShowInfo(caption(), text);
}

bool TfrmMain::AskYesNo(const QString &text)
{
    return brx::AskYesNo(caption(), text);
}

void TfrmMain::setStatusLine(const QString &text)
{
    m_label5->setText(text);
    // repaint() paints at once, so the text is seen even while a handler keeps the event loop from
    // running. Empty text stops the clear timer; any other text restarts its 5-second wait.
    m_label5->repaint();
    if (text.isEmpty())
        m_statusLineClear->stop();
    else
        m_statusLineClear->start();
}

void TfrmMain::setStatusPanel(int index, const QString &text)
{
    if (QLabel *panel = statusPanel(index)) {
        panel->setText(text);
        panel->repaint();
    }
}

QString TfrmMain::saveFileName(const QString &fileName, const QString &filter)
{
    SaveDialogXLS dialog;
    dialog.FileName = fileName;
    dialog.Filter = filter;
    // A cancelled dialog gives an empty file name.
    return dialog.Execute() ? dialog.FileName : QString();
}

bool TfrmMain::openProducedFile(const QString &path)
{
    // In a command-line job the file is not opened. The log says so, and the result is false.
    if (m_unattended) {
        writeLog(QStringLiteral("Praca bez użytkownika: plik %1 nie jest otwierany.").arg(path));
        return false;
    }
    QString error;
    // On failure, the error text the call filled in is shown to the user.
    if (brx::openProducedFile(path, &error))
        return true;
    ShowInfo(error);
    return false;
}

QString TfrmMain::pickFolder(const QString &caption)
{
    return pickRememberedFolder(*m_userSettings, caption);
}

void TfrmMain::showList(const QString &title, const QStringList &lines)
{
    // The title changes only for a non-empty list. An empty list clears the box and hides the
    // panel.
    if (!lines.isEmpty())
        m_pnlInvHoursMech->setTitle(title);
    m_lboxInvHoursMech->clear();
    m_lboxInvHoursMech->addItems(lines);
    m_pnlInvHoursMech->setVisible(!lines.isEmpty());
}

} // namespace brx
