/*
 * Runs aiosmtpd as a Python child process on a free loopback port for one test, loading
 * smtp_sink.SavingHandler from the source tree's mail/tests folder. The constructor picks the
 * port, starts the process and polls until a connection gets the 220 greeting. Any failure leaves
 * a message in m_error and returns early. The handler saves each message as files in the temporary
 * folder, and received() reads them back. The destructor stops the process, and
 * makeLoopbackCertificate makes the key pair that Options can pass for STARTTLS.
 */
#include "mail/tests/SmtpSink.h"

#include "testing/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace brx::mail::testing {

QString SmtpSink::python()
{
    // Fixed system paths come first; the bare name falls back to a PATH lookup by QProcess.
    for (const char *candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
        const QString p = QString::fromLatin1(candidate);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return QStringLiteral("python3");
}

int SmtpSink::freePort()
{
    // Port 0 lets the system choose; the probe closes on return, freeing the port for aiosmtpd.
    QTcpServer probe;
    // 0 means no port could be had, and the constructor stops on it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

SmtpSink::SmtpSink(const Options &options)
{
    m_port = freePort();
    if (m_port == 0) {
        m_error = QStringLiteral("no free port");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This is where the -c handler module is imported from.
    env.insert(QStringLiteral("PYTHONPATH"), brx::testing::sourceDir() + QStringLiteral("/mail/tests"));
    // Keeps __pycache__ folders out of the source tree.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    // Only stdout stays readable, and it is reported if the server ends early.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                     QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                     QStringLiteral("-c"), QStringLiteral("smtp_sink.SavingHandler")};
    // keyFile is passed only together with certFile; --no-requiretls keeps plain sending possible
    // after STARTTLS is offered.
    if (!options.certFile.isEmpty())
        args << QStringLiteral("--tlscert") << options.certFile << QStringLiteral("--tlskey") << options.keyFile
             << QStringLiteral("--no-requiretls");
    // The save folder comes before the optional user and password, as positional arguments.
    args << m_dir.path();
    if (!options.user.isEmpty())
        args << options.user << options.password;
    m_process.start(python(), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(python(), m_process.errorString());
        return;
    }
    // Listening once a connection gets the greeting.
    const QDeadlineTimer deadline(15000);
    // Each try waits up to 0.5 s to connect and 2 s for the greeting, then sleeps 100 ms, all
    // within 15 s.
    while (!deadline.hasExpired()) {
        // A server that already exited, such as on an import error, ends the wait at once.
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("aiosmtpd ended: %1").arg(QString::fromUtf8(m_process.readAllStandardOutput()));
            return;
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(500) && socket.waitForReadyRead(2000) && socket.readAll().startsWith("220")) {
            // Ends the probe's SMTP conversation politely.
            socket.write("QUIT\r\n");
            socket.waitForBytesWritten(500);
            return;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("aiosmtpd did not start listening on port %1").arg(m_port);
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Gives the server 5 s to exit after SIGTERM before killing it.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

QList<SmtpSink::Received> SmtpSink::received() const
{
    QList<Received> out;
    // The list is sorted by name, so its order follows how the handler names its files.
    const QStringList names = QDir(m_dir.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        Received r;
        QFile eml(m_dir.filePath(name));
        if (eml.open(QIODevice::ReadOnly))
            r.raw = eml.readAll();
        // completeBaseName strips only the last suffix, so "a.b.eml" pairs with "a.b.envelope".
        QFile env(m_dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".envelope")));
        if (env.open(QIODevice::ReadOnly)) {
            // The first non-empty line is the sender and the rest are recipients; a missing file
            // leaves both empty.
            QStringList lines = QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!lines.isEmpty())
                r.mailFrom = lines.takeFirst();
            r.rcptTo = lines;
        }
        QFile json(m_dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".json")));
        // Invalid JSON yields an empty object.
        if (json.open(QIODevice::ReadOnly))
            r.parsed = QJsonDocument::fromJson(json.readAll()).object();
        out << r;
    }
    return out;
}

bool makeLoopbackCertificate(const QString &folder, QString *certFile, QString *keyFile)
{
    *certFile = folder + QStringLiteral("/cert.pem");
    *keyFile = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), *keyFile, QStringLiteral("-out"), *certFile, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Success needs exit code 0 within 30 s and an existing certificate file; the key file is not
    // checked.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0
        && QFileInfo::exists(*certFile);
}

} // namespace brx::mail::testing
