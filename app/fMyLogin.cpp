/*
 * Builds and runs the login dialog: user and password edits, a dealer combo with a dealer-number
 * panel that can be hidden, and a menu with a versions item and an update item. Execute fills the
 * fields from the settings and the dealer list, then loops on exec. On each OK it runs LoginSteps
 * under a wait cursor, and when a step fails it reports the failure and shows the window again.
 * The local database version is read once, either queued after the first paint or called after
 * exec returns, and goes into the main window's caption. The OK button follows loginInputComplete
 * over the three edits, and reject defers to the registry's close check.
 */
#include "app/fMyLogin.h"

#include "app/CloseDuringRun.h"
#include "core/DialogSeam.h"
#include "core/ProgramFolder.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace brx {

namespace {

// Keeps an edit in capitals while the user types, without moving the cursor.
void keepUpperCase(QLineEdit *edit)
{
    // textEdited fires only for the user's own edits, not for setText, so the setText below does
    // not re-enter this lambda. setText moves the cursor to the end, so the saved position is
    // restored afterwards.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        // Text that is already in capitals, such as digits, is left alone, so typing does not
        // cause a needless reset.
        if (upper != text) {
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

// Shows the wait cursor for the life of a scope and restores it on exit, also when the guarded
// call throws.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The main window is held by reference, so it must outlive the dialog. The backends are moved in.
TfrmMyLogin::TfrmMyLogin(ShellServices &mainWindow, Backends backends, QWidget *parent)
    : QDialog(parent)
    , m_main(mainWindow)
    , m_backends(std::move(backends))
{
    setObjectName(QStringLiteral("frmMyLogin"));
    // Every widget pointer stays nullptr until this call creates it.
    buildWindow();
}

void TfrmMyLogin::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_menu = new QMenuBar(this);
    QMenu *about = m_menu->addMenu(QStringLiteral("O programie"));
    QAction *versions = about->addAction(QStringLiteral("Wersje"));
    versions->setObjectName(QStringLiteral("Wersje"));
    about->addSeparator();
    // Kept as a member because its text names the work held in the registry while an update check
    // runs.
    m_updateItem = about->addAction(QStringLiteral("Szukaj aktualizacji"));
    m_updateItem->setObjectName(QStringLiteral("Szukajaktualizacj1"));
    connect(versions, &QAction::triggered, this, &TfrmMyLogin::WersjeClick);
    connect(m_updateItem, &QAction::triggered, this, &TfrmMyLogin::Szukajaktualizacj1Click);
    outer->setMenuBar(m_menu);

    // The same name plate as the main window.
    auto *plate = new QLabel(QStringLiteral("BRX - RAPORTY"), this);
    plate->setObjectName(QStringLiteral("lblPlate"));
    plate->setStyleSheet(QStringLiteral(
        "#lblPlate { color: white; font-size: 20pt; font-weight: bold; padding: 14px 24px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1b3a66, stop:1 #5a7fb0); }"));
    outer->addWidget(plate);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(24, 20, 24, 8);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);

    auto *lblUser = new QLabel(QStringLiteral("User BRX"), body);
    m_edUser = new QLineEdit(body);
    m_edUser->setObjectName(QStringLiteral("edUser"));
    m_edUser->setMaxLength(50);
    keepUpperCase(m_edUser);

    auto *lblPassword = new QLabel(QStringLiteral("Password BRX"), body);
    m_edPassword = new QLineEdit(body);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    // Sets the password echo character through the style sheet as a Unicode code point.
    m_edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_edPassword->setToolTip(passwordToolTip());
    // The filter below sees each key press in this edit, so it can refuse characters before they
    // are inserted.
    m_edPassword->installEventFilter(this);

    m_mErrPass = new QPlainTextEdit(body);
    m_mErrPass->setObjectName(QStringLiteral("mErrPass"));
    m_mErrPass->setReadOnly(true);
    m_mErrPass->setFrameShape(QFrame::NoFrame);
    m_mErrPass->setFocusPolicy(Qt::NoFocus);
    m_mErrPass->setStyleSheet(QStringLiteral("QPlainTextEdit { color: red; background: transparent; }"));
    // The fixed size, together with the 300-pixel minimum of column 2, keeps the window from
    // resizing when the error is shown or hidden.
    m_mErrPass->setFixedSize(300, 62);
    m_mErrPass->hide();

    auto *lblDealer = new QLabel(QStringLiteral("Dealer"), body);
    m_cbDelaer = new QComboBox(body);
    m_cbDelaer->setObjectName(QStringLiteral("cbDelaer"));
    m_cbDelaer->setPlaceholderText(QStringLiteral("Wybierz dealera"));
    m_cbDelaer->setMinimumWidth(300);

    // Shown or hidden from m_choice.numberPanelVisible for the combo's current index. Row 3 keeps
    // a 30-pixel minimum height so the layout stays steady while it is hidden.
    m_pnNumerDealera = new QFrame(body);
    m_pnNumerDealera->setObjectName(QStringLiteral("pnNumerDealera"));
    auto *panel = new QHBoxLayout(m_pnNumerDealera);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *lblNumber = new QLabel(QStringLiteral("Numer dealera"), m_pnNumerDealera);
    m_edDealer = new QLineEdit(m_pnNumerDealera);
    m_edDealer->setObjectName(QStringLiteral("edDealer"));
    m_edDealer->setMaxLength(8);
    m_edDealer->setFixedWidth(80);
    m_edDealer->setToolTip(QStringLiteral("Należy podać numer delaera "));
    keepUpperCase(m_edDealer);
    m_lblNazwaDealer = new QLabel(m_pnNumerDealera);
    m_lblNazwaDealer->setObjectName(QStringLiteral("lblNazwaDealer"));
    m_lblNazwaDealer->setStyleSheet(QStringLiteral("font-weight: bold;"));
    panel->addWidget(lblNumber);
    panel->addWidget(m_edDealer);
    panel->addWidget(m_lblNazwaDealer, 1);
    m_pnNumerDealera->hide();

    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(m_edUser, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(m_edPassword, 1, 1);
    // Spans rows 1 and 2 of column 2, aligned to the top, so a message of several lines sits
    // beside both the password and the dealer combo.
    grid->addWidget(m_mErrPass, 1, 2, 2, 1, Qt::AlignTop);
    grid->addWidget(lblDealer, 2, 0);
    grid->addWidget(m_cbDelaer, 2, 1);
    grid->addWidget(m_pnNumerDealera, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 300);
    grid->setRowMinimumHeight(3, 30);
    outer->addWidget(body);

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(24, 4, 24, 18);
    buttons->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("OK"), this);
    m_btnSave->setObjectName(QStringLiteral("BtnSave"));
    // As the default button, Return in any edit accepts the dialog. The password filter lets
    // Return through for this reason.
    m_btnSave->setDefault(true);
    m_btnSave->setMinimumWidth(100);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->setMinimumWidth(100);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    outer->addLayout(buttons);
    connect(m_btnSave, &QPushButton::clicked, this, &QDialog::accept);
    // reject is overridden, so Cancel goes through the close check instead of closing directly.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_edUser, &QLineEdit::textChanged, this, &TfrmMyLogin::edUserChange);
    connect(m_edPassword, &QLineEdit::textChanged, this, &TfrmMyLogin::edUserChange);
    // Each of the three edits recomputes the OK state. A change of the combo alone does not.
    connect(m_edDealer, &QLineEdit::textChanged, this, &TfrmMyLogin::edUserChange);
    connect(m_cbDelaer, &QComboBox::currentIndexChanged, this, &TfrmMyLogin::cbDelaerChange);
    // editingFinished fires on Return or when focus leaves, and that is when the dealer name is
    // looked up.
    connect(m_edDealer, &QLineEdit::editingFinished, this, &TfrmMyLogin::edDealerExit);

    setMinimumWidth(760);
}

void TfrmMyLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The name label is shown only while a dealer number is filled in.
    m_lblNazwaDealer->setVisible(!m_edDealer->text().trimmed().isEmpty());
    // Emitted after the base handling on every show, including each round of Execute's loop.
    emit shown();
}

