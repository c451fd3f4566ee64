// Broken files as an office leaves them, one kind a row: a template, a layout or the installation settings
// damaged in one way. Where the program's own path is cheap, the row runs the unattended job that reads the
// file (the software statement for Skeleton/Obroty_software.xlsx, the stock job for
// Reports/StanMagazynuPwTNaTeraz.fr3) in a program folder of its own: it must end with a non-zero exit code
// (no crash), log a message naming the file, mail nothing and leave no work folder. The other rows take the
// file through the reader as the mutation check does (probeWorkbook, probeLayout): refused, naming the file,
// in Polish. The settings rows run the stock job and look for the warning naming the key and its value.
#include "core/InstallSettings.h"
#include "data/SettingsStore.h"
#include "mail/tests/SmtpSink.h"
#include "reportframe/ReportRunner.h"
#include "testing/JobInstallation.h"
#include "testing/PinnedToday.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "testing/mutation/Files.h"
#include "testing/mutation/LayoutData.h"
#include "testing/mutation/LayoutProbe.h"
#include "testing/mutation/MutationRun.h"
#include "testing/mutation/WorkbookProbe.h"
#include "xlsx/Package.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using brx::mail::testing::SmtpSink;
using namespace brx::mutation;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

const char kTemplate[] = "Skeleton/Obroty_software.xlsx";
const char kLayout[] = "Reports/StanMagazynuPwTNaTeraz.fr3";

enum class Path {
    SoftwareJob, // ReportsBRX software PLQK0PD04
    StockJob,    // ReportsBRX STANMAG+PWT+PL04
    Reader,      // probeWorkbook or probeLayout
    Settings,    // the stock job, with `settings` in ReportsBRX.ini
};

struct BrokenFile
{
    const char *name;
    Path path;
    const char *file; // below the program folder
    std::function<QByteArray(const QByteArray &)> damage;
    QList<QPair<QString, QString>> settings = {}; // key, value
};

void PrintTo(const BrokenFile &row, std::ostream *out)
{
    *out << row.name;
}

std::string rowName(const ::testing::TestParamInfo<BrokenFile> &info)
{
    return info.param.name;
}

// A workbook with one part changed by `edit` (or removed when `edit` is empty).
std::function<QByteArray(const QByteArray &)> inPart(const char *part, std::function<QByteArray(QByteArray)> edit)
{
    return [part = QString::fromLatin1(part), edit](const QByteArray &file) {
        brx::xlsx::Package package;
        QString detail;
        if (!package.readData(file, &detail))
            return QByteArray();
        if (edit)
            package.setPart(part, edit(package.part(part)));
        else
            package.removePart(part);
        QByteArray out;
        return package.write(&out, &detail) ? out : QByteArray();
    };
}

// The text with its first `what` replaced by `by`; empty when there is none (the row then fails).
std::function<QByteArray(QByteArray)> replaced(const QByteArray &what, const QByteArray &by)
{
    return [what, by](QByteArray text) {
        const qsizetype at = text.indexOf(what);
        return at < 0 ? QByteArray() : text.replace(at, what.size(), by);
    };
}

std::function<QByteArray(QByteArray)> rowAdded(const QByteArray &row)
{
    return replaced("</sheetData>", row + "</sheetData>");
}

std::function<QByteArray(QByteArray)> cutInHalf()
{
    return [](const QByteArray &text) { return text.left(text.size() / 2); };
}

std::function<QByteArray(const QByteArray &)> inText(const QByteArray &what, const QByteArray &by)
{
    return [f = replaced(what, by)](const QByteArray &text) { return f(text); };
}

// The first bracketed expression of the layout (the company's name) inside `depth` parentheses.
QByteArray nestedExpression(const QByteArray &layout, int depth)
{
    return replaced("[TRIM(frxFirma.ILCONM)]",
                    '[' + QByteArray(depth, '(') + "TRIM(frxFirma.ILCONM)" + QByteArray(depth, ')') + ']')(layout);
}

