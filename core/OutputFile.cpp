/*
 * Writes each output to a work file, then renames it onto the target. open() creates a hidden,
 * uniquely named work file beside the target with O_EXCL. writeData() gathers small writes in a
 * 256 KiB buffer and sends large ones straight to the descriptor. commit() flushes, syncs, closes
 * and renames onto the target, replacing it or refusing to. Only the first failure's errno is kept
 * in m_error, and every path ends in discard(), which closes the descriptor, unlinks a work file
 * still named and closes the device.
 */
#include "core/OutputFile.h"

#include "core/ProcessStamp.h"
#include "core/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brx {

namespace {

// 256 KiB. Smaller writes are buffered and larger ones go straight to the descriptor;
// copyFileReplacing also reads in chunks of this size.
constexpr qint64 kBufferSize = 256 * 1024;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// Renames without ever replacing: renameat2 where the file system has it, else a hard link and an unlink.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    // RENAME_NOREPLACE fails with EEXIST on an existing target. EINVAL or ENOSYS mean the flag is
    // not supported, so the link fallback follows.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // link() also fails with EEXIST on an existing name, so the fallback never replaces either.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The work file of a write: hidden, beside the target, named for the target and for the process that writes,
// new for each try ("Wydruki/.PIP-RKN1-202606.xlsx.brx-pid4711-5230817-4y56afuw"). A target's name too long
// for the suffix is shortened in the work file's name only.
QString workFileName(const QString &targetName)
{
    const QString suffix = QStringLiteral(".brx-") + thisProcessStamp().text() + QLatin1Char('-')
                           + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
    QString name = targetName;
    while (!name.isEmpty() && encoded(QLatin1Char('.') + name + suffix).size() > NAME_MAX)
        name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QLatin1Char('.') + name + suffix;
}

const QRegularExpression &workFilePattern()
{
    // Captures the process id and the start time for stillRuns; DotMatchesEverything lets a target
    // name that holds a newline still match.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\..*\\.brx-pid(\\d+)-(\\d+)-[0-9a-z]{1,8}")),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

} // namespace

FileFault fileFaultOf(int systemError)
{
    switch (systemError) {
    case 0:
        return FileFault::None;
    case ENOSPC:
    case EDQUOT:
        return FileFault::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileFault::NoAccess;
    case ENOENT:
    case ENOTDIR:
        return FileFault::NoFolder;
    default:
        return FileFault::Other;
    }
}

QString fileWriteErrorText(const QString &path, int systemError)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString cannot = QStringLiteral("nie można zapisać pliku ") + file + QLatin1Char('.');
    switch (fileFaultOf(systemError)) {
    case FileFault::None:
        return QString();
    case FileFault::NoSpace:
        return QStringLiteral("Brak miejsca na dysku: ") + cannot;
    case FileFault::NoAccess:
        return QStringLiteral("Brak dostępu do folderu ") + folderOf(path) + QStringLiteral(": ") + cannot;
    case FileFault::NoFolder:
        return QStringLiteral("Folder ") + folderOf(path) + QStringLiteral(" nie istnieje: ") + cannot;
    case FileFault::Other:
        break;
    }
    return QStringLiteral("Nie można zapisać pliku ") + file + QStringLiteral(" (")
           + QString::fromLocal8Bit(std::strerror(systemError)) + QStringLiteral(").");
}

OutputFile::OutputFile(const QString &target, Replace replace, Readers readers)
    : m_target(target), m_replace(replace), m_readers(readers)
{
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open(OpenMode mode)
{
    // ReadWrite contains ReadOnly and is refused as well; so are a second open and Append, each
    // with EINVAL.
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly) || (mode & Append)) {
        m_error = EINVAL;
        setErrorString(errorText());
        return false;
    }
    m_error = 0;
    setErrorString(QString());
    const QFileInfo info(m_target);
    // Should this process be killed before the write ends, the next start looks for the work file there.
    noteWorkFileFolder(info.absolutePath());
    // A hidden name beside the target, new for each try: two writers of one target never share it.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = info.absolutePath() + QLatin1Char('/') + workFileName(info.fileName());
        // The umask still reduces the mode given to open; OwnerOnly creates the work file with
        // 0600, so group and others never get read access to it.
        const mode_t permissions = m_readers == Readers::OwnerOnly ? 0600 : 0666;
        m_fd = ::open(encoded(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        // Only a name clash retries with a new random name; any other error, such as no access to
        // the folder, ends the open at once.
        if (m_fd < 0 && errno != EEXIST) {
            fail(errno);
            m_temporary.clear();
            return false;
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
        m_temporary.clear();
        return false;
    }
    struct stat old;
    // For Umask, the permission bits of an existing regular target are copied onto the work file,
    // so the target keeps its mode after the rename.
    if (m_readers == Readers::Umask && ::stat(encoded(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
    m_buffer.clear();
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 OutputFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_error)
        return -1;
    // A write that would overflow the buffer first flushes what is buffered, so the bytes reach
    // the file in the order they were written.
    if (m_buffer.size() + size > kBufferSize && !flushBuffer())
        return -1;
    // Example: with 10 KiB buffered, a 300 KiB write flushes the 10 KiB and then writes the 300
    // KiB directly; a 20 KiB write would only be appended.
    if (size >= kBufferSize) {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                return -1;
            }
            done += n;
        }
        return size;
    }
    m_buffer.append(data, size);
    return size;
}

bool OutputFile::seek(qint64 pos)
{
    // Buffered bytes belong at the current offset, so they are written out before the offset
    // moves.
    if (m_fd < 0 || m_error || !flushBuffer())
        return false;
    if (::lseek(m_fd, off_t(pos), SEEK_SET) < 0) {
        fail(errno);
        return false;
    }
    return QIODevice::seek(pos);
}

qint64 OutputFile::size() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    const off_t here = ::lseek(m_fd, 0, SEEK_CUR);
    // Buffered bytes lie after the descriptor's offset. After a seek back, the file on disk can be
    // the longer one, hence the larger of the two.
    return std::max<qint64>(st.st_size, qint64(here) + m_buffer.size());
}

