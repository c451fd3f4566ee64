// Scale benchmark: how each report's cost grows with a dealer's work. Hosts with the documents of dealers 01
// and 11 written 1, 4 and 16 times over (standin/build_host.py --scale N --scale-dealer 01,11: same dates, new
// numbers) are built once into a folder and kept; each report runs from its menu item of the main window, shown
// on the offscreen platform so that painting its status line and counters is counted, for a period named
// outright (the year 2026; June 2026 for the monthly ones), each run in a process of its own (its time from the
// handler's start, its peak resident memory), `runs` times per size. Every run's additive totals, read from what
// it produced (the last page of a printed report, the cells of a workbook, the local PIP_SUM rows, the PDF a job
// mails), must be exactly N times those of the single host (the stock job's dealer 04 is not scaled: the same; a
// printed total within the rounding of its last printed place); a difference fails the run. Prints each report's
// median times, the ratios to the single host, the peak memory and, for a master/detail report, the executions
// of its detail query (Query::executionCount).
//
//   build/bench/scale/bench_scale [--scales 1,4,16] [--reports closed,card,register,turnover,group,stock]
//                                 [--runs 3] [--hosts FOLDER] [--detail-cache off] [--window off]
//   build/bench/scale/bench_scale --run REPORT HOSTFOLDER [on|off] [window|nowindow]   (one run, as the
//                                 benchmark starts it)
//
// --detail-cache off: the reports' queries keep no detail rows for the reading run, so that a detail executes
// again whenever its master comes back to a row (the cost the reading run saves).
// --window off: the reports run from their handlers without the main window (a shell that paints nothing), the
// measure of what the window's status line costs.

#include "bench/BenchSupport.h"
#include "bench/scale/ReportRuns.h"

#include "testing/StandinHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <vector>

using namespace brx::bench;

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "bench_scale: %s\n", qPrintable(text));
    return 1;
}

// A decimal text ("-1234.5", "12") in ten-thousandths, exactly.
bool tenThousandths(const QString &text, qint64 *out)
{
    const QString t = text.trimmed();
    const int point = int(t.indexOf(QLatin1Char('.')));
    QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    if (fraction.size() > 4)
        return false;
    fraction = fraction.leftJustified(4, QLatin1Char('0'));
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    bool ok1 = false, ok2 = false;
    const qint64 value = whole.toLongLong(&ok1) * 10000 + fraction.toLongLong(&ok2);
    *out = negative ? -value : value;
    return ok1 && ok2;
}

// One run in a child process: "RESULT ms previewMs cpuMs previewCpuMs peakKb pages previewExecutions
// executions figure;figure;...".
bool runChild(const QString &self, const QString &report, const QString &hostDir, bool detailCache, bool window,
              ReportRun &run)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList args{QStringLiteral("--run"), report, hostDir, QLatin1String(detailCache ? "on" : "off"),
                           QLatin1String(window ? "window" : "nowindow")};
    p.start(self, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        run.error = QStringLiteral("the run ended abnormally");
        return false;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("ERROR ")) {
            run.error = QString::fromUtf8(line.mid(6));
            return false;
        }
        if (!line.startsWith("RESULT "))
            continue;
        const QList<QByteArray> f = line.split(' ');
        run.ms = f.value(1).toDouble();
        run.previewMs = f.value(2).toDouble();
        run.cpuMs = f.value(3).toDouble();
        run.previewCpuMs = f.value(4).toDouble();
        run.peakKb = f.value(5).toLong();
        run.pages = f.value(6).toInt();
        run.previewExecutions = f.value(7).toInt();
        run.executions = f.value(8).toInt();
        run.figures = QString::fromUtf8(f.value(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        return true;
    }
    run.error = QStringLiteral("no result (exit code %1)").arg(p.exitCode());
    return false;
}

