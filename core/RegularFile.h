#pragma once

#include <QByteArray>
#include <QString>

namespace brx {

// Reads a whole file that a user names (a picture, a saved report), only when it is a regular file no larger
// than `maxBytes`: a pipe, a device or a folder is refused at once, without waiting for a writer. False with
// what is wrong, in Polish and without the path ("to nie jest zwykły plik, lecz potok"), for the caller's
// message that names the file.
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *why);

} // namespace brx
