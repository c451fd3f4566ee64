// The fuzz check's short runs: shipped templates and layouts changed by seeded mutators, each through the
// workbook layer or the layout reader and renderer in a process of its own. A failure lists each input with
// its seed, its change and the bench_fuzz command that runs it again; bench/fuzz runs the long one.
#include "reportframe/ReportRunner.h"
#include "testing/TempProgramFolder.h"
#include "testing/fuzz/ExcelLimits.h"
#include "testing/fuzz/LayoutProbe.h"
#include "testing/fuzz/FuzzRun.h"
#include "testing/fuzz/LayoutFamily.h"
#include "testing/fuzz/WorkbookFamily.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace brx::fuzz;

namespace {

struct ShortRun
{
    const char *name;
    const FuzzFamily *family;
    std::uint64_t seed;
    int first; // the first input's index: the runs of a family together take each source at least once
    int count;
    QList<MutatorKind> kinds;
};

// The runs of a family take each shipped file at least once. A template takes 10-500 ms (a workbook of thirty
// sheets the most), a layout 5-200 ms: each run stays within a few seconds in the normal build.
const ShortRun kRuns[] = {
    {"WorkbookPartsChangedInside", &workbookFamily(), 61, 0, 37,
     {MutatorKind::Bytes, MutatorKind::Cut, MutatorKind::Numbers, MutatorKind::Nesting}},
    {"WorkbookPartsAndFilesCutOrMissing", &workbookFamily(), 64, 20, 37,
     {MutatorKind::CutFile, MutatorKind::PartRemoved, MutatorKind::ElementRemoved, MutatorKind::AttributeRemoved}},
    {"WorkbookNamesAndAreas", &workbookFamily(), 65, 0, 37, {MutatorKind::NameTwice, MutatorKind::NameCase, MutatorKind::Overlap}},
    {"LayoutsChangedInside", &layoutFamily(), 61, 0, 124, {MutatorKind::Bytes, MutatorKind::Cut, MutatorKind::Numbers}},
    {"LayoutsNestedOrMissingParts", &layoutFamily(), 62, 60, 60,
     {MutatorKind::Nesting, MutatorKind::ElementRemoved, MutatorKind::AttributeRemoved}},
};

void PrintTo(const ShortRun &run, std::ostream *out)
{
    *out << run.name;
}

std::string runName(const ::testing::TestParamInfo<ShortRun> &info)
{
    return info.param.name;
}

} // namespace

class FuzzRun : public ::testing::TestWithParam<ShortRun>
{
};

INSTANTIATE_TEST_SUITE_P(FixedSeeds, FuzzRun, ::testing::ValuesIn(kRuns), runName);

TEST_P(FuzzRun, EachInputRefusedWithItsNameOrReadAgain)
{
    brx::registerReportFunctions();
    const ShortRun &run = GetParam();
    RunOptions options;
    options.family = run.family;
    options.seed = run.seed;
    options.first = run.first;
    options.count = run.count;
    options.kinds = run.kinds;
    options.programDir = brx::testing::builtProgramDir();
    options.timeoutMs = 10000 * kSanitizerSlower;
    options.budgetMs = 40000 * kSanitizerSlower;
    const RunReport report = runFuzz(options);
    EXPECT_EQ(report.inputs, run.count);
    EXPECT_TRUE(report.failures.empty()) << report.failures.size() << " of " << report.inputs << " inputs failed:\n"
                                         << report.failureList().toStdString();
    // A run in which the probe refuses or reads everything would tell little.
    EXPECT_GT(report.read, 0);
    EXPECT_LT(report.read, report.inputs);
}

