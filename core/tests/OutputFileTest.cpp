/*
 * Tests OutputFile and the helpers built on it, which write through a hidden work file beside the
 * target. The work file takes the target's name only at commit, so the previous file stays whole
 * until then. System error numbers map to a FileFault and a Polish message naming the file or its
 * folder. Work files carry the writer's process stamp, which lets removeAbandonedWorkFiles delete
 * those whose process is gone while keeping live ones and anything not matching the pattern
 * exactly. A real full disk is tried in a child process with its own mount namespace.
 */
#include "core/OutputFile.h"
#include "core/ProcessStamp.h"
#include "testing/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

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
    // A missing file reads as the marker text (missing), so a comparison shows the absence
    // plainly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Every name in the folder, hidden ones too: a temporary file left behind shows here.
QStringList namesIn(const QString &folder)
{
    // Sorted by name so lists can be compared with fixed expectations.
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
    // ENOSPC and EDQUOT map to NoSpace; EACCES, EPERM and EROFS to NoAccess; ENOENT and ENOTDIR to
    // NoFolder. 0 maps to None with an empty text, and anything else to Other.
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
        // For Other, only the start and the closing parenthesis are fixed, since the text between
        // them is the system's own wording.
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
    // The target's mode 0640 must carry over to the file that replaces it.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        OutputFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // 300 KiB is written before the commit.
        ASSERT_EQ(out.write(QByteArray(300 * 1024, 'n')), 300 * 1024);
        EXPECT_EQ(bytesOf(target), QByteArray("poprzedni")) << "while written, the old file is whole under its name";
        // There are two names while writing: the old target and the work file.
        EXPECT_EQ(namesIn(dir.path()).size(), 2);
        ASSERT_TRUE(out.commit()) << out.errorText().toStdString();
    }
    EXPECT_EQ(bytesOf(target), QByteArray(300 * 1024, 'n'));
    EXPECT_EQ(namesIn(dir.path()), QStringList{S("karta.xlsx")});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, so the whole mode must
    // equal 0640.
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
        // Leaving the scope without a commit must discard the work file and leave the target as it
        // was.
        out.write("niepełny");
    }
    {
        SCOPED_TRACE("cancelled");
        OutputFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("niepełny");
        // After cancelWriting, commit fails without an error text, which separates a cancel from a
        // failure.
        out.cancelWriting();
        EXPECT_FALSE(out.commit());
        EXPECT_TRUE(out.errorText().isEmpty());
    }
    EXPECT_EQ(bytesOf(target), QByteArray("poprzedni"));
    // Neither attempt leaves a work file behind.
    EXPECT_EQ(namesIn(dir.path()), QStringList{S("zestawienie.xlsx")});
}

TEST(OutputFile, NeverReplaceKeepsAnotherFileAndMissingFoldersAreNamed)
{
    QTemporaryDir dir;
    const QString there = dir.filePath(S("OT_N_KW19_20240331_1425.csv"));
    ASSERT_TRUE(writePlain(there, "inny"));
    QString error;
    // With Replace::Never, an existing target means refusal, and its bytes stay.
    EXPECT_FALSE(writeFileReplacing(there, "nowy", &error, OutputFile::Replace::Never));
    EXPECT_EQ(bytesOf(there), QByteArray("inny"));
    EXPECT_TRUE(writeFileReplacing(dir.filePath(S("nowy.csv")), "nowy", &error, OutputFile::Replace::Never));
    EXPECT_EQ(bytesOf(dir.filePath(S("nowy.csv"))), QByteArray("nowy"));

    const QString lost = dir.filePath(S("brak/plik.csv"));
    OutputFile out(lost);
    EXPECT_FALSE(out.open(QIODevice::WriteOnly));
    // open records the errno, here ENOENT for the missing brak folder, and the message names that
    // folder rather than the file.
    EXPECT_EQ(out.systemError(), ENOENT);
    EXPECT_EQ(out.errorText(), S("Folder ") + dir.filePath(S("brak")) + S(" nie istnieje: nie można zapisać pliku ") + lost
                                   + S("."));
    const QString underAFile = there + S("/plik.csv");
    // A path under a regular file fails with ENOTDIR, which maps to NoFolder, so the message
    // starts with Folder.
    EXPECT_FALSE(copyFileReplacing(there, underAFile, &error));
    EXPECT_EQ(fileFaultOf(ENOTDIR), FileFault::NoFolder);
    EXPECT_TRUE(error.startsWith(S("Folder "))) << error.toStdString();
    // Only the two real files remain; no failed attempt left a work file.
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
    // The lambda runs in a child with its own mount namespace, so the small disk on the dysk
    // folder is not seen outside it. Each report adds one line to run.output.
    const bt::ChildRun run = bt::runInOwnMountNamespace([&](const bt::ReportLine &report) {
        QString why;
        ASSERT_TRUE(bt::mountSmallDisk(disk, 64 * 1024, &why)) << why.toStdString();
        ASSERT_TRUE(writePlain(target, "poprzedni"));
        QString error;
        // QString::number of the bool result prints 1 or 0, and the error text follows after a
        // space.
        report(S("write ") + QString::number(writeFileReplacing(target, QByteArray(200 * 1024, 'n'), &error)) + S(" ")
               + error);
        report(S("copy ") + QString::number(copyFileReplacing(outside, target, &error)) + S(" ") + error);
        report(S("move ") + QString::number(moveFileReplacing(outside, target, &error)) + S(" ") + error);
        report(S("target ") + QString::fromLatin1(bytesOf(target)));
        report(S("names ") + namesIn(disk).join(QLatin1Char(',')));
        report(S("source ") + QString::number(QFile(outside).size()));
    });
    // A skipped run passes its output on as the reason.
    if (run.skipped)
        GTEST_SKIP() << run.output.toStdString();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    const QString noSpace = S("Brak miejsca na dysku: nie można zapisać pliku ") + target + S(".");
    // All three 200 KiB operations fail on the 64 KiB disk with the same NoSpace message. The
    // target keeps poprzedni and no work file is left. The source still holds 204800 = 200 * 1024
    // bytes, so a failed move keeps it.
    EXPECT_EQ(run.output, S("write 0 ") + noSpace + S("\ncopy 0 ") + noSpace + S("\nmove 0 ") + noSpace
                              + S("\ntarget poprzedni\nnames Obroty_software_20261214_0730.xlsx\nsource 204800\n"));
}

