/*
 * Exercises the workbook layer end to end on the fixture template and on small packages built in
 * place. It covers reading values, formats and sheet names, writing each kind of value,
 * formatting, inserting and deleting rows, copying ranges and sheets, renaming, moving and
 * deleting sheets, and saving. Most tests change a sheet, save and reopen through reopen, and then
 * check values through Worksheet or raw XML through packageOf, so both the open model and the
 * saved parts are covered. Failed opens and saves are checked for their Polish messages.
 */
#include "Fixture.h"

#include "core/Clock.h"
#include "core/OutputFile.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

using namespace brx::xlsx;

namespace {

// A failure is recorded with the error text, and the null pointer is returned for the caller's
// ASSERT_TRUE to stop on.
std::unique_ptr<Workbook> openTemplate()
{
    Error error;
    auto book = Workbook::fromData(brx::xlsx::testing::templateWorkbook(), &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

// What is checked after this call is what the saved bytes hold, not the in-memory model that wrote
// them.
std::unique_ptr<Workbook> reopen(Workbook &book)
{
    QByteArray data;
    Error error;
    EXPECT_TRUE(book.saveToData(&data, &error)) << error.text().toStdString();
    auto again = Workbook::fromData(data, &error);
    EXPECT_TRUE(again) << error.text().toStdString();
    return again;
}

// Reads the saved bytes as a raw package for tests that inspect single parts. On failure, detail
// carries the package reader's reason.
Package packageOf(Workbook &book)
{
    QByteArray data;
    Error error;
    EXPECT_TRUE(book.saveToData(&data, &error));
    Package p;
    QString detail;
    EXPECT_TRUE(p.readData(data, &detail)) << detail.toStdString();
    return p;
}

} // namespace

TEST(Workbook, ReadsTheTemplate)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("Dane"), QStringLiteral("Wzor"), QStringLiteral("Trzeci")}));
    Worksheet *s = book->sheet(1);
    // Shared strings, numbers and booleans come back as QString, double and bool.
    EXPECT_EQ(s->value(1, 1), QVariant(QStringLiteral("Zestawienie sprzedaży")));
    EXPECT_EQ(s->value(1, 5), QVariant(2024.0));
    EXPECT_EQ(s->text(3, 3), QStringLiteral("#[KWOTA]"));
    EXPECT_EQ(s->value(9, 4), QVariant(true));
    EXPECT_EQ(s->formula(7, 3), QStringLiteral("SUM(C3:C6)"));
    EXPECT_EQ(s->text(11, 2), QStringLiteral("90001"));  // a formula's text result
    // An empty cell gives an invalid QVariant, not an empty string.
    EXPECT_FALSE(s->value(2, 1).isValid());
    EXPECT_EQ(s->numberFormat(3, 4), QStringLiteral("yyyy\\-mm\\-dd"));
    EXPECT_EQ(s->numberFormatKind(3, 4), NumberFormatKind::Date);
    EXPECT_EQ(s->numberFormatKind(3, 3), NumberFormatKind::Number);
    EXPECT_EQ(s->numberFormatKind(4, 1), NumberFormatKind::Text);
    // An empty cell has its column's format.
    EXPECT_EQ(s->numberFormat(40, 3), QStringLiteral("#,##0.00"));
    EXPECT_EQ(s->numberFormat(40, 2), QStringLiteral("General"));
    EXPECT_EQ(book->sheet(2)->value(6, 1), QVariant(QStringLiteral("Oddzial: wzór"))); // rich text
    // Lookup by name ignores case and surrounding blanks, and yields the same Worksheet pointer as
    // lookup by position.
    EXPECT_EQ(book->sheet(QStringLiteral("  wZOR ")), book->sheet(2));
    // Positions are 1-based: 0 means the name is unknown, and 4 is past the three sheets.
    EXPECT_EQ(book->sheetIndex(QStringLiteral("brak")), 0);
    EXPECT_EQ(book->sheet(4), nullptr);
    EXPECT_EQ(s->lastRow(), 11);
    // Row 0 lies outside the sheet, so it throws instead of giving an empty value.
    EXPECT_THROW(s->value(0, 1), XlsxError);
}

TEST(Workbook, BadFilesGiveAPolishMessage)
{
    Error error;
    EXPECT_FALSE(Workbook::open(QStringLiteral("/nie/ma/takiego.xlsx"), &error));
    EXPECT_EQ(error.message, QStringLiteral("Brak zbioru: /nie/ma/takiego.xlsx"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zly.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("to nie jest zip");
    f.close();
    EXPECT_FALSE(Workbook::open(path, &error));
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("Zbiór nie jest skoroszytem Excela"))) << error.message.toStdString();

    Package p; // a zip without a workbook in it
    p.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    QByteArray data;
    QString detail;
    ASSERT_TRUE(p.write(&data, &detail));
    EXPECT_FALSE(Workbook::fromData(data, &error));
    // A zip holding no workbook still opens as an archive, so it is reported as a damaged workbook
    // rather than as no zip.
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("Skoroszyt jest uszkodzony")));
}

