#pragma once

#include "app/SelfUpdate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;

namespace brx {

class TfrmMain;

// What the reading thread hands back (its signal, queued to the main window's thread).
class VersionFileReader : public QObject
{
    Q_OBJECT
signals:
    // The version the server offers and its setup file (empty: nothing newer), and the log line of a file
    // that could not be read.
    void read(const QString &serverVersion, const QString &setupFile, const QString &failure);
};

// The main window's automatic update check, made in the background. The update server's "WERSJA.TXT" is read
// on a thread of its own: no event loop is nested in the window's, and the menu stays usable while a server
// that does not answer holds the transfer. The result comes back by a queued signal. An offer of a newer
// version waits until no run is in progress (the registry's isBusy()), then is made as the check from the menu
// makes it: the window's one piece of work while the user is asked and the new version downloaded.
//
// A child of the main window. The program's end (or cancel()) gives the transfer up: it stops within a moment
// (download::Options::giveUp is asked between its waits). A thread that has not ended AbandonWaitMs after that
// is left to end on its own; it touches nothing of the window.
class BackgroundUpdateCheck : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundUpdateCheck(TfrmMain &mainWindow);
    ~BackgroundUpdateCheck() override;

    // Starts reading the version file with `context` (its giveUp is replaced); nothing while a check is pending.
    void start(UpdateContext context);
    // From start() until nothing was offered, the offer was made, or the check was given up.
    bool isPending() const { return m_state != State::Idle; }
    // The version file offers a newer version and the offer waits for the run in progress to end.
    bool isOfferWaiting() const { return m_state == State::OfferWaiting; }
    // Gives the check up: its transfer stops and nothing is offered.
    void cancel();

    // The main window's check, made once it exists (nullptr for none).
    static BackgroundUpdateCheck *of(const TfrmMain &mainWindow);

    static constexpr int AbandonWaitMs = 3000;
    // How often a waiting offer looks whether the run has ended.
    static constexpr int IdlePollMs = 200;

private:
    enum class State { Idle, Reading, OfferWaiting, Offering };
    void versionFileRead(const QString &serverVersion, const QString &setupFile, const QString &failure);
    void offerWhenIdle();

    TfrmMain &m_window;
    State m_state = State::Idle;
    QString m_library;
    VersionOffer m_offer;
    QTimer m_idlePoll;
    QPointer<QThread> m_thread;
    QPointer<VersionFileReader> m_reader;
    std::shared_ptr<std::atomic_bool> m_givenUp;
};

// The automatic check of the main window's hook (Hooks::checkForUpdate with no sender): starts it in the
// background with the installation's update settings; nothing in a run started with an argument.
void startBackgroundUpdateCheck(TfrmMain &mainWindow, const QString &library, bool startedWithArguments);

// A check asked for from a menu or the button replaces the automatic one still under way: it is given up.
void cancelBackgroundUpdateCheck(TfrmMain &mainWindow);

} // namespace brx
