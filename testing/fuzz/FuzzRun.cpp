/*
 * Runs one family's fuzz check. runFuzz takes sources and mutator kinds from the options or the
 * family's defaults. Runner may first probe each shipped file unchanged, then makes `count`
 * changed inputs numbered from `first`, each derived only from the seed, its index, its source and
 * its kind. Every input is written to a folder of its own in a temporary directory and probed in a
 * child process. judgeChild turns how the child ended into a Verdict, and the results are tallied
 * in the RunReport with a reproducing command for each failure.
 */
#include "testing/fuzz/FuzzRun.h"

#include "testing/fuzz/ChildRun.h"
#include "testing/fuzz/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>

namespace brx::fuzz {

namespace {

// A sanitizer's report in a line: its "ERROR:" or "runtime error:" line and the first frame in the program's
// sources ("ERROR: AddressSanitizer: stack-overflow ... | parseOr ../layout/Expression.cpp:78").
QString sanitizerLine(const QByteArray &errors)
{
    // `what` is the first line containing "ERROR:" or "runtime error:". `where` is the first later
    // stack frame pointing into "../" sources outside the fuzz harness and libsanitizer, from " in
    // " onward. Without an error line, the first line mentioning "Sanitizer" is used instead, up
    // to 300 bytes.
    QByteArray what, where;
    for (const QByteArray &line : errors.split('\n')) {
        const QByteArray l = line.trimmed();
        if (what.isEmpty() && (l.contains("ERROR:") || l.contains("runtime error:")))
            what = l;
        else if (!what.isEmpty() && where.isEmpty() && l.startsWith('#') && l.contains(" ../") && !l.contains("testing/fuzz/") && !l.contains("libsanitizer"))
            where = l.mid(l.indexOf(" in ") + 4);
    }
    if (what.isEmpty())
        for (const QByteArray &line : errors.split('\n'))
            if (line.contains("Sanitizer"))
                return QString::fromLocal8Bit(line.trimmed().left(300));
    return QString::fromLocal8Bit(what.left(200) + (where.isEmpty() ? QByteArray() : " | " + where.left(200)));
}

// The last 300 bytes of output, folded onto one line for a verdict's message.
QString tail(const QByteArray &errors)
{
    const QByteArray t = errors.trimmed();
    return QString::fromLocal8Bit(t.right(300)).simplified();
}

// A sanitizer report overrides every other ending, even a child that answered normally. A plain
// exit, and any ending not listed in the switch, counts as a crash with its exit code.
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

// The verdict crosses the process boundary as bytes: the child encodes what the probe returns, and
// the parent decodes it in judgeChild. `end` is optional.
Verdict runProbe(const std::function<Verdict()> &probe, int timeoutMs, ChildEnd *end)
{
    const ChildEnd e = runInChild([&]() { return probe().encode(); }, timeoutMs);
    if (end)
        *end = e;
    return judgeChild(e);
}

// Each failure takes two lines: outcome, source, index, kind, what was changed and up to 400
// characters of message, then the indented command that replays it. `family` must be set.
QString RunReport::failureList() const
{
    QStringList lines;
    for (const InputResult &f : failures)
        lines << QStringLiteral("%1: %2 #%3 %4 [%5]: %6\n    %7")
                     .arg(outcomeName(f.outcome), f.source)
                     .arg(f.index)
                     .arg(kindName(f.kind), f.what, f.message.left(400), reproducer(*family, seed, f));
    if (notRun)
        lines << QStringLiteral("%1 inputs not run: the run's time was up").arg(notRun);
    return lines.join(QLatin1Char('\n'));
}

// An index below 0 marks an unchanged shipped file. Otherwise the command limits the run to one
// source and one kind, so index `first` maps back to that same source and kind and, with the same
// seed, to the same Random and the same mutation.
QString reproducer(const FuzzFamily &family, std::uint64_t seed, const InputResult &input)
{
    if (input.index < 0)
        return QStringLiteral("bench_fuzz --family %1 --originals --count 0 --source %2").arg(family.name(), input.source);
    return QStringLiteral("bench_fuzz --family %1 --seed %2 --source %3 --kind %4 --first %5 --count 1 --keep DIR")
        .arg(family.name())
        .arg(seed)
        .arg(input.source, kindName(input.kind))
        .arg(input.index);
}

namespace {

// A run's steps: each source read and prepared once, each input written to a folder of its own, probed in a
// process of its own and counted.
class Runner
{
public:
    // The clock starts here, so the time budget also covers the unchanged originals.
    Runner(const RunOptions &options, RunReport &report)
        : m_options(options), m_family(*options.family), m_report(report)
    {
        m_clock.start();
    }

    // Originals take index -1 and are not stopped by the budget.
    void originals(const QStringList &sources)
    {
        for (const QString &relative : sources) {
            InputResult r;
            r.source = relative;
            r.index = -1;
            r.what = QStringLiteral("as shipped");
            run(r, source(relative).bytes);
        }
    }

