/*
 * Checks an update server for a newer program version; if the user agrees, it downloads the setup
 * file and its signature, verifies them, starts the setup and asks the program to quit.
 * readVersionFile fetches WERSJA.TXT and parses it into a VersionOffer. SelfUpdate then goes
 * through check, offerSetup, DownloadUpdateFile and startSetup, and every path ends in finish,
 * which clears the download folder and hides the progress panel. Progress and captions go through
 * an UpdateView, which WidgetUpdateView binds to the main window's widgets, and messages go
 * through the dialog seam. A file-wide flag keeps two checks from running at once, and a give-up
 * test lets a closed window or a termination signal end a check without any message.
 */
#include "app/SelfUpdate.h"

#include "app/fMain.h"
#include "core/DialogSeam.h"
#include "core/Log.h"
#include "core/Termination.h"
#include "mail/download/Signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace brx {

// Turns a version text into a number that can be compared. The text is lower-cased and its dots,
// commas and spaces are removed. A final digit then gets "000" appended, while a final letter is
// replaced by its three-digit code. So "1.2.3" gives 123000 and "1.2.3a" gives 123097, which ranks
// the lettered version higher. Empty text, or any other non-digit, gives -1.
qint64 versionNumber(const QString &versionText)
{
    QString t = versionText.toLower();
    t.remove(QLatin1Char('.')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (t.isEmpty())
        return -1;
    const QChar last = t.back();
    if (last >= QLatin1Char('0') && last <= QLatin1Char('9'))
        t += QLatin1String("000");
    else
        t = t.left(t.size() - 1) + QString::number(last.unicode()).rightJustified(3, QLatin1Char('0'));
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : -1;
}

// Builds the dealer's folder on the server from the library name: its first two characters in
// upper case, then the two characters at positions 7 and 8. For example, "ab12345cd" gives
// "/ABcd"; a shorter name just yields fewer characters.
QString dealerFolder(const QString &library)
{
    const QString lib = library.trimmed();
    return QLatin1Char('/') + lib.left(2).toUpper() + lib.mid(7, 2);
}

// Accepts only a bare file name: not empty, not ".", with no "..", no slash, backslash or colon,
// no control characters, and no leading or trailing spaces.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return name == name.trimmed();
}

VersionOffer parseVersionFile(const QByteArray &content, const QString &programVersion)
{
    VersionOffer offer;
    // Only the second line counts. It holds the version, a tab, then the setup file's name;
    // without a tab the whole line serves as both. For example, "1.2.4<tab>setup.exe" checked
    // against program version "1.2.3" gives 124000 against 123000, so the offer is newer.
    const QList<QByteArray> lines = content.split('\n');
    QString line = lines.size() >= 2 ? QString::fromUtf8(lines.at(1)) : QString();
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const int tab = int(line.indexOf(QLatin1Char('\t')));
    offer.serverVersion = (tab >= 0 ? line.left(tab) : line).toLower().trimmed();
    offer.setupFile = (tab >= 0 ? line.mid(tab + 1) : line).trimmed();
    const qint64 mine = versionNumber(programVersion);
    const qint64 theirs = versionNumber(offer.serverVersion);
    // If either version fails to parse (-1), or there is no setup file name, the offer never
    // counts as newer.
    offer.newer = mine > 0 && theirs > 0 && mine < theirs && !offer.setupFile.isEmpty();
    return offer;
}

QString downloadCaption(download::Status status, qint64 received, qint64 total)
{
    switch (status) {
    case download::Status::FindingResource:
        return QStringLiteral("Nawiązywanie połączenia");
    case download::Status::Connecting:
        return QStringLiteral("Łączenie..");
    case download::Status::BeginDownload:
        return QStringLiteral("Rozpoczynam pobieranie..");
    case download::Status::Downloading:
        // Sizes are shown in whole kilobytes, rounded down.
        return QStringLiteral("Trwa pobieranie ( %1kB / %2kB )").arg(received / 1024).arg(total / 1024);
    case download::Status::EndDownload:
        return QStringLiteral("Zakończono pobieranie danych");
    }
    return QString();
}