// A file that is no workbook is told in Polish, naming the file as the user knows it and why: the zip
// library's own words ("Not a zip archive", "Zip archive inconsistent", ...) never reach the message. An empty
// file and an old-format workbook are named as such, with what to do.
TEST(Workbook, AFileThatIsNoZipIsToldInPolishWithTheTemplatesName)
{
    const QByteArray workbook = brx::xlsx::testing::templateWorkbook();
    // Flipping bytes only inside the first entry's compressed data keeps the directory readable.
    // The failure is therefore reported against that part's name.
    QByteArray damagedEntry = workbook;
    // The first part's deflated bytes, past its local header: the directory stays whole.
    for (int i = 60; i < 90; ++i)
        damagedEntry[i] = char(damagedEntry[i] ^ 0x5a);
    // Each expected text is the opening, with %1 replaced by the template's path, followed by the
    // reason. The same reason must follow the fixed lead-in when the bytes come through fromData,
    // which has no file to name.
    const char *const noZip = "Zbiór nie jest skoroszytem Excela (xlsx): %1 ";
    const char *const damaged = "Skoroszyt jest uszkodzony: %1 ";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *file; // the message opening the file, %1 the template
        const char *told; // after it, and after "Dane nie są skoroszytem Excela (xlsx) "
    };
    // An empty file and an old-format signature count as damage and come with what to do. A
    // cut-off zip counts as no zip, and a zip missing its first 64 bytes counts as inconsistent.
    const Case cases[] = {
        {"a text file", QByteArray("to jest zwykły tekst, nie skoroszyt\n"), noZip, "(to nie jest archiwum zip)"},
        {"an empty file", QByteArray(), damaged, "(plik jest pusty (0 bajtów); przywróć szablon z instalacji programu)"},
        {"an old-format workbook under an .xlsx name", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12),
         damaged,
         "(to skoroszyt starego formatu Excela 97-2003 (.xls) pod nazwą .xlsx; otwórz go w Excelu i zapisz jako "
         "skoroszyt programu Excel (.xlsx))"},
        {"a zip cut in half", workbook.left(workbook.size() / 2), noZip, "(to nie jest archiwum zip)"},
        {"a zip without its first bytes", workbook.mid(64), noZip, "(archiwum zip jest niespójne)"},
        {"a zip with a damaged part", damagedEntry, noZip, "([Content_Types].xml: uszkodzone dane)"},
    };
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("praca.xlsx"));
    const QString skeleton = QStringLiteral("/opt/brx/Skeleton/Szablon.xlsx");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        f.close();
        Error error;
        // The skeleton path is passed as the name to report, so the message names the template
        // rather than the work copy that was opened.
        EXPECT_FALSE(Workbook::open(copy, &error, skeleton));
        EXPECT_EQ(error.text(), QString::fromUtf8(c.file).arg(skeleton) + QString::fromUtf8(c.told));
        Error fromData;
        EXPECT_FALSE(Workbook::fromData(c.bytes, &fromData));
        EXPECT_EQ(fromData.text(), QStringLiteral("Dane nie są skoroszytem Excela (xlsx) ") + QString::fromUtf8(c.told));
    }
}

TEST(Workbook, WritesEveryKindOfValueAndReadsItBack)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    // Template rows (3, 4) and rows the template does not have (20, 21).
    for (int row : {4, 20}) {
        SCOPED_TRACE(row);
        s->setNumber(row, 1, 42);
        s->setText(row, 2, QStringLiteral("  Łódź & <Kraków> \"x\"  "));
        s->setNumber(row, 3, -1234.5678);
        s->setDate(row, 4, QDate(2025, 3, 3));
        s->setBool(row, 5, false);
        // The formula is given with a leading '=' and a mixed-case function name. It reads back
        // without the '=' and with SUM in capitals.
        s->setFormula(row, 6, QStringLiteral("=Sum(C%1:C%1)*2").arg(row));
        // A control character inside text must survive the XML round trip unchanged.
        s->setText(row, 7, QStringLiteral("a\u0001b"));
        // The time goes into the row below so that it does not replace the date. 14:05 adds (14·60
        // + 5)/1440 = 845/1440 of a day to the serial.
        s->setDateTime(row + 1, 4, QDateTime(QDate(2025, 3, 3), QTime(14, 5)));
    }
    s->setDate(30, 1, QDate(1899, 12, 31));     // before Excel's first day
    // Text longer than a cell can hold comes back cut to 32767 characters.
    s->setText(30, 2, QString(40000, QLatin1Char('x')));
    s->setValue(3, 1, QVariant());            // the marker text goes
    s->setValue(3, 2, QVariant(7));           // integer
    s->setValue(3, 3, QVariant(QStringLiteral("=A1"))); // text, not formula
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    Worksheet *r = again->sheet(1);
    for (int row : {4, 20}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(r->value(row, 1), QVariant(42.0));
        EXPECT_EQ(r->value(row, 2), QVariant(QStringLiteral("  Łódź & <Kraków> \"x\"  ")));
        EXPECT_EQ(r->value(row, 3), QVariant(-1234.5678));
        // The date is stored as its serial number, and the cell's format is what makes it read as
        // a date.
        EXPECT_EQ(r->value(row, 4), QVariant(45719.0));
        EXPECT_EQ(r->numberFormatKind(row, 4), NumberFormatKind::Date);
        EXPECT_EQ(r->value(row, 5), QVariant(false));
        EXPECT_EQ(r->formula(row, 6), QStringLiteral("SUM(C%1:C%1)*2").arg(row));
        EXPECT_EQ(r->value(row, 7), QVariant(QStringLiteral("a\u0001b")));
        EXPECT_EQ(r->value(row + 1, 4).toDouble(), 45719.0 + (14 * 60 + 5) / 1440.0);
        // Column D already has a date format: the date keeps it.
        EXPECT_EQ(r->numberFormat(row + 1, 4), QStringLiteral("yyyy\\-mm\\-dd"));
    }
    // Column C's number format reaches the new row 20, the template's own style stays in row 4.
    EXPECT_EQ(r->numberFormat(20, 3), QStringLiteral("#,##0.00"));
    EXPECT_EQ(r->numberFormat(4, 3), QStringLiteral("#,##0.00"));
    EXPECT_EQ(r->numberFormat(4, 1), QStringLiteral("@"));
    // A date before the first serial day is stored as its ISO text instead of a number.
    EXPECT_EQ(r->value(30, 1), QVariant(QStringLiteral("1899-12-31")));
    EXPECT_EQ(r->text(30, 2).size(), 32767);
    EXPECT_FALSE(r->value(3, 1).isValid());
    EXPECT_EQ(r->value(3, 2), QVariant(7.0));
    EXPECT_EQ(r->value(3, 3), QVariant(QStringLiteral("=A1")));
    EXPECT_EQ(r->numberFormat(3, 3), QStringLiteral("#,##0.00")); // the value changed, the format stayed
}

