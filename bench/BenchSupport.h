#pragma once

// What the benchmark programs share: environment defaults, the median of runs, the machine's load and a size run
// as a child process of its own.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <vector>

namespace brx::bench {

// Sets an environment variable unless the caller's environment has it already.
inline void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

// What a benchmark's in-process reports and the programs it starts take from the build: the program folder the
// build assembled and its engine root, the source and build trees, and the demo's today (its data end in December
// 2026, so "last month" has figures on any date).
inline void setBuildEnvironment(const char *programDir, const char *sourceDir, const char *binaryDir)
{
    setDefault("FIREBIRD", QByteArray(programDir) + "/firebird");
    setDefault("BRX_BUILD_PROGRAM_DIR", programDir);
    setDefault("BRX_SOURCE_DIR", sourceDir);
    setDefault("BRX_BINARY_DIR", binaryDir);
    setDefault("BRX_TODAY", BRX_BENCH_DEMO_TODAY);
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The load averages of the last 1, 5 and 15 minutes, "2.50 3.10 4.00" ("?" when unknown).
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