// The stock value of a row as a sum of `terms` equal terms.
QByteArray longSum(const QByteArray &layout, int terms)
{
    QByteArray sum = "frxStanMagNaDzien.WARTOSC";
    for (int i = 1; i < terms; ++i)
        sum += "+frxStanMagNaDzien.WARTOSC";
    return replaced(">[frxStanMagNaDzien.WARTOSC]<", '>' + ('[' + sum + ']') + '<')(layout);
}

// `levels` data bands of the stock's own data set nested in its row band's data band.
QByteArray selfNested(const QByteArray &layout, int levels)
{
    QByteArray inner;
    for (int i = 0; i < levels; ++i)
        inner += "<data name=\"Znowu" + QByteArray::number(i) + "\" dataset=\"frxStanMagNaDzien\"><row height=\"5\"/>";
    for (int i = 0; i < levels; ++i)
        inner += "</data>";
    const QByteArray master = "<data name=\"StanMagNaDzien\" dataset=\"frxStanMagNaDzien\">";
    const qsizetype at = layout.indexOf("</row>", layout.indexOf(master));
    QByteArray out = layout;
    return at < 0 ? QByteArray() : out.insert(at + 6, inner);
}

const BrokenFile kRows[] = {
    // Workbook templates.
    {"SharedStringsOneByteChanged", Path::SoftwareJob, kTemplate, inPart("xl/sharedStrings.xml", replaced("</t>", "</x>"))},
    {"SharedStringsPartMissing", Path::SoftwareJob, kTemplate, inPart("xl/sharedStrings.xml", {})},
    {"SharedStringIndexPastItsEnd", Path::SoftwareJob, kTemplate,
     inPart("xl/worksheets/sheet1.xml", replaced("<v>0</v>", "<v>21</v>"))},
    {"RowPastExcelsLastRow", Path::Reader, kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"))},
    {"ColumnPastXfd", Path::Reader, kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"509\"><c r=\"XFE509\"><v>1</v></c></row>"))},
    {"ReferenceOfElevenDigits", Path::Reader, kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"509\"><c r=\"A99999999999\"><v>1</v></c></row>"))},
    {"RowNumberOfTheLargestInteger", Path::Reader, kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"2147483647\"><c r=\"A2147483647\"><v>1</v></c></row>"))},
    {"SheetNameWithASlash", Path::Reader, kTemplate, inPart("xl/workbook.xml", replaced("name=\"Software\"", "name=\"A/B\""))},
    {"SheetNameOf40Characters", Path::Reader, kTemplate,
     inPart("xl/workbook.xml", replaced("name=\"Software\"", "name=\"Sprzedaz oprogramowania w oddzialach 26\""))},
    {"EmptySheetName", Path::Reader, kTemplate, inPart("xl/workbook.xml", replaced("name=\"Software\"", "name=\"\""))},
    {"DuplicateSheetName", Path::Reader, "Skeleton/Sprzedaz-KartaKredytowa.xlsx",
     inPart("xl/workbook.xml", replaced("name=\"Wzor\"", "name=\"KARTA kredytowa\""))},
    {"DamagedSheetPart", Path::Reader, kTemplate, inPart("xl/worksheets/sheet1.xml", cutInHalf())},
    {"DamagedStylesPart", Path::Reader, kTemplate, inPart("xl/styles.xml", cutInHalf())},
    // Layouts.
    {"ExpressionNested2000Deep", Path::StockJob, kLayout, [](const QByteArray &l) { return nestedExpression(l, 2000); }},
    {"SumOf5000Terms", Path::StockJob, kLayout, [](const QByteArray &l) { return longSum(l, 5000); }},
    {"DataBandNestedOnItsOwnDataSet", Path::StockJob, kLayout, [](const QByteArray &l) { return selfNested(l, 1); }},
    {"TwelveLevelsOnOneDataSet", Path::Reader, kLayout, [](const QByteArray &l) { return selfNested(l, 12); }},
    {"ThreeThousandNestedBands", Path::Reader, kLayout, [](const QByteArray &l) { return selfNested(l, 3000); }},
    {"BandTenKilometresHigh", Path::Reader, kLayout, inText("<reportTitle height=\"29.5\">", "<reportTitle height=\"10000000\">")},
    {"BandOfNegativeHeight", Path::Reader, kLayout, inText("<reportTitle height=\"29.5\">", "<reportTitle height=\"-10000000\">")},
    {"PageOfOneByOneMillimetre", Path::Reader, kLayout, inText("size=\"A4\"", "size=\"1x1\"")},
    {"PageOfAHundredthOfAMillimetre", Path::Reader, kLayout, inText("size=\"A4\"", "size=\"210x0.01\"")},
    {"PageOfNanByNan", Path::Reader, kLayout, inText("size=\"A4\"", "size=\"nanxnan\"")},
    {"PageOfAThousandKilometres", Path::Reader, kLayout, inText("size=\"A4\"", "size=\"1e9x1e9\"")},
    {"MarginOf1e308", Path::Reader, kLayout, inText("margins=\"12,10,10,10\"", "margins=\"1e308,10,10,10\"")},
    {"MarginsOfNan", Path::Reader, kLayout, inText("margins=\"12,10,10,10\"", "margins=\"nan,nan,nan,nan\"")},
    {"FontSizeZero", Path::Reader, kLayout, inText("size=\"10\"", "size=\"0\"")},
    {"FontSizeNegative", Path::Reader, kLayout, inText("size=\"10\"", "size=\"-9\"")},
    {"FontSizeTenMillion", Path::Reader, kLayout, inText("size=\"10\"", "size=\"10000000\"")},
    {"PositionNan", Path::Reader, kLayout, inText("x=\"112.8\"", "x=\"nan\"")},
    {"WidthNan", Path::Reader, kLayout, inText("width=\"112.8\"", "width=\"nan\"")},
    {"HeightInfinite", Path::Reader, kLayout, inText("height=\"4.5\"", "height=\"inf\"")},
    {"LineWidthNan", Path::Reader, kLayout, inText("lineWidth=\"0.5\"", "lineWidth=\"nan\"")},
    {"LayoutVersion2", Path::Reader, kLayout, inText("version=\"1\"", "version=\"2\"")},
    // Installation settings.
    {"SmtpPortNotANumber", Path::Settings, nullptr, {}, {{S("SmtpPort"), S("abc")}}},
    {"SmtpTlsUnknown", Path::Settings, nullptr, {}, {{S("SmtpTls"), S("czasami")}}},
    {"UpdateMaxDownloadNotANumber", Path::Settings, nullptr, {}, {{S("UpdateMaxDownloadMB"), S("x")}}},
};

