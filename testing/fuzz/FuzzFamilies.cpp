/*
 * Registers the fuzz families in one static list of the objects their accessors return, finds a
 * family by name in it, gives prepare's default and lists the shipped files in a folder.
 */
#include "testing/fuzz/FuzzFamily.h"

#include "testing/fuzz/LayoutFamily.h"
#include "testing/fuzz/WorkbookFamily.h"

#include <QDir>

namespace brx::fuzz {

const std::vector<const FuzzFamily *> &fuzzFamilies()
{
    // One line a family.
    static const std::vector<const FuzzFamily *> families{
        &workbookFamily(),
        &layoutFamily(),
    };
    return families;
}

// Linear search over the registry; if two families share a name, the first one registered wins.
const FuzzFamily *fuzzFamily(const QString &name)
{
    for (const FuzzFamily *f : fuzzFamilies())
        if (f->name() == name)
            return f;
    return nullptr;
}

// Nothing to prepare, and `fault` is left untouched, so the caller's empty string means the file
// can serve.
std::unique_ptr<PreparedSource> FuzzFamily::prepare(const QString &, QString *) const
{
    return nullptr;
}

// QDir::Name sorts the result; a missing folder yields an empty list. Only files are listed, not
// folders.
QStringList filesBelow(const QString &programDir, const QString &folder, const QString &pattern)
{
    QStringList out;
    for (const QString &name : QDir(programDir + QLatin1Char('/') + folder).entryList({pattern}, QDir::Files, QDir::Name))
        out << folder + QLatin1Char('/') + name;
    return out;
}

} // namespace brx::fuzz