// The same seed, input and mutator give the same bytes; another index gives others.
TEST(Mutators, AnInputIsReproducedFromItsSeedIndexSourceAndKind)
{
    const QString source = brx::testing::builtProgramDir() + QStringLiteral("/Skeleton/Obroty_software.xlsx");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (const MutatorKind kind : workbookFamily().kinds()) {
        SCOPED_TRACE(kindName(kind).toStdString());
        Random first = Random::forInput(7, 3, QStringLiteral("Skeleton/Obroty_software.xlsx"), int(kind));
        Random again = Random::forInput(7, 3, QStringLiteral("Skeleton/Obroty_software.xlsx"), int(kind));
        Random other = Random::forInput(7, 4, QStringLiteral("Skeleton/Obroty_software.xlsx"), int(kind));
        const Mutated a = mutateWorkbook(bytes, kind, first);
        const Mutated b = mutateWorkbook(bytes, kind, again);
        const Mutated c = mutateWorkbook(bytes, kind, other);
        EXPECT_EQ(a.what, b.what);
        EXPECT_TRUE(a.bytes == b.bytes);
        EXPECT_NE(a.bytes, bytes) << a.what.toStdString();
        EXPECT_NE(a.what, c.what);
    }
}

// The check's own idea of Excel's sheet: references within A1:XFD1048576, written as Excel writes them.
TEST(ExcelLimits, CellReferencesWithinTheSheetOnly)
{
    struct Case
    {
        const char *reference;
        int row;
        int column;
    };
    const Case cases[] = {
        {"A1", 1, 1},        {"XFD1048576", 1048576, 16384}, {"AB12", 12, 28},   {"XFE1", 0, 0},
        {"A1048577", 0, 0},  {"A99999999999", 0, 0},         {"A0", 0, 0},       {"A01", 0, 0},
        {"a1", 0, 0},        {"1", 0, 0},                    {"A", 0, 0},        {"", 0, 0},
        {"AAAA1", 0, 0},     {"A1e309", 0, 0},               {"$A$1", 0, 0},     {"A-1", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference);
        const CellPosition p = excelCell(QString::fromLatin1(c.reference));
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.column, c.column);
    }
}

// The check's idea of what a page holds is the limits the layout format documents, a band taller than its
// page included (it prints on a page of its own): a layout within them read is no bad file accepted.
TEST(LayoutLimits, AsTheLayoutFormatDocumentsThem)
{
    struct Case
    {
        const char *name;
        std::function<void(brx::layout::PageDef &, brx::layout::Band &, brx::layout::LayoutObject &)> change;
        bool held;
    };
    using brx::layout::Band;
    using brx::layout::LayoutObject;
    using brx::layout::PageDef;
    const Case cases[] = {
        {"an A5 page as it is", [](PageDef &, Band &, LayoutObject &) {}, true},
        {"a band of 300 mm on an A5 page", [](PageDef &, Band &b, LayoutObject &) { b.height = 300; }, true},
        {"a band of 5,000 mm", [](PageDef &, Band &b, LayoutObject &) { b.height = 5000; }, true},
        {"a band of 5,000.5 mm", [](PageDef &, Band &b, LayoutObject &) { b.height = 5000.5; }, false},
        {"a paper 9 mm wide", [](PageDef &p, Band &, LayoutObject &) { p.size = {9, 100}; p.margins = {}; }, false},
        {"margins leaving 9 mm across", [](PageDef &p, Band &, LayoutObject &) { p.margins = {70, 10, 69, 10}; }, false},
        {"a font of 401 points", [](PageDef &, Band &, LayoutObject &o) { o.font.size = 401; }, false},
        {"a font of half a point", [](PageDef &, Band &, LayoutObject &o) { o.font.size = 0.5; }, false},
        {"a line 11 mm wide", [](PageDef &, Band &, LayoutObject &o) { o.lineWidth = 11; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::layout::Layout layout;
        PageDef page;
        page.size = {148, 210};
        Band title;
        title.kind = brx::layout::BandKind::ReportTitle;
        title.height = 20;
        LayoutObject text;
        text.geometry = {0, 0, 50, 5};
        c.change(page, title, text);
        title.objects.push_back(text);
        page.reportTitle = title;
        layout.pages.push_back(page);
        const QString beyond = beyondAPage(layout);
        EXPECT_EQ(beyond.isEmpty(), c.held) << beyond.toStdString();
    }
}
