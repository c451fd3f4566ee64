/*
 * Finds the program folder (BRX_PROGRAM_DIR made absolute, else the executable's folder) and
 * builds paths and the writable sub-folders below it.
 */
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace brx {

QString programDir()
{
    const QString fromEnv = qEnvironmentVariable("BRX_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString programPath(const QString &relative)
{
    return QDir(programDir()).filePath(relative);
}

bool ensureWritableFolders()
{
    QDir root(programDir());
    bool ok = true;
    // mkpath runs before `&& ok`, so each folder is still tried after one fails.
    for (const char *name : {folders::Log, folders::Printouts, folders::Temp})
        ok = root.mkpath(QString::fromLatin1(name)) && ok;
    return ok;
}

} // namespace brx