void TfrmMyLogin::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The local database opens meanwhile on a thread of its own: the version it holds is read once the
    // window has been painted, so the window does not wait for the engine.
    if (!m_versionRead && !m_versionReadQueued) {
        // The queued flag stops a repaint from scheduling a second timer before the first one
        // runs. A zero timeout runs the read after the current paint returns.
        m_versionReadQueued = true;
        QTimer::singleShot(0, this, &TfrmMyLogin::readDatabaseVersion);
    }
}

bool TfrmMyLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edPassword && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_mErrPass->hide();
            // Returning false lets Return go on to the default OK button, after the message is
            // hidden.
            return false;
        }
        const QString text = key->text();
        // Only keys that produce exactly one character are checked. Keys such as arrows or
        // Backspace give empty text and pass. Returning true swallows a forbidden character so it
        // never enters the edit.
        if (text.size() == 1 && isForbiddenPasswordCharacter(text.at(0))) {
            m_mErrPass->setPlainText(passwordErrorText());
            m_mErrPass->show();
            return true;
        }
        m_mErrPass->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMyLogin::edUserChange()
{
    // Also called directly by Execute after the fields are filled, so OK starts in the right
    // state.
    m_btnSave->setEnabled(loginInputComplete(m_edUser->text(), m_edPassword->text(), m_edDealer->text()));
}

