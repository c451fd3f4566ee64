#include "core/OutputFile.h"
#include "testing/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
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

// A real full disk of 64 KiB in a child process of its own keeps a previous file there, and larger ones are
// written, copied and moved over it.
TEST(OutputFile, AFullDiskKeepsThePreviousFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(S("dysk"));
    const QString outside = dir.filePath(S("duzy.xlsx"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(writePlain(outside, QByteArray(200 * 1024, 'd')));
    const QString target = disk + S("/Obroty_software_20261214_0730.xlsx");
    namespace bt = brx::testing;
    const bt::ChildRun run = bt::runInOwnMountNamespace([&](const bt::ReportLine &report) {
        QString why;
        ASSERT_TRUE(bt::mountSmallDisk(disk, 64 * 1024, &why)) << why.toStdString();
        ASSERT_TRUE(writePlain(target, "poprzedni"));
        QString error;
        report(S("write ") + QString::number(writeFileReplacing(target, QByteArray(200 * 1024, 'n'), &error)) + S(" ")
               + error);
        report(S("copy ") + QString::number(copyFileReplacing(outside, target, &error)) + S(" ") + error);
        report(S("move ") + QString::number(moveFileReplacing(outside, target, &error)) + S(" ") + error);
        report(S("target ") + QString::fromLatin1(bytesOf(target)));
        report(S("names ") + namesIn(disk).join(QLatin1Char(',')));
        report(S("source ") + QString::number(QFile(outside).size()));
    });
    if (run.skipped)
        GTEST_SKIP() << run.output.toStdString();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    const QString noSpace = S("Brak miejsca na dysku: nie można zapisać pliku ") + target + S(".");
    EXPECT_EQ(run.output, S("write 0 ") + noSpace + S("\ncopy 0 ") + noSpace + S("\nmove 0 ") + noSpace
                              + S("\ntarget poprzedni\nnames Obroty_software_20261214_0730.xlsx\nsource 204800\n"));
}
