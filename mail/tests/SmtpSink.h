#pragma once

#include "mail/tests/Loopback.h"
#include "testing/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace brx::mail::testing {

// Header only, so that the tests of the application and of the report frame can use it too.
//
// A real SMTP server on loopback for one test: "python3 -m aiosmtpd" with the handler of smtp_sink.py, on a
// free port, saving every accepted message into a folder of its own.
class SmtpSink
{
public:
    struct Options
    {
        QString certFile; // with keyFile: offer STARTTLS
        QString keyFile;
        QString user;     // with password: accept mail only after login
        QString password;
        bool loginWithoutTls = false; // offer the login also on a connection without STARTTLS
    };

    explicit SmtpSink(const Options &options);
    SmtpSink() : SmtpSink(Options()) {}
    ~SmtpSink();

    // Empty when the server is listening; otherwise what went wrong.
    QString startError() const { return m_error; }
    int port() const { return m_port; }

    struct Received
    {
        QByteArray raw;      // the message as the server got it
        QString mailFrom;
        QStringList rcptTo;
        QJsonObject parsed;  // what Python's MIME parser made of it (see smtp_sink.py)
    };
    // The messages received so far, in order.
    QList<Received> received() const;
    // True once a client sent a login on a connection without TLS (its password went in the clear).
    bool sawLoginInTheClear() const { return QFileInfo::exists(m_dir.filePath(QStringLiteral("login-in-the-clear"))); }
    // Holds every message from now on: the server answers its recipients only after release(), as a slow
    // server (while libcurl waits for that answer, the program's events go on).
    // holding() is true while a client waits for that answer. False when the hold could not be set.
    bool hold()
    {
        QFile marker(m_dir.filePath(QStringLiteral("hold")));
        return marker.open(QIODevice::WriteOnly);
    }
    bool holding() const { return QFileInfo::exists(m_dir.filePath(QStringLiteral("holding"))); }
    void release() { QFile::remove(m_dir.filePath(QStringLiteral("hold"))); }
    // The same for the answer to QUIT, which comes after the server accepted the mail: quitting() is true while a
    // client, its mail accepted, waits for the goodbye.
    bool holdQuit()
    {
        QFile marker(m_dir.filePath(QStringLiteral("hold-quit")));
        return marker.open(QIODevice::WriteOnly);
    }
    bool quitting() const { return QFileInfo::exists(m_dir.filePath(QStringLiteral("quitting"))); }
    void releaseQuit() { QFile::remove(m_dir.filePath(QStringLiteral("hold-quit"))); }
    // How many conversations a client began (one EHLO each).
    int conversations() const
    {
        QFile f(m_dir.filePath(QStringLiteral("connections")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

    // A Python 3 that has aiosmtpd (the system's, not a private one found first on PATH).
    static QString python();
    static int freePort();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// A self-signed certificate for 127.0.0.1 made with the openssl tool; returns false when it cannot be made.
inline bool makeLoopbackCertificate(const QString &folder, QString *certFile, QString *keyFile);

inline QString SmtpSink::python()
{
    return systemPython();
}

inline int SmtpSink::freePort()
{
    return freeLoopbackPort();
}

inline SmtpSink::SmtpSink(const Options &options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONPATH"), brx::testing::sourceDir() + QStringLiteral("/mail/tests"));
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    // The test's own folder, whatever the test binary's current folder is (it may be gone already).
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString folder = m_dir.path();
    m_error = startListening(m_process, python(), [&options, &folder](int port) {
        QStringList args{QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                         QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(port),
                         QStringLiteral("-c"), QStringLiteral("smtp_sink.SavingHandler")};
        if (!options.certFile.isEmpty())
            args << QStringLiteral("--tlscert") << options.certFile << QStringLiteral("--tlskey") << options.keyFile
                 << QStringLiteral("--no-requiretls");
        args << folder;
        if (!options.user.isEmpty())
            args << options.user << options.password;
        if (!options.user.isEmpty() && options.loginWithoutTls)
            args << QStringLiteral("login-without-tls");
        return args;
    }, &m_port);
}

inline SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

inline QList<SmtpSink::Received> SmtpSink::received() const
{
    QList<Received> out;
    const QStringList names = QDir(m_dir.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        Received r;
        QFile eml(m_dir.filePath(name));
        if (eml.open(QIODevice::ReadOnly))
            r.raw = eml.readAll();
        QFile env(m_dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".envelope")));
        if (env.open(QIODevice::ReadOnly)) {
            QStringList lines = QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!lines.isEmpty())
                r.mailFrom = lines.takeFirst();
            r.rcptTo = lines;
        }
        QFile json(m_dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".json")));
        if (json.open(QIODevice::ReadOnly))
            r.parsed = QJsonDocument::fromJson(json.readAll()).object();
        out << r;
    }
    return out;
}

inline bool makeLoopbackCertificate(const QString &folder, QString *certFile, QString *keyFile)
{
    *certFile = folder + QStringLiteral("/cert.pem");
    *keyFile = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), *keyFile, QStringLiteral("-out"), *certFile, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0
        && QFileInfo::exists(*certFile);
}

} // namespace brx::mail::testing
