#pragma once

// A fuzz run (seeded fuzzing): the shipped files of one family (FuzzFamily.h), each changed by a seeded
// mutator, each through the family's probe in a process of its own with a time bound. Input i of a run takes
// the source i modulo the sources and the mutator (i + i / sources) modulo the kinds; its change is drawn from
// the seed, i, the source and the mutator alone (Random::forInput), so one input is reproduced by naming those
// (reproducer()).

#include "testing/fuzz/ChildRun.h"
#include "testing/fuzz/FuzzFamily.h"
#include "testing/fuzz/Mutators.h"
#include "testing/fuzz/Verdict.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace brx::fuzz {

struct InputResult
{
    QString source;       // relative to the program folder: "Skeleton/Obroty_software.xlsx"
    MutatorKind kind = MutatorKind::Bytes;
    int index = 0;        // -1: the source as shipped
    QString what;         // the change
    Outcome outcome = Outcome::Crash;
    QString message;      // the refusal, or what went wrong
    QByteArray errors;    // the end of what the child wrote to its standard error (a sanitizer's report)
    qint64 ms = 0;
};

struct RunOptions
{
    const FuzzFamily *family = nullptr;
    std::uint64_t seed = 1;
    int first = 0;              // the index of the first input
    int count = 0;              // changed inputs
    QList<MutatorKind> kinds;   // empty: every kind of the family
    QStringList sources;        // relative to programDir; empty: every shipped file of the family
    bool originals = false;     // each source as shipped first (it must be read)
    QString programDir;         // the built program folder
    int timeoutMs = 10000;      // per input
    qint64 budgetMs = 0;        // no input started after this long (0: no bound)
    QString keepDir;            // each changed input written there, to look at by hand
    std::function<void(const InputResult &)> onInput; // after each input
};

struct RunReport
{
    const FuzzFamily *family = nullptr;
    std::uint64_t seed = 1;
    int inputs = 0;
    int refused = 0;
    int read = 0;
    int notRun = 0; // left when the time budget ran out
    std::vector<InputResult> failures;
    // One failure a line: outcome, source, change, message and how to reproduce it.
    QString failureList() const;
};

RunReport runFuzz(const RunOptions &options);

// Runs `probe` in a process of its own (runInChild) within `timeoutMs`: its verdict, or Crash, Hang or
// SanitizerReport for a child that ends otherwise or reports. `end`, when given: how the child ended.
Verdict runProbe(const std::function<Verdict()> &probe, int timeoutMs, ChildEnd *end = nullptr);

// The bench_fuzz command that runs this one input again and keeps its file.
QString reproducer(const FuzzFamily &family, std::uint64_t seed, const InputResult &input);

} // namespace brx::fuzz