// Describes the codes a failed setup start reports; startSetup uses 2 for a missing file, 5 for a
// permission failure, and 11 for a process that could not be started.
QString startErrorDescription(int code)
{
    switch (code) {
    case 0: return QStringLiteral(" The operating system is out of memory or resources.");
    case 2: return QStringLiteral(" The specified file was not found.");
    case 3: return QStringLiteral(" The specified path was not found.");
    case 5: return QStringLiteral(" The operating system denied access to the specified file.");
    case 8: return QStringLiteral(" There was not enough memory to complete the operation.");
    case 11: return QStringLiteral(" The .exe file is invalid (non-Win32 .exe or error in .exe image).");
    case 26: return QStringLiteral(" A sharing violation occurred.");
    case 27: return QStringLiteral(" The file name association is incomplete or invalid.");
    case 28: return QStringLiteral(" The DDE transaction could not be completed because the request timed out.");
    case 29: return QStringLiteral(" The DDE transaction failed.");
    case 30: return QStringLiteral(" The DDE transaction could not be completed because other DDE transactions were being processed.");
    case 31: return QStringLiteral(" There is no application associated with the given file name extension. This error will also be returned if you attempt to print a file that is not printable.");
    case 32: return QStringLiteral(" The specified DLL was not found.");
    default: return QStringLiteral(" Unknown error.");
    }
}

WidgetUpdateView::WidgetUpdateView(QWidget *window, QWidget *pnlUpdate, QLabel *lbUpdProgram,
                                   QProgressBar *progressBarUpdate, QWidget *btnSprawdzWersje)
    : m_window(window), m_panel(pnlUpdate), m_label(lbUpdProgram), m_bar(progressBarUpdate), m_button(btnSprawdzWersje)
{
}

// Each member copes with a widget it was not given: the getter returns empty text and the setters
// do nothing.
QString WidgetUpdateView::caption() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void WidgetUpdateView::setCaption(const QString &caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

void WidgetUpdateView::showUpdatePanel(bool visible)
{
    if (m_panel) {
        m_panel->setVisible(visible);
        // repaint draws at once, instead of waiting for a later paint event, so the change shows
        // during the download steps.
        m_panel->repaint();
    }
}

void WidgetUpdateView::setUpdateLabel(const QString &text)
{
    if (m_label) {
        m_label->setText(text);
        m_label->repaint();
    }
}

void WidgetUpdateView::setUpdateProgress(qint64 position, qint64 maximum)
{
    if (!m_bar)
        return;
    // The bar counts in int; large files are shown in kB.
    const bool large = maximum > std::numeric_limits<int>::max() / 2;
    m_bar->setMaximum(int(large ? maximum / 1024 : maximum));
    m_bar->setValue(int(large ? position / 1024 : position));
    m_bar->repaint();
}

void WidgetUpdateView::setCheckButtonVisible(bool visible)
{
    if (m_button)
        m_button->setVisible(visible);
}

UpdateContext UpdateContext::fromInstallation(const InstallSettings &settings, const QString &library,
                                              bool startedWithArguments)
{
    UpdateContext c;
    c.library = library;
    c.startedWithArguments = startedWithArguments;
    c.baseUrl = settings.updateBaseUrl().trimmed();
    c.publisherKeyPem = settings.updatePublisherKey();
    c.download.maxBytes = settings.updateMaxDownloadBytes();
    c.download.maxSeconds = setupDownloadSeconds(c.download.maxBytes);
    return c;
}

int UpdateContext::setupDownloadSeconds(qint64 maxBytes)
{
    // Works out the time for the largest allowed setup file at the minimum rate, rounded up to
    // whole seconds and then to whole minutes. SetupMinimumSeconds is the floor and int's maximum
    // the ceiling, and a negative size counts as zero. For example, at 100 000 bytes per second,
    // 25 000 000 bytes give 250 s, which becomes 300 s unless the floor is higher.
    const qint64 seconds = (qMax<qint64>(maxBytes, 0) + SetupMinimumBytesPerSecond - 1) / SetupMinimumBytesPerSecond;
    const qint64 minutes = (seconds + 59) / 60;
    return int(qMin<qint64>(qMax<qint64>(SetupMinimumSeconds, minutes * 60), std::numeric_limits<int>::max()));
}

SelfUpdate::SelfUpdate(UpdateContext context, UpdateView &view)
    : m_context(std::move(context)), m_view(view)
{
    // The defaults are the system temporary folder for downloads, and a quit queued on the event
    // loop so that it runs after the current call returns.
    if (m_context.downloadParent.isEmpty())
        m_context.downloadParent = QDir::tempPath();
    if (!m_context.requestQuit)
        m_context.requestQuit = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
}

void SelfUpdate::info(const QString &text)
{
    // Nobody is there to read it once the check was given up.
    if (givenUp())
        return;
    DialogSeam::Message m;
    m.title = m_view.caption();
    m.text = text;
    m.icon = DialogSeam::Icon::Information;
    m.buttons = DialogSeam::Buttons::Ok;
    m.topmost = true;
    DialogSeam::current().ask(m);
}

bool SelfUpdate::askYesNo(const QString &text)
{
    // Once the check is given up, the answer is No and nothing is asked.
    if (givenUp())
        return false;
    DialogSeam::Message m;
    m.title = m_view.caption();
    m.text = text;
    m.icon = DialogSeam::Icon::None;
    m.buttons = DialogSeam::Buttons::YesNo;
    m.safeAnswer = DialogSeam::Answer::No;
    return DialogSeam::current().ask(m) == DialogSeam::Answer::Yes;
}

QString SelfUpdate::folderForDownloads()
{
    // The folder is made on first use and kept for both the setup file and its signature; a failed
    // attempt is logged and leaves the name empty, so the next call tries again.
    if (m_folder.isEmpty()) {
        QString error;
        m_folder = download::makePrivateFolder(m_context.downloadParent, &error);
        if (m_folder.isEmpty())
            writeLog(error);
    }
    return m_folder;
}

namespace {

// The address of `fileName` in the dealer's folder on the update server.
QUrl updateFileUrl(const UpdateContext &context, const QString &fileName)
{
    QString base = context.baseUrl;
    // Trailing slashes are dropped so the dealer folder joins with exactly one slash; the file
    // name is percent-encoded, so it cannot add path segments or a query.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + dealerFolder(context.library) + QLatin1Char('/')
                    + QString::fromLatin1(QUrl::toPercentEncoding(fileName)),
                QUrl::StrictMode);
}

} // namespace

