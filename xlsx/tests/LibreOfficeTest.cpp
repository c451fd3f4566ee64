/*
 * Edits the template workbook with each kind of change the layer offers, saves it, reopens it
 * through the layer, then has libreOfficeSheets turn the saved file into per-sheet text from an
 * external spreadsheet program and compares shown values cell by cell. The order of edits matters:
 * the copy from the second sheet runs before that sheet is deleted, and the expected rows reflect
 * the row insert made after the values were written.
 */
#include "Fixture.h"

#include "xlsx/Workbook.h"
#include "xlsx/testing/ComputedValue.h"
#include "xlsx/testing/LibreOfficeCsv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx::xlsx;
using brx::xlsx::testing::computedValue;
using brx::xlsx::testing::csvCell;

// Every kind of change in one workbook, read back by the layer and by LibreOffice.
TEST(LibreOffice, OpensWhatTheLayerWritesAndShowsTheValues)
{
    Error error;
    auto book = Workbook::fromData(brx::xlsx::testing::templateWorkbook(), &error);
    ASSERT_TRUE(book);
    // Sheets are numbered from one here: sheet(1) is Dane.
    Worksheet *s = book->sheet(1);
    s->setText(4, 2, QStringLiteral("Łódź & <Kraków>"));
    s->setNumber(4, 3, 12.5);
    s->setDate(4, 4, QDate(2025, 3, 3));
    for (int row = 20; row < 25; ++row) {
        s->setNumber(row, 1, row);
        s->setText(row, 2, QStringLiteral("poz %1").arg(row));
        s->setNumber(row, 3, row * 1.5);
    }
    s->setDateTime(25, 2, QDateTime(QDate(2025, 3, 3), QTime(14, 5)));
    s->setBool(25, 5, true);
    s->setFormula(26, 1, QStringLiteral("=Sum(A20:A24)"));
    s->setFormula(26, 3, QStringLiteral("=Sum(C20:C24)"));
    s->setBold(Range{26, 1, 26, 3});
    s->setFontColorIndex(Range::cell(26, 3), 3);
    s->setFillColorIndex(Range{26, 1, 26, 3}, 34);
    // Every row from 5 down moves by two: rows 20 to 26 land on 22 to 28, B11 on 13, and their
    // formulas follow, so SUM(A20:A24) becomes SUM(A22:A26).
    s->insertRows(5, 2);      // the SUM of C3:C6 (row 7 -> 9) grows to C3:C8; "Stopka" 9 -> 11
    s->setNumber(5, 3, 7.5);  // a new row inside the SUM
    s->deleteRows(30, 3);     // spare rows below the data
    // Copies Wzor A6:C8 to A40:C42 of Dane; it has to run before deleteSheet(2) removes Wzor.
    book->sheet(2)->copyRange(Range{6, 1, 8, 3}, *s, 40, 1);
    ASSERT_TRUE(book->renameSheet(1, QStringLiteral("Sprzedaż"), &error));
    ASSERT_TRUE(book->copySheet(3, QStringLiteral("Kopia"), &error));
    // After the delete the order is Sprzedaż, Trzeci, Kopia, as checked below.
    ASSERT_TRUE(book->deleteSheet(2, &error));
    book->setFullCalculationOnLoad(true);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zestawienie.xlsx"));
    ASSERT_TRUE(book->save(path, &error)) << error.text().toStdString();

    auto again = Workbook::open(path, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheetNames(), (QStringList{QStringLiteral("Sprzedaż"), QStringLiteral("Trzeci"), QStringLiteral("Kopia")}));
    EXPECT_EQ(again->sheet(1)->text(4, 2), QStringLiteral("Łódź & <Kraków>"));
    EXPECT_EQ(again->sheet(1)->formula(9, 3), QStringLiteral("SUM(C3:C8)"));
    // The tests' own evaluator computes what LibreOffice shows below, so other tests read totals without it.
    EXPECT_EQ(computedValue(*again->sheet(1), 9, 3), std::optional<double>(20));
    // SUM(A22:A26) = 20+21+22+23+24 = 110; column C holds 1.5 times each value, so 165.
    EXPECT_EQ(computedValue(*again->sheet(1), 28, 1), std::optional<double>(110));
    EXPECT_EQ(computedValue(*again->sheet(1), 28, 3), std::optional<double>(165));
    EXPECT_EQ(computedValue(*again->sheet(1), 9, 4), std::nullopt) << "COUNT and other sheets are beyond it";

    brx::xlsx::testing::SheetTexts sheets;
    QString why;
    ASSERT_TRUE(brx::xlsx::testing::libreOfficeSheets(path, &sheets, &why)) << why.toStdString();
    ASSERT_EQ(sheets.keys(), (QStringList{QStringLiteral("Kopia"), QStringLiteral("Sprzedaż"), QStringLiteral("Trzeci")}));
    const auto &rows = sheets[QStringLiteral("Sprzedaż")];
    struct Case
    {
        int row, column;
        const char *shown;
    } cases[] = {
        {1, 1, "Zestawienie sprzedaży"},
        {4, 2, "Łódź & <Kraków>"},
        {4, 3, "12.50"},          // column C's "#,##0.00"
        {4, 4, "2025-03-03"},
        {5, 3, "7.50"},
        {9, 3, "20.00"},          // SUM(C3:C8) computed: 12.5 + 7.5
        {9, 4, "1900-01-03"},     // COUNT(D3:D8)+Trzeci!A1 = 4 in column D's date format (LibreOffice
                                  // counts days before March 1900 one lower than Excel)
        {11, 1, "Stopka"},
        {13, 2, "90001"},
        {22, 1, "20"},
        {22, 2, "poz 20"},
        {26, 3, "36.00"},
        {27, 2, "2025-03-03 14:05:00"},
        {27, 5, "TRUE"},
        {28, 1, "110"},
        {28, 3, "165.00"},
        {40, 1, "Oddzial: wzór"}, // the block copied from "Wzor"
        {41, 2, "#[NAZWA]"},
        {42, 2, "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(c.row).arg(c.column).toStdString());
        EXPECT_EQ(csvCell(rows, c.row, c.column), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(csvCell(sheets[QStringLiteral("Kopia")], 1, 1), QStringLiteral("3"));
}