void TfrmMyLogin::cbDelaerChange(int index)
{
    m_pnNumerDealera->setVisible(m_choice.numberPanelVisible(index));
}

void TfrmMyLogin::edDealerExit()
{
    // There is no lookup without a dealer number or without the settings and host backends.
    if (m_edDealer->text().trimmed().isEmpty() || !m_backends.settings || !m_backends.host)
        return;
    m_lblNazwaDealer->show();
    LoginSteps steps(*m_backends.settings, *m_backends.host, m_backends.dealers);
    // The current label is the starting value. Whatever lookupDealer leaves in it is written back
    // even when the lookup fails, and the error is reported as well.
    QString label = m_lblNazwaDealer->text();
    QString error;
    if (!steps.lookupDealer(m_edDealer->text(), &label, &error))
        report(error);
    m_lblNazwaDealer->setText(label);
}

void TfrmMyLogin::WersjeClick()
{
    if (m_backends.showAbout)
        m_backends.showAbout();
}

void TfrmMyLogin::Szukajaktualizacj1Click()
{
    if (!m_backends.checkForUpdate)
        return;
    // The check is the program's work in progress while it lets the window's events through: a close meanwhile
    // asks first.
    std::optional<ReportRegistry::Occupancy> occupancy;
    if (m_backends.registry) {
        occupancy.emplace(*m_backends.registry, m_updateItem->text());
        // When another piece of work already holds the registry, the busy message names it and the
        // check does not run.
        if (!occupancy->acquired()) {
            report(ReportRegistry::busyMessage(m_backends.registry->running()));
            return;
        }
    }
    // sender() is the menu action that triggered this slot.
    m_backends.checkForUpdate(sender());
}

void TfrmMyLogin::reject()
{
    // When mayCloseDuringRun returns false, the dialog stays open and the login goes on.
    if (!m_backends.registry || mayCloseDuringRun(*m_backends.registry, m_main, m_backends.endProgram))
        QDialog::reject();
}

