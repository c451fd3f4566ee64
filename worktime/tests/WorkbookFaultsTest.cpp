// The working-time workbooks when their files fail: a full Wydruki/ folder (each run in a process of its own
// with that folder on a small disk) and a template without its sheets. The run fails with what happened, names
// the file as the user knows it and leaves no progress text on the status line; a template that lacks a sheet
// writes nothing.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/SmallDisk.h"
#include "testing/StandinHost.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

using namespace brx;
using namespace brx::testing;

namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

// The card of dealer 01 and the group's sales report are read from their templates and written whole at the
// end.
struct WorkbookCase
{
    const char *name, *library, *handler;
    std::function<void(ParamDialog &)> drive;
    const char *templateFile;
    const char *file; // the written file's name up to its time stamp
};

const WorkbookCase kWorkbooks[] = {
    {"card of dealer 01", "PLQK0PD01", "MIPIPCalMonthClick", [](ParamDialog &d) { d.btnOKClick(); },
     "Skeleton/PIP-Karta01.xlsx", "Wydruki/PIP-RKN1-202611_"},
    {"group sales report", "PLQK0PD11", "MISalesReportXJClick",
     [](ParamDialog &d) {
         d.form().setRadioIndex(t("RGYear"), 1);
         d.form().setRadioIndex(t("RGMonth"), 2);
         d.btnOKClick();
     },
     "Skeleton/Raport_sprzedazy_XJ.xlsx", "Wydruki/Raport_sprzedazy_XJ_20263"},
};

ReportRegistry::Result runCase(ReportBench &bench, const WorkbookCase &c)
{
    DialogDriver dialog(bench);
    dialog.drive = c.drive;
    ReportContext context = bench.context();
    context.settings.userId = t("JKOWAL");
    return bench.registry.run(QLatin1String(c.handler), context);
}

} // namespace

// The disk has no byte left. The status line said "proszę czekać" while the workbook was written and is empty
// once the run has failed, before its message is shown.
TEST(WorkbookFaults, AFullDiskSaysNoSpaceAndNamesTheFile)
{
    for (const WorkbookCase &c : kWorkbooks) {
        SCOPED_TRACE(c.name);
        const ChildRun run = runInOwnMountNamespace([&](const ReportLine &) {
            ReportBench bench(QLatin1String(c.library));
            const QString wydruki = bench.folder.filePath(t("Wydruki"));
            ASSERT_TRUE(QDir().mkpath(wydruki));
            QString why;
            ASSERT_TRUE(mountSmallDisk(wydruki, 4096, &why)) << why.toStdString();
            ASSERT_TRUE(fillDisk(wydruki + t("/wypelnienie")));
            const ReportRegistry::Result result = runCase(bench, c);
            EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
            const QString told = t("Brak miejsca na dysku: nie można zapisać pliku ")
                                 + bench.folder.filePath(QLatin1String(c.file));
            EXPECT_TRUE(result.message.startsWith(told) && result.message.endsWith(t(".xlsx.")))
                << result.message.toStdString();
            const QStringList &lines = bench.shell.statusLines;
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.contains(t("proszę czekać")); }))
                << lines.join(QLatin1Char('|')).toStdString();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.last(), QString());
        });
        if (run.skipped)
            GTEST_SKIP() << run.output.toStdString();
        EXPECT_TRUE(run.passed) << run.output.toStdString();
    }
}

// A template without its sheets is named as it lies in Skeleton/, with what it lacks, never as a copy of it.
TEST(WorkbookFaults, ABrokenTemplateIsNamedWithWhatItLacks)
{
    const QString withoutSheets = t("import sys, zipfile\n"
                                    "src = zipfile.ZipFile(sys.argv[1])\n"
                                    "with zipfile.ZipFile(sys.argv[2], 'w') as out:\n"
                                    "    for n in src.namelist():\n"
                                    "        if not n.startswith('xl/worksheets/'):\n"
                                    "            out.writestr(n, src.read(n))\n");
    for (const WorkbookCase &c : kWorkbooks) {
        SCOPED_TRACE(c.name);
        ReportBench bench(QLatin1String(c.library));
        const QString skeleton = bench.folder.filePath(QLatin1String(c.templateFile));
        QProcess python;
        python.start(StandinHost::python(), {t("-c"), withoutSheets, skeleton, skeleton + t(".bez-arkuszy")});
        ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0)
            << python.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::remove(skeleton));
        ASSERT_TRUE(QFile::rename(skeleton + t(".bez-arkuszy"), skeleton));
        const ReportRegistry::Result result = runCase(bench, c);
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
        EXPECT_TRUE(result.message.startsWith(t("Skoroszyt jest uszkodzony: ") + skeleton + t(" (brak arkusza ")))
            << result.message.toStdString();
    }
}