int runOnce(const QString &report, const QString &hostDir, bool detailCache, bool window)
{
    const ReportRun run = runReport(report, hostDir, detailCache, window);
    if (!run.error.isEmpty()) {
        std::printf("ERROR %s\n", run.error.simplified().toUtf8().constData());
        return 1;
    }
    std::printf("RESULT %.1f %.1f %.1f %.1f %ld %d %d %d %s\n", run.ms, run.previewMs, run.cpuMs, run.previewCpuMs,
                run.peakKb, run.pages, run.previewExecutions, run.executions, run.figures.join(u';').toUtf8().constData());
    return 0;
}

// The host of scale `n` in `folder`, built unless an earlier run left it built from the same sources.
bool ensureHost(const QString &folder, int n, QString *error)
{
    const QString src = QStringLiteral(BRX_BENCH_SOURCE_DIR) + QStringLiteral("/standin/");
    QDateTime newest;
    for (const char *f : {"build_host.py", "demo_data.py", "scale.py", "host-schema.txt"})
        newest = std::max(newest, QFileInfo(src + QLatin1String(f)).lastModified());
    newest = std::max(newest, QFileInfo(brx::testing::StandinHost::extensionPath()).lastModified());
    const QFileInfo built(folder + QStringLiteral("/odbc.ini"));
    if (built.exists() && built.lastModified() >= newest)
        return true;
    QElapsedTimer timer;
    timer.start();
    QProcess builder;
    builder.setProcessChannelMode(QProcess::MergedChannels);
    builder.start(brx::testing::StandinHost::python(),
                  {QStringLiteral("-S"), brx::testing::StandinHost::builderScript(), QStringLiteral("--demo"),
                   QStringLiteral("--scale"), QString::number(n), QStringLiteral("--scale-dealer"), QStringLiteral("01,11"),
                   QStringLiteral("--extension"), brx::testing::StandinHost::extensionPath(), folder});
    if (!builder.waitForFinished(-1) || builder.exitStatus() != QProcess::NormalExit || builder.exitCode() != 0) {
        *error = QStringLiteral("build_host.py --scale %1: ").arg(n) + QString::fromUtf8(builder.readAll());
        return false;
    }
    std::printf("host x%d built in %.0f s (%s)\n", n, timer.nsecsElapsed() / 1e9, qPrintable(folder));
    std::fflush(stdout);
    return true;
}

// The runs of one report on one host.
struct Measured
{
    std::vector<double> ms, previewMs, cpuMs, previewCpuMs;
    long peakKb = 0;
    int previewExecutions = -1, executions = -1;
    QStringList figures;
};

QString ratio(double a, double b)
{
    return b > 0 ? QString::number(a / b, 'f', 1) : QStringLiteral("-");
}

QString seconds(double ms)
{
    return ms < 0 ? QStringLiteral("-") : QString::number(ms / 1000.0, 'f', ms < 10000 ? 2 : 1) + QStringLiteral(" s");
}

} // namespace

