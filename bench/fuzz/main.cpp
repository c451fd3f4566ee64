// The fuzz run, long: the shipped files of every family (testing/fuzz/FuzzFamily.h: templates Skeleton/*.xlsx
// through the workbook layer, layouts Reports/*.fr3 through the layout reader and the renderer, ...) changed by
// the seeded mutators, each input in a process of its own with a time bound (testing/fuzz/FuzzRun.h). Prints per family the inputs, how many
// were refused and read, the outcomes per mutator, and every failure with the command that reproduces it.
//
//   bench_fuzz [--family NAME|all] [--seed N] [--count N] [--first N] [--kind K,...]
//              [--source Skeleton/X.xlsx] [--originals] [--timeout SECONDS] [--keep DIR] [--verbose]
//
// --verbose prints every input, and for a failure the end of what its process wrote (a sanitizer's report).
// Exit code 0 when nothing failed.
#include "../BenchSupport.h"

#include "reportframe/ReportRunner.h"
#include "testing/fuzz/FuzzRun.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <map>

using namespace brx::fuzz;

namespace {

void usage()
{
    QStringList families, kinds;
    for (const FuzzFamily *f : fuzzFamilies())
        families << f->name();
    for (const MutatorKind k : allKinds())
        kinds << kindName(k);
    std::fprintf(stderr,
                 "bench_fuzz [--family %s|all] [--seed N] [--count N] [--first N]\n"
                 "           [--kind %s]\n"
                 "           [--source Skeleton/X.xlsx] [--originals] [--timeout SECONDS] [--keep DIR] [--verbose]\n",
                 qPrintable(families.join(QLatin1Char('|'))), qPrintable(kinds.join(QLatin1Char(','))));
}

void print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    brx::bench::setBuildEnvironment(BRX_BENCH_PROGRAM_DIR, BRX_BENCH_SOURCE_DIR, BRX_BENCH_BINARY_DIR);
    brx::bench::setDefault("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    brx::registerReportFunctions();

    std::vector<const FuzzFamily *> families = fuzzFamilies();
    RunOptions base;
    base.programDir = QString::fromLocal8Bit(qgetenv("BRX_BUILD_PROGRAM_DIR"));
    base.count = 1000;
    bool verbose = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == QLatin1String("--family") && value != QLatin1String("all")) {
            const FuzzFamily *f = fuzzFamily(value);
            ok = f != nullptr;
            families = {f};
            ++i;
        } else if (a == QLatin1String("--family")) {
            ++i;
        } else if (a == QLatin1String("--seed")) {
            base.seed = value.toULongLong(&ok);
            ++i;
        } else if (a == QLatin1String("--count")) {
            base.count = value.toInt(&ok);
            ++i;
        } else if (a == QLatin1String("--first")) {
            base.first = value.toInt(&ok);
            ++i;
        } else if (a == QLatin1String("--kind")) {
            for (const QString &k : value.split(QLatin1Char(','))) {
                const auto kind = kindFromName(k);
                ok = ok && kind.has_value();
                if (kind)
                    base.kinds << *kind;
            }
            ++i;
        } else if (a == QLatin1String("--source")) {
            base.sources << value;
            ++i;
        } else if (a == QLatin1String("--originals")) {
            base.originals = true;
        } else if (a == QLatin1String("--timeout")) {
            base.timeoutMs = value.toInt(&ok) * 1000;
            ++i;
        } else if (a == QLatin1String("--keep")) {
            base.keepDir = value;
            ++i;
        } else if (a == QLatin1String("--verbose")) {
            verbose = true;
        } else {
            ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
    }
    // One source names its family: the one whose shipped files hold it.
    if (base.kinds.isEmpty() && base.sources.size() == 1)
        for (const FuzzFamily *f : fuzzFamilies())
            if (f->shippedFiles(base.programDir).contains(base.sources.first()))
                families = {f};

    print(QStringLiteral("fuzz run: seed %1, program folder %2, load %3").arg(base.seed).arg(base.programDir, brx::bench::loadAverage()));
    bool failed = false;
    for (const FuzzFamily *family : families) {
        RunOptions options = base;
        options.family = family;
        std::map<QString, std::map<Outcome, int>> perKind;
        options.onInput = [&](const InputResult &r) {
            ++perKind[r.index < 0 ? QStringLiteral("as shipped") : kindName(r.kind)][r.outcome];
            if (verbose || isFailure(r.outcome))
                print(QStringLiteral("  %1 #%2 %3 %4 [%5] %6 ms: %7")
                          .arg(outcomeName(r.outcome)).arg(r.index).arg(r.source, kindName(r.kind), r.what).arg(r.ms)
                          .arg(r.message.left(200)));
            if (verbose && !r.errors.isEmpty())
                print(QString::fromLocal8Bit(r.errors));
        };
        QElapsedTimer clock;
        clock.start();
        const RunReport report = runFuzz(options);
        print(QStringLiteral("%1: %2 inputs, %3 refused, %4 read, %5 failed (%6 s)")
                  .arg(family->name())
                  .arg(report.inputs)
                  .arg(report.refused)
                  .arg(report.read)
                  .arg(report.failures.size())
                  .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        for (const auto &[kind, outcomes] : perKind) {
            QStringList counts;
            for (const auto &[outcome, n] : outcomes)
                counts << QStringLiteral("%1 %2").arg(n).arg(outcomeName(outcome));
            print(QStringLiteral("  %1: %2").arg(kind, counts.join(QStringLiteral(", "))));
        }
        if (!report.failures.empty()) {
            failed = true;
            print(report.failureList());
        }
    }
    return failed ? 1 : 0;
}
