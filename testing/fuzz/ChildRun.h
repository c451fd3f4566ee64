#pragma once

// One input's work in a process of its own: a crash, a sanitizer's report or a hang ends that process, never
// the run, and is told apart from an answer.

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace brx::fuzz {

// How many times an input's time bound is multiplied: the sanitizer build runs everything several times
// slower, and ctest gives its cases five times their time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizerSlower = 5;
#else
constexpr int kSanitizerSlower = 1;
#endif

struct ChildEnd
{
    enum class How { Answered, Exited, Signalled, TimedOut };
    How how = How::Exited;
    int code = 0;      // exit code (Answered, Exited) or signal (Signalled)
    QByteArray answer; // what the work returned (Answered)
    QByteArray errors; // the child's standard error and output, its last 64 kB
    qint64 ms = 0;     // how long it took
};

// Forks; the child runs `work` and hands back what it returns, then ends at once (_exit: no destructors, no
// leak check of the state it inherited). A child that has not ended within `timeoutMs` is killed. The child's
// standard error and output are kept, so that a sanitizer's report is seen.
ChildEnd runInChild(const std::function<QByteArray()> &work, int timeoutMs);

// Runs a program with `arguments` in the same way (its standard output thrown away, its standard error kept).
ChildEnd runProgram(const QString &program, const QStringList &arguments, int timeoutMs);

// Whether a child's output holds a sanitizer's report (AddressSanitizer, UndefinedBehaviorSanitizer, leaks).
bool hasSanitizerReport(const QByteArray &errors);

} // namespace brx::fuzz