TEST(Workbook, ManyRowsInterleaveWithTemplateRows)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    // Rows 3..3002 overwrite template rows 3, 4, 5, 7, 9 and 11 and fill the rest as new rows.
    for (int i = 0; i < 3000; ++i) {
        const int row = 3 + i;
        s->setNumber(row, 3, i * 0.25);  // column order not ascending on purpose
        s->setNumber(row, 1, i);
        s->setText(row, 2, QStringLiteral("poz %1").arg(i));
    }
    s->setText(5, 2, QStringLiteral("zmieniony")); // back into a row already written
    // Row 2000 holds i = 1997, since row = 3 + i.
    EXPECT_EQ(s->value(2000, 1), QVariant(1997.0));
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    Worksheet *r = again->sheet(1);
    EXPECT_EQ(r->lastRow(), 3002);
    // i = 2 is row 5, the row rewritten after the loop, so its text is the later one.
    for (int i : {0, 1, 2, 4, 6, 8, 100, 2999}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r->value(3 + i, 1), QVariant(double(i)));
        EXPECT_EQ(r->value(3 + i, 3), QVariant(i * 0.25));
        EXPECT_EQ(r->text(3 + i, 2), i == 2 ? QStringLiteral("zmieniony") : QStringLiteral("poz %1").arg(i));
    }
    EXPECT_EQ(r->value(9, 4), QVariant(true)); // cells of template rows that were not written stay
    EXPECT_EQ(r->formula(7, 3), QString());     // overwritten by a value
}

// A changed workbook is dated with the run's moment in its document properties, whether its template had a
// "modified" date (the build's time) or none; the other properties stay. An unchanged one keeps its part.
TEST(Workbook, DocumentPropertiesAreModifiedAtTheRunsMoment)
{
    // This is the shared start of core.xml up to the creation date. Each case closes it either
    // with no modified date or with an older one.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties "
                            "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>Szablon</dc:creator>"
                            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-02T10:00:00Z</dcterms:created>";
    // The changed workbook must hold the head followed by the run's moment as its modified date.
    const QByteArray stamped = head + "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2026-12-15T08:30:05Z</dcterms:modified>"
                                      "</cp:coreProperties>";
    struct Case
    {
        const char *name;
        QByteArray core;
    };
    const Case cases[] = {
        {"a template without a modified date", head + "</cp:coreProperties>"},
        {"a template modified when it was built",
         head + "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2026-11-30T23:59:59Z</dcterms:modified></cp:coreProperties>"},
    };
    // The moment is kept for the whole loop, and the stamped text carries the same instant in UTC.
    const brx::Clock::RunMoment moment(QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5), Qt::UTC));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Package p;
        QString detail;
        ASSERT_TRUE(p.readData(brx::xlsx::testing::templateWorkbook(), &detail));
        // The template's core part is replaced before the workbook opens it, so each case starts
        // from known XML.
        p.setPart(QStringLiteral("docProps/core.xml"), c.core);
        QByteArray bytes;
        ASSERT_TRUE(p.write(&bytes, &detail));
        Error error;
        auto changed = Workbook::fromData(bytes, &error);
        ASSERT_TRUE(changed) << error.text().toStdString();
        // One value written is enough to make the workbook count as changed.
        changed->sheet(1)->setNumber(4, 1, 1);
        EXPECT_EQ(QString::fromUtf8(packageOf(*changed).part(QStringLiteral("docProps/core.xml"))),
                  QString::fromUtf8(QByteArray(stamped).replace("?>\n", "?>\r\n")));
        auto unchanged = Workbook::fromData(bytes, &error);
        ASSERT_TRUE(unchanged) << error.text().toStdString();
        // Saved without a change, the core part comes back exactly as the case wrote it, old date
        // or none.
        EXPECT_EQ(packageOf(*unchanged).part(QStringLiteral("docProps/core.xml")), c.core);
    }
}

