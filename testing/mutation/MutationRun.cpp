/*
 * Builds fuzz inputs from shipped files and runs each through the workbook or layout probe in a
 * child process, tallying the outcomes in a RunReport. Each input's bytes come from a cached
 * source changed by a Random seeded per input; the input is written into a folder of its own,
 * judged by how the child ended, and then deleted.
 */
#include "testing/mutation/MutationRun.h"

#include "testing/mutation/ChildRun.h"
#include "testing/mutation/Files.h"
#include "testing/mutation/LayoutData.h"
#include "testing/mutation/LayoutProbe.h"
#include "testing/mutation/WorkbookProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>

namespace brx::mutation {

namespace {

// A sanitizer's report in a line: its "ERROR:" or "runtime error:" line and the first frame in the program's
// sources ("ERROR: AddressSanitizer: stack-overflow ... | parseOr ../layout/Expression.cpp:78").
QString sanitizerLine(const QByteArray &errors)
{
    QByteArray what, where;
    for (const QByteArray &line : errors.split('\n')) {
        const QByteArray l = line.trimmed();
        // The first line with "ERROR:" or "runtime error:" names the fault. The first stack frame
        // after it that points into the sources, outside the mutation check and the sanitizer
        // library, gives the place, taken from after " in ".
        if (what.isEmpty() && (l.contains("ERROR:") || l.contains("runtime error:")))
            what = l;
        else if (!what.isEmpty() && where.isEmpty() && l.startsWith('#') && l.contains(" ../") && !l.contains("testing/mutation/") && !l.contains("libsanitizer"))
            where = l.mid(l.indexOf(" in ") + 4);
    }
    // With no such line, the first line mentioning a sanitizer is shown whole, up to 300 bytes.
    if (what.isEmpty())
        for (const QByteArray &line : errors.split('\n'))
            if (line.contains("Sanitizer"))
                return QString::fromLocal8Bit(line.trimmed().left(300));
    return QString::fromLocal8Bit(what.left(200) + (where.isEmpty() ? QByteArray() : " | " + where.left(200)));
}

QString tail(const QByteArray &errors)
{
    const QByteArray t = errors.trimmed();
    return QString::fromLocal8Bit(t.right(300)).simplified();
}

// What a source yields: its bytes and, for a layout, the data it is bound to.
struct Source
{
    QByteArray bytes;
    std::unique_ptr<LayoutData> data;
    QString fault; // a shipped layout that cannot be read
};

// A sanitizer report outranks every other ending, even a child that answered. Otherwise an answer
// is the probe's verdict, a timeout is a hang, and a signal or an exit without an answer is a
// crash.
Verdict judgeChild(const ChildEnd &end)
{
    if (hasSanitizerReport(end.errors))
        return {Outcome::SanitizerReport, sanitizerLine(end.errors)};
    switch (end.how) {
    case ChildEnd::How::Answered: return Verdict::decode(end.answer);
    case ChildEnd::How::TimedOut: return {Outcome::Hang, QStringLiteral("no end after %1 ms").arg(end.ms)};
    case ChildEnd::How::Signalled:
        return {Outcome::Crash, QStringLiteral("signal %1 (%2) %3").arg(end.code).arg(QString::fromLocal8Bit(strsignal(end.code)), tail(end.errors))};
    case ChildEnd::How::Exited: break;
    }
    return {Outcome::Crash, QStringLiteral("exit code %1 %2").arg(end.code).arg(tail(end.errors))};
}

} // namespace

Verdict runProbe(const std::function<Verdict()> &probe, int timeoutMs, ChildEnd *end)
{
    // The verdict crosses to the parent encoded; the child's end is handed back when the caller
    // asks for it.
    const ChildEnd e = runInChild([&]() { return probe().encode(); }, timeoutMs);
    if (end)
        *end = e;
    return judgeChild(e);
}

// Each failure gets its outcome, source, index, kind, change and a message cut to 400 characters,
// then an indented command that runs it again.
QString RunReport::failureList() const
{
    QStringList lines;
    for (const InputResult &f : failures)
        lines << QStringLiteral("%1: %2 #%3 %4 [%5]: %6\n    %7")
                     .arg(outcomeName(f.outcome), f.source)
                     .arg(f.index)
                     .arg(kindName(f.kind), f.what, f.message.left(400), reproducer(family, seed, f));
    if (notRun)
        lines << QStringLiteral("%1 inputs not run: the run's time was up").arg(notRun);
    return lines.join(QLatin1Char('\n'));
}

QStringList shippedFiles(Family family, const QString &programDir)
{
    const QString folder = family == Family::Workbooks ? QStringLiteral("Skeleton") : QStringLiteral("Reports");
    const QString pattern = family == Family::Workbooks ? QStringLiteral("*.xlsx") : QStringLiteral("*.fr3");
    QStringList out;
    for (const QString &name : QDir(programDir + QLatin1Char('/') + folder).entryList({pattern}, QDir::Files, QDir::Name))
        out << folder + QLatin1Char('/') + name;
    return out;
}

QString reproducer(Family family, std::uint64_t seed, const InputResult &input)
{
    // A negative index marks a file run as shipped, so the command runs that source's original and
    // no mutated inputs.
    if (input.index < 0)
        return QStringLiteral("bench_mutation --family %1 --originals --count 0 --source %2").arg(familyName(family), input.source);
    return QStringLiteral("bench_mutation --family %1 --seed %2 --source %3 --kind %4 --first %5 --count 1 --keep DIR")
        .arg(familyName(family))
        .arg(seed)
        .arg(input.source, kindName(input.kind))
        .arg(input.index);
}

RunReport runMutations(const RunOptions &options)
{
    RunReport report;
    report.family = options.family;
    report.seed = options.seed;
    const QStringList sources = options.sources.isEmpty() ? shippedFiles(options.family, options.programDir) : options.sources;
    const QList<MutatorKind> kinds = options.kinds.isEmpty() ? familyKinds(options.family) : options.kinds;
    if (sources.isEmpty())
        return report;
    QTemporaryDir work;
    std::map<QString, Source> cache;
    // Reads a source once and keeps it; std::map does not move its elements on insertion, so the
    // references handed out stay valid. A layout that cannot be read keeps the reader's message
    // instead of data.
    auto sourceOf = [&](const QString &relative) -> Source & {
        auto it = cache.find(relative);
        if (it != cache.end())
            return it->second;
        Source &s = cache[relative];
        const QString path = options.programDir + QLatin1Char('/') + relative;
        s.bytes = fileBytes(path);
        if (options.family == Family::Layouts) {
            layout::Layout shipped;
            layout::LayoutError error;
            if (layout::loadLayoutFile(path, &shipped, &error))
                s.data = std::make_unique<LayoutData>(shipped);
            else
                s.fault = error.message;
        }
        return s;
    };

    QElapsedTimer clock;
    clock.start();
    auto runOne = [&](InputResult r, const QByteArray &bytes) {
        // The folder is numbered by index plus one, so originals (index -1) use input-0; the file
        // keeps its relative path below it.
        const QString folder = work.filePath(QStringLiteral("input-%1").arg(r.index + 1));
        const QString path = folder + QLatin1Char('/') + r.source;
        const QString scratch = folder + QStringLiteral("/praca");
        QDir().mkpath(scratch);
        Source &source = sourceOf(r.source);
        // Without a written file or a readable shipped layout there is nothing to probe, so the
        // input counts as a crash and no child is started.
        if (!writeFile(path, bytes)) {
            r.outcome = Outcome::Crash;
            r.message = QStringLiteral("cannot write ") + path;
        } else if (options.family == Family::Layouts && !source.data) {
            r.outcome = Outcome::Crash;
            r.message = QStringLiteral("the shipped layout cannot be read: ") + source.fault;
        } else {
            const LayoutData *data = source.data.get();
            ChildEnd end;
            const Verdict v = runProbe(
                [&]() {
                    return options.family == Family::Workbooks ? probeWorkbook(path, scratch)
                                                               : probeLayout(path, r.source, *data, scratch);
                },
                options.timeoutMs, &end);
            r.outcome = v.outcome;
            r.message = v.message;
            r.ms = end.ms;
            if (isFailure(r.outcome))
                r.errors = end.errors.right(8192);
        }
        QDir(folder).removeRecursively();
        ++report.inputs;
        if (r.outcome == Outcome::Refused)
            ++report.refused;
        else if (r.outcome == Outcome::Read)
            ++report.read;
        else
            report.failures.push_back(r);
        if (options.onInput)
            options.onInput(r);
    };

    if (options.originals) {
        for (const QString &relative : sources) {
            InputResult r;
            r.source = relative;
            r.index = -1;
            r.what = QStringLiteral("as shipped");
            runOne(r, sourceOf(relative).bytes);
        }
    }
    const int count = options.count;
    for (int n = 0; n < count; ++n) {
        // The budget is checked before each mutated input only; a budget of 0 or less means none.
        // With a count of 37 stopped before n = 30, 7 are counted as not run.
        if (options.budgetMs > 0 && clock.elapsed() > options.budgetMs) {
            report.notRun = count - n;
            break;
        }
        InputResult r;
        r.index = options.first + n;
        // Each pass over the sources shifts the kind: with 3 sources and 3 kinds, indexes 1, 4 and
        // 7 all take source 1, with kinds 1, (4+1)%3 = 2 and (7+2)%3 = 0.
        r.source = sources[r.index % sources.size()];
        r.kind = kinds[(r.index + r.index / int(sources.size())) % kinds.size()];
        const Source &source = sourceOf(r.source);
        // The random stream depends only on seed, index, source and kind, so a run with a single
        // source and kind and first set to the index rebuilds the same bytes, as the reproducer
        // does.
        Random random = Random::forInput(options.seed, r.index, r.source, int(r.kind));
        const Mutated m = options.family == Family::Workbooks ? mutateWorkbook(source.bytes, r.kind, random)
                                                              : mutateXml(source.bytes, r.kind, random);
        r.what = m.what;
        if (!options.keepDir.isEmpty())
            writeFile(QStringLiteral("%1/%2-%3-%4").arg(options.keepDir).arg(r.index).arg(kindName(r.kind), QFileInfo(r.source).fileName()),
                      m.bytes);
        runOne(r, m.bytes);
    }
    return report;
}

} // namespace brx::mutation
