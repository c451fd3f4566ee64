#pragma once

#include "core/InstallSettings.h"
#include "mail/download/Download.h"

#include <QString>

#include <functional>

class QLabel;
class QObject;
class QProgressBar;
class QWidget;

namespace brx {

class TfrmMain;

// The program's version as the update server's version file names versions.
inline constexpr const char *ProgramVersionText = "6.03o";

// The version number of a version text: lower-cased, without ".", "," and blanks; a last digit gets "000"
// appended, a last letter is replaced by its character code in three digits. "6.03o" gives 603111, "6.04" gives
// 604000, "6.1" gives 61000. -1 when the text gives no number.
qint64 versionNumber(const QString &versionText);

// The dealer's folder on the update server: "/" + the first two letters of the library upper-cased + the
// dealer number (characters 8 and 9): "PLQK0PD04" gives "/PL04".
QString dealerFolder(const QString &library);

// True for a plain file name the update server may offer: no folder part, no "..", no scheme or drive, no
// control characters.
bool isPlainFileName(const QString &name);

// What the second line of "WERSJA.TXT" offers: the version (lower-cased, trimmed, up to the first TAB) and the
// setup file named after the TAB (the whole line when there is no TAB). `newer` when that version is above the
// program's and both numbers are above 0.
struct VersionOffer
{
    QString serverVersion;
    QString setupFile;
    bool newer = false;
};
VersionOffer parseVersionFile(const QByteArray &content, const QString &programVersion);

// The caption the download shows for one of its stages; an empty text for none.
QString downloadCaption(download::Status status, qint64 received, qint64 total);

// The text after "Wystąpił błąd. Kod błędu: " for a start error code (each begins with a blank).
QString startErrorDescription(int code);

// Where the update check shows itself: the main window's caption, the panel `pnlUpdate` with the label
// `lbUpdProgram` and the bar `ProgressBarUpdate`, and the button `btnSprawdzWersje`.
class UpdateView
{
public:
    virtual ~UpdateView() = default;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void showUpdatePanel(bool visible) = 0;
    virtual void setUpdateLabel(const QString &text) = 0;
    virtual void setUpdateProgress(qint64 position, qint64 maximum) = 0;
    virtual void setCheckButtonVisible(bool visible) = 0;
};

// The view over the main window's widgets (any of them may be null). Each change is painted at once.
class WidgetUpdateView final : public UpdateView
{
public:
    WidgetUpdateView(QWidget *window, QWidget *pnlUpdate, QLabel *lbUpdProgram, QProgressBar *progressBarUpdate,
                     QWidget *btnSprawdzWersje);
    QString caption() const override;
    void setCaption(const QString &caption) override;
    void showUpdatePanel(bool visible) override;
    void setUpdateLabel(const QString &text) override;
    void setUpdateProgress(qint64 position, qint64 maximum) override;
    void setCheckButtonVisible(bool visible) override;

private:
    QWidget *m_window;
    QWidget *m_panel;
    QLabel *m_label;
    QProgressBar *m_bar;
    QWidget *m_button;
};

struct UpdateContext
{
    QString library;                   // the settings' LIBRARY
    bool startedWithArguments = false; // a run with any command-line argument never updates
    QString programVersion = QString::fromLatin1(ProgramVersionText);
    QString baseUrl;                   // UpdateBaseUrl
    QString publisherKeyPem;           // UpdatePublisherKey
    // Where the private download folder is made (default: system temp); it is removed again unless the setup
    // program was started from it.
    QString downloadParent;
    // The setup file's download: its cap (UpdateMaxDownloadMB), its time bound in all (setupDownloadSeconds of
    // the cap), the low-speed bound and `giveUp`. The version file's download takes the same, with a cap of
    // VersionFileMaxBytes and at most VersionFileMaxSeconds.
    download::Options download;
    int pauseAfterDownloadMs = 1000;
    int pauseBeforeQuitMs = 500;
    bool debuggerAttached = false;     // shows btnSprawdzWersje again after the check
    // Asks the application to end once the setup program was started (default: quit the event loop).
    std::function<void()> requestQuit;

    static constexpr qint64 VersionFileMaxBytes = 64 * 1024;
    static constexpr int VersionFileMaxSeconds = 60;

