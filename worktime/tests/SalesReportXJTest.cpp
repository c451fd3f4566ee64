// The dealer group's sales report: where each result row lands in the workbook, the rows that have no place,
// the work file's name, and the right "SALE-XJ" from the menu on the demo host.
#include "worktime/SalesReportXJ.h"

#include "dataset/DataSet.h"
#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

TEST(SalesReportXJ, BranchSheetsLineRowsAndWorkFile)
{
    struct Place { int branch; const char *sheet; };
    for (const Place &p : {Place{1, "Oddział 1"}, Place{9, "Oddział 9"}, Place{10, ""}, Place{12, ""},
                           Place{13, "Oddział 13"}, Place{14, "Oddział 14"}, Place{15, ""}, Place{18, ""},
                           Place{19, "Oddział 19"}, Place{0, ""}, Place{20, ""}, Place{-1, ""}})
        EXPECT_EQ(salesXJSheetOfBranch(p.branch), QString::fromUtf8(p.sheet)) << p.branch;
    EXPECT_EQ(salesXJTemplateSheets().names.size(), 12);
    EXPECT_EQ(salesXJTemplateSheets().count, 1);
    struct Line { int line, row; };
    for (const Line &l : {Line{1, 7}, Line{5, 11}, Line{6, 13}, Line{10, 17}, Line{11, 23}, Line{15, 27}, Line{0, 0},
                          Line{16, 0}})
        EXPECT_EQ(salesXJRowOfLine(l.line), l.row) << l.line;
    EXPECT_EQ(salesXJWorkFile(2024, 12), QStringLiteral("Wydruki/Raport_sprzedazy_XJ_202412.xlsx"));
    EXPECT_EQ(salesXJWorkFile(2025, 1), QStringLiteral("Wydruki/Raport_sprzedazy_XJ_20251.xlsx"));
    EXPECT_EQ(salesXJWorkFile(2025, 3), QStringLiteral("Wydruki/Raport_sprzedazy_XJ_20253.xlsx"));
}

