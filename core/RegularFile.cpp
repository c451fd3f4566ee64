#include "core/RegularFile.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brx {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("potok");
    if (S_ISDIR(mode))
        return QStringLiteral("folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("urządzenie");
    if (S_ISSOCK(mode))
        return QStringLiteral("gniazdo");
    return QStringLiteral("plik specjalny");
}

} // namespace

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *why)
{
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // Opened without waiting, so that a pipe with no writer cannot hold the caller; the kind is read from the
    // opened file itself, so that nothing can be put in the place of the file between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return fail(QStringLiteral("to nie jest zwykły plik, lecz %1").arg(kindOf(mode)));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        return fail(QStringLiteral("plik ma %1 bajtów, więcej niż dopuszczalne %2")
                        .arg(polish.toString(qlonglong(st.st_size)), polish.toString(qlonglong(maxBytes))));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // Read up to one byte past the size found: a file that grew meanwhile is refused, never read without bound.
    QByteArray data = file.read(qint64(st.st_size) + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (data.size() > st.st_size)
        return fail(QStringLiteral("plik rośnie w trakcie czytania"));
    *bytes = std::move(data);
    return true;
}

} // namespace brx
