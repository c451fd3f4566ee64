/*
 * Registers the workbook templates as one fuzz family: the shipped .xlsx files below Skeleton,
 * changed by mutateWorkbook and opened by probeWorkbook in the work folder.
 */
#include "testing/fuzz/WorkbookFamily.h"

#include "testing/fuzz/WorkbookProbe.h"

namespace brx::fuzz {

namespace {

class WorkbookFamily final : public FuzzFamily
{
public:
    QString name() const override { return QStringLiteral("workbooks"); }

    QStringList shippedFiles(const QString &programDir) const override
    {
        return filesBelow(programDir, QStringLiteral("Skeleton"), QStringLiteral("*.xlsx"));
    }

    QList<MutatorKind> kinds() const override
    {
        // All eleven kinds, in the order of the enumeration.
        return {MutatorKind::Bytes,     MutatorKind::Cut,         MutatorKind::CutFile,        MutatorKind::Numbers,
                MutatorKind::Nesting,   MutatorKind::PartRemoved, MutatorKind::ElementRemoved, MutatorKind::AttributeRemoved,
                MutatorKind::NameTwice, MutatorKind::NameCase,    MutatorKind::Overlap};
    }

    Mutated mutate(const QByteArray &bytes, MutatorKind kind, Random &random) const override
    {
        return mutateWorkbook(bytes, kind, random);
    }

    // Neither the source path nor a prepared source is used; the changed file at path is all the
    // probe needs.
    Verdict probe(const QString &path, const QString &, const PreparedSource *, const QString &workDir) const override
    {
        return probeWorkbook(path, workDir);
    }
};

} // namespace

const FuzzFamily &workbookFamily()
{
    // Created on first use and shared by every caller.
    static const WorkbookFamily family;
    return family;
}

} // namespace brx::fuzz