TEST(Workbook, RoundTripKeepsUnmodelledPartsByteForByte)
{
    const QByteArray original = brx::xlsx::testing::templateWorkbook();
    Package before;
    QString detail;
    ASSERT_TRUE(before.readData(original, &detail));
    Error error;
    auto book = Workbook::fromData(original, &error);
    ASSERT_TRUE(book);
    book->sheet(1)->setNumber(4, 1, 1);
    // Both a value and a format change, so the sheet and its formats are rewritten while the
    // listed parts must stay byte for byte.
    book->sheet(1)->setBold(Range{4, 1, 4, 3});
    Package after = packageOf(*book);
    for (const QString &part : brx::xlsx::testing::unmodelledParts()) {
        SCOPED_TRACE(part.toStdString());
        ASSERT_TRUE(after.has(part));
        // The document properties take the run's moment as their "modified" date (DocumentProperties below).
        if (part == QLatin1String("docProps/core.xml"))
            continue;
        EXPECT_EQ(after.part(part), before.part(part));
    }
    // Sheets that were not touched are not rewritten either.
    EXPECT_EQ(after.part(QStringLiteral("xl/worksheets/sheet2.xml")), before.part(QStringLiteral("xl/worksheets/sheet2.xml")));
    // The stale calculation chain goes, with its relationship and content type.
    EXPECT_FALSE(after.has(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(after.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_FALSE(after.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));

    // Opened and saved without a change: every part as it was.
    auto untouched = Workbook::fromData(original, &error);
    Package same = packageOf(*untouched);
    // The part names must match too, so nothing is added or dropped when nothing changed.
    EXPECT_EQ(same.names(), before.names());
    for (const QString &part : before.names())
        EXPECT_EQ(same.part(part), before.part(part)) << part.toStdString();
}

TEST(Workbook, FormatsCellsAndRanges)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    s->setBold(Range{30, 1, 30, 3});
    // A font colour given to a cell that is already bold keeps the bold and the font name, as the
    // checks below show.
    s->setFontColorIndex(Range::cell(30, 2), 3);
    s->setFillColorIndex(Range{31, 1, 32, 2}, 34);
    s->setHorizontalAlignment(Range::cell(31, 1), horizontalFromExcel(-4131));
    s->setNumberFormat(Range::cell(32, 1), QStringLiteral("0.000"));
    FormatChange borders;
    borders.setBorders({BorderStyle::Medium, Color::rgb(0xFF0000)});
    s->applyFormat(Range::cell(33, 1), borders);
    s->setColumnWidth(6, 25.5);
    s->setColumnWidth(3, 9); // splits nothing: column C has its own element
    s->setRowHeight(31, 45);
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    Worksheet *r = again->sheet(1);
    EXPECT_TRUE(r->format(30, 1).font.bold);
    EXPECT_TRUE(r->format(30, 3).font.bold);
    EXPECT_EQ(r->format(30, 3).numberFormat, QStringLiteral("#,##0.00")); // the column format stays
    EXPECT_FALSE(r->format(30, 4).font.bold);
    EXPECT_EQ(r->format(30, 2).font.color, Color::fromColorIndex(3));
    EXPECT_TRUE(r->format(30, 2).font.bold);
    EXPECT_EQ(r->format(30, 2).font.name, QStringLiteral("Calibri")); // the rest of the font stays
    EXPECT_EQ(r->format(32, 2).fill.pattern, QStringLiteral("solid"));
    EXPECT_EQ(r->format(32, 2).fill.foreground, Color::indexed(41));
    EXPECT_EQ(r->format(31, 1).alignment.horizontal, HorizontalAlignment::Left);
    EXPECT_EQ(r->format(32, 1).numberFormat, QStringLiteral("0.000"));
    EXPECT_EQ(r->format(32, 1).fill.foreground, Color::indexed(41));
    EXPECT_EQ(r->format(33, 1).borders.top.style, BorderStyle::Medium);
    EXPECT_EQ(r->format(33, 1).borders.left.color, Color::rgb(0xFF0000));
    EXPECT_DOUBLE_EQ(r->columnWidth(6), 25.5);
    EXPECT_DOUBLE_EQ(r->columnWidth(3), 9);
    // Column B keeps the width the template gave it.
    EXPECT_DOUBLE_EQ(r->columnWidth(2), 30.7109375);
    // A negative width or height means the column or row has no size of its own.
    EXPECT_LT(r->columnWidth(7), 0);
    EXPECT_DOUBLE_EQ(r->rowHeight(31), 45);
    EXPECT_LT(r->rowHeight(34), 0);
    // defaultPaletteRgb gives the colour behind an index of the default palette.
    EXPECT_EQ(defaultPaletteRgb(34), 0xCCFFFFu);
    EXPECT_EQ(nearestColorIndex(0xFE0101), 3);
}

TEST(Workbook, CopiesFormatWithBordersCopiedClearedOrKept)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(2);
    // C7: yellow with thin borders; B8: bold; A7 is the source for a whole range.
    FormatChange thick;
    thick.setBorders({BorderStyle::Thick, Color()});
    s->applyFormat(Range{20, 1, 20, 3}, thick);
    s->setNumber(20, 2, 5);
    // The same source C7 goes to three cells that already have thick borders. Copy takes C7's thin
    // borders, Keep leaves the thick ones, and Clear removes them all. The fill is copied in every
    // mode.
    s->copyFormat(Range::cell(7, 3), Range::cell(20, 1), Worksheet::Borders::Copy);
    s->copyFormat(Range::cell(7, 3), Range::cell(20, 2), Worksheet::Borders::Keep);
    s->copyFormat(Range::cell(7, 3), Range::cell(20, 3), Worksheet::Borders::Clear);
    // A 1×2 source repeats across the 2×4 target. Column D therefore takes B8's format (bold), and
    // column E takes C8's format (its number format).
    s->copyFormat(Range{8, 2, 8, 3}, Range{21, 2, 22, 5}, Worksheet::Borders::Copy);
    EXPECT_EQ(s->format(20, 1).borders.top.style, BorderStyle::Thin);
    EXPECT_EQ(s->format(20, 2).borders.top.style, BorderStyle::Thick);
    EXPECT_EQ(s->format(20, 3).borders.top.style, BorderStyle::None);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(s->format(20, c).fill.pattern, QStringLiteral("solid")) << c;
    EXPECT_EQ(s->value(20, 2), QVariant(5.0)); // values are not copied
    EXPECT_TRUE(s->format(22, 4).font.bold);
    EXPECT_EQ(s->format(22, 5).numberFormat, QStringLiteral("#,##0.00"));
}

