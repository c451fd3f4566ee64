/*
 * Points the embedded engine at a root folder beside the executable, then preloads the ICU library
 * from that root. loadEngineIcu reads FIREBIRD itself, so it must run after useOwnEngineRoot to
 * see the folder that function set.
 */
#include "data/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace brx {

QString useOwnEngineRoot(const QString &executableDir)
{
    const QString set = qEnvironmentVariable("FIREBIRD");
    if (!set.isEmpty())
        return set;
    const QString root = QDir(executableDir).absoluteFilePath(QString::fromLatin1(EngineRootFolder));
    if (!QFileInfo(root + QStringLiteral("/firebird.conf")).isFile())
        return QString();
    qputenv("FIREBIRD", QFile::encodeName(root));
    return root;
}

bool loadEngineIcu()
{
    // This is computed once per process, so later calls return the first answer even if FIREBIRD
    // changes afterwards.
    static const bool loaded = [] {
        const QString root = qEnvironmentVariable("FIREBIRD");
        if (root.isEmpty())
            return false;
        const QString library = QDir(root).absoluteFilePath(QStringLiteral("lib/libicuuc.so.5"));
        if (!QFileInfo(library).isFile())
            return false;
        // Kept for the life of the process: the engine holds on to the functions it finds.
        return dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL) != nullptr;
    }();
    return loaded;
}

} // namespace brx
