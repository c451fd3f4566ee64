#include "core/Termination.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace brx {

namespace {

std::atomic<int> g_signal{0};
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int sig)
{
    int expected = 0;
    if (!g_signal.compare_exchange_strong(expected, sig)) {
        // Asked again while the first request is served: end now, as the signal would without us.
        std::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    if (g_pipe[1] >= 0) {
        const char byte = char(sig);
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    }
}

bool installHandler(int sig)
{
    struct sigaction action = {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(sig, &action, nullptr) == 0;
}

bool handlerInstalled(int sig)
{
    struct sigaction current = {};
    return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == &onTerminationSignal;
}

} // namespace

bool TerminationSignals::catchEarly()
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    return ensureInstalled();
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // A signal caught before this object existed left its byte in the pipe: the notifier serves it once the
    // event loop runs.
    catchEarly();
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

bool TerminationSignals::ensureInstalled()
{
    bool ok = true;
    for (const int sig : {SIGTERM, SIGINT})
        ok = (handlerInstalled(sig) || installHandler(sig)) && ok;
    return ok;
}

bool TerminationSignals::active()
{
    return g_pipe[0] >= 0;
}

int terminationSignal()
{
    return g_signal.load();
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("sygnał %1").arg(signal);
    }
}

} // namespace brx
