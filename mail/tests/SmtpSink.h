#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brx::mail::testing {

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
bool makeLoopbackCertificate(const QString &folder, QString *certFile, QString *keyFile);

} // namespace brx::mail::testing
