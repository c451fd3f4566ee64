/*
 * Runs a private CUPS scheduler for one test from a temporary folder of generated settings, waits
 * for its socket and points both CUPS_SERVER and the CUPS library at that socket. It can also add
 * a queue through lpadmin. Every outside tool runs through run(), which keeps only the first
 * failure in m_error for error() to report. waitForOutput() polls lpstat and the queue's output
 * file. The destructor stops the scheduler and puts CUPS_SERVER back as it was.
 */
#include "testing/PrintQueue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

namespace brx::testing {

namespace {

const char kPdfPrinterModel[] = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Looks in PATH first, then in /usr/sbin and /sbin, where cupsd and lpadmin may lie outside a
// normal PATH; empty when neither has it.
QString findTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// True only when the file opened, truncated, and every UTF-8 byte of `text` was written.
bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// CUPS_SERVER is saved before any step that can fail, so the destructor restores it even after an
// early return. Each failure sets m_error and returns, leaving an object whose error() says why.
PrintQueue::PrintQueue(bool withQueue, const QString &paper) : m_dir(QStringLiteral("/tmp/brx-druk-XXXXXX"))
{
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QDir d(m_dir.path());
    // The results of mkpath are not checked here; a missing folder shows up later, when the
    // settings are written or the scheduler starts.
    for (const char *sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out"})
        d.mkpath(QString::fromLatin1(sub));
    // The filters run as the scheduler's user "lp": they read the spool and write the output folder, so the
    // folder lies where every user may reach it (and its socket's path stays short).
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup);
    // The spool's temporary folder and the output folder get every read, write and execute flag,
    // so filters running as another user can create files in them.
    for (const char *open : {"spool/tmp", "out"})
        QFile::setPermissions(d.filePath(QString::fromLatin1(open)), QFileDevice::Permissions(0x7777));
    const QString files = QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\nStateDir %1/state\nAccessLog %1/log/access_log\n"
                                         "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nFileDevice Yes\n"
                                         "User lp\nGroup lp\nSystemGroup root\n")
                              .arg(m_dir.path());
    const QString socket = d.filePath(QStringLiteral("cups.sock"));
    // The scheduler listens only on the private socket and allows every operation to everyone, so
    // lpadmin and the program need no authentication.
    const QString server = QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                          "DefaultAuthType None\n<Policy default>\n<Limit All>\nOrder allow,deny\n"
                                          "Allow all\n</Limit>\n</Policy>\n<Location />\nOrder allow,deny\nAllow all\n"
                                          "</Location>\n")
                               .arg(socket);
    if (!writeText(d.filePath(QStringLiteral("etc/cups-files.conf")), files)
        || !writeText(d.filePath(QStringLiteral("etc/cupsd.conf")), server)) {
        m_error = QStringLiteral("cannot write the scheduler's settings");
        return;
    }
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as this QProcess's child, so stop() can end it; -c and -s
    // name the two files just written.
    m_scheduler.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("etc/cupsd.conf")),
                              QStringLiteral("-s"), d.filePath(QStringLiteral("etc/cups-files.conf"))});
    if (!m_scheduler.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_scheduler.errorString();
        return;
    }
    // Polls every 50 ms for up to 15 s, and stops early when cupsd has exited.
    const QDeadlineTimer deadline(15000);
    while (!QFileInfo::exists(socket) && m_scheduler.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        // A short wait lets an exiting cupsd finish, so readAll() returns its complete output for
        // the message.
        m_scheduler.waitForFinished(100);
        m_error = QStringLiteral("cupsd did not open its socket (it needs root): ") + QString::fromLocal8Bit(m_scheduler.readAll());
        return;
    }
    // The print library keeps the server it found first; a later queue of the same test is a new server.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    cupsSetServer(QFile::encodeName(socket).constData());
    if (!withQueue)
        return;
    // Every job is written to the same out/job.pdf, so only the latest job's file remains.
    const QString uri = QStringLiteral("file://") + d.filePath(QStringLiteral("out/job.pdf"));
    // Each step stops at the first failure, which error() then names.
    run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name(), QStringLiteral("-E"), QStringLiteral("-v"), uri,
                                    QStringLiteral("-P"), QString::fromLatin1(kPdfPrinterModel)})
        && run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name(), QStringLiteral("-o"), QStringLiteral("PageSize=") + paper})
        && run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name()});
}

// cupsSetServer(nullptr) sends the library back to its default lookup of the server, matching the
// restored environment.
PrintQueue::~PrintQueue()
{
    stop();
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

// Uses the full path that findTool() found, or else the bare name. Succeeds only when the tool
// ends within 15 s, exits normally and returns code 0. Output holds stdout and stderr merged.
// Later failures leave the first recorded error as it is.
bool PrintQueue::run(const QString &tool, const QStringList &arguments, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = findTool(tool);
    p.start(path.isEmpty() ? tool : path, arguments);
    const bool ok = p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString text = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = text;
    if (!ok && m_error.isEmpty())
        m_error = tool + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") + text + p.errorString();
    return ok;
}

QString PrintQueue::log() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Done when "lpstat -o" lists no job for the queue and the output file is not empty. A file left
// by an earlier job passes once the queue is empty. A failing lpstat counts as not done, but it
// sets m_error if that was still empty.
QString PrintQueue::waitForOutput(int timeoutMs)
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("out/job.pdf"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QString pending;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-o"), name()}, &pending) && pending.trimmed().isEmpty()
            && QFileInfo(file).size() > 0)
            return file;
        QThread::msleep(100);
    }
    return QString();
}

bool PrintQueue::refuseJobs()
{
    return run(QStringLiteral("cupsreject"), {name()});
}

// The reason becomes the queue's state message.
bool PrintQueue::pause(const QString &reason)
{
    return run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), reason, name()});
}

bool PrintQueue::resume()
{
    return run(QStringLiteral("cupsenable"), {name()});
}

// Returns at once when the scheduler is not running, so the destructor's call after an explicit
// stop() does nothing. Otherwise it asks cupsd to end, and kills it after 10 s.
void PrintQueue::stop()
{
    if (m_scheduler.state() == QProcess::NotRunning)
        return;
    m_scheduler.terminate();
    if (!m_scheduler.waitForFinished(10000)) {
        m_scheduler.kill();
        m_scheduler.waitForFinished(5000);
    }
}

} // namespace brx::testing