void TfrmMyLogin::FillDealerList()
{
    // Without a dealers callback the combo is filled from an empty list.
    const QList<DealerRow> dealers = m_backends.dealers ? m_backends.dealers() : QList<DealerRow>();
    // Called from Execute after its check of the settings backend.
    m_choice = fillDealerList(dealers, m_backends.settings->field(QStringLiteral("LIBRARY")),
                              m_backends.settings->field(QStringLiteral("DEALER")));
    // The blocker keeps cbDelaerChange from firing during clear, addItems and setCurrentIndex, so
    // the panel is set once, explicitly, below.
    const QSignalBlocker block(m_cbDelaer);
    m_cbDelaer->clear();
    m_cbDelaer->addItems(m_choice.names);
    m_cbDelaer->setCurrentIndex(m_choice.selected);
    m_pnNumerDealera->setVisible(m_choice.numberPanelVisible(m_choice.selected));
}

void TfrmMyLogin::report(const QString &text)
{
    DialogSeam::Message m;
    // Messages carry the dialog's title, no icon, and stay on top.
    m.title = windowTitle();
    m.text = text;
    m.icon = DialogSeam::Icon::None;
    m.topmost = true;
    DialogSeam::current().ask(m);
}

void TfrmMyLogin::readDatabaseVersion()
{
    if (m_versionRead)
        return;
    // Set before any work, so the queued timer, the call after exec, and any paint during the
    // warning's message box all see the version as already read.
    m_versionRead = true;
    QString version;
    QString versionError;
    // With no callback, or when the read fails, the version is empty. The error text is kept for
    // the warning.
    if (!m_backends.databaseVersion || !m_backends.databaseVersion(&version, &versionError))
        version.clear();
    m_main.setCaption(loginCaption(version, m_backends.probes));
    // The caption is built once on the main window, and the dialog copies it from there.
    setWindowTitle(m_main.caption());
    QString warning = databaseVersionWarning(version);
    if (!warning.isEmpty()) {
        // The read error is appended on its own line, and only when the version also produced a
        // warning.
        if (!versionError.isEmpty())
            warning += QStringLiteral("\n") + versionError;
        report(warning);
    }
}

bool TfrmMyLogin::Execute()
{
    // Both backends are dereferenced below and in FillDealerList.
    Q_ASSERT(m_backends.settings && m_backends.host);
    // Relative paths used from here on resolve against the program folder.
    QDir::setCurrent(programDir());
    m_mErrPass->hide();

    // OK starts disabled, and the edUserChange call below sets its real state once the fields are
    // filled.
    m_btnSave->setEnabled(false);
    m_edDealer->setText(m_backends.settings->field(QStringLiteral("DEALER")));
    m_lblNazwaDealer->setText(m_backends.settings->field(QStringLiteral("NAZWA_SK")));
    FillDealerList();
    edUserChange();

    // One LoginSteps serves every retry of the loop.
    LoginSteps steps(*m_backends.settings, *m_backends.host, m_backends.dealers);
    for (;;) {
        // Each round shows the window again with what was typed in the previous round.
        const int result = exec();
        // Closed before it was painted: the version is told before anything else.
        readDatabaseVersion();
        if (result != QDialog::Accepted)
            return false;
        LoginEntries entries;
        entries.user = m_edUser->text();
        entries.password = m_edPassword->text();
        entries.dealer = m_edDealer->text();
        entries.selectedEntry = m_cbDelaer->currentIndex();
        // Taken from the dealer choice for the chosen index, not from the panel widget's
        // visibility.
        entries.numberPanelVisible = m_choice.numberPanelVisible(entries.selectedEntry);
        QString label = m_lblNazwaDealer->text();
        std::optional<LoginSteps::Failure> failure;
        {
            // The wait cursor covers only steps.run, so it is restored before any failure message.
            WaitCursor wait;
            failure = steps.run(entries, m_choice, &label);
        }
        // run may rewrite the dealer and its label, and the next round shows what it left.
        m_edDealer->setText(entries.dealer);
        m_lblNazwaDealer->setText(label);
        if (!failure)
            return true;
        // After the report, the loop shows the window again.
        report(loginFailureMessage(failure->step, failure->text));
    }
}

} // namespace brx
