#include "core/RunFolder.h"

#include "core/Log.h"
#include "core/OutputFile.h"
#include "core/ProcessStamp.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace brx {

namespace {

const QRegularExpression &runFolderName()
{
    static const QRegularExpression name(QStringLiteral("^brx-.*-pid(\\d+)-(\\d+)-[A-Za-z0-9]{6}$"));
    return name;
}

// The folders pathInRunFolder keeps until the process ends.
std::mutex keptMutex;
QStringList kept;

// The record of the folders this process writes into: a run folder of the program's tmp/ holding one file,
// the folders' paths each ended by a zero byte (no path holds one). Kept while a RunFolderSweep lives;
// noting starts once its sweep is done.
constexpr const char *WritesLabel = "zapisy"; // the record is "tmp/brx-zapisy-pid…-XXXXXX/zapisy"
std::atomic<bool> noting{false};
std::mutex notedMutex;
QSet<QString> noted; // also the folders the sweep looks at anyway, which need no note
QString writesRecord; // empty until the first note; "-" when the record could not be made

// The folders an ended process noted in its record (the folder `runFolder`).
QStringList notedFolders(const QString &runFolder)
{
    QFile record(QDir(runFolder).filePath(QLatin1String(WritesLabel)));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    QStringList folders;
    for (const QByteArray &path : record.readAll().split('\0')) {
        // A process killed while noting leaves a part of a path: only whole absolute paths count.
        const QString folder = QFile::decodeName(path);
        if (QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
            folders << folder;
    }
    return folders;
}

// The folders the program writes into whatever it was told: the program folder, its Wydruki/ and tmp/, and
// the user's documents folder.
QStringList programsOwnFolders()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return {programDir(), programPath(QLatin1String(folders::Printouts)), programPath(QLatin1String(folders::Temp)),
            documents};
}

} // namespace

RunFolder::RunFolder(const QString &parent, const QString &label)
{
    QTemporaryDir folder(QDir(parent).filePath(QStringLiteral("brx-%1-%2-XXXXXX")
                                                   .arg(label.left(80), thisProcessStamp().text())));
    if (!folder.isValid()) {
        m_error = folder.errorString();
        return;
    }
    folder.setAutoRemove(false);
    m_path = folder.path();
}

RunFolder::~RunFolder()
{
    if (isValid() && !m_keep)
        QDir(m_path).removeRecursively();
}

QString RunFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

QString pathInRunFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QString();
    RunFolder folder(info.absolutePath(), info.completeBaseName());
    if (!folder.isValid())
        return QString();
    folder.keep();
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        kept << folder.path();
    }
    return folder.filePath(info.fileName());
}

int removeAbandonedRunFolders(const QString &parent)
{
    int removed = 0;
    const QFileInfoList entries = QDir(parent).entryInfoList({QStringLiteral("brx-*")},
                                                             QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot
                                                                 | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = runFolderName().match(entry.fileName());
        if (!m.hasMatch() || entry.ownerId() != uint(::geteuid()))
            continue;
        const ProcessStamp owner{m.captured(1).toLongLong(), m.captured(2).toULongLong()};
        if (stillRuns(owner))
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

void noteWorkFileFolder(const QString &folder)
{
    if (!noting.load())
        return;
    const QString path = QFileInfo(folder).absoluteFilePath();
    // A run folder goes whole with its process.
    if (runFolderName().match(QFileInfo(path).fileName()).hasMatch())
        return;
    bool recordFailed = false;
    {
        std::lock_guard<std::mutex> lock(notedMutex);
        if (noted.contains(path) || writesRecord == QLatin1String("-"))
            return;
        if (writesRecord.isEmpty()) {
            writesRecord = pathInRunFolder(programPath(QLatin1String(folders::Temp)) + QLatin1Char('/')
                                           + QLatin1String(WritesLabel));
            recordFailed = writesRecord.isEmpty();
            if (recordFailed)
                writesRecord = QStringLiteral("-");
        }
        if (!recordFailed) {
            // One write of the whole path with O_APPEND: two threads, or a kill, never interleave two paths.
            const int fd = ::open(QFile::encodeName(writesRecord).constData(),
                                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            const QByteArray entry = QFile::encodeName(path) + '\0';
            if (fd >= 0 && ::write(fd, entry.constData(), size_t(entry.size())) == ssize_t(entry.size()))
                noted.insert(path);
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (recordFailed)
        writeLog(QStringLiteral("Nie można założyć zapisu folderów roboczych w %1: plik roboczy zapisu przerwanego "
                                "w folderze spoza folderów programu może pozostać.")
                     .arg(QDir::toNativeSeparators(programPath(QLatin1String(folders::Temp)))));
}

RunFolderSweep::RunFolderSweep()
{
    // The work files first: the records of ended processes, which say where they wrote, go with their run
    // folders below.
    QStringList folders = programsOwnFolders();
    const QString temp = programPath(QLatin1String(folders::Temp));
    const QFileInfoList records = QDir(temp).entryInfoList({QStringLiteral("brx-%1-pid*").arg(QLatin1String(WritesLabel))},
                                                           QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &record : records) {
        const QRegularExpressionMatch m = runFolderName().match(record.fileName());
        if (m.hasMatch() && record.ownerId() == uint(::geteuid())
            && !stillRuns({m.captured(1).toLongLong(), m.captured(2).toULongLong()}))
            folders << notedFolders(record.absoluteFilePath());
    }
    int workFiles = 0;
    QSet<QString> swept;
    for (const QString &folder : std::as_const(folders)) {
        const QString path = QFileInfo(folder).absoluteFilePath();
        if (!swept.contains(path)) {
            swept.insert(path);
            workFiles += removeAbandonedWorkFiles(path);
        }
    }
    if (workFiles > 0)
        writeLog(QStringLiteral("Usunięto pliki robocze przerwanych zapisów: %1").arg(workFiles));

    int removed = 0;
    for (const QString &parent : {temp, QDir::tempPath()})
        removed += removeAbandonedRunFolders(parent);
    if (removed > 0)
        writeLog(QStringLiteral("Usunięto foldery robocze przerwanych uruchomień programu: %1").arg(removed));
    {
        std::lock_guard<std::mutex> lock(notedMutex);
        for (const QString &folder : programsOwnFolders())
            noted.insert(QFileInfo(folder).absoluteFilePath());
    }
    noting.store(true);
}

RunFolderSweep::~RunFolderSweep()
{
    noting.store(false);
    {
        std::lock_guard<std::mutex> lock(notedMutex);
        noted.clear();
        writesRecord.clear();
    }
    std::lock_guard<std::mutex> lock(keptMutex);
    for (const QString &path : std::as_const(kept))
        QDir(path).removeRecursively();
    kept.clear();
}

} // namespace brx
