#include "core/Termination.h"

#include "core/Log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace brx {

namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_delivered{false};
int g_pipe[2] = {-1, -1};
int g_pipeError = 0; // errno of a pipe2 that failed in catchEarly(), told once the log can be written

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

extern "C" void unblockInChild()
{
    unblockTerminationSignals();
}

// The one place the signals arrive. Runs for the life of the process; it touches only the flag and the pipe,
// which outlive every static destructor, so a signal during the end of the process is safe too.
void takeSignals()
{
    const sigset_t set = terminationSet();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            continue;
        int expected = 0;
        if (!g_signal.compare_exchange_strong(expected, sig)) {
            // Asked again while the first request is served: end now, as the signal would without us.
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            sigemptyset(&byDefault.sa_mask);
            ::sigaction(sig, &byDefault, nullptr);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            ::raise(sig);
            ::_exit(128 + sig); // not reached: the default action ends the process
        }
        if (g_pipe[1] >= 0) {
            const char byte = char(sig);
            [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
        }
    }
}

} // namespace

void TerminationSignals::blockInThisThread()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool TerminationSignals::catchEarly()
{
    static std::once_flag once;
    static bool taken = false;
    std::call_once(once, [] {
        blockInThisThread();
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            // Nothing could wake the event loop: a signal taken would only be noted, and a program waiting for
            // its user would never end. Left to the system, the signals end the program as any.
            g_pipeError = errno;
            g_pipe[0] = g_pipe[1] = -1;
            unblockTerminationSignals();
            return;
        }
        pthread_atfork(nullptr, nullptr, &unblockInChild);
        try {
            std::thread(&takeSignals).detach();
            taken = true;
        } catch (const std::system_error &) {
            // No thread to take them: the signals end the program as they would without us.
            unblockTerminationSignals();
        }
    });
    return taken;
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    catchEarly();
    if (g_pipeError != 0)
        writeLog(QStringLiteral("Nie można utworzyć łącza do obsługi sygnałów (pipe2: %1): SIGTERM, SIGINT i SIGHUP "
                                "zakończą program od razu, bez zamknięcia lokalnej bazy danych.")
                     .arg(QString::fromLocal8Bit(std::strerror(g_pipeError))));
    // A signal taken before this object existed left its byte in the pipe: the notifier serves it once the
    // event loop runs.
    if (g_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char byte = 0;
            while (::read(g_pipe[0], &byte, 1) > 0) {
            }
            if (const int sig = g_signal.load())
                emit requested(sig);
        });
    }
}

TerminationSignals::~TerminationSignals() = default;

int terminationSignal()
{
    return g_signal.load();
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("sygnał %1").arg(signal);
    }
}

void noteWorkDelivered()
{
    g_delivered.store(true);
}

bool workDelivered()
{
    return g_delivered.load();
}

void unblockTerminationSignals()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace brx