QUrl SelfUpdate::fileUrl(const QString &fileName) const
{
    return updateFileUrl(m_context, fileName);
}

VersionFileResult readVersionFile(const UpdateContext &context)
{
    // Failures come back as text in the result; an offer is filled in only after the file has been
    // downloaded and read.
    VersionFileResult result;
    if (context.baseUrl.isEmpty()) {
        result.failure = QStringLiteral("Brak adresu serwera aktualizacji (UpdateBaseUrl) w ustawieniach instalacji.");
        return result;
    }
    const QString folder = download::makePrivateFolder(
        context.downloadParent.isEmpty() ? QDir::tempPath() : context.downloadParent, &result.failure);
    if (folder.isEmpty())
        return result;
    // The temporary folder is removed on every return, after the file has been read.
    const auto removeFolder = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    const QString local = QDir(folder).filePath(QStringLiteral("WERSJA.TXT"));
    download::Options options = context.download;
    // The version file gets its own small size and time limits in place of the setup file's.
    options.maxBytes = UpdateContext::VersionFileMaxBytes;
    options.maxSeconds = UpdateContext::VersionFileMaxSeconds;
    const download::Result r =
        download::downloadFile(updateFileUrl(context, QStringLiteral("WERSJA.TXT")), local, {}, options);
    if (!r.ok) {
        result.failure = QStringLiteral("Sprawdzanie aktualizacji: ") + r.userMessage;
        return result;
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failure = QStringLiteral("Sprawdzanie aktualizacji: nie można odczytać pobranego pliku %1: %2")
                             .arg(local, file.errorString());
        return result;
    }
    // At most VersionFileMaxBytes are read, the same limit as the download.
    result.offer = parseVersionFile(file.read(UpdateContext::VersionFileMaxBytes), context.programVersion);
    return result;
}

void SelfUpdate::CheckNewVersion(QString &serverVersion, QString &setupFile)
{
    const VersionFileResult r = readVersionFile(m_context);
    // A failed check is only logged; the empty outputs then mean there is no offer.
    if (!r.failure.isEmpty())
        writeLog(r.failure);
    serverVersion = r.offer.serverVersion;
    // The setup file is passed on only when the server's version is newer, so an empty name means
    // there is nothing to install.
    setupFile = r.offer.newer ? r.offer.setupFile : QString();
}

