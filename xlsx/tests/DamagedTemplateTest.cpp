// A template that a spreadsheet program, a text editor or an accident has damaged is refused when it is opened,
// naming the template and what is wrong in Polish, never read in part.
#include "Fixture.h"

#include "xlsx/Package.h"
#include "xlsx/TemplateSheets.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"
#include "xlsx/testing/ZipParts.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace brx::xlsx;

namespace {

// The expected details are Polish with diacritics, so each literal is turned into a QString as
// UTF-8.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The parts most cases damage, named as they lie in the fixture's package.
const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");
const QString kStrings = QStringLiteral("xl/sharedStrings.xml");
const QString kStyles = QStringLiteral("xl/styles.xml");
const QString kWorkbook = QStringLiteral("xl/workbook.xml");

// The fixture's template with one fault: `change` edits its package.
QByteArray damaged(const std::function<void(Package &)> &change)
{
    // Failures here are EXPECT rather than ASSERT because gtest's ASSERT macros can only be used
    // in functions returning void; a failed read or write is reported, and the case then goes on
    // to compare whatever bytes came out.
    Package p;
    QString detail;
    EXPECT_TRUE(p.readData(brx::xlsx::testing::templateWorkbook(), &detail)) << detail.toStdString();
    change(p);
    QByteArray out;
    // Writing goes through Package itself, so every fault reaches the reader inside an otherwise
    // well-formed zip archive.
    EXPECT_TRUE(p.write(&out, &detail)) << detail.toStdString();
    return out;
}

// One text of a part replaced; the text must be there.
std::function<void(Package &)> replacing(const QString &part, const QByteArray &from, const QByteArray &to)
{
    // Copies part, from and to into the closure, so the returned function outlives its arguments.
    // The EXPECT guards the case itself: if the fixture's text changed, replace would alter
    // nothing, and the case would test an undamaged template.
    return [=](Package &p) {
        QByteArray xml = p.part(part);
        EXPECT_TRUE(xml.contains(from)) << part.toStdString() << ": " << from.toStdString();
        p.setPart(part, xml.replace(from, to));
    };
}

// A part cut to its first `length` bytes.
std::function<void(Package &)> cutTo(const QString &part, int length)
{
    // A part already shorter than `length` comes back whole, so the length must fall inside the
    // part for the cut to damage it.
    return [=](Package &p) { p.setPart(part, p.part(part).left(length)); };
}

// Sheet 1 of the fixture with empty rows after its own up to row `last`.
std::function<void(Package &)> rowsUpTo(int last)
{
    // The fixture's sheet ends at row 11, so the empty rows start at 12. The reserve allows about
    // 20 bytes per row, and `<row r="1048577"/>` is 18, so the buffer grows once. For last =
    // kMaxRows + 1 that is over a million elements, a few tens of megabytes.
    return [last](Package &p) {
        QByteArray extra;
        extra.reserve(qsizetype(last) * 20);
        for (int r = 12; r <= last; ++r)
            extra += "<row r=\"" + QByteArray::number(r) + "\"/>";
        // The replacement consumes the closing tag, so it is written again after the added rows.
        extra += "</sheetData>";
        p.setPart(kSheet1, p.part(kSheet1).replace(QByteArray("</sheetData>"), extra));
    };
}

} // namespace

