/*
 * Plugs layouts into the fuzz run: the family finds the shipped .fr3 files under Reports, changes
 * them with the XML mutators, and probes each input with probeLayout against data prepared once
 * per source.
 */
#include "testing/fuzz/LayoutFamily.h"

#include "testing/fuzz/LayoutData.h"
#include "testing/fuzz/LayoutProbe.h"

namespace brx::fuzz {

namespace {

// Holds the LayoutData built from the shipped layout, so each mutated input is bound to its
// source's data.
struct ShippedLayout final : PreparedSource
{
    explicit ShippedLayout(const layout::Layout &layout) : data(layout) {}
    LayoutData data;
};

class LayoutFamily final : public FuzzFamily
{
public:
    QString name() const override { return QStringLiteral("layouts"); }

    QStringList shippedFiles(const QString &programDir) const override
    {
        return filesBelow(programDir, QStringLiteral("Reports"), QStringLiteral("*.fr3"));
    }

    QList<MutatorKind> kinds() const override
    {
        return {MutatorKind::Bytes,   MutatorKind::Cut,           MutatorKind::Numbers,
                MutatorKind::Nesting, MutatorKind::ElementRemoved, MutatorKind::AttributeRemoved};
    }

    std::unique_ptr<PreparedSource> prepare(const QString &path, QString *fault) const override
    {
        layout::Layout shipped;
        layout::LayoutError error;
        // A shipped layout that does not load yields no prepared source and a fault message.
        if (!layout::loadLayoutFile(path, &shipped, &error)) {
            *fault = QStringLiteral("the shipped layout cannot be read: ") + error.message;
            return nullptr;
        }
        return std::make_unique<ShippedLayout>(shipped);
    }

    Mutated mutate(const QByteArray &bytes, MutatorKind kind, Random &random) const override
    {
        return mutateXml(bytes, kind, random);
    }

    Verdict probe(const QString &path, const QString &relativeName, const PreparedSource *prepared,
                  const QString &workDir) const override
    {
        // The cast relies on prepared having come from this family's prepare.
        return probeLayout(path, relativeName, static_cast<const ShippedLayout *>(prepared)->data, workDir);
    }
};

} // namespace

const FuzzFamily &layoutFamily()
{
    // One function-local instance, built on first call and shared by every caller.
    static const LayoutFamily family;
    return family;
}

} // namespace brx::fuzz
