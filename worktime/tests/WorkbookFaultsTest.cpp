// The working-time workbooks when their files fail: a full Wydruki/ folder (each run in a process of its own
// with that folder on a small disk) and a template without its sheets. The run fails with what happened and
// names the file as the user knows it.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/SmallDisk.h"
#include "testing/StandinHost.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

// The card of dealer 01 is read from its template and written whole at the end; the group's sales report
// copies its template into Wydruki/ first and saves over the copy.
struct WorkbookCase
{
    const char *name, *library, *handler;
    std::function<void(ParamDialog &)> drive;
    const char *templateFile;
    bool copiedFirst;
    const char *file; // the written file's name up to its time stamp
};

const WorkbookCase kWorkbooks[] = {
    {"card of dealer 01", "PLQK0PD01", "MIPIPCalMonthClick", [](ParamDialog &d) { d.btnOKClick(); },
     "Skeleton/PIP-Karta01.xlsx", false, "Wydruki/PIP-RKN1-202611_"},
    {"group sales report", "PLQK0PD11", "MISalesReportXJClick",
     [](ParamDialog &d) {
         d.form().setRadioIndex(t("RGYear"), 1);
         d.form().setRadioIndex(t("RGMonth"), 2);
         d.btnOKClick();
     },
     "Skeleton/Raport_sprzedazy_XJ.xlsx", true, "Wydruki/Raport_sprzedazy_XJ_20263"},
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

// The disk has no byte left, or, where the template is copied first, room for that copy and one page more.
TEST(WorkbookFaults, AFullDiskSaysNoSpaceAndNamesTheFile)
{
    for (const WorkbookCase &c : kWorkbooks) {
        SCOPED_TRACE(c.name);
        const ChildRun run = runInOwnMountNamespace([&](const ReportLine &) {
            ReportBench bench(QLatin1String(c.library));
            const QString wydruki = bench.folder.filePath(t("Wydruki"));
            ASSERT_TRUE(QDir().mkpath(wydruki));
            const qint64 page = 4096;
            const QString templatePath = bench.folder.filePath(QLatin1String(c.templateFile));
            const qint64 copy = c.copiedFirst ? QFileInfo(templatePath).size() : 0;
            QString why;
            ASSERT_TRUE(mountSmallDisk(wydruki, (copy + page - 1) / page * page + page, &why)) << why.toStdString();
            if (!c.copiedFirst)
                ASSERT_TRUE(fillDisk(wydruki + t("/wypelnienie")));
            const ReportRegistry::Result result = runCase(bench, c);
            EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
            const QString told = t("Brak miejsca na dysku: nie można zapisać pliku ")
                                 + bench.folder.filePath(QLatin1String(c.file));
            EXPECT_TRUE(result.message.startsWith(told) && result.message.endsWith(t(".xlsx.")))
                << result.message.toStdString();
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