// Each case is the fixture's template with one fault, opened as the work copy of a template in Skeleton/: the
// message names the template and what is wrong. The same bytes from memory give the same detail.
TEST(DamagedTemplate, IsRefusedNamingTheTemplateAndWhatIsWrong)
{
    // Forty characters, past the 31 that the expected detail gives as the most a sheet name may
    // have.
    const QString sheetName40 = QString(40, QLatin1Char('X'));
    // Each case has a name for SCOPED_TRACE, the change to the template, and the exact detail the
    // reader must give.
    struct Case
    {
        const char *name;
        std::function<void(Package &)> change;
        QString detail;
    };
    // The line and character positions in the details are those the XML parser reports in the
    // damaged part, so any change to the fixture's bytes moves them.
    const Case cases[] = {
        // Shared strings: the part must read whole, and every index a cell holds must be in it.
        {"shared strings with a byte changed", replacing(kStrings, "count=\"9\"", "count=!9\""),
         S("część xl/sharedStrings.xml: błędny atrybut elementu (linia 2, znak 78)")},
        {"shared strings cut short", [](Package &p) { p.setPart(kStrings, p.part(kStrings).left(300)); },
         S("część xl/sharedStrings.xml: znacznik końcowy nie pasuje do początkowego albo element nie jest "
           "zamknięty (linia 2, znak 243)")},
        {"shared strings with a byte that is no UTF-8", replacing(kStrings, "sprzedaży", "sprzeda\xc5\x20y"),
         S("część xl/sharedStrings.xml: niedozwolony znak (linia 2, znak 124)")},
        {"shared strings with a control character", replacing(kStrings, "Stopka", "Sto\x01ka"),
         S("część xl/sharedStrings.xml: niedozwolony znak (linia 2, znak 240)")},
        {"shared strings part missing", [](Package &p) { p.removePart(kStrings); },
         S("część xl/_rels/workbook.xml.rels wskazuje brakującą część xl/sharedStrings.xml")},
        {"no shared strings while a cell refers to one",
         [](Package &p) {
             // Removing the part alone gives the missing-part message of the case above. Dropping
             // its relationship (rId5) as well leaves a workbook with no shared strings at all, so
             // the fault is found at cell A1, which holds a shared-string reference.
             p.removePart(kStrings);
             // replacing() builds a change; the trailing (p) applies it at once to the same
             // package.
             replacing(QStringLiteral("xl/_rels/workbook.xml.rels"),
                       "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>",
                       "")(p);
         },
         S("arkusz Dane: komórka A1 wskazuje tekst wspólny, a skoroszyt nie ma tekstów wspólnych")},
        {"a shared-string index past the end", replacing(kSheet1, "<c r=\"A9\" t=\"s\"><v>5</v>", "<c r=\"A9\" t=\"s\"><v>9</v>"),
         S("arkusz Dane: komórka A9 wskazuje tekst wspólny nr \"9\", a tekstów wspólnych jest 9")},
        {"a shared-string index that overflows",
         replacing(kSheet1, "<c r=\"A9\" t=\"s\"><v>5</v>", "<c r=\"A9\" t=\"s\"><v>99999999999</v>"),
         S("arkusz Dane: komórka A9 wskazuje tekst wspólny nr \"99999999999\", a tekstów wspólnych jest 9")},
        {"a negative shared-string index", replacing(kSheet1, "<c r=\"A9\" t=\"s\"><v>5</v>", "<c r=\"A9\" t=\"s\"><v>-1</v>"),
         S("arkusz Dane: komórka A9 wskazuje tekst wspólny nr \"-1\", a tekstów wspólnych jest 9")},
        // Sheet and styles parts that do not parse are told in Polish, with the sheet's name.
        {"a sheet with a byte changed", replacing(kSheet1, "<dimension ref=\"A1:E9\"/>", "<dimension ref=\"A1:E9\"!>"),
         S("arkusz Dane, część xl/worksheets/sheet1.xml: błędny znacznik początkowy elementu (linia 2, znak 178)")},
        {"a sheet cut short in its declaration",
         [](Package &p) { p.setPart(QStringLiteral("xl/worksheets/sheet3.xml"), p.part(QStringLiteral("xl/worksheets/sheet3.xml")).left(44)); },
         S("arkusz Trzeci, część xl/worksheets/sheet3.xml: błędna deklaracja XML lub instrukcja przetwarzania (linia 1, "
           "znak 44)")},
        {"styles with a byte changed", replacing(kStyles, "<b/><sz", "<b/<sz"),
         S("część xl/styles.xml: błędny znacznik początkowy elementu (linia 2, znak 334)")},
        // The package's own parts: every relationship part whole and pointing at parts that are there, XML as
        // XML has it (the parser takes a stray "&" or a declaration of another version without a word).
        {"a relationship to a part that is gone", [](Package &p) { p.removePart(QStringLiteral("xl/drawings/drawing1.xml")); },
         S("część xl/worksheets/_rels/sheet1.xml.rels wskazuje brakującą część xl/drawings/drawing1.xml")},
        {"relationships with a stray ampersand", replacing(QStringLiteral("_rels/.rels"), "Type=\"http:", "Type=\"ht&p:"),
         S("część _rels/.rels: błędne odwołanie do encji (linia 2, znak 117)")},
        {"a workbook declared as another version of XML", replacing(kWorkbook, "version=\"1.0\"", "version=\"g.0\""),
         S("część xl/workbook.xml: błędna deklaracja XML")},
        {"relationships with a < in a value",
         replacing(QStringLiteral("xl/_rels/workbook.xml.rels"), "Target=\"worksheets/sheet2.xml\"", "Target=\"work<heets/sheet2.xml\""),
         S("część xl/_rels/workbook.xml.rels: znak < w wartości atrybutu (linia 2, znak 347)")},
        {"a workbook without the namespace of its r:id", replacing(kWorkbook, " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"", ""),
         S("część xl/workbook.xml: niezadeklarowany przedrostek nazwy r:id (linia 2, znak 243)")},
        {"an attribute twice", replacing(kSheet1, "<c r=\"A3\" t=\"s\">", "<c r=\"A3\" r=\"s\">"),
         S("arkusz Dane, część xl/worksheets/sheet1.xml: atrybut r powtórzony w elemencie (linia 2, znak 732)")},
        {"text before the root element", replacing(kWorkbook, "?>\n<workbook", "?>x<workbook"),
         S("część xl/workbook.xml: tekst poza elementem głównym (linia 1, znak 56)")},
        {"a declaration with a byte that is no UTF-8", replacing(kWorkbook, "<?xml version", "<?x\xa4l version"),
         S("część xl/workbook.xml: niedozwolony znak (linia 1, znak 4)")},
        {"a declaration whose blank became a letter", replacing(kWorkbook, "<?xml version", "<?xmlxversion"),
         S("część xl/workbook.xml: błędna instrukcja przetwarzania (linia 1, znak 1)")},
        {"content types with a character XML does not allow", replacing(QStringLiteral("[Content_Types].xml"), "Extension=\"png\"", "Extension=\"p\x02g\""),
         S("część [Content_Types].xml: niedozwolony znak (linia 2, znak 252)")},
        // Rows and cell references within Excel's sheet, counted without overflow.
        {"a row past the sheet", replacing(kSheet1, "<row r=\"11\">", "<row r=\"1048577\">"),
         S("arkusz Dane: wiersz \"1048577\" poza arkuszem (wiersze 1-1048576)")},
        {"a row number that overflows when rows are inserted", replacing(kSheet1, "<row r=\"11\">", "<row r=\"2147483647\">"),
         S("arkusz Dane: wiersz \"2147483647\" poza arkuszem (wiersze 1-1048576)")},
        {"a row before the one above it", replacing(kSheet1, "<row r=\"11\">", "<row r=\"8\">"),
         S("arkusz Dane: wiersz 8 po wierszu 9")},
        {"a cell past the last column", replacing(kSheet1, "<c r=\"E1\">", "<c r=\"XFE1\">"),
         S("arkusz Dane: adres komórki \"XFE1\" jest błędny lub poza arkuszem (kolumny A-XFD, wiersze 1-1048576)")},
        {"a cell reference that overflows", replacing(kSheet1, "<c r=\"E1\">", "<c r=\"A99999999999\">"),
         S("arkusz Dane: adres komórki \"A99999999999\" jest błędny lub poza arkuszem (kolumny A-XFD, wiersze "
           "1-1048576)")},
        {"a cell in another row than its own", replacing(kSheet1, "<c r=\"E1\">", "<c r=\"E2\">"),
         S("arkusz Dane: komórka \"E2\" w wierszu 1")},
        {"spans past the last column", replacing(kSheet1, "spans=\"1:5\"><c r=\"A1\"", "spans=\"1:16385\"><c r=\"A1\""),
         S("arkusz Dane: błędny zakres kolumn wiersza 1: \"1:16385\"")},
        {"a merged area past the sheet", replacing(kSheet1, "<mergeCell ref=\"A9:C9\"/>", "<mergeCell ref=\"A9:XFE9\"/>"),
         S("arkusz Dane: obszar scalonych komórek \"A9:XFE9\" jest błędny lub poza arkuszem")},
        {"a used area past the sheet", replacing(kSheet1, "<dimension ref=\"A1:E9\"/>", "<dimension ref=\"A1:E1048577\"/>"),
         S("arkusz Dane: obszar arkusza \"A1:E1048577\" jest błędny lub poza arkuszem")},
        {"columns past the last one", replacing(kSheet1, "<col min=\"4\" max=\"4\"", "<col min=\"4\" max=\"16385\""),
         S("arkusz Dane: kolumny od \"4\" do \"16385\" są błędne, poza arkuszem lub nachodzą na poprzednie")},
        {"a conditional format past the sheet", replacing(kSheet1, "sqref=\"C4:C6\"", "sqref=\"C4:C1048577\""),
         S("arkusz Dane: obszar \"C4:C1048577\" jest błędny lub poza arkuszem")},
        // Styles and number formats the workbook holds.
        {"a cell style past the formats", replacing(kSheet1, "<c r=\"C5\" s=\"3\"/>", "<c r=\"C5\" s=\"60\"/>"),
         S("arkusz Dane: komórka C5 ma styl nr \"60\", a formatów komórek jest 6")},
        {"a column style past the formats", replacing(kSheet1, "style=\"3\"", "style=\"2147483647\""),
         S("arkusz Dane: kolumny od 3 do 3 mają styl nr \"2147483647\", a formatów komórek jest 6")},
        {"a format's font past the fonts", replacing(kStyles, "fontId=\"1\"", "fontId=\"7\""),
         S("część xl/styles.xml: format komórki nr 1 wskazuje czcionkę nr \"7\", a jest ich 2")},
        {"a number format id that overflows", replacing(kStyles, "numFmtId=\"165\" formatCode", "numFmtId=\"99999999999\" formatCode"),
         S("część xl/styles.xml: błędny numer formatu liczb \"99999999999\"")},
        // Values of the cell's type.
        {"a number that is none", replacing(kSheet1, "<v>2024</v>", "<v>20x4</v>"),
         S("arkusz Dane: komórka E1 ma wartość liczbową \"20x4\"")},
        {"a formula holding an element", replacing(kSheet1, "<f>SUM(C3:C6)</f>", "<f><f>SUM(C3:C6)</f></f>"),
         S("arkusz Dane: komórka C7 ma element w formule")},
        {"a shared formula without the cell it comes from",
         replacing(kSheet1, "<c r=\"D7\"><f>COUNT(D3:D6)+Trzeci!A1</f>", "<c r=\"D7\"><f t=\"shared\" si=\"4\"/>"),
         S("arkusz Dane: komórka D7 wskazuje formułę wspólną nr \"4\", której nie ma")},
        // Sheet names as Excel allows them, and the positions names and views point at.
        {"a sheet name with a slash", replacing(kWorkbook, "name=\"Trzeci\"", "name=\"A/B\""),
         S("nazwa arkusza \"A/B\" zawiera niedozwolony znak /")},
        {"a sheet name of 40 characters", replacing(kWorkbook, "name=\"Trzeci\"", "name=\"" + sheetName40.toUtf8() + "\""),
         S("nazwa arkusza \"") + sheetName40 + S("\" ma 40 znaków (najwyżej 31)")},
        {"an empty sheet name", replacing(kWorkbook, "name=\"Trzeci\"", "name=\"\""), S("pusta nazwa arkusza")},
        {"a sheet name beginning with an apostrophe", replacing(kWorkbook, "name=\"Trzeci\"", "name=\"'Trzeci\""),
         S("nazwa arkusza \"'Trzeci\" zaczyna się lub kończy apostrofem")},
        {"a sheet name twice, in another case", replacing(kWorkbook, "name=\"Trzeci\"", "name=\"DANE\""),
         S("nazwa arkusza \"DANE\" powtarza się")},
        {"an active tab past the sheets", replacing(kWorkbook, "activeTab=\"0\"", "activeTab=\"2147483647\""),
         S("widok skoroszytu wskazuje arkusz \"2147483647\", a skoroszyt ma arkusze 0-2")},
        {"a sheet id that is no number", replacing(kWorkbook, "sheetId=\"3\"", "sheetId=\"x\""),
         S("błędny numer arkusza Trzeci: \"x\"")},
        // The parts copied through without being read are XML all the same.
        {"a drawing cut short", cutTo(QStringLiteral("xl/drawings/drawing1.xml"), 200), S("część xl/drawings/drawing1.xml: błędny atrybut elementu (linia 2, znak 100)")},
        {"comments cut short", cutTo(QStringLiteral("xl/comments1.xml"), 200), S("część xl/comments1.xml: błędny atrybut elementu (linia 2, znak 144)")},
        {"a VML drawing cut short", cutTo(QStringLiteral("xl/drawings/vmlDrawing1.vml"), 200), S("część xl/drawings/vmlDrawing1.vml: błędny atrybut elementu (linia 1, znak 199)")},
        {"a calculation chain cut short", cutTo(QStringLiteral("xl/calcChain.xml"), 100), S("część xl/calcChain.xml: błędny atrybut elementu (linia 2, znak 19)")},
        {"document properties with a byte changed", replacing(QStringLiteral("docProps/app.xml"), "<Application>", "<Appl<cation>"),
         S("część docProps/app.xml: błędny znacznik początkowy elementu (linia 2, znak 101)")},
        {"comments in UTF-16",
         [](Package &p) {
             // Re-encodes the comments as UTF-16 code units, two bytes each (size() counts units),
             // behind an FF FE byte-order mark. The units are in the host's byte order. The reader
             // must name the encoding and the remedy rather than report a plain parse error.
             const QString xml = QString::fromUtf8(p.part(QStringLiteral("xl/comments1.xml")));
             p.setPart(QStringLiteral("xl/comments1.xml"),
                       QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2));
         },
         S("część xl/comments1.xml: zapisana w UTF-16, a program czyta części skoroszytu w UTF-8 (zapisz skoroszyt ponownie w Excelu)")},
        // Areas as Excel keeps them.
        {"merged areas that overlap",
         replacing(kSheet1, "<mergeCell ref=\"A9:C9\"/>", "<mergeCell ref=\"A9:C9\"/><mergeCell ref=\"B8:B10\"/>"), S("arkusz Dane: obszary scalonych komórek \"A9:C9\" i \"B8:B10\" nachodzą na siebie")},
        {"a merged area reversed", replacing(kSheet1, "<mergeCell ref=\"A9:C9\"/>", "<mergeCell ref=\"C9:A9\"/>"), S("arkusz Dane: obszar scalonych komórek \"C9:A9\" jest odwrócony (kończy się przed początkiem)")},
        {"a conditional format past the differential formats", replacing(kSheet1, "dxfId=\"0\"", "dxfId=\"1\""), S("arkusz Dane: formatowanie warunkowe obszaru \"C4:C6\" wskazuje format nr \"1\", a formatów warunkowych jest 1")},
        {"a shared formula whose area lies past the sheet",
         replacing(kSheet1, "<f>SUM(C3:C6)</f>", "<f t=\"shared\" ref=\"C7:XFE7\" si=\"0\">SUM(C3:C6)</f>"), S("arkusz Dane: komórka C7 ma formułę wspólną na obszarze \"C7:XFE7\", który jest błędny lub poza arkuszem")},
        {"shared formulas whose areas overlap",
         [](Package &p) {
             // Both formulas become shared, over C7:D7 and D7:E7. Each area lies within the sheet
             // on its own, but they meet at D7, so only the overlap check can refuse them.
             replacing(kSheet1, "<f>SUM(C3:C6)</f>", "<f t=\"shared\" ref=\"C7:D7\" si=\"0\">SUM(C3:C6)</f>")(p);
             replacing(kSheet1, "<f>COUNT(D3:D6)+Trzeci!A1</f>",
                       "<f t=\"shared\" ref=\"D7:E7\" si=\"1\">COUNT(D3:D6)+Trzeci!A1</f>")(p);
         },
         S("arkusz Dane: obszary formuł wspólnych \"C7:D7\" i \"D7:E7\" nachodzą na siebie")},
        // Defined names: a formula naming sheets the workbook holds.
        {"a defined name that is no formula", replacing(kWorkbook, ">Trzeci!$A$1<", ">SUM(Trzeci!$A$1<"), S("nazwa Stawka nie ma poprawnej formuły: \"SUM(Trzeci!$A$1\"")},
        {"a defined name of a sheet the workbook lacks", replacing(kWorkbook, ">Trzeci!$A$1<", ">Czwarty!$A$1<"), S("nazwa Stawka wskazuje arkusz \"Czwarty\", którego skoroszyt nie ma")},
        // Texts no longer than a cell of Excel holds.
        {"a shared string of 32,768 characters",
         replacing(kStrings, "<t>Stopka</t>", "<t>" + QByteArray(32768, 'x') + "</t>"), S("część xl/sharedStrings.xml: tekst wspólny nr 5 ma 32768 znaków, a komórka Excela mieści najwyżej 32767")},
        {"an inline text of 32,768 characters",
         replacing(kSheet1, "<c r=\"E1\"><v>2024</v></c>",
                   "<c r=\"E1\" t=\"inlineStr\"><is><t>" + QByteArray(32768, 'x') + "</t></is></c>"),
         S("arkusz Dane: komórka E1 ma tekst 32768 znaków, a komórka Excela mieści najwyżej 32767")},
    };
    // One work copy in a temporary folder, overwritten by each case in turn.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("praca.xlsx"));
    // The path is only passed on to be named in the message; the bytes opened are always the work
    // copy's.
    const QString skeleton = QStringLiteral("/opt/brx/Skeleton/Szablon.xlsx");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = damaged(c.change);
        QFile f(copy);
        // Truncate matters: without it, a damaged workbook shorter than the previous case's would
        // keep that case's tail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        Error error;
        // Opening must fail for every case, whichever check the fault reaches.
        EXPECT_FALSE(openTemplate(copy, {{S("Dane")}, 1}, &error, skeleton));
        // The message names the Skeleton template, not the work copy, and wraps the detail as
        // "Skoroszyt jest uszkodzony: <template> (<detail>)".
        EXPECT_EQ(error.text(), S("Skoroszyt jest uszkodzony: ") + skeleton + S(" (") + c.detail + S(")"));
        Error fromData;
        // The same bytes read from memory must give the bare detail. This shows the detail depends
        // only on the bytes, not on the file or the template's name.
        EXPECT_FALSE(Workbook::fromData(bytes, &fromData));
        EXPECT_EQ(fromData.detail, c.detail);
    }
}

