/*
 * Tests ExcelCellValue, which converts one field value into what a cell receives, and
 * FillExcelTemplate, which finds the row of #[FIELD] markers on a sheet and writes one row per
 * record from there down. Templates are built in memory as a one-sheet xlsx Package. Its style
 * sheet makes cell style 1 the amount format and style 2 a yyyy-mm-dd date. records() supplies
 * three rows: one with a 1900-01-01 date, one with a negative amount and zero quantity, and one
 * that is all null. The fill tests read the sheet directly or after a save and reopen, checking
 * values, formats, rows below the data, and the outputs markerRow and rowCount.
 */
#include "app/fMain.h"
#include "reportframe/ExcelTemplate.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::FieldType;
using brx::MemoryDataSet;
namespace xlsx = brx::xlsx;

namespace {

// A statement template: title in A1, the marker row at `markerRow` (column F empty, so G is not
// read), a totals formula two rows below, column D formatted as a date.
QByteArray statementTemplate(int markerRow, const char *sheetXml = nullptr)
{
    // %1 is the marker row, %2 the totals row two below it, and %3 the row just below the marker.
    // With markerRow 5 this puts SUM(C5:C6) into C7.
    const QString marker = QStringLiteral(
        "<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>#[RECNO]</t></is></c>"
        "<c r=\"B%1\" t=\"inlineStr\"><is><t>#[nazwa]</t></is></c><c r=\"C%1\" s=\"1\" t=\"inlineStr\"><is><t>#[KWOTA]</t></is></c>"
        "<c r=\"D%1\" s=\"2\" t=\"inlineStr\"><is><t>#[DATA]</t></is></c><c r=\"E%1\" t=\"inlineStr\"><is><t> #[ ILOSC ] </t></is></c>"
        "<c r=\"F%1\" t=\"inlineStr\"><is><t> </t></is></c><c r=\"G%1\" t=\"inlineStr\"><is><t>#[UKRYTE]</t></is></c>"
        "<c r=\"H%1\" t=\"inlineStr\"><is><t>#[BRAK]</t></is></c></row>"
        "<row r=\"%2\"><c r=\"C%2\" s=\"1\"><f>SUM(C%1:C%3)</f></c></row>").arg(markerRow).arg(markerRow + 2).arg(markerRow + 1);
    // Column D carries style 2 through <cols>. Rows written below the marker row therefore still
    // show the date format in D (row 6), while column C, which has no column style, shows General
    // there.
    const QString sheet = QStringLiteral(
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols><col min=\"4\" max=\"4\" width=\"12\" style=\"2\" customWidth=\"1\"/></cols>"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Zestawienie</t></is></c></row>%1</sheetData></worksheet>").arg(marker);
    // A given sheetXml replaces the whole sheet; it is used to feed a malformed worksheet.
    xlsx::Package p = xlsx::Package::singleSheet(QStringLiteral("Zestawienie"), sheetXml ? QByteArray(sheetXml) : sheet.toUtf8(),
        QByteArray("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                      "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"));
    QByteArray out;
    QString detail;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(p.write(&out, &detail));
    return out;
}

// The fields are declared in an order unlike the template's columns, since the fill matches by
// name. NOTATKA and POZA have no marker on the sheet.
std::unique_ptr<MemoryDataSet> records()
{
    auto ds = std::make_unique<MemoryDataSet>(QStringLiteral("qryTmp"),
        QList<brx::FieldDef>{{QStringLiteral("NAZWA"), FieldType::Text},
                             {QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2},
                             {QStringLiteral("DATA"), FieldType::Date},
                             {QStringLiteral("ILOSC"), FieldType::Integer},
                             {QStringLiteral("RECNO"), FieldType::Text},
                             {QStringLiteral("UKRYTE"), FieldType::Text},
                             {QStringLiteral("NOTATKA"), FieldType::Memo},
                             {QStringLiteral("POZA"), FieldType::Text}});
    // Decimal amounts are given as text; ExcelCellValue turns them into numbers.
    ds->appendRow({QStringLiteral("Filtr oleju"), QStringLiteral("1234.50"), QDate(1900, 1, 1), 3, QStringLiteral("x"),
                   QStringLiteral("u"), QStringLiteral("m"), QStringLiteral("p")});
    ds->appendRow({QStringLiteral("Klocki"), QStringLiteral("-0.05"), QDate(1940, 1, 2), 0, QVariant(), QVariant(), QVariant(), QVariant()});
    ds->appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return ds;
}

} // namespace

TEST(ExcelCellValue, ConvertsByTheValuesType)
{
    struct Case
    {
        const char *name;
        QString field;
        FieldType type;
        QVariant in;
        int column;
        QVariant out;
    } cases[] = {
        {"RECNO whatever it holds", QStringLiteral("recno"), FieldType::Text, QStringLiteral("abc"), 0, QVariant(7)},
        {"no column: unchanged", QStringLiteral("RECNO"), FieldType::Text, QStringLiteral("abc"), -1, QStringLiteral("abc")},
        {"integer", QStringLiteral("ILOSC"), FieldType::Integer, QVariant(12), 1, QVariant(qlonglong(12))},
        {"decimal text", QStringLiteral("KWOTA"), FieldType::Decimal, QStringLiteral("1234.50"), 1, QVariant(1234.5)},
        {"negative decimal", QStringLiteral("KWOTA"), FieldType::Decimal, QStringLiteral("-0.05"), 1, QVariant(-0.05)},
        {"decimal with blanks", QStringLiteral("KWOTA"), FieldType::Decimal, QStringLiteral(" 12.00 "), 1, QVariant(12.0)},
        {"decimal that is no number stays text", QStringLiteral("KWOTA"), FieldType::Decimal, QStringLiteral("1.2.3"), 1,
         QStringLiteral("1.2.3")},
        {"float", QStringLiteral("X"), FieldType::Float, QVariant(2.25), 1, QVariant(2.25)},
        // A float is written as it is: rounding is the business of whoever adds the value up.
        {"a float keeps its thousandths", QStringLiteral("X"), FieldType::Float, QVariant(12499.375), 1,
         QVariant(12499.375)},
        {"a float keeps its last binary digit", QStringLiteral("X"), FieldType::Float, QVariant(123.60000000000001), 1,
         QVariant(123.60000000000001)},
        {"two thirds of a float", QStringLiteral("X"), FieldType::Float, QVariant(10.0 * 2 / 3), 1,
         QVariant(10.0 * 2 / 3)},
        {"a decimal keeps its digits", QStringLiteral("KURS"), FieldType::Decimal, QStringLiteral("4.2755"), 1,
         QVariant(4.2755)},
        {"date after 1940", QStringLiteral("D"), FieldType::Date, QDate(1940, 1, 2), 1, QDate(1940, 1, 2)},
        {"1940-01-01 itself", QStringLiteral("D"), FieldType::Date, QDate(1940, 1, 1), 1, QString()},
        {"1900-01-01 placeholder", QStringLiteral("D"), FieldType::Date, QDate(1900, 1, 1), 1, QString()},
        {"date-time just after", QStringLiteral("D"), FieldType::DateTime, QDateTime(QDate(1940, 1, 1), QTime(0, 0, 1)), 1,
         QDateTime(QDate(1940, 1, 1), QTime(0, 0, 1))},
        {"null", QStringLiteral("D"), FieldType::Date, QVariant(), 1, QString()},
        {"null integer", QStringLiteral("I"), FieldType::Integer, QVariant(QMetaType(QMetaType::Int)), 1, QString()},
        {"text", QStringLiteral("T"), FieldType::Text, QStringLiteral("0123"), 1, QStringLiteral("0123")},
        {"CHAR padding dropped", QStringLiteral("T"), FieldType::Text, QStringLiteral("FILTR OLEJU   "), 1, QStringLiteral("FILTR OLEJU")},
        {"leading blanks kept", QStringLiteral("T"), FieldType::Text, QStringLiteral("  A1  "), 1, QStringLiteral("  A1")},
        {"blanks only: empty", QStringLiteral("T"), FieldType::Text, QStringLiteral("     "), 1, QString()},
        {"boolean", QStringLiteral("B"), FieldType::Boolean, QVariant(true), 1, QStringLiteral("True")},
        {"time", QStringLiteral("T"), FieldType::Time, QTime(7, 30), 1, QStringLiteral("07:30:00")},
    };
    // Worked cases: " 12.00 " is trimmed to 12.0, while "1.2.3" is no number and stays text. Dates
    // on or before 1940-01-01 become empty, but 1940-01-02 and a date-time one second past
    // 1940-01-01 are kept. Text loses only trailing blanks, and blanks alone give an empty string.
    // Integers become qlonglong.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariant v = c.in;
        // The arguments are field name, record number 7, column, the value changed in place, and
        // type. RECNO in any letter case becomes the record number, but a negative column leaves
        // the value untouched.
        brx::ExcelCellValue(c.field, 7, c.column, v, c.type);
        EXPECT_EQ(v, c.out) << v.toString().toStdString();
    }
}

TEST(FillExcelTemplate, WritesRecordsFromTheMarkerRowDown)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    xlsx::Error error;
    auto book = xlsx::Workbook::fromData(statementTemplate(5), &error);
    ASSERT_TRUE(book);
    auto ds = records();
    brx::ReportRegistry registry;
    brx::TfrmMain owner(registry);
    int markerRow = 0, rowCount = -1;
    // owner provides the status panel that shows the count. markerRow and rowCount are outputs,
    // preset to 0 and -1 so the test proves they are written.
    brx::FillExcelTemplate(&owner, *book->sheet(1), *ds, markerRow, rowCount);
    EXPECT_EQ(markerRow, 5);
    // Three records, including the all-null one.
    EXPECT_EQ(rowCount, 3);
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(owner.statusPanel(3)->text(), QStringLiteral("3"));
    // The statement ends the list one empty row below the data.
    xlsx::Worksheet *s = book->sheet(1);
    // markerRow + rowCount + 1 = 5 + 3 + 1 = 9, leaving row 8 empty below the data.
    s->setText(markerRow + rowCount + 1, 1, QStringLiteral("KONIEC ZESTAWIENIA"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zestawienie_20250303_1405.xlsx"));
    // Saving and reopening checks what reaches the file, not only the sheet in memory.
    ASSERT_TRUE(book->save(path, &error)) << error.text().toStdString();
    auto again = xlsx::Workbook::open(path, &error);
    ASSERT_TRUE(again);
    xlsx::Worksheet *r = again->sheet(1);
    EXPECT_EQ(r->value(5, 1), QVariant(1.0));           // RECNO: the running number, not the field
    EXPECT_EQ(r->value(6, 1), QVariant(2.0));
    EXPECT_EQ(r->value(7, 1), QVariant(3.0));
    EXPECT_EQ(r->value(5, 2), QVariant(QStringLiteral("Filtr oleju"))); // "#[nazwa]" names NAZWA
    EXPECT_EQ(r->value(5, 3), QVariant(1234.5));
    EXPECT_EQ(r->value(6, 3), QVariant(-0.05));
    EXPECT_FALSE(r->value(5, 4).isValid());             // 1900-01-01 is no date
    EXPECT_EQ(r->value(6, 4), QVariant(14612.0));        // 1940-01-02
    EXPECT_EQ(r->numberFormat(6, 4), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(r->value(5, 5), QVariant(3.0));            // " #[ ILOSC ] " names ILOSC
    EXPECT_EQ(r->value(6, 5), QVariant(0.0));
    EXPECT_FALSE(r->value(7, 2).isValid());              // nulls are empty
    EXPECT_FALSE(r->value(7, 5).isValid());
    EXPECT_EQ(r->text(5, 7), QStringLiteral("#[UKRYTE]")); // after the empty column F: not read
    EXPECT_EQ(r->text(5, 8), QStringLiteral("#[BRAK]"));   // names no field: the marker text stays
    EXPECT_FALSE(r->value(6, 8).isValid());
    EXPECT_EQ(r->text(9, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(r->text(1, 1), QStringLiteral("Zestawienie"));

    // What a spreadsheet shows on the first data row, columns A to H, and nothing right of them.
    const QStringList shown{QStringLiteral("1"), QStringLiteral("Filtr oleju"), QStringLiteral("1234.5"), QString(),
                            QStringLiteral("3"), QStringLiteral(" "), QStringLiteral("#[UKRYTE]"), QStringLiteral("#[BRAK]")};
    // shown.value(8) is out of range and yields an empty QString, which is what column 9 must
    // show.
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(r->text(5, c), shown.value(c - 1)) << c;
    EXPECT_EQ(r->numberFormat(5, 1), QStringLiteral("General"));
    // Style 1 gives the marker row's amount cell #,##0.00. Row 6, written below it, shows General
    // in column C.
    EXPECT_EQ(r->numberFormat(5, 3), QStringLiteral("#,##0.00"));
    EXPECT_EQ(r->numberFormat(5, 5), QStringLiteral("General"));
    EXPECT_EQ(r->value(6, 3), QVariant(-0.05));
    EXPECT_EQ(r->numberFormat(6, 3), QStringLiteral("General"));
    EXPECT_EQ(r->value(6, 4), QVariant(xlsx::dateToSerial(QDate(1940, 1, 2))));
    EXPECT_EQ(r->numberFormat(6, 4), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(r->text(9, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
}

TEST(FillExcelTemplate, MarkerBelowRow20IsNotFound)
{
    brx::testing::TempProgramFolder folder;
    xlsx::Error error;
    auto book = xlsx::Workbook::fromData(statementTemplate(21), &error);
    ASSERT_TRUE(book);
    auto ds = records();
    int markerRow = 0, rowCount = 0;
    brx::FillExcelTemplate(nullptr, *book->sheet(1), *ds, markerRow, rowCount);
    // A marker past row 20 is not searched for: markerRow stays 0 and the marker text remains, yet
    // rowCount still reports the 3 records.
    EXPECT_EQ(markerRow, 0);
    EXPECT_EQ(rowCount, 3);
    EXPECT_EQ(book->sheet(1)->text(21, 2), QStringLiteral("#[nazwa]"));
    // Row 23 is the template's own totals row (21 + 2), so nothing was written below it.
    EXPECT_EQ(book->sheet(1)->lastRow(), 23);
}

TEST(FillExcelTemplate, EmptyDataSetLeavesTheMarkerRow)
{
    brx::testing::TempProgramFolder folder;
    xlsx::Error error;
    auto book = xlsx::Workbook::fromData(statementTemplate(3), &error);
    ASSERT_TRUE(book);
    MemoryDataSet empty(QStringLiteral("qryTmp"), {{QStringLiteral("NAZWA"), FieldType::Text}});
    // rowCount starts at 9 to show the fill resets it to 0. The marker is found on row 3, and its
    // text stays because no record replaces it.
    int markerRow = 0, rowCount = 9;
    brx::FillExcelTemplate(nullptr, *book->sheet(1), empty, markerRow, rowCount);
    EXPECT_EQ(markerRow, 3);
    EXPECT_EQ(rowCount, 0);
    EXPECT_EQ(book->sheet(1)->text(3, 2), QStringLiteral("#[nazwa]"));
}

TEST(FillExcelTemplate, ManyRowsKeepTheRowsBelowInPlace)
{
    brx::testing::TempProgramFolder folder;
    xlsx::Error error;
    auto book = xlsx::Workbook::fromData(statementTemplate(5), &error);
    ASSERT_TRUE(book);
    MemoryDataSet ds(QStringLiteral("qryTmp"), {{QStringLiteral("KWOTA"), FieldType::Decimal}, {QStringLiteral("NAZWA"), FieldType::Text}});
    for (int i = 0; i < 5000; ++i)
        ds.appendRow({QVariant(QString::number(i) + QStringLiteral(".25")), QVariant(QStringLiteral("poz %1").arg(i))});
    int markerRow = 0, rowCount = 0;
    xlsx::Worksheet &sheet = *book->sheet(1);
    // Room for the rows first, as the statements with a totals row below do.
    sheet.insertRows(6, 4999);
    brx::FillExcelTemplate(nullptr, sheet, ds, markerRow, rowCount);
    EXPECT_EQ(rowCount, 5000);
    EXPECT_EQ(sheet.formula(5006, 3), QStringLiteral("SUM(C5:C5005)"));
    EXPECT_EQ(sheet.value(5004, 3), QVariant(4999.25));
    EXPECT_EQ(sheet.numberFormat(5004, 3), QStringLiteral("#,##0.00")); // the inserted rows took row 5's format
}

// A data set that says how many rows it has without holding them.
class CountedRows : public brx::DataSet
{
public:
    // Serves any number of rows without storing them: value() builds its text from the position,
    // and recordCount gives the size before any row is read.
    explicit CountedRows(int rows) : m_rows(rows) {}
    bool isActive() const override { return true; }
    int fieldCount() const override { return 1; }
    brx::FieldDef field(int) const override { return {QStringLiteral("NAZWA"), FieldType::Text}; }
    bool first() override { return seek(0); }
    bool next() override { return seek(m_pos + 1); }
    // The position is clamped to m_rows, so next() past the end stays at eof instead of growing.
    bool seek(int row) override { m_pos = std::min(row, m_rows); return m_pos < m_rows; }
    bool eof() const override { return m_pos >= m_rows; }
    int row() const override { return m_pos; }
    int recordCount() const override { return m_rows; }
    QVariant value(int) const override { return QStringLiteral("poz %1").arg(m_pos); }

private:
    int m_rows;
    int m_pos = 0;
};

TEST(FillExcelTemplate, AStatementLongerThanTheSheetStopsBeforeItsFirstRow)
{
    brx::testing::TempProgramFolder folder;
    xlsx::Error error;
    auto book = xlsx::Workbook::fromData(statementTemplate(5), &error);
    ASSERT_TRUE(book);
    // From marker row 5, 1,048,572 records end on the sheet's last row; one more does not fit.
    CountedRows rows(xlsx::kMaxRows - 3);
    int markerRow = 0, rowCount = 0;
    try {
        brx::FillExcelTemplate(nullptr, *book->sheet(1), rows, markerRow, rowCount);
        ADD_FAILURE() << "the statement was written past the sheet";
    } catch (const xlsx::XlsxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Zestawienie nie mieści się w arkuszu \"Zestawienie\": arkusz Excela ma najwyżej 1048576 wierszy"));
    }
    // The refusal comes before any row is written: rowCount stays 0 and the marker text is
    // untouched.
    EXPECT_EQ(rowCount, 0);
    EXPECT_EQ(book->sheet(1)->text(5, 2), QStringLiteral("#[nazwa]"));
}

// A sheet that cannot be read is refused with its workbook when the template is opened, naming the sheet and
// what is wrong: the fill never meets a sheet it could read only in part.
TEST(FillExcelTemplate, UnreadableSheetIsRefusedBeforeTheFill)
{
    xlsx::Error error;
    // The sheet's XML is cut short, so fromData returns no workbook, and error.detail names the
    // sheet, its part and the position.
    EXPECT_FALSE(xlsx::Workbook::fromData(statementTemplate(5, "<worksheet><sheetData><row>"), &error));
    EXPECT_EQ(error.detail.toStdString(),
              QStringLiteral("arkusz Zestawienie, część xl/worksheets/sheet1.xml: znacznik końcowy nie pasuje do "
                             "początkowego albo element nie jest zamknięty (linia 1, znak 27)")
                  .toStdString());
}
