#pragma once

// One family of inputs of the fuzz check: the shipped files it takes, the mutators that apply to them, how an
// input is changed and how it is probed. A family lives in files of its own (WorkbookFamily, LayoutFamily)
// and is registered with one line in FuzzFamilies.cpp; the runner (FuzzRun.h) and bench_fuzz know no family by
// name.

#include "testing/fuzz/Mutators.h"
#include "testing/fuzz/Verdict.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace brx::fuzz {

// What a family makes of a shipped file once a run, besides its bytes (a layout's data to bind it to).
struct PreparedSource
{
    virtual ~PreparedSource() = default;
};

class FuzzFamily
{
public:
    virtual ~FuzzFamily() = default;

    // "workbooks": --family of bench_fuzz and its reproducer.
    virtual QString name() const = 0;
    // The shipped files, relative to the program folder and sorted: "Skeleton/Obroty_software.xlsx".
    virtual QStringList shippedFiles(const QString &programDir) const = 0;
    // The mutators that apply, in a fixed order.
    virtual QList<MutatorKind> kinds() const = 0;
    // What the probe needs of the shipped file at `path` besides its bytes; null when nothing. `fault`: why the
    // shipped file cannot serve (the input then fails).
    virtual std::unique_ptr<PreparedSource> prepare(const QString &path, QString *fault) const;
    virtual Mutated mutate(const QByteArray &bytes, MutatorKind kind, Random &random) const = 0;
    // Runs in the input's own process. `path`: the changed file, as `relativeName` lies below a program folder;
    // `workDir`: an empty folder of the caller's.
    virtual Verdict probe(const QString &path, const QString &relativeName, const PreparedSource *prepared,
                          const QString &workDir) const = 0;
};

// Every registered family, in the order bench_fuzz runs them.
const std::vector<const FuzzFamily *> &fuzzFamilies();
// The family of that name; null when there is none.
const FuzzFamily *fuzzFamily(const QString &name);
// The files of `folder` below `programDir` that match `pattern`, relative to `programDir`, sorted.
QStringList filesBelow(const QString &programDir, const QString &folder, const QString &pattern);

} // namespace brx::fuzz
