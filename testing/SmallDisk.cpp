/*
 * Runs test work in a forked child that has a private mount namespace, so tmpfs mounts made there
 * with mountSmallDisk end with the child, and fillDisk can use up such a file system. The child
 * sends lines back through a pipe. The parent reads its exit status into a ChildRun: 77 means
 * skipped and 0 means passed. mountSmallDisk and fillDisk are meant to be called inside `work`.
 */
#include "testing/SmallDisk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brx::testing {

namespace {

// The child's exit code when it could not make its mount.
const int kSkipped = 77;

} // namespace

ChildRun runInOwnMountNamespace(const std::function<void(const ReportLine &report)> &work)
{
    ChildRun run;
    int pipeFds[2];
    // Without a pipe there is no child, so both skipped and passed stay false.
    if (::pipe(pipeFds) != 0) {
        run.output = QStringLiteral("no pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return run;
    }
    // What is buffered now would otherwise be printed twice, by the child too.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        run.output = QStringLiteral("no child: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return run;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // Each line goes out in one write with its line feed, and the result of the write is
        // ignored.
        const ReportLine report = [fd = pipeFds[1]](const QString &line) {
            const QByteArray b = line.toUtf8() + '\n';
            (void)!::write(fd, b.constData(), size_t(b.size()));
        };
        // After unshare, the mounts are still shared with the machine until "/" is made
        // recursively private. Both calls need privilege, so a failure here means skipped, not
        // failed.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            report(QStringLiteral("no mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno)));
            ::_exit(kSkipped);
        }
        int code = 0;
        try {
            work(report);
            // The child ends with 1 for failures in the current test, with 2 for an exception, and
            // otherwise with 0.
            code = ::testing::Test::HasFailure() ? 1 : 0;
        } catch (const std::exception &e) {
            report(QStringLiteral("exception: ") + QString::fromLocal8Bit(e.what()));
            code = 2;
        } catch (...) {
            report(QStringLiteral("exception"));
            code = 2;
        }
        // _exit skips stdio flushing, so GoogleTest's messages printed in the child would
        // otherwise be lost.
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    QByteArray out;
    char buffer[4096];
    // The loop reads until end of file, which comes once every write end is closed, normally when
    // the child ends. EINTR retries, and any other error stops reading.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    // The parent waits only after draining the pipe, so a child that fills the pipe is not left
    // blocked.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.output = QString::fromUtf8(out);
    // A child exiting with 1 or 2 leaves both skipped and passed false.
    run.skipped = WIFEXITED(status) && WEXITSTATUS(status) == kSkipped;
    run.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!WIFEXITED(status))
        run.output += QStringLiteral("child ended by signal %1\n").arg(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return run;
}

bool mountSmallDisk(const QString &folder, qint64 bytes, QString *why)
{
    // For example, 1048576 bytes gives the option "size=1048576".
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
        return true;
    if (why)
        *why = QStringLiteral("cannot mount on %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool fillDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Large blocks first, then single bytes, so the last bytes of the disk are taken too.
    static const char block[4096] = {};
    // Each size, 4096, 2048, … down to 1, is written until a write comes back short or fails. The
    // disk's last bytes are then taken one at a time.
    for (size_t size = sizeof block; size > 0; size /= 2)
        while (::write(fd, block, size) == ssize_t(size)) {
        }
    ::close(fd);
    // True whenever the file opened, whatever the writes managed.
    return true;
}

} // namespace brx::testing
