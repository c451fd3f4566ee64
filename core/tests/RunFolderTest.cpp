/*
 * Checks RunFolder and removeAbandonedRunFolders together. A folder is made under a given parent,
 * with a name carrying the label and the current process id, and is open to its owner only. It
 * disappears with its contents when the object leaves scope. The sweep is given a parent holding
 * several kinds of candidates and must remove exactly one: a directory whose name carries the id
 * of a process known to have ended.
 */
#include "core/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace brx;

TEST(RunFolder, PrivateNamedForItsProcessAndGoneWithItsRun)
{
    QTemporaryDir parent;
    QString path;
    {
        // Scoped so that the destructor runs before the existence check that follows the block.
        RunFolder folder(parent.path(), QStringLiteral("Obroty_2026-11"));
        ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
        path = folder.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(
            QStringLiteral("brx-Obroty_2026-11-pid%1-").arg(::getpid())))
            << path.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the permission bits are compared: 0700 means read, write and search for the owner
        // and nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // The file is still open when the scope ends, so the removal has to cope with a non-empty
        // folder.
        QFile file(folder.filePath(QStringLiteral("praca.xlsx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "the folder goes with its run, whatever it holds";

    RunFolder missingParent(parent.filePath(QStringLiteral("nie/ma")), QStringLiteral("x"));
    EXPECT_FALSE(missingParent.isValid());
}

// Only folders of processes that ended go; a link is never followed, whatever its name says.
TEST(RunFolder, TheSweepRemovesOnlyFoldersOfEndedProcesses)
{
    // Starting a sleep, then killing and reaping it, yields a process id that no longer runs,
    // which goes into names the sweep must judge.
    QProcess ended;
    ended.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 endedPid = ended.processId();
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished(10000));

    QTemporaryDir parent;
    QTemporaryDir elsewhere;
    const QDir dir(parent.path());
    const QString endedName = QStringLiteral("brx-raport-pid%1-12345-Ab12Cd").arg(endedPid);
    ASSERT_TRUE(dir.mkpath(endedName + QStringLiteral("/w/srodku")));
    const QString linkName = QStringLiteral("brx-link-pid%1-12345-Ab12Cd").arg(endedPid);
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(linkName)));
    const QString fileName = QStringLiteral("brx-plik-pid%1-12345-Ab12Cd").arg(endedPid);
    QFile file(dir.filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(dir.mkdir(QStringLiteral("brx-cudzy")));
    RunFolder running(parent.path(), QStringLiteral("trwa"));
    ASSERT_TRUE(running.isValid());

    // One removal, the pid-named directory. The link and the plain file with the same pid, the
    // name without a pid and the live run's folder all stay.
    EXPECT_EQ(removeAbandonedRunFolders(parent.path()), 1);
    EXPECT_FALSE(dir.exists(endedName));
    EXPECT_TRUE(QFileInfo(dir.filePath(linkName)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path()));
    EXPECT_TRUE(dir.exists(fileName));
    EXPECT_TRUE(dir.exists(QStringLiteral("brx-cudzy")));
    EXPECT_TRUE(QFileInfo::exists(running.path()));
}
