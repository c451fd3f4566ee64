#pragma once

#include "mail/tests/Loopback.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brx::mail::testing {

// An SMTP server on loopback for one test whose every answer waits (slow_smtp.py): `delays` as that script
// takes them, "*=0.8" (every answer 0.8 s late) or "*=0.1,RCPT=5" (only the answer to RCPT TO late).
class SlowSmtpServer
{
public:
    explicit SlowSmtpServer(const QString &delays)
    {
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString script = brx::testing::sourceDir() + QStringLiteral("/mail/tests/slow_smtp.py");
        const QString folder = m_dir.path();
        m_error = startListening(m_process, systemPython(), [&](int port) {
            return QStringList{script, QString::number(port), folder, delays};
        }, &m_port);
    }
    ~SlowSmtpServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Empty when the server is listening; otherwise what went wrong.
    QString startError() const { return m_error; }
    int port() const { return m_port; }
    // The messages it accepted, and how many connections it took.
    int received() const { return QDir(m_dir.path()).entryList({QStringLiteral("*.eml")}, QDir::Files).size(); }
    int connections() const
    {
        QFile f(m_dir.filePath(QStringLiteral("connections")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace brx::mail::testing