TEST(Workbook, InsertsRowsMovingCellsMergesAndFormulas)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    s->setNumber(4, 3, 10);
    s->setNumber(5, 3, 20);
    s->insertRows(5, 3); // inside SUM(C3:C6): it grows; merged A9:C9 moves to A12:C12
    // The SUM from row 7 is now in row 10. C6 was at or below row 5, so the end moves by 3 to C9
    // while C3 stays.
    EXPECT_EQ(s->formula(10, 3), QStringLiteral("SUM(C3:C9)"));
    // The reference into another sheet is left as it is.
    EXPECT_EQ(s->formula(10, 4), QStringLiteral("COUNT(D3:D9)+Trzeci!A1"));
    // Row 11's formula moves to row 14, and its own reference moves with it.
    EXPECT_EQ(s->formula(14, 2), QStringLiteral("A14*2"));
    // C5 (20) moved down 3 rows; C4 (10), above the insertion, stays.
    EXPECT_EQ(s->value(8, 3), QVariant(20.0));
    EXPECT_EQ(s->text(12, 1), QStringLiteral("Stopka"));
    EXPECT_EQ(s->mergedRanges(), (QList<Range>{Range{12, 1, 12, 3}}));
    // The new rows have the formats of row 4 (the row above), no values.
    EXPECT_EQ(s->numberFormat(5, 1), QStringLiteral("@"));
    EXPECT_EQ(s->numberFormatKind(7, 4), NumberFormatKind::Date);
    EXPECT_FALSE(s->value(6, 3).isValid());
    s->setNumber(6, 3, 5); // a new row can be written
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    Worksheet *r = again->sheet(1);
    EXPECT_EQ(r->formula(10, 3), QStringLiteral("SUM(C3:C9)"));
    EXPECT_EQ(r->value(6, 3), QVariant(5.0));
    EXPECT_EQ(r->mergedRanges(), (QList<Range>{Range{12, 1, 12, 3}}));
    Package p = packageOf(*again);
    const QByteArray xml = p.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    // The conditional formatting range and the sheet dimension are rewritten too: the last row,
    // 11, becomes 14.
    EXPECT_TRUE(xml.contains("<conditionalFormatting sqref=\"C4:C9\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<dimension ref=\"A1:E14\"/>")) << xml.toStdString();
    // The print area of the sheet grows with it; names of other sheets stay.
    const QByteArray wb = p.part(QStringLiteral("xl/workbook.xml"));
    // The print area ended at row 20, below the insertion, so it now ends at row 23.
    EXPECT_TRUE(wb.contains(">Dane!$A$1:$E$23</definedName>")) << wb.toStdString();
    EXPECT_TRUE(wb.contains(">Wzor!$A$6:$C$8</definedName>"));
    EXPECT_TRUE(wb.contains(">Trzeci!$A$1</definedName>"));
}

