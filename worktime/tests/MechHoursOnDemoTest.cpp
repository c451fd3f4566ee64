// The mechanic hours items from the menu on the demo host: the workbook saved where the user chose, one
// sheet per mechanic of the run, and its totals equal to the sums of the procedure's result table.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "worktime/MechHoursWorkbook.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

// Runs the SQL on the shared temporary query of the database object and returns the first column
// of the current row as a double; each call reopens the same query, so a later call replaces the
// earlier result, and the callers only pass aggregates that give one row.
double localScalar(TDM &dm, const QString &sql)
{
    Query &q = dm.qryTmpHdrFB();
    dm.OpenIBQuery(q, sql);
    return q.value(0).toDouble();
}

// Runs a menu item with the period set to November 2026 in the dialog. It expects exactly one save
// prompt, answered with the target path, and then a message beginning "Powstał zbiór: ", answered
// No. It returns the workbook read back from the target, or null if that fails.
std::unique_ptr<xlsx::Workbook> runFromMenu(ReportBench &bench, const char *handler, const QString &target,
                                            const QString &user = {})
{
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        d.btnOKClick();
    };
    // The expectations are consumed in this order; pending() at 0 below shows both were reached
    // and nothing else was asked.
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    ReportContext context = bench.context();
    context.settings.userId = user;
    const ReportRegistry::Result result = bench.registry.run(QLatin1String(handler), context);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    // value() on the last index gives an empty string when no status line was written, where
    // last() on an empty list is not allowed.
    EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1), QStringLiteral("Koniec procedury"));
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used in a
    // function that returns a value; callers assert on the returned pointer instead.
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

TEST(MechHoursOnDemo, BookedAgainstInvoicedOfTheGroupsBranch)
{
    ReportBench bench(QStringLiteral("PLQK0PD11"));
    QTemporaryDir out;
    // Dealer 11 needs the right "MECH-HOURS" of the group's rights table; the demo gives it to ANOWAK.
    auto book = runFromMenu(bench, "MIMechanicHoursClick", out.filePath(QStringLiteral("godziny.xlsx")),
                            QStringLiteral("ANOWAK"));
    ASSERT_TRUE(book);
    TDM &dm = bench.localDb;
    const int mechanics = int(localScalar(dm, QStringLiteral("select count(*) from PIP_MECH")));
    ASSERT_GT(mechanics, 1);
    // One summary sheet plus one sheet per mechanic; sheets are numbered from 1, so sheet 2 is the
    // first mechanic's and is named after the lowest MECHNO.
    ASSERT_EQ(book->sheetCount(), mechanics + 1);
    EXPECT_EQ(book->sheet(2)->name(),
              QString::number(localScalar(dm, QStringLiteral("select min(MECHNO) from PIP_MECH"))));

    // Rows with AJINDT '0001-01-01' count as work in progress; every other row counts toward
    // booked and invoiced.
    const double invoiced = localScalar(dm, QStringLiteral("select sum(CATTIM + INV_HOURS) from PIP_BOOKEDINVOICED_HOURS "
                                                           "where AJINDT <> '0001-01-01'"));
    const double booked = localScalar(dm, QStringLiteral("select sum(ALSP42) from PIP_BOOKEDINVOICED_HOURS "
                                                         "where AJINDT <> '0001-01-01'"));
    const double wip = localScalar(dm, QStringLiteral("select sum(ALSP42) from PIP_BOOKEDINVOICED_HOURS "
                                                      "where AJINDT = '0001-01-01'"));
    EXPECT_GT(invoiced, 0);
    EXPECT_GT(wip, 0);
    xlsx::Worksheet &summary = *book->sheet(1);
    // The totals row sits two rows below the last mechanic's line; with 5 mechanics this is 9 + 5
    // + 2 = row 16.
    const int totalRow = 9 + mechanics + 2;
    EXPECT_EQ(summary.text(totalRow, 4), QStringLiteral("Suma:"));
    // Compared as text through mechHoursText, so the expected sums get the same number formatting
    // as the sheet.
    EXPECT_EQ(summary.text(totalRow, 6), mechHoursText(booked));
    EXPECT_EQ(summary.text(totalRow, 8), mechHoursText(invoiced));
    EXPECT_EQ(summary.text(totalRow, 12), mechHoursText(wip));
}

TEST(MechHoursOnDemo, GroupUserWithoutTheRightIsRefusedBeforeTheDialog)
{
    ReportBench bench(QStringLiteral("PLQK0PD11"));
    DialogDriver dialog(bench);
    // Fails the test if the parameter dialog opens at all, since the refusal must come before it.
    dialog.drive = [](ParamDialog &) { ADD_FAILURE() << "the dialog was shown"; };
    dialog.dialogs.expectMessage(QStringLiteral("Brak uprawnień"));
    ReportContext context = bench.context();
    context.settings.userId = QStringLiteral("MWISNIEW");
    const ReportRegistry::Result result = bench.registry.run(QStringLiteral("MIMechanicHoursClick"), context);
    // A refusal still ends as Done; the only other signs of it are the "Brak uprawnień" message
    // and the empty Wydruki folder.
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_TRUE(QDir(bench.folder.filePath(QStringLiteral("Wydruki"))).entryList(QDir::Files).isEmpty());
}

TEST(MechHoursOnDemo, CodeElevenHoursOfABranch)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"));
    QTemporaryDir out;
    auto book = runFromMenu(bench, "MIMechanicHoursPCClick", out.filePath(QStringLiteral("kod11.xlsx")));
    ASSERT_TRUE(book);
    TDM &dm = bench.localDb;
    const int mechanics = int(localScalar(dm, QStringLiteral("select count(*) from PIP_MECH")));
    ASSERT_GT(mechanics, 1);
    // No user is set on this branch host, and this item's workbook has no summary sheet, so the
    // sheet count equals the mechanic count.
    ASSERT_EQ(book->sheetCount(), mechanics);
    // The "Zafakturowane:" rows of all sheets add up to the code-11 hours and labour of the result table.
    double hours = 0, labour = 0;
    for (int i = 1; i <= book->sheetCount(); ++i) {
        xlsx::Worksheet &ws = *book->sheet(i);
        for (int row = 11; row <= ws.lastRow(); ++row)
            if (ws.text(row, 2) == QLatin1String("Zafakturowane:")) {
                hours += ws.text(row, 8).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                labour += ws.text(row, 12).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            }
    }
    const double want = localScalar(dm, QStringLiteral("select sum(CATTIM + PC_INV_HOURS) from PIP_BOOKEDINVOICED_HOURS "
                                                       "where PC_INV_HOURS <> 0"));
    EXPECT_GT(want, 0);
    // Each sheet's text is rounded, so the tolerance allows 0.005 per mechanic; with 4 mechanics
    // that is 0.02.
    EXPECT_NEAR(hours, want, 0.005 * mechanics);
    EXPECT_NEAR(labour, localScalar(dm, QStringLiteral("select sum(PC_INV_LAB) from PIP_BOOKEDINVOICED_HOURS "
                                                       "where PC_INV_HOURS <> 0")),
                0.005 * mechanics);
}

} // namespace
