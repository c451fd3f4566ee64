/*
 * Reads and writes whole files; writeFile makes the parent folder first, so a folder that cannot
 * be made shows as a failed open.
 */
#include "testing/fuzz/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brx::fuzz {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace brx::fuzz
