#include "data/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace brx