bool OutputFile::flushBuffer()
{
    qint64 done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    m_buffer.clear();
    return true;
}

void OutputFile::fail(int systemError)
{
    // Only the first failure counts: a later one, such as a failing close after a failed write,
    // does not hide the cause.
    if (m_error)
        return;
    m_error = systemError;
    setErrorString(errorText());
}

void OutputFile::cancelWriting()
{
    fail(ECANCELED);
}

bool OutputFile::commit()
{
    if (m_fd < 0) {
        if (!m_error)
            fail(EBADF);
        return false;
    }
    if (!m_error && flushBuffer() && ::fsync(m_fd) != 0)
        fail(errno);
    // A file system may tell a failed write only when the file is closed.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (!m_error) {
        const QByteArray from = encoded(m_temporary), to = encoded(m_target);
        if (m_replace == Replace::Yes) {
            // rename() replaces the target in one step, so a reader sees either the old file or
            // the new one, never part of it.
            if (::rename(from.constData(), to.constData()) != 0)
                fail(errno);
        } else if (const int e = renameNoReplace(from, to)) {
            fail(e);
        }
        // The work file's name is forgotten only after a successful rename, so discard() does not
        // unlink the file that now sits at the target.
        if (!m_error)
            m_temporary.clear();
    }
    discard();
    return m_error == 0;
}

QString OutputFile::errorText() const
{
    return m_error == ECANCELED ? QString() : fileWriteErrorText(m_target, m_error);
}

void OutputFile::close()
{
    discard();
}

void OutputFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

int removeAbandonedWorkFiles(const QString &folder)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral(".*.brx-pid*")},
                                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = workFilePattern().match(entry.fileName());
        if (!m.hasMatch())
            continue;
        // lstat: a link of that name, or anything but a file of this user, stays.
        struct stat st;
        const QByteArray path = encoded(entry.absoluteFilePath());
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // A work file whose writer still runs, going by process id and start time, is kept.
        if (stillRuns({m.captured(1).toLongLong(), m.captured(2).toULongLong()}))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool writeFileReplacing(const QString &target, const QByteArray &bytes, QString *error, OutputFile::Replace replace)
{
    OutputFile out(target, replace);
    // Evaluation stops at the first failure: a failed open or a short write skips commit, and the
    // destructor removes the work file.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (error)
        *error = out.errorText();
    return false;
}

bool copyFileReplacing(const QString &source, const QString &target, QString *error, OutputFile::Replace replace)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku ") + QDir::toNativeSeparators(source) + QLatin1Char('.');
        return false;
    }
    OutputFile out(target, replace);
    if (out.open(QIODevice::WriteOnly)) {
        QByteArray chunk;
        bool readFailed = false;
        while (!in.atEnd()) {
            chunk = in.read(kBufferSize);
            // An empty chunk before the end is a read error; the output is cancelled so that no
            // partial copy reaches the target.
            if (chunk.isEmpty()) {
                readFailed = true;
                break;
            }
            if (out.write(chunk) != chunk.size())
                break;
        }
        if (readFailed) {
            out.cancelWriting();
            if (error)
                *error = QStringLiteral("Nie można odczytać pliku ") + QDir::toNativeSeparators(source) + QLatin1Char('.');
            return false;
        }
        if (out.commit())
            return true;
    }
    if (error)
        *error = out.errorText();
    return false;
}

bool moveFileReplacing(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo(source).isFile()) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku ") + QDir::toNativeSeparators(source) + QLatin1Char('.');
        return false;
    }
    if (::rename(encoded(source).constData(), encoded(target).constData()) == 0)
        return true;
    // EXDEV means source and target lie on different file systems, so the move becomes a copy
    // followed by a removal.
    if (errno != EXDEV) {
        if (error)
            *error = fileWriteErrorText(target, errno);
        return false;
    }
    if (!copyFileReplacing(source, target, error))
        return false;
    QFile::remove(source);
    return true;
}

} // namespace brx
