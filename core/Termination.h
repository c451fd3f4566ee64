#pragma once

#include <QObject>

class QSocketNotifier;

namespace brx {

// Ending the program on SIGTERM, SIGINT and SIGHUP (a scheduler's stop, `kill`, Ctrl-C, a closing terminal). No thread of the program runs
// a handler for them: they are blocked in every thread from before main (a thread inherits the mask of the one
// that starts it) and taken by one thread of their own (sigwait), which notes the signal and wakes the event
// loop. The program then ends from its event loop, so the local database is closed and no file is left half
// written; long waits (a mail server that does not answer) look at terminationSignal() and give up. A second
// signal while the first is still being served ends the process at once, as without any of this.
//
// Why not a handler: the database client puts handlers of its own in place while it attaches (on the thread
// that attaches), and those start the client's shutdown on a thread of their own, racing the program's end:
// an attach in flight failed with "connection shutdown" and the process crashed in the client's shutdown
// while main returned. A blocked signal runs no handler, whoever installed it.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Takes the signals (catchEarly()) and serves a signal, also one taken before it existed, in the event loop.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread, so in every thread it starts from then on. The program
    // calls it before the libraries' initialisers run, while the process has one thread; a thread that exists
    // already keeps its mask. Async-signal-safe, needs nothing initialised.
    static void blockInThisThread();

    // Blocks the signals in the calling thread (call while the process has one thread: first thing in main) and
    // starts the thread that takes them; from then on a signal is only noted. Once per process; true when the
    // signals are taken. When the pipe that wakes the event loop cannot be made, or the thread cannot start, the
    // signals are left to the system (they end the program at once); the first TerminationSignals logs why.
    static bool catchEarly();

signals:
    // In the event loop after a signal arrived: `signal` is SIGTERM, SIGINT or SIGHUP.
    void requested(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};

// The signal that asked the program to end (SIGTERM, SIGINT or SIGHUP), 0 when none did. Safe from any thread.
int terminationSignal();
// "SIGTERM", "SIGINT", "SIGHUP".
QString signalName(int signal);

// An unattended job's work has reached the people it is for (its mail was accepted): a signal from now on
// ends the program without failing the job, since running it again would mail it twice. Safe from any thread.
void noteWorkDelivered();
bool workDelivered();

// Unblocks SIGTERM, SIGINT and SIGHUP in the calling thread. For a process this program starts, in the child before it
// runs the other program (QProcess::setChildProcessModifier), since a program inherits the signal mask: that
// program can then be stopped as any. A child made by fork() (QProcess::startDetached, also what Qt starts to
// open a file) gets this on its own once catchEarly() ran; QProcess::start() does not use fork().
// Async-signal-safe.
void unblockTerminationSignals();

} // namespace brx
