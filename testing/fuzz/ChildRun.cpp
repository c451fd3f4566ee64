/*
 * Runs work, or an external program, in a forked child under a time limit and records how it
 * ended. The answer comes back through a pipe behind a one-byte mark. The child's stdout and
 * stderr go to an anonymous memory file, and the parent keeps its last 64 KiB as the errors. The
 * parent reads the pipe until it closes or time runs out, then reaps the child, killing it when
 * late. hasSanitizerReport scans those errors for sanitizer messages.
 */
#include "testing/fuzz/ChildRun.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace brx::fuzz {

namespace {

// 64 << 10 = 65536 bytes.
constexpr qint64 kErrorsKept = 64 << 10;

// Repeats partial writes until all is written, giving up on an error other than EINTR or on a zero
// write.
void writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= n;
    }
}

// pread leaves the shared file offset alone. With a 100000-byte file, from = 34464 and 65536 bytes
// are read.
QByteArray readTail(int fd)
{
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return QByteArray();
    const off_t from = size > kErrorsKept ? size - kErrorsKept : 0;
    QByteArray out(qsizetype(size - from), '\0');
    const ssize_t n = ::pread(fd, out.data(), size_t(out.size()), from);
    out.resize(n > 0 ? qsizetype(n) : 0);
    return out;
}

} // namespace

ChildEnd runInChild(const std::function<QByteArray()> &work, int timeoutMs)
{
    ChildEnd end;
    QElapsedTimer clock;
    clock.start();
    int answerPipe[2];
    // Close-on-exec means a program the child execs does not hold the write end, so the parent
    // sees end of file at the exec.
    if (::pipe2(answerPipe, O_CLOEXEC) != 0) {
        end.errors = "pipe failed";
        return end;
    }
    // On failure the value is -1: the child keeps the parent's streams and the errors stay empty.
    // The dup2 copies drop close-on-exec, so an exec'd program still writes into the file.
    const int errorsFd = ::memfd_create("brx-child-errors", MFD_CLOEXEC);
    // Buffered output is flushed so that it is not printed again by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Never outlives the run: it ends with its parent, and on its own a little after its time.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::alarm(unsigned(timeoutMs / 1000 + 10));
#if !defined(__SANITIZE_ADDRESS__)
        // An input that makes a reader take memory without end fails alone (the sanitizer reserves its
        // shadow memory as address space, so there the bound is left out).
        const rlimit memory{rlim_t(8) << 30, rlim_t(8) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::close(answerPipe[0]);
        if (errorsFd >= 0) {
            ::dup2(errorsFd, STDERR_FILENO);
            ::dup2(errorsFd, STDOUT_FILENO);
        }
        QByteArray answer;
        try {
            answer = work();
        } catch (const std::exception &e) {
            answer = QByteArray("exception: ") + e.what();
        } catch (...) {
            answer = "exception of an unknown type";
        }
        // The mark tells an answer, even an empty one, from a child that wrote nothing.
        writeAll(answerPipe[1], "A", 1);
        writeAll(answerPipe[1], answer.constData(), answer.size());
        ::close(answerPipe[1]);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(answerPipe[1]);
    // The write end is closed before the fork check, so both paths release it.
    if (pid < 0) {
        ::close(answerPipe[0]);
        if (errorsFd >= 0)
            ::close(errorsFd);
        end.errors = "fork failed";
        return end;
    }

    // The answer comes through the pipe until the child closes it (it ends, or runs another program).
    QByteArray answer;
    bool timedOut = false;
    for (;;) {
        // Polling in slices of at most one second rechecks the deadline.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{answerPipe[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 1000)));
        // A poll error other than EINTR ends reading; a timeout or EINTR loops back to the
        // deadline check.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(answerPipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is end of file: the child closed the pipe.
        if (n <= 0)
            break;
        answer.append(buffer, qsizetype(n));
    }
    ::close(answerPipe[0]);
    int status = 0;
    for (;;) {
        // WNOHANG with 2 ms sleeps lets a child that closed the pipe but keeps running still be
        // killed at the deadline.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        if (timedOut || clock.elapsed() >= timeoutMs) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(2000);
    }
    end.ms = clock.elapsed();
    if (errorsFd >= 0) {
        end.errors = readTail(errorsFd);
        ::close(errorsFd);
    }
    // A child exiting 0 without the mark, such as an exec'd program, keeps the default `how` but
    // gets its code. A failed exec gives 127.
    if (timedOut) {
        end.how = ChildEnd::How::TimedOut;
    } else if (WIFSIGNALED(status)) {
        end.how = ChildEnd::How::Signalled;
        end.code = WTERMSIG(status);
    } else {
        end.code = WEXITSTATUS(status);
        if (end.code == 0 && answer.startsWith('A')) {
            end.how = ChildEnd::How::Answered;
            // The mark is dropped from the answer.
            end.answer = answer.mid(1);
        }
    }
    return end;
}

ChildEnd runProgram(const QString &program, const QStringList &arguments, int timeoutMs)
{
    // Everything the child needs is made before the fork.
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString &a : arguments)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildEnd end = runInChild(
        [&]() -> QByteArray {
            // Only stdout is discarded; stderr still reaches the errors file.
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0)
                ::dup2(devNull, STDOUT_FILENO);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        },
        timeoutMs);
    return end;
}

bool hasSanitizerReport(const QByteArray &errors)
{
    // Matches the header lines that AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
    // print.
    return errors.contains("ERROR: AddressSanitizer") || errors.contains("ERROR: LeakSanitizer")
        || errors.contains("runtime error:") || errors.contains("UndefinedBehaviorSanitizer");
}

} // namespace brx::fuzz
