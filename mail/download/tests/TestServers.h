#pragma once

// Header only, so that the self-update tests of the application can use them too.

#include "mail/tests/Loopback.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

namespace brx::download::testing {

// A real HTTP server on loopback for one test: http_folder.py ("python3 -m http.server" that can also stall or
// send without end) serving a folder of its own.
class HttpFolderServer
{
public:
    HttpFolderServer()
    {
        // The test's own folder, whatever the test binary's current folder is (it may be gone already).
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        const QString folder = m_dir.path();
        const QString script = qEnvironmentVariable("BRX_SOURCE_DIR") + QStringLiteral("/mail/download/tests/http_folder.py");
        m_error = mail::testing::startListening(m_process, mail::testing::systemPython(), [&](int port) {
            return QStringList{script, QString::number(port), folder};
        }, &m_port);
    }
    ~HttpFolderServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }
    HttpFolderServer(const HttpFolderServer &) = delete;
    HttpFolderServer &operator=(const HttpFolderServer &) = delete;

    QString startError() const { return m_error; }
    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Puts a file into the served folder ("a/b/WERSJA.TXT"); returns its path.
    QString put(const QString &relative, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    // The file `relative` is sent at one byte per `secondsPerByte`.
    void trickle(const QString &relative, double secondsPerByte)
    {
        put(relative + QStringLiteral(".trickle"), QByteArray::number(secondsPerByte));
    }
    // The file `relative` is sent without its length, over and over, until the client goes away.
    void endless(const QString &relative) { put(relative + QStringLiteral(".endless"), "1"); }
    // The file `relative` is sent at a mean of `bytesPerSecond`, steadily.
    void rate(const QString &relative, int bytesPerSecond)
    {
        put(relative + QStringLiteral(".rate"), QByteArray::number(bytesPerSecond));
    }
    // A request for `relative` is redirected (302) to `location`.
    void redirect(const QString &relative, const QString &location)
    {
        put(relative + QStringLiteral(".redirect"), location.toUtf8());
    }

    // How many requests asked for `path` ("/a/b/WERSJA.TXT") so far.
    int requests(const QString &path) const
    {
        QFile log(m_dir.filePath(QStringLiteral("requests.log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return int(log.readAll().split('\n').count(path.toUtf8()));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// An Ed25519 key pair made with the openssl tool, and detached signatures made with it.
class SigningKey
{
public:
    SigningKey()
    {
        m_ok = run(m_dir.path(), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                    QStringLiteral("-out"), privatePath()})
            && run(m_dir.path(), {QStringLiteral("pkey"), QStringLiteral("-in"), privatePath(), QStringLiteral("-pubout"),
                    QStringLiteral("-out"), m_dir.filePath(QStringLiteral("public.pem"))});
    }
    bool isValid() const { return m_ok; }

    QString publicKeyPem() const
    {
        QFile f(m_dir.filePath(QStringLiteral("public.pem")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // The 64 signature bytes of `content`.
    QByteArray sign(const QByteArray &content) const
    {
        const QString in = m_dir.filePath(QStringLiteral("to-sign"));
        const QString out = m_dir.filePath(QStringLiteral("signature"));
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly))
            return QByteArray();
        f.write(content);
        f.close();
        QFile::remove(out);
        if (!run(m_dir.path(), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
                  privatePath(), QStringLiteral("-in"), in, QStringLiteral("-out"), out}))
            return QByteArray();
        QFile s(out);
        return s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
    }

    // The 64 signature bytes of the file at `path` (read by the openssl tool, not by this process).
    QByteArray signFile(const QString &path) const
    {
        const QString out = m_dir.filePath(QStringLiteral("signature"));
        QFile::remove(out);
        if (!run(m_dir.path(), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
                  privatePath(), QStringLiteral("-in"), path, QStringLiteral("-out"), out}))
            return QByteArray();
        QFile s(out);
        return s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
    }

private:
    QString privatePath() const { return m_dir.filePath(QStringLiteral("private.pem")); }
    static bool run(const QString &folder, const QStringList &args)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), args);
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace brx::download::testing