TEST(Workbook, DeletesRowsMovingWhatIsBelow)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    // Many rows written, then the spare rows after them deleted, as the statements do.
    for (int row = 20; row < 520; ++row)
        s->setNumber(row, 1, row);
    s->setText(600, 1, QStringLiteral("KONIEC ZESTAWIENIA"));
    s->setFormula(601, 1, QStringLiteral("=SUM(A20:A519)"));
    s->deleteRows(510, 20); // 510..529 go, 600 becomes 580
    EXPECT_EQ(s->value(509, 1), QVariant(509.0));
    EXPECT_FALSE(s->value(510, 1).isValid());
    EXPECT_EQ(s->text(580, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    // The range ended at 519, inside the deleted rows, so its end falls back to 509, the last row
    // kept above them.
    EXPECT_EQ(s->formula(581, 1), QStringLiteral("SUM(A20:A509)"));
    s->deleteRows(7, 3); // the SUM row 7 and the merged row 9 go
    EXPECT_EQ(s->mergedRanges(), QList<Range>());
    // Row 11's formula moves up three rows, and its reference moves with it.
    EXPECT_EQ(s->formula(8, 2), QStringLiteral("A8*2"));
    // Row 20, the first one written, is now row 17.
    EXPECT_EQ(s->value(17, 1), QVariant(20.0));
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheet(1)->text(577, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    // Both deletions apply: A20:A509 moves up 3 to A17:A506.
    EXPECT_EQ(again->sheet(1)->formula(578, 1), QStringLiteral("SUM(A17:A506)"));
    Package p = packageOf(*again);
    // The print area ended at row 20 and lost rows 7..9, so it now ends at 17.
    EXPECT_TRUE(p.part(QStringLiteral("xl/workbook.xml")).contains(">Dane!$A$1:$E$17</definedName>"));
}

TEST(Workbook, CopiesAStyledBlockToAnotherSheet)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *wzor = book->sheet(QStringLiteral("Wzor"));
    Worksheet *dane = book->sheet(1);
    // On the other sheet the block moves down 8 rows, so relative references gain 8 rows and $B$8
    // stays.
    wzor->copyRange(Range{6, 1, 8, 3}, *dane, 14, 1);
    // On the same sheet the block moves 4 rows down and 1 column right, so the formula from C8
    // lands in D12 with its references shifted the same way.
    wzor->copyRange(Range{6, 1, 8, 3}, *wzor, 10, 2); // same sheet, moved right
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    Worksheet *r = again->sheet(1);
    EXPECT_EQ(r->text(14, 1), QStringLiteral("Oddzial: wzór"));
    EXPECT_TRUE(r->format(14, 1).font.bold);
    EXPECT_EQ(r->format(15, 3).fill.pattern, QStringLiteral("solid"));
    EXPECT_EQ(r->format(15, 3).borders.bottom.style, BorderStyle::Thin);
    EXPECT_EQ(r->value(16, 2), QVariant(1.5));
    EXPECT_EQ(r->formula(16, 3), QStringLiteral("B16*$B$8+A16"));
    EXPECT_EQ(r->numberFormat(16, 1), QStringLiteral("@"));
    // The source's merge A6:B6 comes along as A14:B14, and the template's own A9:C9 stays.
    EXPECT_TRUE(r->mergedRanges().contains(Range{14, 1, 14, 2}));
    EXPECT_TRUE(r->mergedRanges().contains(Range{9, 1, 9, 3}));
    r->mergeCells(Range{8, 2, 9, 2}); // overlaps A9:C9, which gives way
    // The two merges left are A14:B14 and the new B8:B9.
    EXPECT_EQ(r->mergedRanges().size(), 2);
    EXPECT_FALSE(r->mergedRanges().contains(Range{9, 1, 9, 3}));
    Worksheet *w = again->sheet(2);
    EXPECT_EQ(w->formula(12, 4), QStringLiteral("C12*$B$8+B12"));
    EXPECT_TRUE(w->mergedRanges().contains(Range{10, 2, 10, 3}));
    EXPECT_EQ(w->text(6, 1), QStringLiteral("Oddzial: wzór")); // the source stays

    // The row format of a data row given to another row.
    book->sheet(2)->copyRowFormat(7, 30);
    Package p = packageOf(*book);
    // This is the XML the workbook saves: row 30 takes row 7's height of 20 and its custom-height
    // flag.
    EXPECT_TRUE(p.part(QStringLiteral("xl/worksheets/sheet2.xml")).contains("<row r=\"30\" ht=\"20\" customHeight=\"1\""));
}

TEST(Workbook, RenamesCopiesAndDeletesSheets)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Error error;
    // A name already used by another sheet is refused, with the name quoted in the message.
    EXPECT_FALSE(book->renameSheet(1, QStringLiteral("Wzor"), &error));
    EXPECT_EQ(error.message, QStringLiteral("Niedozwolona nazwa arkusza: \"Wzor\""));
    // A slash in the name is refused, and so is a name of 32 characters.
    EXPECT_FALSE(book->renameSheet(1, QStringLiteral("a/b"), &error));
    EXPECT_FALSE(book->renameSheet(1, QString(32, QLatin1Char('x')), &error));
    ASSERT_TRUE(book->renameSheet(1, QStringLiteral("Sprzedaż deadstock"), &error));
    book->sheet(1)->setNumber(50, 1, 99);
    // The copy includes the value written just before it is made. Writing into the copy leaves the
    // original untouched.
    Worksheet *copy = book->copySheet(1, QStringLiteral("Kopia"), &error);
    ASSERT_TRUE(copy) << error.text().toStdString();
    EXPECT_EQ(copy->value(50, 1), QVariant(99.0));
    EXPECT_EQ(copy->text(1, 1), QStringLiteral("Zestawienie sprzedaży"));
    copy->setNumber(50, 1, 100);
    EXPECT_EQ(book->sheet(1)->value(50, 1), QVariant(99.0));
    // Deleting Wzor closes the gap, so Kopia moves from position 4 to 3.
    ASSERT_TRUE(book->deleteSheet(book->sheetIndex(QStringLiteral("Wzor")), &error));
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("Sprzedaż deadstock"), QStringLiteral("Trzeci"), QStringLiteral("Kopia")}));

    Package p = packageOf(*book);
    const QByteArray wb = p.part(QStringLiteral("xl/workbook.xml"));
    // The print area follows the rename and is quoted because the name has a blank. Wzor's names
    // go with its sheet.
    EXPECT_TRUE(wb.contains("'Sprzedaż deadstock'!$A$1:$E$20")) << wb.toStdString();
    EXPECT_FALSE(wb.contains("Wzor")) << wb.toStdString();
    // A workbook-wide name pointing at a remaining sheet stays.
    EXPECT_TRUE(wb.contains("<definedName name=\"Stawka\">Trzeci!$A$1</definedName>"));
    EXPECT_FALSE(p.has(QStringLiteral("xl/worksheets/sheet2.xml")));
    EXPECT_FALSE(p.part(QStringLiteral("[Content_Types].xml")).contains("sheet2.xml"));
    // Parts of the remaining sheets stay.
    EXPECT_TRUE(p.has(QStringLiteral("xl/media/image1.png")));
    EXPECT_TRUE(p.has(QStringLiteral("xl/comments1.xml")));

    auto again = reopen(*book);
    ASSERT_TRUE(again);
    // After reopening, the copy is sheet 3 and Trzeci is sheet 2.
    EXPECT_EQ(again->sheet(3)->value(50, 1), QVariant(100.0));
    EXPECT_EQ(again->sheet(2)->value(1, 1), QVariant(3.0));
    // Deleting a sheet with a drawing takes its drawing, image and comments along.
    ASSERT_TRUE(again->deleteSheet(1, &error));
    Package q = packageOf(*again);
    EXPECT_FALSE(q.has(QStringLiteral("xl/media/image1.png")));
    EXPECT_FALSE(q.has(QStringLiteral("xl/comments1.xml")));
    EXPECT_FALSE(q.has(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")));
    ASSERT_TRUE(again->deleteSheet(1, &error));
    // Deleting the only remaining sheet fails with a message of its own.
    EXPECT_FALSE(again->deleteSheet(1, &error));
    EXPECT_EQ(error.message, QStringLiteral("Nie można usunąć jedynego arkusza skoroszytu"));
}

// A copy placed among the sheets: the sheets after it move one place on with their print areas and the
// active tab, and the copy's print area points at it.
TEST(Workbook, ACopyPlacedAmongTheSheetsTakesItsPlace)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Error error;
    book->setActiveSheet(3);
    book->sheet(2)->setText(7, 1, QStringLiteral("wzór"));
    // The fourth argument is the position the copy takes: 3 puts it right after Wzor and pushes
    // Trzeci to 4.
    Worksheet *copy = book->copySheet(2, QStringLiteral("Wzor 2"), &error, 3);
    ASSERT_TRUE(copy) << error.text().toStdString();
    // indexOf gives the copy's 1-based position as soon as the copy is made.
    EXPECT_EQ(book->indexOf(copy), 3);
    ASSERT_TRUE(book->copySheet(1, QStringLiteral("Dane 0"), &error, 1)) << error.text().toStdString();
    // A position past the end puts the copy last.
    ASSERT_TRUE(book->copySheet(1, QStringLiteral("Na koniec"), &error, 99)) << error.text().toStdString();
    const QStringList order{QStringLiteral("Dane 0"), QStringLiteral("Dane"),   QStringLiteral("Wzor"),
                            QStringLiteral("Wzor 2"), QStringLiteral("Trzeci"), QStringLiteral("Na koniec")};
    EXPECT_EQ(book->sheetNames(), order);
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheetNames(), order);
    EXPECT_EQ(again->sheet(4)->text(7, 1), QStringLiteral("wzór"));
    // Trzeci became active as sheet 3 and is still the active sheet after being pushed to 5.
    EXPECT_EQ(again->activeSheet()->name(), QStringLiteral("Trzeci"));
    const QByteArray wb = packageOf(*again).part(QStringLiteral("xl/workbook.xml"));
    // localSheetId is 0-based and follows the final order of the sheets.
    for (const char *name : {"<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'Dane 0'!$A$1:$E$20</definedName>",
                             "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">Dane!$A$1:$E$20</definedName>",
                             "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"2\">Wzor!$A$6:$C$8</definedName>",
                             "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"3\">'Wzor 2'!$A$6:$C$8</definedName>",
                             "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"5\">'Na koniec'!$A$1:$E$20</definedName>"})
        EXPECT_TRUE(wb.contains(name)) << name << "\n" << wb.toStdString();
}