namespace {

// The group's card, which takes its two summaries by name.
const WorkbookCase kGroupCard{"card of the group", "PLQK0PD11", "MIPIPCalMonthClick",
                              [](ParamDialog &d) { d.btnOKClick(); }, "Skeleton/PIP-Karta11.xlsx",
                              "Wydruki/PIP-XJ1-202611_"};

using TemplateChange = std::function<void(xlsx::Workbook &)>;

// Changes the template where it lies.
void changeTemplate(const QString &skeleton, const TemplateChange &change)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(skeleton, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    change(*book);
    ASSERT_TRUE(book->save(&error)) << error.text().toStdString();
}

// Deletes the sheets that `drop` picks (position from 1, name).
TemplateChange dropping(const std::function<bool(int, const QString &)> &drop)
{
    return [drop](xlsx::Workbook &book) {
        xlsx::Error error;
        for (int i = book.sheetCount(); i >= 1; --i) {
            if (drop(i, book.sheet(i)->name())) {
                ASSERT_TRUE(book.deleteSheet(i, &error)) << error.text().toStdString();
            }
        }
    };
}

TemplateChange renaming(const char *from, const char *to)
{
    return [from, to](xlsx::Workbook &book) {
        xlsx::Error error;
        ASSERT_TRUE(book.renameSheet(book.sheetIndex(t(from)), t(to), &error)) << error.text().toStdString();
    };
}

// A file of the run's name in Wydruki/ from before the run; the card's name carries the run's time stamp, the
// group report's is the month's alone.
QString earlierFile(const ReportBench &bench, const WorkbookCase &c)
{
    const bool stamped = QLatin1String(c.file).endsWith(QLatin1Char('_'));
    const QString earlier = bench.folder.filePath(QLatin1String(c.file))
                            + (stamped ? bench.now.toString(t("yyyyMMdd_HHmm")) : QString()) + t(".xlsx");
    EXPECT_TRUE(QDir().mkpath(QFileInfo(earlier).absolutePath()));
    QFile f(earlier);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("poprzedni") == 9);
    return earlier;
}

// Wydruki/ holds the earlier file as it was and nothing else, not even a hidden work file.
void expectOnlyTheEarlierFile(const QString &earlier)
{
    EXPECT_EQ(QDir(QFileInfo(earlier).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(earlier).fileName()});
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("poprzedni"));
}

} // namespace

// A template that lacks a sheet its filler takes, by name or by its role: the run fails naming the template as
// it lies in Skeleton/ and what it lacks, before the save dialog; Wydruki/ holds the earlier file of the same
// name as it was and nothing else, not even a hidden work file. A card takes its summaries by their names:
// a summary renamed in the template is one it lacks, whatever stands in its place.
struct LackingTemplate
{
    const char *name;
    const WorkbookCase &workbook;
    TemplateChange change;
    const char *lacks;
};