QString SelfUpdate::DownloadUpdateFile(const QString &setupFile)
{
    // The window title is saved because the progress captions replace it; it is put back on both
    // the failure and the success path.
    const QString caption = m_view.caption();
    m_view.showUpdatePanel(true);
    QString localPath;
    const QString folder = folderForDownloads();
    if (folder.isEmpty()) {
        info(QStringLiteral("Nie można utworzyć folderu na plik instalacyjny w %1.").arg(m_context.downloadParent));
        return QString();
    }
    const QString local = QDir(folder).filePath(setupFile);
    const auto progress = [this](download::Status status, qint64 received, qint64 total) {
        // A maximum of at least 1 keeps the bar's range valid when the reported total is zero.
        if (status == download::Status::BeginDownload)
            m_view.setUpdateProgress(0, qMax<qint64>(total, 1));
        else if (status == download::Status::Downloading)
            m_view.setUpdateProgress(received, total);
        const QString text = downloadCaption(status, received, total);
        if (!text.isEmpty())
            m_view.setCaption(text);
    };
    const download::Result r = download::downloadFile(fileUrl(setupFile), local, progress, m_context.download);
    if (!r.ok) {
        m_view.setCaption(caption);
        writeLog(QStringLiteral("Pobieranie aktualizacji: ") + r.userMessage + QLatin1Char(' ') + r.detail);
        // Given up because the window was closed or the program is ending: nobody is there to read a message.
        if (r.code == download::GivenUpCode)
            return QString();
        QString text = QStringLiteral("Pobieranie zakończono kodem błędu: ") + QString::number(r.code)
            + QLatin1Char('\n') + r.userMessage;
        // A file that is too large gets a hint naming the installation setting that sets the
        // limit.
        if (r.code == download::TooLargeCode)
            text += QStringLiteral("\nNajwiększy dopuszczalny plik instalacyjny określa ustawienie UpdateMaxDownloadMB "
                                   "w pliku %1 folderu programu.").arg(InstallSettings::fileName());
        info(text);
        return QString();
    }
    // The path is returned only if the file really exists after a download that reported success.
    if (QFileInfo::exists(local))
        localPath = local;
    // The signature travels next to the file; a missing one is reported when the file is checked.
    download::Options signatureOptions = m_context.download;
    // The signature is small, so it gets the version file's limits instead of the setup file's.
    signatureOptions.maxBytes = UpdateContext::VersionFileMaxBytes;
    signatureOptions.maxSeconds = UpdateContext::VersionFileMaxSeconds;
    const download::Result sig = download::downloadFile(fileUrl(setupFile + QStringLiteral(".sig")),
                                                        local + QStringLiteral(".sig"), {}, signatureOptions);
    if (!sig.ok)
        writeLog(QStringLiteral("Pobieranie podpisu aktualizacji: ") + sig.userMessage);
    m_view.setCaption(caption);
    return localPath;
}

SelfUpdate::Outcome SelfUpdate::finish(Outcome outcome)
{
    // The started setup runs from the download folder; otherwise nothing of it is needed any more.
    if (outcome != Outcome::Started && !m_folder.isEmpty()) {
        QDir(m_folder).removeRecursively();
        m_folder.clear();
    }
    m_view.showUpdatePanel(false);
    // The manual check button comes back only when a debugger is attached.
    m_view.setCheckButtonVisible(m_context.debuggerAttached);
    return outcome;
}

bool SelfUpdate::givenUp() const
{
    // The check is given up when a termination signal has arrived or when the context's giveUp
    // test says so; without such a test, only the signal counts.
    return terminationSignal() != 0 || (m_context.download.giveUp && m_context.download.giveUp());
}

namespace {

// The check lets the window's events through while it waits; a menu item chosen meanwhile must not start a
// second check inside this one. Only the GUI thread asks the user and downloads the setup file.
bool checkRunning = false;

bool takeCheck()
{
    if (checkRunning) {
        writeLog(QStringLiteral("Sprawdzanie aktualizacji już trwa; kolejne nie zostało rozpoczęte."));
        return false;
    }
    checkRunning = true;
    return true;
}

} // namespace