    void changed(const QStringList &sources, const QList<MutatorKind> &kinds)
    {
        for (int n = 0; n < m_options.count; ++n) {
            // Checked before each changed input and never during one. A budget of 0 or less means
            // no limit, and inputs left over are reported as not run.
            if (m_options.budgetMs > 0 && m_clock.elapsed() > m_options.budgetMs) {
                m_report.notRun = m_options.count - n;
                return;
            }
            InputResult r;
            r.index = m_options.first + n;
            r.source = sources[r.index % sources.size()];
            // Adding the pass number shifts the kind on each pass over the sources. With 2 sources
            // and 2 kinds, indices 0 to 3 give (s0,k0), (s1,k1), (s0,k1), (s1,k0); without the
            // shift, s0 would only ever get k0.
            r.kind = kinds[(r.index + r.index / int(sources.size())) % kinds.size()];
            Random random = Random::forInput(m_options.seed, r.index, r.source, int(r.kind));
            const Mutated m = m_family.mutate(source(r.source).bytes, r.kind, random);
            r.what = m.what;
            // Kept before probing, so an input that crashes the probe is already on disk.
            keep(r, m.bytes);
            run(r, m.bytes);
        }
    }

private:
    struct Source
    {
        QByteArray bytes;
        std::unique_ptr<PreparedSource> prepared;
        QString fault; // a shipped file the family cannot use
    };

    // Each source is read and prepared once and cached. References into a std::map stay valid
    // while other entries are added. An unreadable file gives empty bytes, not an error here.
    Source &source(const QString &relative)
    {
        auto it = m_sources.find(relative);
        if (it != m_sources.end())
            return it->second;
        Source &s = m_sources[relative];
        const QString path = m_options.programDir + QLatin1Char('/') + relative;
        s.bytes = fileBytes(path);
        s.prepared = m_family.prepare(path, &s.fault);
        return s;
    }

    void keep(const InputResult &r, const QByteArray &bytes) const
    {
        if (!m_options.keepDir.isEmpty())
            writeFile(QStringLiteral("%1/%2-%3-%4").arg(m_options.keepDir).arg(r.index).arg(kindName(r.kind), QFileInfo(r.source).fileName()),
                      bytes);
    }

    // The source's relative path is kept inside the input's folder, so the probe sees the same
    // layout as below the program folder. Originals, with index -1, use "input-0". A failed write
    // or a source the family cannot prepare is recorded as a crash without starting a child. The
    // child's output is kept, up to its last 8 kB, only for failures.
    void run(InputResult r, const QByteArray &bytes)
    {
        const QString folder = m_work.filePath(QStringLiteral("input-%1").arg(r.index + 1));
        const QString path = folder + QLatin1Char('/') + r.source;
        const QString scratch = folder + QStringLiteral("/praca");
        QDir().mkpath(scratch);
        const Source &s = source(r.source);
        if (!writeFile(path, bytes)) {
            r.outcome = Outcome::Crash;
            r.message = QStringLiteral("cannot write ") + path;
        } else if (!s.fault.isEmpty()) {
            r.outcome = Outcome::Crash;
            r.message = s.fault;
        } else {
            ChildEnd end;
            const Verdict v = runProbe([&]() { return m_family.probe(path, r.source, s.prepared.get(), scratch); },
                                       m_options.timeoutMs, &end);
            r.outcome = v.outcome;
            r.message = v.message;
            r.ms = end.ms;
            if (isFailure(r.outcome))
                r.errors = end.errors.right(8192);
        }
        // Removed after every input, so at most one input's files are on disk at a time.
        QDir(folder).removeRecursively();
        count(r);
    }

    // Refused and Read are the two good outcomes; anything else is a failure. onInput is called
    // after the tallies are updated.
    void count(const InputResult &r)
    {
        ++m_report.inputs;
        if (r.outcome == Outcome::Refused)
            ++m_report.refused;
        else if (r.outcome == Outcome::Read)
            ++m_report.read;
        else
            m_report.failures.push_back(r);
        if (m_options.onInput)
            m_options.onInput(r);
    }

    const RunOptions &m_options;
    const FuzzFamily &m_family;
    RunReport &m_report;
    QTemporaryDir m_work;
    QElapsedTimer m_clock;
    std::map<QString, Source> m_sources;
};

} // namespace

// With no sources the report comes back with nothing counted. Otherwise originals, when asked for,
// run before the changed inputs.
RunReport runFuzz(const RunOptions &options)
{
    RunReport report;
    report.family = options.family;
    report.seed = options.seed;
    const FuzzFamily &family = *options.family;
    const QStringList sources = options.sources.isEmpty() ? family.shippedFiles(options.programDir) : options.sources;
    const QList<MutatorKind> kinds = options.kinds.isEmpty() ? family.kinds() : options.kinds;
    if (sources.isEmpty())
        return report;
    Runner runner(options, report);
    if (options.originals)
        runner.originals(sources);
    runner.changed(sources, kinds);
    return report;
}

} // namespace brx::fuzz