// Branch 13's line 6 lands on sheet 10, row 13, D to H (zeros written); a branch without a sheet and a line
// outside 1 to 15 are skipped and told, and the rows after them are still written.
TEST(SalesReportXJ, RowsWithoutAPlaceAreSkippedAndTold)
{
    TempProgramFolder program;
    xlsx::Error error;
    auto book = xlsx::Workbook::open(program.filePath(QStringLiteral("Skeleton/Raport_sprzedazy_XJ.xlsx")), &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ASSERT_EQ(book->sheetCount(), 12);

    MemoryDataSet rows(QStringLiteral("qrySaleXJ"),
                       {{QStringLiteral("ATGNN2"), FieldType::Integer}, {QStringLiteral("SQL_NR"), FieldType::Integer},
                        {QStringLiteral("INV_QTY"), FieldType::Integer}, {QStringLiteral("NMHOUR"), FieldType::Decimal},
                        {QStringLiteral("NMAMNT"), FieldType::Decimal}, {QStringLiteral("NLAMNT"), FieldType::Decimal},
                        {QStringLiteral("MARGIN"), FieldType::Decimal}});
    rows.appendRow({10, 1, 4, 1.0, 2.0, 3.0, 4.0});       // branch 10: no sheet
    rows.appendRow({13, 6, 7, 12.5, 1500.25, 0.0, -20.5}); // sheet 10, row 13
    rows.appendRow({13, 16, 1, 1.0, 1.0, 1.0, 1.0});      // no line 16
    rows.appendRow({20, 1, 1, 1.0, 1.0, 1.0, 1.0});       // no branch 20
    rows.appendRow({19, 15, 0, 0.0, 0.0, 0.0, 0.0});      // sheet 12, row 27, zeros
    QStringList told;
    const int written = fillSalesXJWorkbook(*book, rows, QStringLiteral("2026-03"),
                                            [&told](const QString &why) { told << why; });
    EXPECT_EQ(written, 2);
    EXPECT_EQ(told, (QStringList{QStringLiteral("oddział 10 nie ma arkusza w szablonie (linia 1)"),
                                 QStringLiteral("linia 16 oddziału 13 poza zakresem 1-15"),
                                 QStringLiteral("oddział 20 nie ma arkusza w szablonie (linia 1)")}));
    xlsx::Worksheet &s10 = *book->sheet(10);
    EXPECT_EQ(book->sheetNames().at(9), QStringLiteral("Oddział 13"));
    EXPECT_EQ(s10.value(13, 4).toLongLong(), 7);
    EXPECT_DOUBLE_EQ(s10.value(13, 5).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(s10.value(13, 6).toDouble(), 1500.25);
    EXPECT_EQ(s10.text(13, 7), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(s10.value(13, 8).toDouble(), -20.5);
    EXPECT_EQ(s10.text(3, 1), QStringLiteral("Miesiąc: 2026-03"));
    xlsx::Worksheet &s12 = *book->sheet(12);
    EXPECT_EQ(book->sheetNames().at(11), QStringLiteral("Oddział 19"));
    for (int column = 4; column <= 8; ++column)
        EXPECT_EQ(s12.text(27, column), QStringLiteral("0")) << column;
    // Nothing of branch 10 reached sheet 1.
    EXPECT_TRUE(book->sheet(1)->text(7, 4).isEmpty());
}

// A template whose sheets were moved about: branch 1's figures go to the sheet named "Oddział 1", now the last
// one, and nothing reaches the first sheet, "Oddział 2".
TEST(SalesReportXJ, FiguresGoToTheSheetOfTheirBranchWhereverItLies)
{
    TempProgramFolder program;
    xlsx::Error error;
    auto book = xlsx::Workbook::open(program.filePath(QStringLiteral("Skeleton/Raport_sprzedazy_XJ.xlsx")), &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ASSERT_TRUE(book->deleteSheet(book->sheetIndex(QStringLiteral("Oddział 1")), &error)) << error.text().toStdString();
    ASSERT_TRUE(book->copySheet(1, QStringLiteral("Oddział 1"), &error)) << error.text().toStdString();
    ASSERT_EQ(book->sheetNames().first(), QStringLiteral("Oddział 2"));
    ASSERT_EQ(book->sheetNames().last(), QStringLiteral("Oddział 1"));

    MemoryDataSet rows(QStringLiteral("qrySaleXJ"),
                       {{QStringLiteral("ATGNN2"), FieldType::Integer}, {QStringLiteral("SQL_NR"), FieldType::Integer},
                        {QStringLiteral("INV_QTY"), FieldType::Integer}, {QStringLiteral("NMHOUR"), FieldType::Decimal},
                        {QStringLiteral("NMAMNT"), FieldType::Decimal}, {QStringLiteral("NLAMNT"), FieldType::Decimal},
                        {QStringLiteral("MARGIN"), FieldType::Decimal}});
    rows.appendRow({1, 1, 3, 1.5, 100.0, 50.0, 10.0});
    EXPECT_EQ(fillSalesXJWorkbook(*book, rows, QStringLiteral("2026-03"), nullptr), 1);
    EXPECT_EQ(book->sheet(QStringLiteral("Oddział 1"))->value(7, 4).toLongLong(), 3);
    EXPECT_DOUBLE_EQ(book->sheet(QStringLiteral("Oddział 1"))->value(7, 6).toDouble(), 100.0);
    EXPECT_TRUE(book->sheet(QStringLiteral("Oddział 2"))->text(7, 4).isEmpty());
}

namespace {

ReportRegistry::Result runAs(ReportBench &bench, const QString &user)
{
    ReportContext c = bench.context();
    c.settings.userId = user;
    return bench.registry.run(QStringLiteral("MISalesReportXJClick"), c);
}

} // namespace

// Dealer 11 needs the right: ANOWAK has none and is told before the dialog; JKOWAL gets the dialog, a month of
// the archive and the workbook with the group's figures. Another dealer reaches the dialog without a check.
TEST(SalesReportXJOnDemo, TheRightIsCheckedForTheGroupOnly)
{
    {
        SCOPED_TRACE("dealer 11 without the right");
        ReportBench bench(QStringLiteral("PLQK0PD11"));
        DialogDriver dialog(bench);
        dialog.dialogs.expectMessage(QStringLiteral("Brak uprawnień dla ANOWAK do wykonania raportu SALE-XJ w PL11"));
        const ReportRegistry::Result result = runAs(bench, QStringLiteral("ANOWAK"));
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_TRUE(bench.dialogCalls.isEmpty());
        EXPECT_EQ(dialog.dialogs.pending(), 0);
    }
    {
        SCOPED_TRACE("dealer 11 with the right, March");
        ReportBench bench(QStringLiteral("PLQK0PD11"));
        bench.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
        DialogDriver dialog(bench);
        dialog.drive = [](ParamDialog &d) {
            d.form().setRadioIndex(QStringLiteral("RGYear"), 1);
            d.form().setRadioIndex(QStringLiteral("RGMonth"), 2);
            d.btnOKClick();
        };
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("xj.xlsx"));
        dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result result = runAs(bench, QStringLiteral("JKOWAL"));
        ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_EQ(bench.dialogCalls, (QList<QList<int>>{{39, 19}}));
        EXPECT_EQ(bench.shell.statusLines.last(), QStringLiteral("Koniec procedury"));
        // BRX_KEEP_WORKBOOK_DIR keeps the workbook for a look at it.
        if (!qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR").isEmpty())
            QFile::copy(target, qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR") + QStringLiteral("/Raport_sprzedazy_XJ.xlsx"));
        xlsx::Error error;
        auto book = xlsx::Workbook::open(target, &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        // The demo group's archive has invoiced workshop orders in March in both of its branches.
        for (int sheet : {1, 2}) {
            SCOPED_TRACE(sheet);
            EXPECT_EQ(book->sheet(sheet)->text(3, 1), QStringLiteral("Miesiąc: 2026-03"));
            EXPECT_GT(book->sheet(sheet)->value(7, 4).toLongLong(), 0);
            EXPECT_GT(book->sheet(sheet)->value(7, 7).toDouble(), 0.0);
        }
    }
    {
        SCOPED_TRACE("dealer 04: no check, the dialog cancelled");
        ReportBench bench(QStringLiteral("PLQK0PD04"));
        DialogDriver dialog(bench);
        dialog.drive = [](ParamDialog &d) { d.btnCancelClick(); };
        const ReportRegistry::Result result = runAs(bench, QStringLiteral("ANOWAK"));
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_EQ(bench.dialogCalls, (QList<QList<int>>{{39, 19}}));
    }
}