// The work file of a write killed outright (kill -9 before its commit) goes at the next start, once its
// process is gone; the work file of a write still going, and everything that is not exactly a work file of
// ours, stays. The writers are processes of their own (core_work_file_writer), started as the program starts.
namespace {

// A program folder, a home with a documents folder, and a folder outside both (a TETA folder).
struct Installation
{
    QTemporaryDir root;
    QString program() const { return root.filePath(S("program")); }
    QString printouts() const { return root.filePath(S("program/Wydruki")); }
    QString documents() const { return root.filePath(S("home/Documents")); }
    QString teta() const { return root.filePath(S("teta")); }

    Installation()
    {
        for (const QString &folder : {printouts(), documents(), teta()})
            QDir().mkpath(folder);
    }

    // Points the program folder, HOME and XDG_CONFIG_HOME into the temporary root, so the writer
    // and the sweep use these folders and not the user's.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(S("BRX_PROGRAM_DIR"), program());
        env.insert(S("HOME"), root.filePath(S("home")));
        env.insert(S("XDG_CONFIG_HOME"), root.filePath(S("home/.config")));
        return env;
    }

    // A writer that has begun `target` and waits; its work file's path in `workFile`.
    std::unique_ptr<QProcess> startWriter(const QString &target, QString *workFile) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->start(S(BRX_WORK_FILE_WRITER), {S("write"), target});
        // If the writer does not start within 10 s or print within 20 s, workFile stays empty and
        // the caller's isFile check fails.
        if (p->waitForStarted(10000) && p->waitForReadyRead(20000))
            *workFile = QString::fromLocal8Bit(p->readLine().trimmed());
        return p;
    }

    // What the program does when it starts.
    bool start() const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(S(BRX_WORK_FILE_WRITER), {S("start")});
        // Success requires a normal exit with code 0 within 20 s.
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

void kill9(QProcess &p)
{
    // QProcess::kill sends SIGKILL on Unix, so the writer gets no chance to remove its work file.
    p.kill();
    p.waitForFinished(10000);
}

} // namespace

