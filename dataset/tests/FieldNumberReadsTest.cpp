// The reports read a field's number through the checked accessors (DataSet::decimalValue, integerValue,
// fieldNumber, worktime's rowNumber): a field read by name and turned into a number with Qt's unchecked
// conversions would read a misspelt name or a text as 0. A new one fails here the day it is written.
#include "testing/SourceFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// `.value(<not a column number>)` straight into toInt/toDouble/..., through toString() and trimmed() or not.
const QRegularExpression kUncheckedRead(QStringLiteral(
    R"(\.value\(\s*(?!\d+\s*\))[^;]*?\)(\.toString\(\))?(\.trimmed\(\))?\.to(Int|UInt|LongLong|ULongLong|Double|Float)\(\s*\))"));

// The folders whose code turns the host's and the local database's rows into reports.
const QStringList kFolders = {QStringLiteral("reports"), QStringLiteral("reportframe"), QStringLiteral("worktime"),
                               QStringLiteral("forms")};

} // namespace

TEST(FieldNumberReads, ReportsReadNumbersThroughTheCheckedAccessors)
{
    QStringList found;
    QString failure;
    const int scanned = brx::testing::visitSources(
        kFolders, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
        [&found](const QString &relative, const QString &text) {
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                if (kUncheckedRead.match(lines[i]).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed());
        },
        &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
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
