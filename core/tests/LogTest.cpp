#include "core/Log.h"
#include "testing/TempProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

TEST(Log, LineFormFoldsLineBreakPairsOnly)
{
    const QString line = brx::formatLogLine(QStringLiteral("  a\r\nb\n\rc\nd \r"), QStringLiteral("2026-01-02 03:04:05"));
    const QString expectedStart = QStringLiteral("2026-01-02 03:04:05: a b c\nd ");
    EXPECT_TRUE(line.startsWith(expectedStart)) << line.toStdString();
    EXPECT_TRUE(line.contains(QCoreApplication::applicationFilePath()));
}

TEST(Log, RotatesPastTheLimitAlsoWhenAnOldFileExists)
{
    brx::testing::TempProgramFolder folder;
    const QString log = folder.filePath(QStringLiteral("log/log_txt.log"));
    const QString old = folder.filePath(QStringLiteral("log/log_txt.old"));
    for (const QString &path : {log, old}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(500001, 'x'));
    }
    ASSERT_TRUE(brx::writeLog(QStringLiteral("nowa linia")));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("nowa linia"));
    EXPECT_TRUE(content.endsWith("\r\n"));
    EXPECT_EQ(content.count('\n'), 1);
    EXPECT_EQ(QFile(old).size(), 500001);
}

TEST(Log, TrimsBlanksAndControlCharactersButNothingElse)
{
    const QString line = brx::formatLogLine(QStringLiteral("\x01\t msg \x7f\u00a0 \r\n\t"), QStringLiteral("T"));
    EXPECT_TRUE(line.startsWith(QStringLiteral("T: msg \x7f\u00a0 "))) << line.toStdString();
}
