// Every layout of Reports/, printed through its menu handler on the demo data as a user gets it, and looked
// at page by page: no text cut off by its box, one date format, the company and branch heading.
#include "reports/tests/DialogDriver.h"
#include "reports/tests/HandlerRuns.h"

#include "layout/Layout.h"
#include "reportframe/ReportRunner.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>


using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;

namespace {

// What one previewed report showed.
struct Printout
{
    QString title;
    QList<QStringList> pages;
    std::vector<layout::ClippedText> clipped;
};

// The demo's report bench with the dialog driven by each run; every preview is read page by page before it
// is written as a PDF.
class AllReports
{
public:
    AllReports() : bench(QStringLiteral("PLQK0PD04"), 1), dialog(bench)
    {
        bench.showPreview = [this](layout::ReportRenderer &renderer, const QString &title) {
            Printout p;
            p.title = title;
            for (int page = 0; page < renderer.pageCount(); ++page)
                p.pages << renderer.pageTexts(page);
            bench.writePreviewPdf(renderer, title); // paints every page once more, as the preview and the PDF do
            p.clipped = renderer.clippedTexts();
            printouts.push_back(std::move(p));
        };
    }

    ReportBench bench;
    DialogDriver dialog;
    std::vector<Printout> printouts;
};

// The name of a handler's case.
std::string handlerName(const ::testing::TestParamInfo<LayoutRun> &info)
{
    return info.param.handler;
}

} // namespace

// One case per printed report, named after its handler.
class AllLayouts : public ::testing::TestWithParam<LayoutRun>
{
};

INSTANTIATE_TEST_SUITE_P(Printouts, AllLayouts, ::testing::ValuesIn(kRuns), handlerName);

TEST_P(AllLayouts, PrintoutOnTheDemoDataFitsAndSaysWhoseItIs)
{
    const LayoutRun &run = GetParam();
    AllReports all;
    all.dialog.drive = [&](ParamDialog &d) {
        if (run.drive)
            run.drive(d, all.bench);
    };
    const ReportRegistry::Result result = all.bench.run(QString::fromLatin1(run.handler));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    ASSERT_EQ(all.printouts.size(), 1u);
    const Printout &printout = all.printouts.front();

    // The run printed the layout it names.
    const QString reports = all.bench.folder.filePath(QStringLiteral("Reports"));
    const QString file = QString::fromLatin1(run.layout);
    layout::Layout l;
    layout::LayoutError error;
    ASSERT_TRUE(layout::loadLayoutFile(reports + QLatin1Char('/') + file, &l, &error)) << error.message.toStdString();
    EXPECT_EQ(printout.title, l.name);
    ASSERT_FALSE(printout.pages.isEmpty());

    EXPECT_TRUE(printout.clipped.empty()) << "texts cut off:\n" << clippedTextsList(printout.clipped).toStdString();

    const QRegularExpression otherDate(QStringLiteral("\\b\\d{1,2}\\.\\d{1,2}\\.\\d{4}\\b"));
    const QRegularExpression seconds(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}"));
    const QRegularExpression timeStamp(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"));
    // Words of the program's own that reach the page untranslated (a parameter's code shown as it is).
    const QRegularExpression english(QStringLiteral("\\b(ALL|All|Page|Total|Date|Sum|None|Prefix)\\b"));
    const QString first = printout.pages.front().join(QLatin1Char('\n'));
    EXPECT_TRUE(first.contains(QStringLiteral("Tir-Mar Wrocław Sp. z o.o."))) << first.left(600).toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Oddział 1: Wrocław"))) << first.left(600).toStdString();
    EXPECT_TRUE(first.contains(timeStamp)) << "no print time yyyy-mm-dd HH:mm";
    // A heading prints only over rows: every order type or payment form heading has its rows and total.
    QStringList texts;
    for (const QStringList &page : printout.pages)
        texts << page;
    const QString whole = texts.join(QLatin1Char('\n'));
    for (const auto &[heading, total] : {std::pair{"Rodzaj zlecenia: ", "Razem rodzaj zlecenia:"},
                                         std::pair{"Forma płatności: ", "Razem forma płatności:"}}) {
        const int totals = int(whole.count(QString::fromUtf8(total)));
        if (totals == 0)
            continue;
        const QRegularExpression opening(QStringLiteral("^") + QString::fromUtf8(heading) + QStringLiteral("(?!.*\\(cd\\.\\))"),
                                         QRegularExpression::MultilineOption);
        EXPECT_EQ(int(whole.count(opening)), totals) << heading;
    }
    for (int page = 0; page < printout.pages.size(); ++page) {
        const QString text = printout.pages[page].join(QLatin1Char('\n'));
        const auto other = otherDate.match(text);
        EXPECT_FALSE(other.hasMatch()) << "page " << page + 1 << ": " << other.captured().toStdString();
        const auto word = english.match(text);
        EXPECT_FALSE(word.hasMatch()) << "page " << page + 1 << ": " << word.captured().toStdString();
        const auto withSeconds = seconds.match(text);
        EXPECT_FALSE(withSeconds.hasMatch()) << "page " << page + 1 << ": " << withSeconds.captured().toStdString();
    }
}

// Every layout the program carries is printed by one of the runs above.
TEST(AllLayoutsCovered, EveryLayoutOfTheProgramFolderHasItsRun)
{
    TempProgramFolder folder;
    const QStringList files = QDir(folder.filePath(QStringLiteral("Reports"))).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    QStringList covered;
    for (const LayoutRun &run : kRuns)
        if (!covered.contains(QString::fromLatin1(run.layout)))
            covered << QString::fromLatin1(run.layout);
    covered.sort();
    EXPECT_EQ(covered, files);
}