// A sheet moved as a person drags its tab: it keeps its cells, drawing and comments, and the print areas and the
// active tab follow their sheets.
TEST(Workbook, AMovedSheetTakesItsPartsNamesAndTabAlong)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    // Dane goes from first to last, and the other two move up one place.
    book->moveSheet(1, 3);
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("Wzor"), QStringLiteral("Trzeci"), QStringLiteral("Dane")}));
    // Trzeci goes from second to first.
    book->moveSheet(2, 1);
    const QStringList order{QStringLiteral("Trzeci"), QStringLiteral("Wzor"), QStringLiteral("Dane")};
    EXPECT_EQ(book->sheetNames(), order);
    // index() follows a sheet's current position.
    EXPECT_EQ(book->sheet(3)->index(), 3);
    // Positions are 1-based, so 4 is past the three sheets and throws.
    EXPECT_THROW(book->moveSheet(1, 4), XlsxError);

    auto again = reopen(*book);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheetNames(), order);
    EXPECT_EQ(again->sheet(3)->text(1, 1), QStringLiteral("Zestawienie sprzedaży"));
    EXPECT_EQ(again->sheet(1)->value(1, 1), QVariant(3.0));
    // Dane was the active tab and stays active after its move.
    EXPECT_EQ(again->activeSheet()->name(), QStringLiteral("Dane"));
    // setCommentText returns true only where a comment already exists, so true here shows that
    // E1's comment moved along with Dane.
    EXPECT_TRUE(again->sheet(3)->setCommentText(1, 5, QStringLiteral("po przeniesieniu"))) << "the comment went along";
    Package p = packageOf(*again);
    const QByteArray wb = p.part(QStringLiteral("xl/workbook.xml"));
    // The print area ids follow the sheets' new positions. Stawka has no local id and keeps
    // pointing at Trzeci.
    for (const char *name : {"<definedName name=\"_xlnm.Print_Area\" localSheetId=\"2\">Dane!$A$1:$E$20</definedName>",
                             "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">Wzor!$A$6:$C$8</definedName>",
                             "<definedName name=\"Stawka\">Trzeci!$A$1</definedName>"})
        EXPECT_TRUE(wb.contains(name)) << name << "\n" << wb.toStdString();
    EXPECT_TRUE(p.has(QStringLiteral("xl/media/image1.png")));
    EXPECT_TRUE(p.part(QStringLiteral("xl/comments1.xml")).contains("po przeniesieniu"));
}

// A generator that needs more sheets than its template has copies one of them: the copies look like it.
TEST(Workbook, CopiedSheetsKeepFormatsLayoutAndPrintSettings)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Error error;
    // Two copies of Wzor take positions 4 and 5, and a copy of Dane then takes 6.
    for (const char *name : {"Wzor 2", "Wzor 3"})
        ASSERT_TRUE(book->copySheet(2, QString::fromLatin1(name), &error)) << error.text().toStdString();
    ASSERT_TRUE(book->copySheet(1, QStringLiteral("Dane 2"), &error)) << error.text().toStdString();
    // Text written into one copy must reach neither the original nor the other copy.
    book->sheet(4)->setText(7, 1, QStringLiteral("tylko w kopii"));
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->sheetCount(), 6);
    Worksheet *original = again->sheet(2);
    for (int index : {4, 5}) {
        SCOPED_TRACE(index);
        Worksheet *copy = again->sheet(index);
        for (int row = 6; row <= 8; ++row)
            for (int column = 1; column <= 3; ++column) {
                const CellFormat a = original->format(row, column), b = copy->format(row, column);
                EXPECT_EQ(a.font.bold, b.font.bold) << row << ',' << column;
                EXPECT_EQ(a.fill.pattern, b.fill.pattern) << row << ',' << column;
                EXPECT_EQ(a.fill.foreground, b.fill.foreground) << row << ',' << column;
                EXPECT_EQ(a.borders.left.style, b.borders.left.style) << row << ',' << column;
                EXPECT_EQ(a.numberFormat, b.numberFormat) << row << ',' << column;
            }
        EXPECT_TRUE(copy->format(6, 1).font.bold);
        EXPECT_EQ(copy->format(7, 2).fill.pattern, QStringLiteral("solid"));
        EXPECT_EQ(copy->numberFormat(8, 3), QStringLiteral("#,##0.00"));
        EXPECT_EQ(copy->rowHeight(7), 20.0);
        // Each copy holds the source's merge and no other.
        EXPECT_EQ(copy->mergedRanges(), QList<Range>{(Range{6, 1, 6, 2})});
        EXPECT_EQ(copy->formula(8, 3), QStringLiteral("B8*$B$8+A8"));
    }
    EXPECT_EQ(again->sheet(2)->text(7, 1), QStringLiteral("Lp")) << "the original keeps its text";
    EXPECT_EQ(again->sheet(4)->text(7, 1), QStringLiteral("tylko w kopii"));
    EXPECT_EQ(again->sheet(5)->text(7, 1), QStringLiteral("Lp"));
    Worksheet *dane = again->sheet(6);
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(dane->columnWidth(column), again->sheet(1)->columnWidth(column)) << column;
    EXPECT_EQ(dane->numberFormat(4, 3), QStringLiteral("#,##0.00"));

    Package p = packageOf(*again);
    const QByteArray wb = p.part(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(wb.contains("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"3\">'Wzor 2'!$A$6:$C$8</definedName>"))
        << wb.toStdString();
    EXPECT_TRUE(wb.contains("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"4\">'Wzor 3'!$A$6:$C$8</definedName>"));
    EXPECT_TRUE(wb.contains("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"5\">'Dane 2'!$A$1:$E$20</definedName>"));
    EXPECT_TRUE(wb.contains("<definedName name=\"Stawka\">Trzeci!$A$1</definedName>"));
    // Stawka is a workbook-wide name, and the copies do not duplicate it.
    EXPECT_EQ(wb.count("Stawka"), 1);
    QByteArray copiedDane;
    // Dane's part has a landscape page setup, so any other sheet part that has one is the copy of
    // Dane, whatever its file name.
    for (const QString &part : p.names())
        if (part.startsWith(QLatin1String("xl/worksheets/sheet")) && part != QLatin1String("xl/worksheets/sheet1.xml")
            && p.part(part).contains("landscape"))
            copiedDane = p.part(part);
    EXPECT_TRUE(copiedDane.contains("<pageSetup paperSize=\"9\" orientation=\"landscape\"/>")) << copiedDane.toStdString();
}

