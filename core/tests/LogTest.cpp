/*
 * Tests the log line format and the size-based rotation of the log file under the temporary
 * program folder. formatLogLine takes a message and a timestamp text and builds the line. writeLog
 * appends a line, first moving a log that is past the limit to log_txt.old.
 */
#include "core/Log.h"
#include "testing/TempProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

TEST(Log, LineFormFoldsLineBreakPairsOnly)
{
    // Leading blanks are trimmed and each CRLF or LFCR pair becomes one space, while the lone LF
    // between c and d stays. The line starts with the timestamp and a colon.
    const QString line = brx::formatLogLine(QStringLiteral("  a\r\nb\n\rc\nd \r"), QStringLiteral("2026-01-02 03:04:05"));
    const QString expectedStart = QStringLiteral("2026-01-02 03:04:05: a b c\nd ");
    EXPECT_TRUE(line.startsWith(expectedStart)) << line.toStdString();
    // The running program's path is part of the line.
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
        // 500001 bytes is one past the 500000-byte limit; the old file holds different bytes so
        // its replacement can be seen.
        f.write(QByteArray(500001, path == log ? 'x' : 'o'));
    }
    ASSERT_TRUE(brx::writeLog(QStringLiteral("nowa linia")));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("nowa linia"));
    EXPECT_TRUE(content.endsWith("\r\n"));
    // A single newline means the rotated log holds only the new line.
    EXPECT_EQ(content.count('\n'), 1);
    QFile previous(old);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray(500001, 'x')); // the older .old was replaced
}

TEST(Log, RotatesOnlyPastTheLimit)
{
    struct Case
    {
        const char *name;
        int size;
        bool rotated;
    };
    // Exactly 500000 bytes stays in place; one byte more rotates.
    const Case cases[] = {{"at the limit", 500000, false}, {"one byte over", 500001, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::TempProgramFolder folder;
        const QString log = folder.filePath(QStringLiteral("log/log_txt.log"));
        const QString old = folder.filePath(QStringLiteral("log/log_txt.old"));
        QFile::remove(old);
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(c.size, 'x'));
        }
        ASSERT_TRUE(brx::writeLog(QStringLiteral("linia")));
        EXPECT_EQ(QFile::exists(old), c.rotated);
        if (c.rotated) {
            EXPECT_EQ(QFile(old).size(), c.size);
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll().count('\n'), 1);
        } else {
            EXPECT_GT(QFile(log).size(), c.size);
        }
    }
}

TEST(Log, TrimsBlanksAndControlCharactersButNothingElse)
{
    const QString line = brx::formatLogLine(QStringLiteral("\x01\t msg \x7f\u00a0 \r\n\t"), QStringLiteral("T"));
    EXPECT_TRUE(line.startsWith(QStringLiteral("T: msg \x7f\u00a0 "))) << line.toStdString();
}