SelfUpdate::Outcome SelfUpdate::btnSprawdzWersjeClick(bool fromMenu)
{
    // A run started with command-line arguments never checks and never takes the running flag.
    if (m_context.startedWithArguments)
        return Outcome::NotRun;
    if (!takeCheck())
        return Outcome::AlreadyRunning;
    // The flag is cleared on every return from the check, so the next check can start.
    const auto done = qScopeGuard([] { checkRunning = false; });
    return check(fromMenu);
}

SelfUpdate::Outcome SelfUpdate::offerNewVersion(const VersionOffer &offer)
{
    if (m_context.startedWithArguments)
        return Outcome::NotRun;
    if (!takeCheck())
        return Outcome::AlreadyRunning;
    const auto done = qScopeGuard([] { checkRunning = false; });
    // The offer comes from the caller, so no version file is fetched here; only the user's answers
    // and the download remain.
    begin();
    if (givenUp())
        return finish(Outcome::GivenUp);
    if (!offer.newer || offer.setupFile.isEmpty())
        return finish(Outcome::NoOffer);
    return offerSetup(offer.serverVersion, offer.setupFile);
}

void SelfUpdate::begin()
{
    m_view.setCheckButtonVisible(false);
    m_view.setUpdateLabel(QStringLiteral("P o b i e r a n i e ......."));
}

SelfUpdate::Outcome SelfUpdate::check(bool fromMenu)
{
    begin();
    QString serverVersion;
    QString setupFile;
    CheckNewVersion(serverVersion, setupFile);
    if (givenUp())
        return finish(Outcome::GivenUp);
    if (setupFile.isEmpty()) {
        // Only a check started from the menu says that nothing newer exists; the automatic check
        // stays silent.
        if (fromMenu)
            info(QStringLiteral("Nowa wersja programu nie jest dostępna."));
        return finish(Outcome::NoOffer);
    }
    return offerSetup(serverVersion, setupFile);
}

SelfUpdate::Outcome SelfUpdate::offerSetup(const QString &serverVersion, const QString &setupFile)
{
    // The name becomes part of a URL and of a local path: only a plain file name is acceptable.
    if (!isPlainFileName(setupFile)) {
        writeLog(QStringLiteral("Aktualizacja odrzucona: niedozwolona nazwa pliku instalacyjnego: ") + setupFile);
        info(QStringLiteral("Serwer aktualizacji wskazał plik instalacyjny o niedozwolonej nazwie „%1” (dozwolona "
                            "jest tylko sama nazwa pliku). Aktualizacja nie zostanie pobrana.").arg(setupFile));
        return finish(Outcome::RefusedName);
    }
    // Declining here ends the check with no download; declining after the download keeps the file
    // only until finish removes the folder.
    if (!askYesNo(QStringLiteral("Dotępna jest nowa wersja programu BRXRaporty numer: ") + serverVersion
                  + QLatin1Char('\n') + QStringLiteral("Czy wykonać aktualizację ?")))
        return finish(Outcome::Declined);

    const QString localPath = DownloadUpdateFile(setupFile);
    // If the window closed during the download, the check ends with no message.
    if (givenUp())
        return finish(Outcome::GivenUp);
    // Waits for the configured pause on this thread before the next question.
    QThread::msleep(ulong(m_context.pauseAfterDownloadMs));
    m_view.setUpdateLabel(QString());
    // An empty path or a missing file ends the check as DownloadFailed, with no further message
    // here.
    if (localPath.isEmpty() || !QFileInfo::exists(localPath))
        return finish(Outcome::DownloadFailed);

    if (!askYesNo(QStringLiteral("Pobrano plik instalacyjny: ") + localPath + QStringLiteral("\n\n")
                  + QStringLiteral("Czy uruchomić ?")))
        return finish(Outcome::Declined);
    // finish receives Started only when the setup process was launched, so only then is the
    // download folder kept.
    return finish(startSetup(localPath));
}

