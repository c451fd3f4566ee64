#pragma once

// What the tests' own servers on loopback share: a free port, a check that a port listens, and the Python that
// runs them. Header only and without Qt Network, so that any test binary can use it.

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brx::mail::testing {

// A TCP port on 127.0.0.1 that was free a moment ago (0 when none could be found).
inline int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// True when something accepts connections on 127.0.0.1:port.
inline bool loopbackListens(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// A socket listening on 127.0.0.1 at a port the system picks, with `backlog`; -1 when none could be opened. The
// address, port included, goes to `addr`.
inline int listeningLoopbackSocket(int backlog, sockaddr_in &addr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    addr = sockaddr_in{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A server on 127.0.0.1 that takes connections and never says a word: the kernel completes the handshake for a
// listening socket, nobody answers. port() is 0 when no socket could be opened.
class SilentLoopbackServer
{
public:
    SilentLoopbackServer()
    {
        sockaddr_in addr;
        m_fd = listeningLoopbackSocket(4, addr);
        if (m_fd >= 0)
            m_port = ntohs(addr.sin_port);
    }
    ~SilentLoopbackServer()
    {
        for (int fd : m_accepted)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentLoopbackServer(const SilentLoopbackServer &) = delete;
    SilentLoopbackServer &operator=(const SilentLoopbackServer &) = delete;

    int port() const { return m_port; }

    // Waits up to `ms` for a client to connect and takes its connection, which then hears nothing either:
    // the client is past its connect and waits for the greeting. False when none came.
    bool waitForClient(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (m_fd < 0 || ::poll(&p, 1, ms) != 1)
            return false;
        const int fd = ::accept(m_fd, nullptr, nullptr);
        if (fd < 0)
            return false;
        m_accepted.push_back(fd);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    std::vector<int> m_accepted;
};

// A server on 127.0.0.1 that cannot be reached: its queue of connections is full and nobody takes them, so the
// system drops every further attempt, as for a host that does not answer at all. port() is 0 when no socket
// could be opened.
class UnreachableLoopbackServer
{
public:
    UnreachableLoopbackServer()
    {
        sockaddr_in addr;
        m_fd = listeningLoopbackSocket(0, addr);
        if (m_fd < 0)
            return;
        // A queue of none still holds one connection: two fill it.
        for (int i = 0; i < 2; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return;
            m_fillers.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        }
        QThread::msleep(100);
        m_port = ntohs(addr.sin_port);
    }
    ~UnreachableLoopbackServer()
    {
        for (int fd : m_fillers)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnreachableLoopbackServer(const UnreachableLoopbackServer &) = delete;
    UnreachableLoopbackServer &operator=(const UnreachableLoopbackServer &) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// The system's Python 3 (it has aiosmtpd), not a private one that may come first on PATH.
inline QString systemPython()
{
    for (const char *candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
        const QString p = QString::fromLatin1(candidate);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return QStringLiteral("python3");
}

// Starts `process` (already set up) as `program` with the arguments for a free port and waits until it
// listens there. A server whose port was taken by someone else in the meantime ends at once; it is tried
// again on another port. Returns an empty text and sets `port`, or what went wrong.
inline QString startListening(QProcess &process, const QString &program,
                              const std::function<QStringList(int port)> &arguments, int *port)
{
    QString error = QStringLiteral("no free port");
    for (int attempt = 0; attempt < 3; ++attempt) {
        *port = freeLoopbackPort();
        if (*port == 0)
            continue;
        process.start(program, arguments(*port));
        if (!process.waitForStarted(10000))
            return QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        const QDeadlineTimer deadline(15000);
        bool ended = false;
        while (!deadline.hasExpired()) {
            if (process.state() != QProcess::Running) {
                ended = true;
                break;
            }
            if (loopbackListens(*port))
                return QString();
            QThread::msleep(50);
        }
        if (!ended) {
            process.kill();
            process.waitForFinished(2000);
            return QStringLiteral("%1 did not start listening on port %2").arg(program).arg(*port);
        }
        error = QStringLiteral("%1 ended with code %2").arg(program).arg(process.exitCode());
    }
    return error;
}

} // namespace brx::mail::testing