// Everything a run left below a folder (hidden entries too).
QStringList leftBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The demo's host, built once for the program (a copy of the one the build made).
brx::testing::StandinHost &demoHost()
{
    static brx::testing::StandinHost *host = [] {
        auto *h = new brx::testing::StandinHost;
        h->addDemoData();
        if (!h->build())
            qFatal("stand-in host: %s", qPrintable(h->errorText()));
        return h;
    }();
    return *host;
}

struct JobEnd
{
    int exitCode = -1; // -2: ended by a signal; -1: did not end
    QString output;
};

} // namespace

class BrokenFiles : public ::testing::TestWithParam<BrokenFile>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(home.isValid() && temp.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(S("Documents"))));
    }

    void installation(const QList<QPair<QString, QString>> &extra)
    {
        brx::InstallSettings::Values values = brx::testing::jobInstallation(sink.port());
        for (const auto &[key, value] : extra) {
            values.removeIf([&key = key](const auto &pair) { return pair.first == key; });
            values.append({key, value});
        }
        QString error;
        ASSERT_TRUE(brx::InstallSettings::write(folder.filePath(S("ReportsBRX.ini")), values, &error)) << error.toStdString();
    }

    JobEnd run(const QStringList &arguments)
    {
        demoHost();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(S("BRX_PROGRAM_DIR"), folder.path());
        env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
        env.insert(S("HOME"), home.path());
        env.insert(S("XDG_DOCUMENTS_DIR"), home.filePath(S("Documents")));
        env.insert(S("TMPDIR"), temp.path());
        p.setProcessEnvironment(env);
        p.start(brx::testing::builtProgramDir() + S("/ReportsBRX"), arguments);
        JobEnd end;
        // A layout that runs for minutes counts as a failure after half a minute.
        if (!p.waitForFinished(30000 * kSanitizerSlower)) {
            p.kill();
            p.waitForFinished();
            end.output = S("(did not end)");
            return end;
        }
        end.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        end.output = QString::fromLocal8Bit(p.readAllStandardError());
        return end;
    }

    QString log() const { return QString::fromUtf8(fileBytes(folder.filePath(S("log/log_txt.log")))); }

    brx::testing::PinnedToday demoToday{QDate(2026, 12, 15)};
    brx::testing::TempProgramFolder folder;
    QTemporaryDir home;
    QTemporaryDir temp;
    SmtpSink sink;
};

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFiles, ::testing::ValuesIn(kRows), rowName);