int main(int argc, char **argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setBuildEnvironment(BRX_BENCH_PROGRAM_DIR, BRX_BENCH_SOURCE_DIR, BRX_BENCH_BINARY_DIR);
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--run"))
        return runOnce(args.value(1), args.value(2), args.value(3) != QLatin1String("off"),
                       args.value(4) != QLatin1String("nowindow"));

    std::vector<int> scales{1, 4, 16};
    QStringList reports;
    for (const ScaleReport &r : scaleReports())
        reports << QLatin1String(r.key);
    int runs = 3;
    bool detailCache = true;
    bool window = true;
    QString hosts = QStringLiteral(BRX_BENCH_BINARY_DIR) + QStringLiteral("/bench/scale/hosts");
    for (int i = 0; i < args.size(); i += 2) {
        const QString value = args.value(i + 1);
        if (args[i] == QLatin1String("--scales")) {
            scales.clear();
            for (const QString &s : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                scales.push_back(s.toInt());
        } else if (args[i] == QLatin1String("--reports")) {
            reports = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, value.toInt());
        } else if (args[i] == QLatin1String("--hosts")) {
            hosts = value;
        } else if (args[i] == QLatin1String("--detail-cache")) {
            if (value != QLatin1String("on") && value != QLatin1String("off"))
                return fail(QStringLiteral("--detail-cache is on or off"));
            detailCache = value == QLatin1String("on");
        } else if (args[i] == QLatin1String("--window")) {
            if (value != QLatin1String("on") && value != QLatin1String("off"))
                return fail(QStringLiteral("--window is on or off"));
            window = value == QLatin1String("on");
        } else {
            return fail(QStringLiteral("unknown option %1").arg(args[i]));
        }
    }
    // The single host is the measure of the others.
    if (std::find(scales.begin(), scales.end(), 1) == scales.end())
        scales.insert(scales.begin(), 1);
    std::sort(scales.begin(), scales.end());
    for (int n : scales)
        if (n < 1 || n > 64)
            return fail(QStringLiteral("scales are 1..64"));
    for (const QString &r : reports)
        if (!scaleReport(r))
            return fail(QStringLiteral("no report %1").arg(r));

    std::printf("scale benchmark: dealers 01 and 11 x%s; %d runs per report and size, median;%s%s load average %s\n",
                qPrintable([&] {
                    QStringList s;
                    for (int n : scales)
                        s << QString::number(n);
                    return s.join(QLatin1Char(','));
                }()),
                runs, detailCache ? "" : " no detail rows kept for a reading run;",
                window ? " from the main window's menu (offscreen);" : " without the main window;",
                qPrintable(loadAverage()));
    std::fflush(stdout);
    QString error;
    for (int n : scales)
        if (!ensureHost(hosts + QStringLiteral("/x%1").arg(n), n, &error))
            return fail(error);

    const QString self = QCoreApplication::applicationFilePath();
    std::map<QString, std::map<int, Measured>> measured;
    // Run after run, each size in turn, so that the machine's load changing over the minutes weighs on every
    // size alike.
    for (const QString &key : reports) {
        const ScaleReport &report = *scaleReport(key);
        for (int i = 0; i < runs; ++i) {
            for (int n : scales) {
                ReportRun run;
                if (!runChild(self, key, hosts + QStringLiteral("/x%1").arg(n), detailCache, window, run))
                    return fail(QStringLiteral("%1 at x%2: %3").arg(QLatin1String(report.title)).arg(n).arg(run.error));
                std::printf("  x%-2d %-45s run %d: %s%s, processor %s, peak %ld MB%s\n", n, report.title, i + 1,
                            qPrintable(seconds(run.ms)),
                            run.previewMs >= 0 ? qPrintable(QStringLiteral(" (preview %1, %2 pages)").arg(seconds(run.previewMs)).arg(run.pages)) : "",
                            qPrintable(seconds(run.cpuMs)), run.peakKb / 1024,
                            run.executions >= 0 ? qPrintable(QStringLiteral(", %1 executed %2 times").arg(QLatin1String(report.detail)).arg(run.executions)) : "");
                std::fflush(stdout);
                Measured &m = measured[key][n];
                if (i > 0 && run.figures != m.figures)
                    return fail(QStringLiteral("%1 at x%2: the runs' totals differ: %3 / %4")
                                    .arg(QLatin1String(report.title)).arg(n).arg(m.figures.join(u' '), run.figures.join(u' ')));
                // The same data, the same reading: a detail executes as often in every run.
                if (i > 0 && (run.executions != m.executions || run.previewExecutions != m.previewExecutions))
                    return fail(QStringLiteral("%1 at x%2: %3 executions after %4")
                                    .arg(QLatin1String(report.title)).arg(n).arg(run.executions).arg(m.executions));
                m.figures = run.figures;
                m.previewExecutions = run.previewExecutions;
                m.executions = run.executions;
                m.ms.push_back(run.ms);
                m.previewMs.push_back(run.previewMs);
                m.cpuMs.push_back(run.cpuMs);
                m.previewCpuMs.push_back(run.previewCpuMs);
                m.peakKb = std::max(m.peakKb, run.peakKb);
            }
        }
    }

    int failures = 0;
    for (const QString &key : reports) {
        const ScaleReport &report = *scaleReport(key);
        const Measured &one = measured[key][1];
        for (int n : scales) {
            // Exactly N times the single host's totals (the same for a report whose dealer is not scaled). A
            // printed total is rounded to its last printed place, so N times a rounded figure may be off by up to
            // N halves of that place: the sum it stands for is what is N times.
            const Measured &m = measured[key][n];
            const qint64 factor = report.scaled ? n : 1;
            bool same = one.figures.size() == m.figures.size() && !m.figures.isEmpty();
            for (int f = 0; same && f < m.figures.size(); ++f) {
                qint64 a = 0, b = 0;
                same = tenThousandths(one.figures[f], &a) && tenThousandths(m.figures[f], &b);
                const int places = int(m.figures[f].section(QLatin1Char('.'), 1).size());
                qint64 unit = 1;
                for (int p = places; p < 4; ++p)
                    unit *= 10;
                const qint64 slack = report.printed && factor > 1 ? (factor + 1) * unit / 2 : 0;
                same = same && std::llabs(b - a * factor) <= slack;
            }
            std::printf("x%-2d %-45s totals %s%s\n", n, report.title, qPrintable(m.figures.join(u' ')),
                        same ? "" : qPrintable(QStringLiteral("  NOT %1 x those of x1").arg(factor)));
            failures += same ? 0 : 1;
        }
    }

    std::printf("\n| report |");
    for (int n : scales)
        std::printf(" x%d (processor) |", n);
    for (int n : scales)
        if (n != 1)
            std::printf(" x%d/x1 |", n);
    std::printf(" x%d/x1 processor | peak memory | detail executions |\n|---|", scales.back());
    for (size_t i = 0; i < scales.size() * 2 - 1; ++i)
        std::printf("---|");
    std::printf("---|---|---|\n");
    for (const QString &key : reports) {
        const ScaleReport &report = *scaleReport(key);
        for (bool previewRow : {true, false}) {
            if (previewRow && !report.printed)
                continue;
            const QString title = QLatin1String(report.title)
                                  + (report.printed ? (previewRow ? QStringLiteral(", to the preview")
                                                                  : QStringLiteral(", prepared and exported to PDF"))
                                                    : QString());
            std::printf("| %s |", qPrintable(title));
            const auto time = [&](int n) { return median(previewRow ? measured[key][n].previewMs : measured[key][n].ms); };
            const auto cpu = [&](int n) { return median(previewRow ? measured[key][n].previewCpuMs : measured[key][n].cpuMs); };
            for (int n : scales)
                std::printf(" %s (%s) |", qPrintable(seconds(time(n))), qPrintable(seconds(cpu(n))));
            for (int n : scales)
                if (n != 1)
                    std::printf(" %s |", qPrintable(ratio(time(n), time(1))));
            std::printf(" %s |", qPrintable(ratio(cpu(scales.back()), cpu(1))));
            QStringList peaks;
            for (int n : scales)
                peaks << QString::number(measured[key][n].peakKb / 1024);
            QStringList executions;
            for (int n : scales)
                executions << QLocale(QLocale::English)
                                  .toString(previewRow ? measured[key][n].previewExecutions : measured[key][n].executions);
            std::printf(" %s MB | %s |\n", qPrintable(peaks.join(QStringLiteral(" / "))),
                        report.detail ? qPrintable(executions.join(QStringLiteral(" / "))) : "");
        }
    }
    std::printf("\ntotals %s; load average at the end %s\n",
                failures ? "DIFFER (see above)" : "checked: exactly N times the single host's at every size",
                qPrintable(loadAverage()));
    return failures ? 1 : 0;
}
