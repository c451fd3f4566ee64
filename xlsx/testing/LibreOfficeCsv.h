#pragma once

// Tests only: what LibreOffice makes of a workbook. Every file the workbook layer writes must open in
// LibreOffice and show the written values; this converts files to CSV (every sheet) with a private
// LibreOffice profile, so that parallel test runs do not share one.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace brx::xlsx::testing {

// Sheet name -> rows -> cells, as LibreOffice shows them (formatted values, formulas computed).
using SheetTexts = QMap<QString, QList<QStringList>>;

inline QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

// A profile made once per build folder. LibreOffice starts twice on a new profile (it creates it, then
// restarts itself); a copy of one that a conversion left behind starts once. "" when there is none yet or no
// build folder is known.
inline QString profileSeed()
{
    const QString build = qEnvironmentVariable("BRX_BINARY_DIR");
    return build.isEmpty() ? QString() : build + QStringLiteral("/testtmp/libreoffice-profile");
}

// Copies the folder `from` to `to` (made here), lock files left out.
inline bool copyProfile(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(f.filePath());
        if (f.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!f.fileName().startsWith(QStringLiteral(".lock")) && !QFile::copy(f.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Converts `path` to CSV, one file per sheet; false with `error` when LibreOffice is missing or refuses
// the file.
inline bool libreOfficeSheets(const QString &path, SheetTexts *sheets, QString *error)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        *error = QStringLiteral("LibreOffice (soffice) is not installed");
        return false;
    }
    QTemporaryDir work;
    // Each conversion has a profile of its own, so that parallel runs share none: a copy of the seed when
    // there is one.
    const QString profileDir = work.filePath(QStringLiteral("profile"));
    const QString seed = profileSeed();
    const bool seeded = !seed.isEmpty() && QFileInfo(seed).isDir() && copyProfile(seed, profileDir);
    if (!seeded)
        QDir(profileDir).removeRecursively();
    const QString profile = QUrl::fromLocalFile(profileDir).toString();
    const QString out = work.filePath(QStringLiteral("out"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The expected texts are written with a decimal point and comma grouping, whatever locale the suite runs in.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(office, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                     QStringLiteral("--outdir"), out, path});
    if (!p.waitForFinished(120000)) {
        p.kill();
        *error = QStringLiteral("LibreOffice did not finish");
        return false;
    }
    const QString log = QString::fromUtf8(p.readAll());
    const QString base = QFileInfo(path).completeBaseName();
    const QFileInfoList files = QDir(out).entryInfoList({base + QStringLiteral("-*.csv")}, QDir::Files);
    if (files.isEmpty()) {
        *error = QStringLiteral("LibreOffice wrote nothing for ") + path + QStringLiteral(": ") + log;
        return false;
    }
    // The first good conversion leaves its profile as the seed: a whole copy renamed into place, and the
    // first rename wins.
    if (!seeded && !seed.isEmpty() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        const QString copy = seed + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        if (!copyProfile(profileDir, copy) || !QDir().rename(copy, seed))
            QDir(copy).removeRecursively();
    }
    sheets->clear();
    for (const QFileInfo &f : files) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString sheet = f.completeBaseName().mid(base.size() + 1);
        sheets->insert(sheet, parseCsv(QString::fromUtf8(file.readAll())));
    }
    return true;
}

// The cell (row, column from 1) of a converted sheet, "" outside what LibreOffice wrote.
inline QString csvCell(const QList<QStringList> &rows, int row, int column)
{
    if (row < 1 || row > rows.size() || column < 1 || column > rows[row - 1].size())
        return QString();
    return rows[row - 1][column - 1];
}

} // namespace brx::xlsx::testing
