// The reports read a field's number through the checked accessors (DataSet::decimalValue, integerValue,
// fieldNumber, worktime's rowNumber): a field read by name and turned into a number with Qt's unchecked
// conversions would read a misspelt name or a text as 0. A new one fails here the day it is written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// `.value(<not a column number>)` straight into toInt/toDouble/..., through toString() and trimmed() or not.
const QRegularExpression kUncheckedRead(QStringLiteral(
    R"(\.value\(\s*(?!\d+\s*\))[^;]*?\)(\.toString\(\))?(\.trimmed\(\))?\.to(Int|UInt|LongLong|ULongLong|Double|Float)\(\s*\))"));

// The folders whose code turns the host's and the local database's rows into reports.
const char *const kFolders[] = {"reports", "reportframe", "worktime", "forms"};

} // namespace

TEST(FieldNumberReads, ReportsReadNumbersThroughTheCheckedAccessors)
{
    const QString source = qEnvironmentVariable("BRX_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty()) << "BRX_SOURCE_DIR is set by ctest";
    QStringList found;
    int scanned = 0;
    for (const char *folder : kFolders) {
        const QDir dir(source + QLatin1Char('/') + QLatin1String(folder));
        ASSERT_TRUE(dir.exists()) << folder;
        for (const QFileInfo &entry : dir.entryInfoList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
            QFile f(entry.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << entry.filePath().toStdString();
            ++scanned;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                if (kUncheckedRead.match(lines[i]).hasMatch())
                    found << QStringLiteral("%1/%2:%3: %4")
                                 .arg(QLatin1String(folder), entry.fileName())
                                 .arg(i + 1)
                                 .arg(lines[i].trimmed());
        }
    }
    EXPECT_GT(scanned, 50) << "the scan found the sources";
    EXPECT_TRUE(found.isEmpty()) << "Read a field's number with DataSet::decimalValue / integerValue (dataset/DataSet.h) "
                                    "or rowNumber / rowInteger (worktime/PipCardSheets.h). Found:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// The pattern finds an unchecked read and leaves alone what only looks alike.
TEST(FieldNumberReads, PatternTellsUncheckedReadsFromLookAlikes)
{
    const struct
    {
        const char *line;
        bool unchecked;
    } cases[] = {
        {R"(const double x = rows.value(QStringLiteral("KWOTA")).toDouble();)", true},
        {R"(const int b = q.value(QLatin1String(field)).toInt();)", true},
        {R"(n = r.value(QStringLiteral("NR")).toString().trimmed().toLongLong();)", true},
        {R"(const double x = rows.decimalValue(QStringLiteral("KWOTA"));)", false},
        {R"(const qint64 n = dm.qryIBtmp().value(0).toLongLong();)", false},
        {R"(const QString t = rows.value(QStringLiteral("NAZWA")).toString().trimmed();)", false},
        {R"(const QDate d = rows.value(QStringLiteral("DATA")).toDate();)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kUncheckedRead.match(QString::fromLatin1(c.line)).hasMatch(), c.unchecked) << c.line;
}
