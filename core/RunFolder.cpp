#include "core/RunFolder.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <mutex>
#include <optional>

#include <signal.h>
#include <unistd.h>

namespace brx {

namespace {

// The start time of a process in clock ticks since the system's boot (field 22 of /proc/<pid>/stat), or
// nothing when the process does not exist or the system does not say.
std::optional<quint64> startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name (field 2) is in brackets and may hold blanks and brackets itself.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int StartTime = 22 - 3; // counted from field 3, the first after the name
    if (fields.size() <= StartTime)
        return std::nullopt;
    bool ok = false;
    const quint64 start = fields.at(StartTime).toULongLong(&ok);
    return ok ? std::optional<quint64>(start) : std::nullopt;
}

struct Process
{
    qint64 pid = 0;
    quint64 start = 0; // 0: not known
};

const Process &thisProcess()
{
    static const Process self = [] {
        Process p;
        p.pid = qint64(::getpid());
        p.start = startTimeOf(p.pid).value_or(0);
        return p;
    }();
    return self;
}

bool runs(const Process &owner)
{
    if (owner.pid <= 0)
        return false;
    if (const std::optional<quint64> start = startTimeOf(owner.pid))
        return owner.start == 0 || *start == owner.start;
    if (QFileInfo::exists(QStringLiteral("/proc/self/stat")))
        return false; // the system lists its processes and this one is not among them
    return ::kill(pid_t(owner.pid), 0) == 0 || errno == EPERM;
}

const QRegularExpression &runFolderName()
{
    static const QRegularExpression name(QStringLiteral("^brx-.*-pid(\\d+)-(\\d+)-[A-Za-z0-9]{6}$"));
    return name;
}

// The folders pathInRunFolder keeps until the process ends.
std::mutex keptMutex;
QStringList kept;

} // namespace

RunFolder::RunFolder(const QString &parent, const QString &label)
{
    const Process &self = thisProcess();
    QTemporaryDir folder(QDir(parent).filePath(QStringLiteral("brx-%1-pid%2-%3-XXXXXX")
                                                   .arg(label.left(80)).arg(self.pid).arg(self.start)));
    if (!folder.isValid()) {
        m_error = folder.errorString();
        return;
    }
    folder.setAutoRemove(false);
    m_path = folder.path();
}

RunFolder::~RunFolder()
{
    if (isValid() && !m_keep)
        QDir(m_path).removeRecursively();
}

QString RunFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

QString pathInRunFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QString();
    RunFolder folder(info.absolutePath(), info.completeBaseName());
    if (!folder.isValid())
        return QString();
    folder.keep();
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        kept << folder.path();
    }
    return folder.filePath(info.fileName());
}

int removeAbandonedRunFolders(const QString &parent)
{
    int removed = 0;
    const QFileInfoList entries = QDir(parent).entryInfoList({QStringLiteral("brx-*")},
                                                             QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot
                                                                 | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = runFolderName().match(entry.fileName());
        if (!m.hasMatch() || entry.ownerId() != uint(::geteuid()))
            continue;
        const Process owner{m.captured(1).toLongLong(), m.captured(2).toULongLong()};
        if (runs(owner))
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

RunFolderSweep::RunFolderSweep()
{
    int removed = 0;
    for (const QString &parent : {programPath(QLatin1String(folders::Temp)), QDir::tempPath()})
        removed += removeAbandonedRunFolders(parent);
    if (removed > 0)
        writeLog(QStringLiteral("Usunięto foldery robocze przerwanych uruchomień programu: %1").arg(removed));
}

RunFolderSweep::~RunFolderSweep()
{
    std::lock_guard<std::mutex> lock(keptMutex);
    for (const QString &path : std::as_const(kept))
        QDir(path).removeRecursively();
    kept.clear();
}

} // namespace brx