void PrintTo(const LackingTemplate &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<LackingTemplate> lackingTemplates()
{
    return {
        {"CardWithoutItsControlSheet", kWorkbooks[0], dropping([](int, const QString &n) { return n == t("Kontrola"); }),
         "brak arkusza Kontrola"},
        {"CardWithoutItsCardSheets", kWorkbooks[0], dropping([](int i, const QString &) { return i > 2; }),
         "brak arkusza karty"},
        {"CardWhoseSummaryIsRenamed", kWorkbooks[0], renaming("Podsumowanie", "Zestawienie"),
         "brak arkusza Podsumowanie"},
        {"GroupCardWhoseSummariesAreRenamed", kGroupCard,
         [](xlsx::Workbook &book) {
             renaming("Mechanicy", "Zestawienie 1")(book);
             renaming("BOK", "Zestawienie 2")(book);
         },
         "brak arkuszy Mechanicy, BOK"},
        {"GroupSalesWithoutBranch1", kWorkbooks[1], dropping([](int, const QString &n) { return n == t("Oddział 1"); }),
         "brak arkusza Oddział 1"},
        {"GroupSalesWithoutBranches13And19", kWorkbooks[1],
         dropping([](int, const QString &n) { return n == t("Oddział 13") || n == t("Oddział 19"); }),
         "brak arkuszy Oddział 13, Oddział 19"},
    };
}

class TemplateLacking : public ::testing::TestWithParam<LackingTemplate>
{
};

TEST_P(TemplateLacking, TheRunNamesWhatItLacksAndWritesNothing)
{
    const LackingTemplate &c = GetParam();
    ReportBench bench(QLatin1String(c.workbook.library));
    const QString skeleton = bench.folder.filePath(QLatin1String(c.workbook.templateFile));
    changeTemplate(skeleton, c.change);
    const QString earlier = earlierFile(bench, c.workbook);
    const ReportRegistry::Result result = runCase(bench, c.workbook);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
    EXPECT_EQ(result.message,
              t("Skoroszyt jest uszkodzony: ") + skeleton + t(" (") + QString::fromUtf8(c.lacks) + QLatin1Char(')'));
    expectOnlyTheEarlierFile(earlier);
}

INSTANTIATE_TEST_SUITE_P(WorkbookFaults, TemplateLacking, ::testing::ValuesIn(lackingTemplates()),
                         [](const ::testing::TestParamInfo<LackingTemplate> &info) { return std::string(info.param.name); });

// A card template that is no workbook at all: the run fails saying so in Polish with the template's name and
// why, before the save dialog, and writes nothing.
struct NoWorkbook
{
    const char *name;
    std::function<QByteArray(const QByteArray &workbook)> bytes;
    const char *message; // %1: the template's path
};

void PrintTo(const NoWorkbook &c, std::ostream *os)
{
    *os << c.name;
}

class TemplateNoWorkbook : public ::testing::TestWithParam<NoWorkbook>
{
};

TEST_P(TemplateNoWorkbook, TheRunSaysSoInPolishAndWritesNothing)
{
    const WorkbookCase &card = kWorkbooks[0];
    ReportBench bench(QLatin1String(card.library));
    const QString skeleton = bench.folder.filePath(QLatin1String(card.templateFile));
    QFile file(skeleton);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = GetParam().bytes(file.readAll());
    ASSERT_TRUE(file.resize(0) && file.write(bytes) == bytes.size());
    file.close();
    const QString earlier = earlierFile(bench, card);
    const ReportRegistry::Result result = runCase(bench, card);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
    EXPECT_EQ(result.message, t(GetParam().message).arg(skeleton));
    expectOnlyTheEarlierFile(earlier);
}

INSTANTIATE_TEST_SUITE_P(
    WorkbookFaults, TemplateNoWorkbook,
    ::testing::Values(NoWorkbook{"TextFile", [](const QByteArray &) { return QByteArray("Karta ewidencji czasu pracy\n"); },
                                 "Zbiór nie jest skoroszytem Excela (xlsx): %1 (to nie jest archiwum zip)"},
                      NoWorkbook{"EmptyFile", [](const QByteArray &) { return QByteArray(); },
                                 "Skoroszyt jest uszkodzony: %1 (plik jest pusty (0 bajtów); przywróć szablon z "
                                 "instalacji programu)"},
                      NoWorkbook{"WorkbookCutShort",
                                 [](const QByteArray &workbook) { return workbook.left(workbook.size() / 2); },
                                 "Zbiór nie jest skoroszytem Excela (xlsx): %1 (to nie jest archiwum zip)"}),
    [](const ::testing::TestParamInfo<NoWorkbook> &info) { return std::string(info.param.name); });