TEST(Workbook, CommentSelectionActiveSheetAndRecalculation)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet *s = book->sheet(1);
    // E1 has a comment in the template, so its text can be set. The saved first run is bold and
    // begins with the text's first line.
    EXPECT_TRUE(s->setCommentText(1, 5, QStringLiteral("Dane na dzień: 2025-03-01 10:00:00\n\rUżytkownik: JAN")));
    // E2 has no comment, and setCommentText does not create one.
    EXPECT_FALSE(s->setCommentText(2, 5, QStringLiteral("x")));
    s->select(1, 1);
    book->setActiveSheet(2);
    // The template does not ask for a full recalculation on load.
    EXPECT_FALSE(book->fullCalculationOnLoad());
    book->setFullCalculationOnLoad(true);
    Package p = packageOf(*book);
    const QByteArray comments = p.part(QStringLiteral("xl/comments1.xml"));
    EXPECT_TRUE(comments.contains("<r><rPr><b/><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr><t>Dane na dzień: 2025-03-01 10:00:00\n"))
        << comments.toStdString();
    EXPECT_TRUE(p.part(QStringLiteral("xl/workbook.xml")).contains("<calcPr calcId=\"125725\" fullCalcOnLoad=\"1\"/>"));
    EXPECT_TRUE(p.part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<selection activeCell=\"A1\" sqref=\"A1\"/>"));
    auto again = reopen(*book);
    EXPECT_TRUE(again->fullCalculationOnLoad());
    EXPECT_EQ(again->activeSheetIndex(), 2);
}

TEST(Workbook, SavesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wynik.xlsx"));
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Error error;
    ASSERT_TRUE(book->save(path, &error)) << error.text().toStdString();
    // A successful save clears the modified flag.
    EXPECT_FALSE(book->isModified());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();

    // A save that cannot be done says what happened and leaves nothing under the target name and nothing behind.
    book->sheet(1)->setNumber(1, 1, 5);
    const QString missing = dir.filePath(QStringLiteral("brak/wynik.xlsx"));
    // The target's folder does not exist. The message is the one for ENOENT, and the workbook
    // stays modified.
    EXPECT_FALSE(book->save(missing, &error));
    EXPECT_EQ(error.message, brx::fileWriteErrorText(missing, ENOENT));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(book->isModified());
    // A target that is a folder stays a folder.
    const QString folder = dir.filePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(book->save(folder, &error));
    // A folder under the target name gives the EISDIR message and is left in place.
    EXPECT_EQ(error.message, brx::fileWriteErrorText(folder, EISDIR));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // No temporary file remains beside the target after the failed saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("wynik.xlsx")});

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file from the first save is unchanged by the failed saves.
    EXPECT_EQ(f.readAll(), first);
    f.close();
    ASSERT_TRUE(book->save(path, &error));
    auto again = Workbook::open(path, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheet(1)->value(1, 1), QVariant(5.0));
}

// A formula's stored result goes at a save (Excel computes it again), but an empty formula has nothing to
// compute: its cell keeps the value it shows.
TEST(Workbook, AnEmptyFormulaKeepsItsCellsValueWhenSaved)
{
    // A1 has an empty formula with a stored 5, and B1 has a real formula with its stored result of
    // 10.
    const QByteArray sheet("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                           "<row r=\"1\"><c r=\"A1\"><f></f><v>5</v></c><c r=\"B1\"><f>A1*2</f><v>10</v></c></row>"
                           "</sheetData></worksheet>");
    QByteArray data;
    QString detail;
    ASSERT_TRUE(Package::singleSheet(QStringLiteral("Dane"), sheet).write(&data, &detail)) << detail.toStdString();
    Error error;
    auto book = Workbook::fromData(data, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    // A change in another cell makes the save rewrite this sheet.
    book->sheet(1)->setText(2, 1, QStringLiteral("zmiana"));
    auto again = reopen(*book);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheet(1)->value(1, 1), QVariant(5.0));
    EXPECT_FALSE(again->sheet(1)->value(1, 2).isValid()) << "a formula's result is Excel's to compute again";
    EXPECT_EQ(again->sheet(1)->formula(1, 2), QStringLiteral("A1*2"));
}
