/*
 * Tests the spreadsheet automation layer on real .xlsx files built in a temporary directory. The
 * tests cover finding and deleting sheets by name, closing with and without saving, errors for a
 * missing workbook, filling a whole statement, and trimming of written text. writeTemplate builds
 * each workbook through the xlsx library. ExcelAutomation then opens it with OpenExcel and
 * ExcelApp->Open, and edits go through ExcelSheet, with most tests ending on CloseExcel. Results
 * are read back through xlsx::Workbook, so the checks see what a later reader of the file sees.
 * The TempProgramFolder supplies the log folder whose log_txt.log the close path writes to.
 */
#include "reportframe/ExcelAutomation.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Package.h"
#include "xlsx/testing/ComputedValue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using brx::ExcelAutomation;
namespace xlsx = brx::xlsx;

namespace {

// A one-sheet workbook written from XML; the tests grow it with the layer itself.
QByteArray minimalWorkbook()
{
    // The package is written to memory, so Workbook::fromData can read it back without a file. A
    // failed write is reported as a test failure, but the bytes are still returned.
    xlsx::Package p = xlsx::Package::singleSheet(QStringLiteral("Arkusz1"), "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>");
    QByteArray out;
    QString detail;
    EXPECT_TRUE(p.write(&out, &detail));
    return out;
}

// The credit-card register's template: sheet 1 with the label row 6 and the marker row 8 ("##0,00" in
// I), and the sheet "Wzor" with its styled block A6:M13; `extraSheets` plain sheets after them.
QString writeTemplate(const QString &path, int extraSheets = 0)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::fromData(minimalWorkbook(), &error);
    EXPECT_TRUE(book);
    xlsx::Worksheet *s = book->sheet(1);
    EXPECT_TRUE(book->renameSheet(1, QStringLiteral("Karty"), &error));
    // Row 8 holds the markers. C8 gets a date format and I8 a number format, and these are the
    // kinds the statement test reads back. B8 gets no format of its own.
    s->setText(8, 1, QStringLiteral("#[RECNO]"));
    s->setText(8, 2, QStringLiteral("#[AJINVN]"));
    s->setText(8, 3, QStringLiteral("#[AJINDT]"));
    s->setText(8, 9, QStringLiteral("#[KWOTA]"));
    s->setNumberFormat(xlsx::Range::cell(8, 3), QStringLiteral("yyyy-mm-dd"));
    s->setNumberFormat(xlsx::Range::cell(8, 9), QStringLiteral("##0.00"));
    // Wzor is copied from sheet 1 after the markers are set, so it also carries row 8's markers
    // and formats. Its label row 6, bold row 6 and filled row 7 come along later whenever its
    // block is copied.
    xlsx::Worksheet *wzor = book->copySheet(1, QStringLiteral("Wzor"), &error);
    EXPECT_TRUE(wzor);
    wzor->setText(6, 1, QStringLiteral("Oddzial:"));
    wzor->setBold(xlsx::Range{6, 1, 6, 13});
    wzor->setFillColorIndex(xlsx::Range{7, 1, 7, 13}, 34);
    wzor->setText(7, 1, QStringLiteral("Lp"));
    wzor->setNumberFormat(xlsx::Range{8, 9, 13, 9}, QStringLiteral("##0.00"));
    // Extra sheets are numbered from 3, so each name's number equals its position. With 18 extras
    // the last is 'Dodatkowy 20' at position 20.
    for (int i = 0; i < extraSheets; ++i)
        EXPECT_TRUE(book->copySheet(1, QStringLiteral("Dodatkowy %1").arg(i + 3), &error));
    EXPECT_TRUE(book->save(path, &error)) << error.text().toStdString();
    return path;
}

} // namespace

