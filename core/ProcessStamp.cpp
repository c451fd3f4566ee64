#include "core/ProcessStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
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

} // namespace

QString ProcessStamp::text() const
{
    return QStringLiteral("pid%1-%2").arg(pid).arg(start);
}

const ProcessStamp &thisProcessStamp()
{
    static const ProcessStamp self = [] {
        ProcessStamp p;
        p.pid = qint64(::getpid());
        p.start = startTimeOf(p.pid).value_or(0);
        return p;
    }();
    return self;
}

bool stillRuns(const ProcessStamp &process)
{
    if (process.pid <= 0)
        return false;
    if (const std::optional<quint64> start = startTimeOf(process.pid))
        return process.start == 0 || *start == process.start;
    if (QFileInfo::exists(QStringLiteral("/proc/self/stat")))
        return false; // the system lists its processes and this one is not among them
    return ::kill(pid_t(process.pid), 0) == 0 || errno == EPERM;
}

} // namespace brx
