#include "core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace brx;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Every name in the folder, hidden ones too: a temporary file left behind shows here.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(OutputFile, SystemErrorsTellWhatHappened)
{
    struct Case
    {
        const char *name;
        int error;
        FileFault fault;
        const char *text;
    };
    const Case cases[] = {
        {"nothing failed", 0, FileFault::None, ""},
        {"full disk", ENOSPC, FileFault::NoSpace, "Brak miejsca na dysku: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"quota exceeded", EDQUOT, FileFault::NoSpace, "Brak miejsca na dysku: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"permission bits", EACCES, FileFault::NoAccess,
         "Brak dostępu do folderu /srv/teta: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"operation refused", EPERM, FileFault::NoAccess,
         "Brak dostępu do folderu /srv/teta: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"read-only file system", EROFS, FileFault::NoAccess,
         "Brak dostępu do folderu /srv/teta: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"folder missing", ENOENT, FileFault::NoFolder,
         "Folder /srv/teta nie istnieje: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"a file where the folder should be", ENOTDIR, FileFault::NoFolder,
         "Folder /srv/teta nie istnieje: nie można zapisać pliku /srv/teta/OT_01.csv."},
        {"anything else names the system's error", EIO, FileFault::Other, "Nie można zapisać pliku /srv/teta/OT_01.csv ("},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileFaultOf(c.error), c.fault);
        const QString text = fileWriteErrorText(S("/srv/teta/OT_01.csv"), c.error);
        if (c.fault == FileFault::Other)
            EXPECT_TRUE(text.startsWith(S(c.text)) && text.endsWith(S(")."))) << text.toStdString();
        else
            EXPECT_EQ(text, S(c.text));
    }
}

TEST(OutputFile, TheTargetChangesOnlyAtTheCommitAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(S("karta.xlsx"));
    ASSERT_TRUE(writePlain(target, "poprzedni"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        OutputFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(QByteArray(300 * 1024, 'n')), 300 * 1024);
        EXPECT_EQ(bytesOf(target), QByteArray("poprzedni")) << "while written, the old file is whole under its name";
        EXPECT_EQ(namesIn(dir.path()).size(), 2);
        ASSERT_TRUE(out.commit()) << out.errorText().toStdString();
    }
    EXPECT_EQ(bytesOf(target), QByteArray(300 * 1024, 'n'));
    EXPECT_EQ(namesIn(dir.path()), QStringList{S("karta.xlsx")});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

TEST(OutputFile, AnAbandonedOrCancelledWriteLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(S("zestawienie.xlsx"));
    ASSERT_TRUE(writePlain(target, "poprzedni"));
    {
        SCOPED_TRACE("destroyed without a commit (an exception on the way)");
        OutputFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("niepełny");
    }
    {
        SCOPED_TRACE("cancelled");
        OutputFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("niepełny");
        out.cancelWriting();
        EXPECT_FALSE(out.commit());
        EXPECT_TRUE(out.errorText().isEmpty());
    }
    EXPECT_EQ(bytesOf(target), QByteArray("poprzedni"));
    EXPECT_EQ(namesIn(dir.path()), QStringList{S("zestawienie.xlsx")});
}

TEST(OutputFile, NeverReplaceKeepsAnotherFileAndMissingFoldersAreNamed)
{
    QTemporaryDir dir;
    const QString there = dir.filePath(S("OT_N_KW19_20240331_1425.csv"));
    ASSERT_TRUE(writePlain(there, "inny"));
    QString error;
    EXPECT_FALSE(writeFileReplacing(there, "nowy", &error, OutputFile::Replace::Never));
    EXPECT_EQ(bytesOf(there), QByteArray("inny"));
    EXPECT_TRUE(writeFileReplacing(dir.filePath(S("nowy.csv")), "nowy", &error, OutputFile::Replace::Never));
    EXPECT_EQ(bytesOf(dir.filePath(S("nowy.csv"))), QByteArray("nowy"));

    const QString lost = dir.filePath(S("brak/plik.csv"));
    OutputFile out(lost);
    EXPECT_FALSE(out.open(QIODevice::WriteOnly));
    EXPECT_EQ(out.systemError(), ENOENT);
    EXPECT_EQ(out.errorText(), S("Folder ") + dir.filePath(S("brak")) + S(" nie istnieje: nie można zapisać pliku ") + lost
                                   + S("."));
    const QString underAFile = there + S("/plik.csv");
    EXPECT_FALSE(copyFileReplacing(there, underAFile, &error));
    EXPECT_EQ(fileFaultOf(ENOTDIR), FileFault::NoFolder);
    EXPECT_TRUE(error.startsWith(S("Folder "))) << error.toStdString();
    EXPECT_EQ(namesIn(dir.path()), (QStringList{S("OT_N_KW19_20240331_1425.csv"), S("nowy.csv")}));
}

// A real full disk: a child process in a mount namespace of its own mounts a 64 KiB file system, keeps a
// previous file there and writes, copies and moves larger ones over it. Nothing of it reaches the machine's
// mounts; the child ends with the mount.
TEST(OutputFile, AFullDiskKeepsThePreviousFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(S("dysk"));
    const QString outside = dir.filePath(S("duzy.xlsx"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(writePlain(outside, QByteArray(200 * 1024, 'd')));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        auto report = [&](const QString &line) {
            const QByteArray b = line.toUtf8() + '\n';
            (void)!::write(pipeFds[1], b.constData(), size_t(b.size()));
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0) {
            report(S("SKIP no mount namespace: ") + QString::fromLocal8Bit(strerror(errno)));
            ::_exit(0);
        }
        const QString target = disk + S("/Obroty_software_20261214_0730.xlsx");
        if (!writePlain(target, "poprzedni")) {
            report(S("FAIL the previous file could not be written"));
            ::_exit(1);
        }
        QString error;
        report(S("write ") + QString::number(writeFileReplacing(target, QByteArray(200 * 1024, 'n'), &error)) + S(" ")
               + error);
        report(S("copy ") + QString::number(copyFileReplacing(outside, target, &error)) + S(" ") + error);
        report(S("move ") + QString::number(moveFileReplacing(outside, target, &error)) + S(" ") + error);
        report(S("target ") + QString::fromLatin1(bytesOf(target)));
        report(S("names ") + namesIn(disk).join(QLatin1Char(',')));
        report(S("source ") + QString::number(QFile(outside).size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.toStdString();
    const QString lines = QString::fromUtf8(out);
    if (lines.startsWith(S("SKIP")))
        GTEST_SKIP() << lines.toStdString();
    const QString target = disk + S("/Obroty_software_20261214_0730.xlsx");
    const QString noSpace = S("Brak miejsca na dysku: nie można zapisać pliku ") + target + S(".");
    EXPECT_EQ(lines, S("write 0 ") + noSpace + S("\ncopy 0 ") + noSpace + S("\nmove 0 ") + noSpace
                         + S("\ntarget poprzedni\nnames Obroty_software_20261214_0730.xlsx\nsource 204800\n"));
}
