// The card items from the menu on the demo host: dealers 01 (calendar and reporting month) and 02 write
// their workbook (the save dialog cancelled: it stays in Wydruki/), with one card sheet per person and the
// summary's reported hours equal to the card rows' own sum; one working-time run at a time.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "run/MenuRules.h"
#include "worktime/WorktimeFrontEnd.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

double localScalar(TDM &dm, const QString &sql)
{
    Query &q = dm.qryTmpHdrFB();
    dm.OpenIBQuery(q, sql);
    return q.value(0).toDouble();
}

TEST(CardsOnDemo, EachEditionWritesItsWorkbookFromTheMenu)
{
    struct Case { const char *library; const char *handler; const char *prefix; };
    const Case cases[] = {{"PLQK0PD01", "MIPIPCalMonthClick", "PIP-RKN1-202611_"},
                          {"PLQK0PD01", "MIPIPRepMonthClick", "PIP-RKN1-20261126_20261225_"},
                          {"PLQK0PD02", "MIPIPCalMonthClick", "PIP-Kastrel1-202611_"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.handler);
        ReportBench bench(QLatin1String(c.library));
        DialogDriver dialog(bench);
        dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
        dialog.dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));
        const ReportRegistry::Result result = bench.run(QLatin1String(c.handler));
        ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_EQ(bench.shell.statusLines.last(), QStringLiteral("Koniec procedury ewidencji czasu pracy"));
        const QStringList files = QDir(bench.folder.filePath(QStringLiteral("Wydruki"))).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().startsWith(QLatin1String(c.prefix))) << files.first().toStdString();
        const QString written = bench.folder.filePath(QStringLiteral("Wydruki/") + files.first());
        // BRX_KEEP_WORKBOOK_DIR keeps the cards for a look at them (LibreOffice, pdftoppm).
        if (!qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR").isEmpty())
            QFile::copy(written, qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR") + QLatin1Char('/') + files.first());
        xlsx::Error error;
        auto book = xlsx::Workbook::open(written, &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        const int persons = int(localScalar(bench.localDb, QStringLiteral("select count(*) from PIP_MECH")));
        ASSERT_GT(persons, 0);
        EXPECT_EQ(book->sheetCount(), persons + 2);
        // The total of reported hours is the card rows' own sum, each day rounded to 0.05.
        const double reported = localScalar(bench.localDb,
                                            QStringLiteral("select sum(PIP_ROUND05(REPORTED_HOURS)) from PIP_MECH_KARTA"));
        EXPECT_GT(reported, 0);
        EXPECT_EQ(book->sheet(1)->text(persons + 9, 2), QStringLiteral("RAZEM:"));
        // The employer's name under "PRACODAWCA:" reads whole: left-aligned, not centred off the sheet's edge.
        EXPECT_FALSE(book->sheet(1)->text(3, 1).isEmpty());
        EXPECT_EQ(book->sheet(1)->format(3, 1).alignment.horizontal, xlsx::HorizontalAlignment::Left);
        EXPECT_NEAR(book->sheet(1)->value(persons + 9, 4).toDouble(), reported, 0.001);
        // The month's PIP_SUM rows: one per person of the card.
        EXPECT_EQ(localScalar(bench.localDb, QStringLiteral("select count(*) from PIP_SUM where DATA_MM = %1 and DATA_YY = %2")
                                                 .arg(bench.state.gMonth)
                                                 .arg(bench.state.gYear)),
                  persons);
        EXPECT_EQ(dialog.dialogs.pending(), 0);
    }
}

TEST(CardsOnDemo, SecondWorkingTimeRunIsRefusedWhileOneRuns)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"));
    DialogDriver dialog(bench);
    // The first run's dialog is where a person could click the menu again.
    int dialogsShown = 0;
    std::optional<ReportRegistry::Result> second;
    dialog.drive = [&](ParamDialog &) {
        ++dialogsShown;
        EXPECT_TRUE(bench.registry.isBusy());
        second = bench.run(QStringLiteral("MIPIPRepMonthClick"));
    };
    const ReportRegistry::Result first = bench.run(QStringLiteral("MIPIPCalMonthClick")); // dialog not confirmed
    EXPECT_EQ(first.outcome, ReportRegistry::Outcome::Done) << first.message.toStdString();
    EXPECT_EQ(dialogsShown, 1) << "the second run showed no dialog of its own";
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->outcome, ReportRegistry::Outcome::Refused);
    EXPECT_EQ(second->message, ReportRegistry::busyMessage(QStringLiteral("MIPIPCalMonthClick")));
    EXPECT_FALSE(bench.registry.isBusy());
    EXPECT_EQ(dialog.dialogs.pending(), 0);
}

} // namespace