TEST_P(BrokenFiles, AreRefusedNamingTheFileOrWarnedOf)
{
    const BrokenFile &row = GetParam();
    ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
    installation(row.settings);
    const QString file = row.file ? folder.filePath(QString::fromLatin1(row.file)) : QString();
    const QString fileName = QFileInfo(file).fileName();
    QByteArray shipped;
    if (row.file) {
        shipped = fileBytes(file);
        const QByteArray damaged = row.damage(shipped);
        ASSERT_FALSE(damaged.isEmpty()) << "the fixture's change did not apply";
        ASSERT_NE(damaged, shipped);
        ASSERT_TRUE(writeFile(file, damaged));
    }

    if (row.path == Path::Reader) {
        QTemporaryDir scratch;
        const bool workbook = file.endsWith(S(".xlsx"));
        std::unique_ptr<LayoutData> data;
        if (!workbook) {
            brx::registerReportFunctions();
            brx::layout::Layout layout;
            brx::layout::LayoutError error;
            ASSERT_TRUE(brx::layout::parseLayout(shipped, &layout, &error)) << error.message.toStdString();
            data = std::make_unique<LayoutData>(layout);
        }
        const Verdict v = runProbe(
            [&]() {
                return workbook ? probeWorkbook(file, scratch.path())
                                : probeLayout(file, QString::fromLatin1(row.file), *data, scratch.path());
            },
            20000 * kSanitizerSlower);
        EXPECT_EQ(outcomeName(v.outcome).toStdString(), "refused") << v.message.toStdString();
        if (workbook)
            EXPECT_TRUE(v.message.contains(S("Skoroszyt jest uszkodzony"))) << v.message.toStdString();
        else
            EXPECT_TRUE(v.message.contains(QRegularExpression(S("wiersz \\d+")))) << v.message.toStdString();
        return;
    }

    if (row.path == Path::SoftwareJob) {
        brx::SettingsStore store;
        store.open();
        store.setValue(brx::ust::SOFT_MAIL_ODB, S("kontroling@tirmar.example.pl"));
        QString error;
        ASSERT_TRUE(store.post(&error)) << error.toStdString();
    }
    const JobEnd end = run(row.path == Path::SoftwareJob ? QStringList{S("software"), S("PLQK0PD04")}
                                                         : QStringList{S("STANMAG+PWT+PL04")});
    const QString logged = log();
    if (row.path == Path::Settings) {
        for (const auto &[key, value] : row.settings) {
            // One line names both, in whichever order.
            const QRegularExpression warning(QStringLiteral("^(?=.*\\b%1\\b)(?=.*(?<!\\w)%2(?!\\w)).*$")
                                                 .arg(QRegularExpression::escape(key), QRegularExpression::escape(value)),
                                             QRegularExpression::MultilineOption);
            EXPECT_TRUE(logged.contains(warning)) << "no line of the log names " << key.toStdString() << " and "
                                                  << value.toStdString() << ":\n" << logged.toStdString();
        }
        return;
    }
    // Ended of its own, with the job's failure code rather than a signal's.
    EXPECT_GT(end.exitCode, 0) << end.output.toStdString() << logged.toStdString();
    EXPECT_LT(end.exitCode, 126) << end.output.toStdString();
    EXPECT_TRUE(logged.contains(fileName)) << logged.toStdString();
    EXPECT_TRUE(sink.received().isEmpty());
    EXPECT_EQ(leftBelow(folder.filePath(S("tmp"))).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(leftBelow(temp.path()).filter(S("brx-")).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(leftBelow(home.filePath(S("Documents"))).join(QLatin1Char('\n')).toStdString(), "");
}
