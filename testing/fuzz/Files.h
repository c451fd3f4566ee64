#pragma once

// The fuzz check's file reads and writes: inputs, kept copies, fixtures. A file that cannot be read
// gives no bytes, which every probe then refuses or reports.

#include <QByteArray>
#include <QString>

namespace brx::fuzz {

// The whole file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// Writes `bytes` over `path`, its folder made first; false when not all of them were written.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace brx::fuzz