SelfUpdate::Outcome SelfUpdate::startSetup(const QString &localPath)
{
    // The file is read in pieces on a thread of its own: a large setup file neither fills the memory nor
    // freezes the window.
    const download::Verification v = download::verifyDetachedSignatureKeepingEventsAlive(
        localPath, localPath + QStringLiteral(".sig"), m_context.publisherKeyPem);
    // Verification lets events through, so the window may have closed in the meantime; if so,
    // nothing is started or shown.
    if (givenUp())
        return Outcome::GivenUp;
    if (!v.ok) {
        writeLog(QStringLiteral("Aktualizacja odrzucona: ") + v.userMessage);
        info(QStringLiteral("Pobrany plik instalacyjny nie zostanie uruchomiony, bo nie ma ważnego podpisu wydawcy "
                            "programu.\n") + v.userMessage);
        return Outcome::RefusedSignature;
    }
    info(QStringLiteral("Program automatycznie zakończy działanie i uruchomi się instalator BRXRaporty"));

    // The checks run in order and record the first step that fails as 2, 5 or 11, the codes that
    // startErrorDescription describes.
    int error = -1;
    if (!QFileInfo::exists(localPath))
        error = 2;
    else if (!QFile::setPermissions(localPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        error = 5;
    else if (!QProcess::startDetached(localPath, {}, QFileInfo(localPath).absolutePath()))
        error = 11;
    if (error >= 0)
        info(QStringLiteral("Wystąpił błąd. Kod błędu: ") + QString::number(error) + startErrorDescription(error));
    // The quit is requested whether or not the setup started, after the configured pause.
    QThread::msleep(ulong(m_context.pauseBeforeQuitMs));
    m_context.requestQuit();
    return error >= 0 ? Outcome::StartFailed : Outcome::Started;
}

namespace {

// The window a menu item or button belongs to; a drop-down menu counts as the window it drops from. Null for
// none.
QWidget *startingWindow(QObject *sender)
{
    // Walks up the parents; for a drop-down menu it goes on from the menu's own parent, so an item
    // in a menu bar's menu leads to the window that holds the menu bar.
    for (QObject *o = sender; o; o = o->parent()) {
        auto *widget = qobject_cast<QWidget *>(o);
        if (!widget)
            continue;
        QWidget *window = widget->window();
        if (window->windowType() != Qt::Popup)
            return window;
        // Setting o to the popup makes the loop's next step move to the popup's parent.
        o = window;
    }
    return nullptr;
}

// The check of the main window's widgets, taking its settings from the installation, run by `step`.
SelfUpdate::Outcome onMainWindow(TfrmMain &mainWindow, QObject *sender, const QString &library,
                                 bool startedWithArguments, const std::function<SelfUpdate::Outcome(SelfUpdate &)> &step)
{
    WidgetUpdateView view(&mainWindow, mainWindow.pnlUpdate(), mainWindow.lbUpdProgram(),
                          mainWindow.ProgressBarUpdate(), mainWindow.btnSprawdzWersje());
    // The update settings are read from the installation file on each call.
    UpdateContext context = UpdateContext::fromInstallation(InstallSettings::load(), library, startedWithArguments);
    context.debuggerAttached = TfrmMain::isDebuggerAttached();
    // The check belongs to the window it was started from: the main window's close ends the program, the login
    // window's Cancel or close ends it too, and either gives a running check or download up, with nothing shown
    // afterwards and nothing started.
    QWidget *owner = startingWindow(sender);
    if (!owner)
        owner = &mainWindow;
    // A give-up test is set only when the owner is showing at the start; QPointer turns null if
    // the window is destroyed, and that also counts as given up.
    if (owner->isVisible()) {
        const QPointer<QWidget> window(owner);
        context.download.giveUp = [window] { return !window || !window->isVisible(); };
    }
    SelfUpdate update(context, view);
    return step(update);
}

} // namespace

SelfUpdate::Outcome runUpdateCheck(TfrmMain &mainWindow, QObject *sender, const QString &library,
                                   bool startedWithArguments)
{
    // A non-null sender marks a check the user asked for, which reports back even when nothing
    // newer is found.
    return onMainWindow(mainWindow, sender, library, startedWithArguments,
                        [sender](SelfUpdate &update) { return update.btnSprawdzWersjeClick(sender != nullptr); });
}

SelfUpdate::Outcome runUpdateOffer(TfrmMain &mainWindow, const VersionOffer &offer, const QString &library)
{
    // With no sender the main window owns the offer, and startedWithArguments is false, so the
    // offer is never skipped as a command-line run.
    return onMainWindow(mainWindow, nullptr, library, false,
                        [&offer](SelfUpdate &update) { return update.offerNewVersion(offer); });
}

} // namespace brx