TEST(ExcelAutomation, FindsWorksheetsByNameUpToPosition19)
{
    brx::testing::TempProgramFolder folder;
    QTemporaryDir dir;
    const QString path = writeTemplate(dir.filePath(QStringLiteral("szablon.xlsx")), 18); // 20 sheets
    ExcelAutomation excel;
    // With no application and no workbook open, the search still answers 20. That is the same
    // value it gives for a name that is absent.
    EXPECT_EQ(excel.FindWorksheet(QStringLiteral("Wzor")), 20); // no Excel, no workbook
    excel.OpenExcel();
    excel.ExcelApp->Open(path);
    struct Case
    {
        const char *name;
        int position;
    } cases[] = {
        {"Wzor", 2},
        {"  wZOR  ", 2},
        {"karty", 1},
        {"Dodatkowy 19", 19},
        {"Dodatkowy 20", 20}, // it is there, at position 20
        {"Brak", 20},
    };
    // Names match after trimming blanks and ignoring case. The search covers positions up to 19,
    // so a sheet at position 20 and a missing sheet both give 20.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(excel.FindWorksheet(QString::fromUtf8(c.name)), c.position);
    }
    // The sheet at position 20 is not found, so the count stays 20. ' dodatkowy 19' is trimmed and
    // matched without case and removes position 19, which moves 'Dodatkowy 20' up.
    excel.DeleteWorksheet(QStringLiteral("Dodatkowy 20"));
    EXPECT_EQ(excel.ExcelApp->Workbooks(1).WorkSheetsCount(), 20);
    excel.DeleteWorksheet(QStringLiteral(" dodatkowy 19"));
    EXPECT_EQ(excel.ExcelApp->Workbooks(1).WorkSheetsCount(), 19);
    EXPECT_EQ(excel.FindWorksheet(QStringLiteral("Dodatkowy 20")), 19); // moved up: found now
    // Deleting a name that does not exist is no error and changes nothing.
    excel.DeleteWorksheet(QStringLiteral("Brak"));
    EXPECT_EQ(excel.ExcelApp->Workbooks(1).WorkSheetsCount(), 19);
    excel.CloseExcel();
    // CloseExcel releases the application object, so ExcelApp is null afterwards.
    EXPECT_EQ(excel.ExcelApp, nullptr);
}