    // How long the setup file's download may take in all: as long as a file of the cap `maxBytes` takes at a
    // mean of SetupMinimumBytesPerSecond, rounded up to whole minutes, and at least SetupMinimumSeconds (512 MB:
    // 69 minutes). A server that sends just enough to pass the low-speed bound cannot hold the check for days.
    static constexpr qint64 SetupMinimumBytesPerSecond = 128 * 1024;
    static constexpr int SetupMinimumSeconds = 10 * 60;
    static int setupDownloadSeconds(qint64 maxBytes);

    static UpdateContext fromInstallation(const InstallSettings &settings, const QString &library,
                                          bool startedWithArguments);
};

// What reading the dealer's "WERSJA.TXT" found: the offer (`newer` false when nothing newer, or no file), and
// the log line saying why the file could not be read (empty when it was). Downloads into a private folder of
// its own below `downloadParent`, removed again; touches no window and writes no log, so it may run on any
// thread (`download.giveUp` is then asked on that thread).
struct VersionFileResult
{
    VersionOffer offer;
    QString failure;
};
VersionFileResult readVersionFile(const UpdateContext &context);

// The self-update: reads the dealer's "WERSJA.TXT", offers a newer version, downloads its setup program with
// its detached signature into a private folder and starts it only when the publisher's signature verifies.
// Messages go through the dialog seam, titled with the view's caption.
class SelfUpdate
{
public:
    enum class Outcome {
        NotRun,         // started with arguments
        NoOffer,        // nothing newer (or no version file)
        RefusedName,    // the server named a file that is not a plain file name
        Declined,       // the user said No
        DownloadFailed,
        RefusedSignature,
        StartFailed,    // the setup could not be started (the program still ends)
        Started,
        GivenUp,        // the window it was started from was closed, or the program was asked to end, meanwhile:
                        // nothing more is shown
        AlreadyRunning, // a check was running already (this one did nothing)
    };

    SelfUpdate(UpdateContext context, UpdateView &view);

    // The check: automatic (`fromMenu` false: no message when nothing is offered) or from a menu item. One at
    // a time: while a check waits for the server or the signature, the window's events go on, and a check
    // asked for meanwhile returns AlreadyRunning at once.
    Outcome btnSprawdzWersjeClick(bool fromMenu);
    // The rest of an automatic check whose version file was read already (in the background): the offer of
    // the newer version `offer` names, as btnSprawdzWersjeClick(false) goes on once it has read the file. One
    // at a time with the checks above.
    Outcome offerNewVersion(const VersionOffer &offer);

    // Reads the version file; `setupFile` is non-empty exactly when a newer version is offered.
    void CheckNewVersion(QString &serverVersion, QString &setupFile);
    // Downloads the setup file (with progress) and its "<file>.sig"; returns the local setup file, or empty.
    QString DownloadUpdateFile(const QString &setupFile);

private:
    QString folderForDownloads();
    QUrl fileUrl(const QString &fileName) const;
    void info(const QString &text);
    bool askYesNo(const QString &text);
    Outcome finish(Outcome outcome);
    Outcome startSetup(const QString &localPath);
    Outcome check(bool fromMenu);
    Outcome offerSetup(const QString &serverVersion, const QString &setupFile);
    void begin();
    bool givenUp() const;

    UpdateContext m_context;
    UpdateView &m_view;
    QString m_folder;
};

// The update check of the main window's hook (the one-shot timer after start-up, the menus "Szukaj
// aktualizacji" of the main and the login window, and the button `btnSprawdzWersje`): `sender` is null for
// the automatic check, otherwise the menu item or button. Shows itself in the main window's caption,
// `pnlUpdate`, `lbUpdProgram`, `ProgressBarUpdate` and `btnSprawdzWersje`; takes the update address,
// publisher key and download cap from the installation settings. The check belongs to the window it was
// started from (the sender's, or the main window for the automatic check): closing that window gives it up.
SelfUpdate::Outcome runUpdateCheck(TfrmMain &mainWindow, QObject *sender, const QString &library,
                                   bool startedWithArguments);

// The offer of a newer version that the main window's automatic check found in the background
// (BackgroundUpdateCheck), made on the main window as runUpdateCheck makes the automatic check's offer.
SelfUpdate::Outcome runUpdateOffer(TfrmMain &mainWindow, const VersionOffer &offer, const QString &library);

} // namespace brx
