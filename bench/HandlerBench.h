#pragma once

// What the benchmarks that run a menu handler on a stand-in host share: the environment the test programs get
// from ctest, the load they ran under, a median of their runs. A benchmark that includes this is compiled with
// BRX_BENCH_PROGRAM_DIR, BRX_BENCH_SOURCE_DIR and BRX_BENCH_BINARY_DIR (the build's folders).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace brx::bench {

inline void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

// Offscreen, the build's engine root and folders, where the caller's environment does not say otherwise.
inline void useBuildEnvironment()
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("FIREBIRD", BRX_BENCH_PROGRAM_DIR "/firebird");
    setDefault("BRX_BUILD_PROGRAM_DIR", BRX_BENCH_PROGRAM_DIR);
    setDefault("BRX_SOURCE_DIR", BRX_BENCH_SOURCE_DIR);
    setDefault("BRX_BINARY_DIR", BRX_BENCH_BINARY_DIR);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The machine's load average (1, 5 and 15 minutes), as /proc gives it.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().split(' ').mid(0, 3).join(' ')) : QStringLiteral("?");
}

// Runs the benchmark itself as a child with `args` (a size of its own in a process of its own) and returns the
// fields after "RESULT" of each line that starts so; empty when the child did not end well.
inline QList<QList<QByteArray>> childResults(const QString &self, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, args);
    QList<QList<QByteArray>> out;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("RESULT "))
            out << line.split(' ').mid(1);
    return out;
}

} // namespace brx::bench