TEST(ExcelAutomation, CloseWithoutSaveDropsTheChangesAndLogsIt)
{
    brx::testing::TempProgramFolder folder;
    QTemporaryDir dir;
    const QString path = writeTemplate(dir.filePath(QStringLiteral("szablon.xlsx")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are kept so the unsaved close can be checked byte for byte.
    const QByteArray before = file.readAll();
    file.close();

    ExcelAutomation excel;
    excel.OpenExcel();
    excel.ExcelSheet = excel.ExcelApp->Open(path).WorkSheets(1);
    excel.ExcelSheet.Cells(1, QStringLiteral("A")).setValue(QStringLiteral("zmiana"));
    // Closing with an unsaved change discards it. The file keeps its old bytes, and the program
    // folder's log records the path of the dropped workbook.
    excel.CloseExcel();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    QFile log(folder.filePath(QStringLiteral("log/log_txt.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Zamknięto skoroszyt bez zapisu zmian: ") + path));

    // Saved first: nothing to drop, nothing logged.
    log.close();
    // The log file is removed, so its absence afterwards shows that the second close wrote
    // nothing.
    QFile::remove(log.fileName());
    excel.OpenExcel();
    excel.ExcelSheet = excel.ExcelApp->Open(path).WorkSheets(1);
    excel.ExcelSheet.Cells(1, 1).setValue(QStringLiteral("zapisane"));
    // Saving first leaves nothing unsaved for CloseExcel to drop.
    excel.ExcelApp->Workbooks(1).Save();
    excel.CloseExcel();
    EXPECT_FALSE(QFile::exists(log.fileName()));
    // The saved value is read straight from the file through the xlsx library, independently of
    // the automation layer.
    auto again = xlsx::Workbook::open(path, nullptr);
    EXPECT_EQ(again->sheet(1)->text(1, 1), QStringLiteral("zapisane"));
}

TEST(ExcelAutomation, MissingWorkbookOrSheetThrowsAPolishMessage)
{
    ExcelAutomation excel;
    excel.OpenExcel();
    try {
        // Opening a missing path throws XlsxError with a Polish message that ends in the path as
        // given.
        excel.ExcelApp->Open(QStringLiteral("/brak/Sprzedaz.xlsx"));
        FAIL() << "no error";
    } catch (const xlsx::XlsxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Brak zbioru: /brak/Sprzedaz.xlsx"));
    }
    // After the failed Open no workbook is open. Indexing workbook 1 and switching calculation
    // both throw instead of returning.
    EXPECT_THROW(excel.ExcelApp->Workbooks(1), xlsx::XlsxError);
    EXPECT_THROW(excel.SetWorkbookCalculation(true), xlsx::XlsxError);
}

// The credit-card register's use: rows by marker formats, a second branch's block copied from "Wzor",
// colours and bold, "Wzor" deleted, calculation switched, saved and read back.
TEST(ExcelAutomation, AStatementReadsLikeItsDescription)
{
    brx::testing::TempProgramFolder folder;
    QTemporaryDir dir;
    const QString path = writeTemplate(dir.filePath(QStringLiteral("Sprzedaz-KartaKredytowa_20250303_1405.xlsx")));
    ExcelAutomation excel;
    excel.OpenExcel();
    excel.ExcelApp->Open(path);
    excel.ExcelSheet = excel.ExcelApp->Workbooks(1).WorkSheets(1);
    // Calculation is off while cells are filled and switched on again before saving. The reopened
    // file then asks for full calculation on load.
    excel.SetWorkbookCalculation(false);
    brx::ExcelWorksheet &sheet = excel.ExcelSheet;
    sheet.Cells(1, QStringLiteral("F")).setFontColorIndex(31);
    sheet.Cells(2, QStringLiteral("F")).setValue(QStringLiteral(" Data wydruku : 2025-03-01  do daty: 2025-03-31"));
    sheet.Cells(2, QStringLiteral("F")).setFontColorIndex(31);
    // The kinds come from the marker row's formats: C8 is a date and I8 a number. B8, which has no
    // format of its own, counts as text.
    EXPECT_EQ(sheet.Cells(8, 3).NumberFormatKind(), xlsx::NumberFormatKind::Date);
    EXPECT_EQ(sheet.Cells(8, 9).NumberFormatKind(), xlsx::NumberFormatKind::Number);
    EXPECT_EQ(sheet.Cells(8, 2).NumberFormatKind(), xlsx::NumberFormatKind::Text);
    // First branch: rows 8 and 9, totals in row 10.
    sheet.Cells(6, 1).setValue(QStringLiteral("Oddzial: 01"));
    sheet.Cells(6, 1).setFontBold(true);
    sheet.Cells(8, 1).setValue(1);
    sheet.Cells(8, 2).setValue(QStringLiteral("F/001"));
    sheet.Cells(8, 3).setValue(QDate(2025, 3, 3));
    sheet.Cells(8, 9).setValue(100.5);
    sheet.Cells(9, 1).setValue(2);
    sheet.Cells(9, 9).setValue(99.5);
    // Once computed, I10 = 100.5 + 99.5 = 200. The file holds only the formula, so the check below
    // uses the computed-value helper.
    sheet.Cells(10, QStringLiteral("I")).setFormula(QStringLiteral("=Sum(I8:I9)"));
    // Second branch: the block of "Wzor" three rows below the totals.
    excel.ExcelApp->Workbooks(1).WorkSheets(2).Range(QStringLiteral("A6"), QStringLiteral("M13")).Copy(sheet.Range(QStringLiteral("A13")));
    sheet.Cells(13, 1).setValue(QStringLiteral("Oddzial: 02"));
    // 7.25 takes the place of the marker text the block copied into I15.
    sheet.Cells(15, 9).setValue(7.25);
    sheet.Cells(16, QStringLiteral("I")).setFormula(QStringLiteral("=Sum(I15:I15)"));
    sheet.Range(QStringLiteral("A16"), QStringLiteral("K16")).setInteriorColorIndex(34);
    sheet.Cells(19, 1).setValue(QStringLiteral("KONIEC ZESTAWIENIA"));
    // The alignment is given as a numeric code; after reopening, the checks expect it to read back
    // as left alignment.
    sheet.Cells(19, 1).setHorizontalAlignment(-4131);
    excel.SetWorkbookCalculation(true);
    // Wzor is deleted only after its block has been copied, and before the save, so the saved
    // workbook holds 'Karty' alone.
    excel.DeleteWorksheet(QStringLiteral("Wzor"));
    excel.ExcelApp->Workbooks(1).Save();
    excel.ExcelApp->Close();
    excel.CloseExcel();

    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), QStringList{QStringLiteral("Karty")});
    EXPECT_TRUE(book->fullCalculationOnLoad());
    xlsx::Worksheet *s = book->sheet(1);
    // Colour indices read back as Color::fromColorIndex of the same number.
    EXPECT_EQ(s->format(1, 6).font.color, xlsx::Color::fromColorIndex(31));
    EXPECT_TRUE(s->format(13, 1).font.bold);       // from the block
    EXPECT_EQ(s->format(14, 1).fill.foreground, xlsx::Color::fromColorIndex(34));
    EXPECT_EQ(s->format(19, 1).alignment.horizontal, xlsx::HorizontalAlignment::Left);

    // What a spreadsheet shows: the totals computed, the formats the cells carry.
    EXPECT_EQ(book->sheetNames(), QStringList{QStringLiteral("Karty")});
    EXPECT_EQ(s->text(8, 2), QStringLiteral("F/001"));
    // A date is stored as its serial number, and the cell keeps the template's yyyy-mm-dd.
    EXPECT_EQ(s->value(8, 3), QVariant(xlsx::dateToSerial(QDate(2025, 3, 3))));
    EXPECT_EQ(s->numberFormat(8, 3), QStringLiteral("yyyy-mm-dd"));
    EXPECT_NEAR(xlsx::testing::computedValue(*s, 8, 9).value_or(NAN), 100.5, 1e-9);
    EXPECT_EQ(s->numberFormat(8, 9), QStringLiteral("##0.00"));
    EXPECT_NEAR(xlsx::testing::computedValue(*s, 10, 9).value_or(NAN), 200, 1e-9);
    EXPECT_EQ(s->numberFormat(10, 9), QStringLiteral("General")) << "I10 has no format of its own";
    EXPECT_EQ(s->text(13, 1), QStringLiteral("Oddzial: 02"));
    EXPECT_EQ(s->text(14, 1), QStringLiteral("Lp"));
    EXPECT_NEAR(xlsx::testing::computedValue(*s, 15, 9).value_or(NAN), 7.25, 1e-9);
    EXPECT_EQ(s->numberFormat(15, 9), QStringLiteral("##0.00"));
    // I16 is the sum of I15 alone, 7.25. It shows ##0.00 because Wzor's I9 came with the block.
    EXPECT_NEAR(xlsx::testing::computedValue(*s, 16, 9).value_or(NAN), 7.25, 1e-9);
    EXPECT_EQ(s->numberFormat(16, 9), QStringLiteral("##0.00"));
    EXPECT_EQ(s->text(19, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
}

// A host text written into a cell loses its CHAR padding on the right and keeps blanks on the left.
TEST(ExcelAutomation, TextCellsLoseTrailingBlanksOnly)
{
    brx::testing::TempProgramFolder folder;
    QTemporaryDir dir;
    const QString path = writeTemplate(dir.filePath(QStringLiteral("szablon.xlsx")));
    ExcelAutomation excel;
    excel.OpenExcel();
    excel.ExcelSheet = excel.ExcelApp->Open(path).WorkSheets(1);
    xlsx::Worksheet *s = excel.ExcelSheet.sheet();
    // The old text is written through the underlying worksheet, so the later blank write has a
    // value to remove.
    s->setText(3, 3, QStringLiteral("stare"));
    // CHAR padding on the right goes: this reads back as 'FILTR OLEJU' with no trailing blanks.
    excel.ExcelSheet.Cells(1, 1).setValue(QStringLiteral("FILTR OLEJU         "));
    excel.ExcelSheet.Cells(2, 1).setValue(QStringLiteral(" Data wydruku : 2025-03-01  "));
    // Range with a single cell name addresses just that cell, C3.
    excel.ExcelSheet.Range(QStringLiteral("C3")).setValue(QStringLiteral("    "));
    EXPECT_EQ(s->text(1, 1), QStringLiteral("FILTR OLEJU"));
    EXPECT_EQ(s->text(2, 1), QStringLiteral(" Data wydruku : 2025-03-01"));
    EXPECT_FALSE(s->value(3, 3).isValid()); // blanks only: the cell is emptied
    excel.CloseExcel();
}
