#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

namespace brx::testing {

// The scans of the program's own sources (a rule a new line of code must keep): every file matching `patterns`
// directly in each of `folders` (relative to BRX_SOURCE_DIR, which ctest sets), read whole, given to `visit`
// with its path relative to the source folder. Returns how many files were read; a folder that is missing or a
// file that cannot be read is named in `failure`, and the scan stops there.
inline int visitSources(const QStringList &folders, const QStringList &patterns,
                        const std::function<void(const QString &relative, const QString &text)> &visit,
                        QString *failure)
{
    const QString source = qEnvironmentVariable("BRX_SOURCE_DIR");
    if (source.isEmpty()) {
        *failure = QStringLiteral("BRX_SOURCE_DIR is not set; run the tests through ctest");
        return 0;
    }
    int read = 0;
    for (const QString &folder : folders) {
        const QDir dir(source + QLatin1Char('/') + folder);
        if (!dir.exists()) {
            *failure = QStringLiteral("no folder ") + dir.path();
            return read;
        }
        for (const QFileInfo &entry : dir.entryInfoList(patterns, QDir::Files)) {
            QFile f(entry.filePath());
            if (!f.open(QIODevice::ReadOnly)) {
                *failure = QStringLiteral("cannot read ") + entry.filePath();
                return read;
            }
            ++read;
            visit(folder + QLatin1Char('/') + entry.fileName(), QString::fromUtf8(f.readAll()));
        }
    }
    return read;
}

} // namespace brx::testing
