/*
 * Builds and appends the program's log lines, moving a log over the size limit aside first; each
 * line carries the time, the message, the program's path and its first two arguments.
 */
#include "core/Log.h"

#include "core/Clock.h"
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brx {

namespace {
// In bytes. The size is checked before each append, so the log can pass this by one line before it
// is moved aside.
constexpr qint64 RotationLimit = 500000;

QString argument(int index)
{
    const QStringList args = QCoreApplication::arguments();
    // A missing argument gives an empty text, so the line then ends in blanks.
    return index < args.size() ? args.at(index) : QString();
}

QString programFile()
{
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? argument(0) : path;
}
} // namespace

QString trimmedBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

QString formatLogLine(const QString &message, const QString &timeStamp)
{
    QString text = message;
    // The message a, CR LF, b becomes "a b". Replacing before trimming lets a pair at either end
    // be cut as a blank.
    text.replace(QLatin1String("\n\r"), QLatin1String(" "));
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text = trimmedBlanks(text);
    return timeStamp + QLatin1String(": ") + text + QLatin1Char(' ') + programFile() + QLatin1Char(' ')
           + argument(1) + QLatin1Char(' ') + argument(2);
}

bool writeLog(const QString &message)
{
    const QString folder = programPath(QString::fromLatin1(folders::Log));
    if (!QDir().mkpath(folder))
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("log_txt.log"));
    if (QFileInfo(path).size() > RotationLimit) {
        const QString old = QDir(folder).filePath(QStringLiteral("log_txt.old"));
        // QFile::rename does not overwrite an existing name, so the older copy is removed first.
        QFile::remove(old);
        QFile::rename(path, old);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString stamp = Clock::running().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray line = formatLogLine(message, stamp).toUtf8() + "\r\n";
    return file.write(line) == line.size();
}

} // namespace brx