TEST(WorkFileSweep, AKilledWritesWorkFileGoesAtTheNextStartALiveOnesStays)
{
    Installation inst;
    // Previous outputs that the killed writes were replacing.
    const QString card = QDir(inst.printouts()).filePath(S("PIP-RKN1-202606_Łódź.xlsx"));
    const QString turnover = QDir(inst.documents()).filePath(S("Obroty_software_2026-11.xlsx"));
    const QString teta = QDir(inst.teta()).filePath(S("OT_01.csv"));
    for (const QString &target : {card, turnover, teta})
        ASSERT_TRUE(writePlain(target, "poprzedni"));

    QString cardWork, turnoverWork, tetaWork, liveWork;
    auto cardWriter = inst.startWriter(card, &cardWork);
    auto turnoverWriter = inst.startWriter(turnover, &turnoverWork);
    auto tetaWriter = inst.startWriter(teta, &tetaWork); // found only through what its process noted
    auto liveWriter = inst.startWriter(QDir(inst.teta()).filePath(S("SP_01.csv")), &liveWork);
    for (const QString &work : {cardWork, turnoverWork, tetaWork, liveWork})
        ASSERT_TRUE(QFileInfo(work).isFile()) << work.toStdString();
    // The work name is the target name with a leading dot, followed by .brx-pid and the writer's
    // process id.
    EXPECT_TRUE(QFileInfo(cardWork).fileName().startsWith(S(".PIP-RKN1-202606_Łódź.xlsx.brx-pid%1-")
                                                              .arg(cardWriter->processId())))
        << cardWork.toStdString();

    // Not ours, or not exactly our pattern, or not a plain file: all stay, though their names come close.
    ProcessStamp ended{cardWriter->processId(), 0};
    const ProcessStamp self = thisProcessStamp();
    // Same process id as this test, but a start time one later. The sweep must see that this id
    // now belongs to another process and treat the file as abandoned.
    const ProcessStamp reused{self.pid, self.start + 1}; // this test's process id, another start time
    QStringList staying = {
        S(".Obroty_software_2026-11.xlsx.cgdo5m8o"),              // a hidden file without a process in its name
        S("OT_01.csv.brx-pid%1-1-abc123").arg(ended.pid),          // not hidden
        S(".OT_01.csv.brx-pid%1-1-ABC123").arg(ended.pid),         // other letters
        S(".OT_01.csv.brx-pid%1-1-abc123.bak").arg(ended.pid),     // something after it
        S(".OT_01.csv.brx-pid%1-%2-abc123").arg(self.pid).arg(self.start), // a write of a running process
    };
    for (const QString &name : staying)
        ASSERT_TRUE(writePlain(QDir(inst.teta()).filePath(name), "cudzy"));
    const QString folderNamed = S(".katalog.brx-pid%1-1-abc123").arg(ended.pid);
    ASSERT_TRUE(QDir(inst.teta()).mkdir(folderNamed));
    const QString linkNamed = S(".link.brx-pid%1-1-abc123").arg(ended.pid);
    // A symbolic link with a matching name, pointing at a real target, must stay a link.
    ASSERT_TRUE(QFile::link(teta, QDir(inst.teta()).filePath(linkNamed)));
    const QString reusedName = S(".OT_02.csv.brx-%1-abc123").arg(reused.text());
    ASSERT_TRUE(writePlain(QDir(inst.teta()).filePath(reusedName), "porzucony"));

    kill9(*cardWriter);
    kill9(*turnoverWriter);
    kill9(*tetaWriter);
    ASSERT_TRUE(QFileInfo::exists(cardWork)) << "killed, the write removed nothing";

    // The start-up run sweeps once, with three writers killed and one still alive.
    ASSERT_TRUE(inst.start());
    EXPECT_FALSE(QFileInfo::exists(cardWork)) << "Wydruki/";
    EXPECT_FALSE(QFileInfo::exists(turnoverWork)) << "the documents folder";
    EXPECT_FALSE(QFileInfo::exists(tetaWork)) << "a folder the killed process noted";
    EXPECT_FALSE(QFileInfo::exists(QDir(inst.teta()).filePath(reusedName))) << "its process id now another's";
    EXPECT_TRUE(QFileInfo(liveWork).isFile()) << "a write still going";
    for (const QString &name : staying)
        EXPECT_TRUE(QFileInfo::exists(QDir(inst.teta()).filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(inst.teta()).filePath(folderNamed)).isDir());
    EXPECT_TRUE(QFileInfo(QDir(inst.teta()).filePath(linkNamed)).isSymLink());
    // The sweep removes only work files; each previous output still holds poprzedni.
    for (const QString &target : {card, turnover, teta}) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("poprzedni")) << target.toStdString();
    }

    // Its writer gone too, the next start removes the last one.
    kill9(*liveWriter);
    ASSERT_TRUE(inst.start());
    EXPECT_FALSE(QFileInfo::exists(liveWork));
}

// The work file names its process whatever the target's name; a name at the system's limit still writes.
TEST(WorkFileSweep, TheWorkFileNamesItsProcessEvenForALongTarget)
{
    QTemporaryDir dir;
    // At 255 characters the target name alone fills the usual limit for one name, so the work name
    // cannot carry the whole target name. Open must still succeed, and the name must still carry
    // the stamp.
    for (const int length : {10, 200, 255}) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 5, QLatin1Char('x')) + S(".xlsx");
        OutputFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << out.errorText().toStdString();
        const QStringList work = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(work.size(), 1);
        // This process's stamp must appear between .brx- and the next dash.
        EXPECT_TRUE(work.first().contains(S(".brx-%1-").arg(thisProcessStamp().text()))) << work.first().toStdString();
        // The return value is the number of files removed, here 0, since the only work file
        // belongs to this running process.
        EXPECT_EQ(removeAbandonedWorkFiles(dir.path()), 0) << "this process still runs";
        out.write("dane");
        ASSERT_TRUE(out.commit()) << out.errorText().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removing the target keeps the next length's check down to one work file.
        QFile::remove(dir.filePath(name));
    }
}
