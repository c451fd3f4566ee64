#include "app/BackgroundUpdateCheck.h"

#include "app/fMain.h"
#include "core/InstallSettings.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QThread>

namespace brx {

BackgroundUpdateCheck::BackgroundUpdateCheck(TfrmMain &mainWindow) : QObject(&mainWindow), m_window(mainWindow)
{
    m_idlePoll.setSingleShot(true);
    m_idlePoll.setInterval(IdlePollMs);
    connect(&m_idlePoll, &QTimer::timeout, this, &BackgroundUpdateCheck::offerWhenIdle);
    // The program ends once its event loop has: nothing of the check may hold it up.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &BackgroundUpdateCheck::cancel);
}

BackgroundUpdateCheck::~BackgroundUpdateCheck()
{
    cancel();
    // A thread that has ended (or is ending) is waited for at once.
    if (m_thread && !m_thread->wait(AbandonWaitMs)) {
        // Left to end on its own; it and its reader go once it has ended, if the event loop still runs.
        writeLog(QStringLiteral("Sprawdzanie aktualizacji: odczyt pliku WERSJA.TXT nie przerwał się w ciągu %1 ms; "
                                "program kończy pracę bez czekania na niego.")
                     .arg(AbandonWaitMs));
        return;
    }
    delete m_reader.data();
    delete m_thread.data();
}

BackgroundUpdateCheck *BackgroundUpdateCheck::of(const TfrmMain &mainWindow)
{
    return mainWindow.findChild<BackgroundUpdateCheck *>(QString(), Qt::FindDirectChildrenOnly);
}

void BackgroundUpdateCheck::start(UpdateContext context)
{
    // A check given up whose transfer has not ended yet still counts: one transfer at a time.
    if (m_state != State::Idle || (m_thread && m_thread->isRunning()))
        return;
    m_library = context.library;
    m_givenUp = std::make_shared<std::atomic_bool>(false);
    context.download.giveUp = [givenUp = m_givenUp] { return givenUp->load(); };
    auto *reader = new VersionFileReader;
    QThread *thread = QThread::create([reader, context] {
        const VersionFileResult r = readVersionFile(context);
        emit reader->read(r.offer.serverVersion, r.offer.newer ? r.offer.setupFile : QString(), r.failure);
    });
    thread->setObjectName(QStringLiteral("BackgroundUpdateCheck"));
    connect(reader, &VersionFileReader::read, this, &BackgroundUpdateCheck::versionFileRead, Qt::QueuedConnection);
    connect(thread, &QThread::finished, reader, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_reader = reader;
    m_thread = thread;
    m_state = State::Reading;
    thread->start();
}

void BackgroundUpdateCheck::cancel()
{
    if (m_givenUp)
        m_givenUp->store(true);
    if (m_reader)
        disconnect(m_reader, nullptr, this, nullptr);
    m_idlePoll.stop();
    // An offer already being made is the window's work now; it ends with the window.
    if (m_state != State::Offering)
        m_state = State::Idle;
}

void BackgroundUpdateCheck::versionFileRead(const QString &serverVersion, const QString &setupFile,
                                            const QString &failure)
{
    if (m_state != State::Reading)
        return;
    if (!failure.isEmpty())
        writeLog(failure);
    if (setupFile.isEmpty()) {
        m_state = State::Idle;
        return;
    }
    m_offer = VersionOffer{serverVersion, setupFile, true};
    m_state = State::OfferWaiting;
    offerWhenIdle();
}

void BackgroundUpdateCheck::offerWhenIdle()
{
    if (m_state != State::OfferWaiting)
        return;
    // A run in progress is not interrupted by a question; the offer comes once it has ended.
    if (m_window.registry().isBusy()) {
        m_idlePoll.start();
        return;
    }
    m_state = State::Offering;
    const QPointer<BackgroundUpdateCheck> self(this);
    const VersionOffer offer = m_offer;
    m_window.runOtherWork(QStringLiteral("Aktualizacja1"),
                          [this, offer] { runUpdateOffer(m_window, offer, m_library); });
    if (self)
        m_state = State::Idle;
}

void startBackgroundUpdateCheck(TfrmMain &mainWindow, const QString &library, bool startedWithArguments)
{
    if (startedWithArguments)
        return;
    BackgroundUpdateCheck *check = BackgroundUpdateCheck::of(mainWindow);
    if (!check)
        check = new BackgroundUpdateCheck(mainWindow);
    check->start(UpdateContext::fromInstallation(InstallSettings::load(), library, false));
}

void cancelBackgroundUpdateCheck(TfrmMain &mainWindow)
{
    if (BackgroundUpdateCheck *check = BackgroundUpdateCheck::of(mainWindow))
        check->cancel();
}

} // namespace brx