// A sheet of one row more than Excel's is refused at that row, before anything is filled; a row at Excel's last
// is read.
TEST(DamagedTemplate, ASheetOfOneRowTooManyIsRefused)
{
    Error error;
    // Rows 12 to 1048577 are added, and the reader must stop at the first row past kMaxRows and
    // quote it as written.
    EXPECT_FALSE(Workbook::fromData(damaged(rowsUpTo(kMaxRows + 1)), &error));
    EXPECT_EQ(error.detail, S("arkusz Dane: wiersz \"1048577\" poza arkuszem (wiersze 1-1048576)"));
    // Row 11 and its cells are moved to row 1048576, the last one allowed, keeping their values,
    // so the same sheet must now open.
    const std::unique_ptr<Workbook> book =
        Workbook::fromData(damaged(replacing(kSheet1, "<row r=\"11\"><c r=\"A11\" s=\"2\"><v>45000.5</v></c><c r=\"B11\"",
                                     "<row r=\"1048576\"><c r=\"A1048576\" s=\"2\"><v>45000.5</v></c><c r=\"B1048576\"")), &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    // The moved row is now the sheet's last, so lastRow() must report exactly kMaxRows.
    EXPECT_EQ(book->sheet(1)->lastRow(), kMaxRows);
    EXPECT_EQ(book->sheet(1)->text(kMaxRows, 2), S("90001"));
}

namespace {

// The fixture's parts in their order, one of them twice under `second` (its bytes the same).
QByteArray withPartTwice(const QString &part, const QString &second)
{
    // Package keeps one part per name, so it can only supply the parts. The archive with a name
    // twice is built from them directly with zipOfParts.
    Package p;
    QString detail;
    EXPECT_TRUE(p.readData(brx::xlsx::testing::templateWorkbook(), &detail)) << detail.toStdString();
    std::vector<std::pair<QString, QByteArray>> parts;
    // Every part of the fixture is copied in the order names() gives, with its bytes unchanged.
    for (const QString &name : p.names())
        parts.emplace_back(name, p.part(name));
    // The duplicate comes last, after its first copy, under `second`, with the bytes of `part`.
    parts.emplace_back(second, p.part(part));
    // zipOfParts gives an empty array when writing fails, which the test checks before reading.
    return brx::xlsx::testing::zipOfParts(parts);
}

} // namespace

// A zip archive holding one part name twice, alike or in another case (the packaging rules compare names
// without regard to case), is refused: which of the two a reader takes is anybody's guess.
TEST(DamagedTemplate, AnArchiveHoldingANameTwiceIsRefused)
{
    // Each case has a name for SCOPED_TRACE, the archive's bytes, and the detail expected.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString detail;
    };
    const Case cases[] = {
        {"the same name twice", withPartTwice(kSheet1, kSheet1), S("archiwum zip zawiera dwa razy część xl/worksheets/sheet1.xml")},
        {"the same name in another case", withPartTwice(kSheet1, QStringLiteral("xl/worksheets/Sheet1.xml")), S("archiwum zip zawiera dwa razy część xl/worksheets/sheet1.xml, raz jako xl/worksheets/Sheet1.xml (wielkość liter w nazwach części się nie liczy)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty archive would be refused for another reason, so the detail comparison below
        // would not test the duplicate name.
        ASSERT_FALSE(c.bytes.isEmpty());
        Error error;
        EXPECT_FALSE(Workbook::fromData(c.bytes, &error));
        EXPECT_EQ(error.detail, c.detail);
    }
}

// Spellings the packaging rules allow are read: a part name that its references spell in another case, and a
// target whose ".." stays inside the package. The workbook is saved with one spelling of each name, as its
// parts are named, so that a reader comparing names as they are written (LibreOffice) finds every part.
TEST(DamagedTemplate, NamesInAnotherCaseAndTargetsWithDotsAreRead)
{
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    struct Case
    {
        const char *name;
        std::function<void(Package &)> change;
    };
    // The last case resolves from xl/: ".." climbs to the root, then "xl/worksheets/../worksheets"
    // settles at xl/worksheets/sheet1.xml, which lies inside the package.
    const Case cases[] = {
        {"a sheet part named in capitals", [](Package &p) { p.renamePart(kSheet1, QStringLiteral("XL/Worksheets/SHEET1.XML")); }},
        {"a relationship target in another case", replacing(rels, "Target=\"worksheets/sheet1.xml\"", "Target=\"Worksheets/Sheet1.xml\"")},
        {"a relationship part in another case",
         [](Package &p) { p.renamePart(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), QStringLiteral("xl/worksheets/_rels/Sheet1.xml.rels")); }},
        {"a content type's part name in another case",
         replacing(QStringLiteral("[Content_Types].xml"), "PartName=\"/xl/worksheets/sheet1.xml\"", "PartName=\"/xl/Worksheets/Sheet1.xml\"")},
        {"a target up and down again", replacing(rels, "Target=\"worksheets/sheet1.xml\"", "Target=\"../xl/worksheets/../worksheets/sheet1.xml\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        // Each spelling must open as it is, with no error.
        std::unique_ptr<Workbook> book = Workbook::fromData(damaged(c.change), &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        ASSERT_TRUE(book->sheet(S("Dane")));
        // Row 1, column 5 is E1, which holds 2024 in the fixture; reading it shows sheet 1 was
        // found under its other spelling.
        EXPECT_EQ(book->sheet(S("Dane"))->value(1, 5), QVariant(2024.0));
        // Puts 7 into A4, so that the saved workbook carries a change that can be checked after
        // reading it again.
        book->sheet(S("Dane"))->setNumber(4, 1, 7);
        QByteArray saved;
        ASSERT_TRUE(book->saveToData(&saved, &error)) << error.text().toStdString();
        Package out;
        QString detail;
        // The saved bytes are read back as a bare package, so the names can be checked exactly as
        // they were written.
        ASSERT_TRUE(out.readData(saved, &detail)) << detail.toStdString();
        // Every name as the parts are named: each target, each relationship part's own name and each content type.
        const QStringList names = out.names();
        // Only relationship parts are checked here; the content types follow below.
        for (const QString &part : names) {
            if (!part.endsWith(QLatin1String(".rels")))
                continue;
            // An empty source is let through. Otherwise the part the relationships belong to must
            // exist under exactly this spelling.
            const QString source = relsSourceOf(part);
            EXPECT_TRUE(source.isEmpty() || names.contains(source)) << part.toStdString();
            for (const Relationship &r : parseRelationships(out.part(part))) {
                // External targets point outside the package and have no part to match.
                if (!r.external) {
                    // QStringList::contains compares with case by default, so a target resolved
                    // against its source must equal a part's name as spelled. This is the
                    // comparison a case-sensitive reader makes.
                    EXPECT_TRUE(names.contains(resolveTarget(source, r.target))) << part.toStdString() << ": " << r.target.toStdString();
                }
            }
        }
        // Splitting on PartName=" and dropping the first piece leaves one piece per entry. For
        // example, "/xl/workbook.xml\" ContentType=..." is cut at its quote to "/xl/workbook.xml",
        // and mid(1) drops the leading slash so it can be compared with the package's names.
        for (const QString &partName : QString::fromUtf8(out.part(QStringLiteral("[Content_Types].xml"))).split(S("PartName=\"")).mid(1))
            EXPECT_TRUE(names.contains(partName.section(QLatin1Char('"'), 0, 0).mid(1))) << partName.left(60).toStdString();
        // The saved workbook must open again and keep the number written to A4, so saving under
        // one spelling lost nothing.
        std::unique_ptr<Workbook> again = Workbook::fromData(saved, &error);
        ASSERT_TRUE(again) << error.text().toStdString();
        EXPECT_EQ(again->sheet(S("Dane"))->value(4, 1), QVariant(7.0));
    }
}
