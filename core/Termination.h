#pragma once

#include <QObject>

class QSocketNotifier;

namespace brx {

// Ending the program on SIGTERM and SIGINT (a scheduler's stop, `kill`, Ctrl-C). The handlers only note the
// signal; the program ends from its event loop, so the local database is closed and no file is left half
// written. Long waits (a mail server that does not answer) look at terminationSignal() and give up. A second
// signal while the first is still being served ends the process at once, as without these handlers.
//
// Install before the local database is attached, and again right after its first attach: the database client
// then puts a handler of its own in front of ours, which starts the client's shutdown in a thread of its own.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers before any Qt object exists (first thing in main): from then on a signal is only
    // noted, and the object constructed later serves it. True when the handlers are in place.
    static bool catchEarly();

    // Installs the handlers of SIGTERM and SIGINT again where something else replaced them; true when this
    // program's handlers are in place afterwards.
    static bool ensureInstalled();

    // Whether this process catches the signals (catchEarly ran): a library that replaced them is then undone.
    static bool active();

signals:
    // In the event loop after a signal arrived: `signal` is SIGTERM or SIGINT.
    void requested(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};

// The signal that asked the program to end (SIGTERM or SIGINT), 0 when none did. Safe from any thread.
int terminationSignal();
// "SIGTERM", "SIGINT".
QString signalName(int signal);

} // namespace brx
