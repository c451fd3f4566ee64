// Broken files as an office leaves them, one kind a row, in three tables by the way the file is tried:
// - BrokenFileJobs: a template or a layout damaged where the program's own path is cheap, run through the
//   unattended job that reads it (the software statement for Skeleton/Obroty_software.xlsx, the stock job for
//   Reports/StanMagazynuPwTNaTeraz.fr3) in a program folder of its own: it must end with a non-zero exit code
//   (no crash), log a message naming the file, mail nothing and leave no work folder;
// - BrokenFilesRead: the file through the reader as the fuzz check takes it (probeWorkbook, probeLayout):
//   refused with the whole message of the row, naming the file, in Polish;
// - BrokenSettings: a value of the installation settings that its key cannot take: the stock job logs a warning
//   naming the key and its value.
#include "core/InstallSettings.h"
#include "data/SettingsStore.h"
#include "mail/tests/SmtpSink.h"
#include "reportframe/ReportRunner.h"
#include "testing/JobInstallation.h"
#include "testing/PinnedToday.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "testing/fuzz/Files.h"
#include "testing/fuzz/LayoutData.h"
#include "testing/fuzz/LayoutProbe.h"
#include "testing/fuzz/FuzzRun.h"
#include "testing/fuzz/WorkbookProbe.h"
#include "xlsx/Package.h"
#include "xlsx/testing/ZipParts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using brx::mail::testing::SmtpSink;
using namespace brx::fuzz;

namespace {

// UTF-8 decoding matters here: the expected messages below carry Polish letters written literally
// in the source.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Both paths are below the program folder. BrokenFileJobs damages the copy in its own program
// folder; BrokenFilesRead reads the built program's copy and writes the damaged file below a
// temporary folder.
const char kTemplate[] = "Skeleton/Obroty_software.xlsx";
const char kLayout[] = "Reports/StanMagazynuPwTNaTeraz.fr3";

using Damage = std::function<QByteArray(const QByteArray &)>;

// Names each instantiated test after its row, e.g.
// Kinds/BrokenFilesRead.AreRefusedWithTheirWholeMessage/EmptyFile; gtest requires these names to
// be unique and made of letters, digits and underscores.
template<typename Row>
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    return info.param.name;
}

// A workbook with one part changed by `edit` (or removed when `edit` is empty).
std::function<QByteArray(const QByteArray &)> inPart(const char *part, std::function<QByteArray(QByteArray)> edit)
{
    // The part name is converted to a QString once, when the row table is built. If reading or
    // writing the package fails, the result is an empty array, which the tests treat as a change
    // that did not apply.
    return [part = QString::fromLatin1(part), edit](const QByteArray &file) {
        brx::xlsx::Package package;
        QString detail;
        if (!package.readData(file, &detail))
            return QByteArray();
        if (edit)
            package.setPart(part, edit(package.part(part)));
        else
            package.removePart(part);
        QByteArray out;
        return package.write(&out, &detail) ? out : QByteArray();
    };
}

// The text with its first `what` replaced by `by`; empty when there is none (the row then fails).
std::function<QByteArray(QByteArray)> replaced(const QByteArray &what, const QByteArray &by)
{
    // Taking the text by value lets replace edit a copy. In SharedStringIndexPastItsEnd only the
    // first <v>0</v> of sheet1.xml becomes <v>21</v>; other cells keep their values.
    return [what, by](QByteArray text) {
        const qsizetype at = text.indexOf(what);
        return at < 0 ? QByteArray() : text.replace(at, what.size(), by);
    };
}

std::function<QByteArray(QByteArray)> rowAdded(const QByteArray &row)
{
    // Inserting before </sheetData> puts the new row after every row element the sheet already
    // has.
    return replaced("</sheetData>", row + "</sheetData>");
}

// The workbook's parts with one of them again as `second` (the zip then holds its name twice).
Damage twice(const char *part, const char *second)
{
    // Each part is copied under its own name, in package.names() order, and the copy of `part` is
    // appended last under `second`. PartNameTwiceInAnotherCase therefore ends with the sheet's
    // bytes under XL/Worksheets/Sheet1.xml as well.
    return [part = QString::fromLatin1(part), second = QString::fromLatin1(second)](const QByteArray &file) {
        brx::xlsx::Package package;
        QString detail;
        if (!package.readData(file, &detail))
            return QByteArray();
        std::vector<std::pair<QString, QByteArray>> parts;
        for (const QString &name : package.names())
            parts.emplace_back(name, package.part(name));
        parts.emplace_back(second, package.part(part));
        return brx::xlsx::testing::zipOfParts(parts);
    };
}

// The text in UTF-16, with its byte-order mark.
std::function<QByteArray(QByteArray)> inUtf16()
{
    // QString::size counts UTF-16 code units, so s.size() * 2 is the byte length; the code units
    // are copied as they lie in memory after the two mark bytes.
    return [](const QByteArray &text) -> QByteArray {
        const QString s = QString::fromUtf8(text);
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    };
}

std::function<QByteArray(QByteArray)> cutInHalf()
{
    // Keeps the first size / 2 bytes, rounding down: a 7-byte part keeps 3. Which bytes remain
    // therefore depends on the shipped part's length.
    return [](const QByteArray &text) { return text.left(text.size() / 2); };
}

std::function<QByteArray(const QByteArray &)> inText(const QByteArray &what, const QByteArray &by)
{
    // Adapts replaced, which takes its text by value, to the Damage signature for layouts, which
    // are damaged as a whole file rather than as a part inside a zip.
    return [f = replaced(what, by)](const QByteArray &text) { return f(text); };
}

// The first bracketed expression of the layout (the company's name) inside `depth` parentheses.
QByteArray nestedExpression(const QByteArray &layout, int depth)
{
    // With depth 2000 the text becomes '[', then 2000 '(', then TRIM(frxFirma.ILCONM), then 2000
    // ')', then ']'. Only the first occurrence changes, and the result is empty when the layout
    // lacks it.
    return replaced("[TRIM(frxFirma.ILCONM)]",
                    '[' + QByteArray(depth, '(') + "TRIM(frxFirma.ILCONM)" + QByteArray(depth, ')') + ']')(layout);
}

// The stock value of a row as a sum of `terms` equal terms.
QByteArray longSum(const QByteArray &layout, int terms)
{
    // With terms 5000 the bracket holds the field 5000 times, joined by 4999 '+'. The '>' and '<'
    // around the match restrict it to a bracketed expression that is an element's whole text.
    QByteArray sum = "frxStanMagNaDzien.WARTOSC";
    for (int i = 1; i < terms; ++i)
        sum += "+frxStanMagNaDzien.WARTOSC";
    return replaced(">[frxStanMagNaDzien.WARTOSC]<", '>' + ('[' + sum + ']') + '<')(layout);
}

// `levels` data bands of the stock's own data set nested in its row band's data band.
QByteArray selfNested(const QByteArray &layout, int levels)
{
    // With levels 2 it builds data Znowu0 holding a row, then data Znowu1 holding a row, then two
    // </data>. Each level sits inside the one before it, and all use frxStanMagNaDzien.
    QByteArray inner;
    for (int i = 0; i < levels; ++i)
        inner += "<data name=\"Znowu" + QByteArray::number(i) + "\" dataset=\"frxStanMagNaDzien\"><row height=\"5\"/>";
    for (int i = 0; i < levels; ++i)
        inner += "</data>";
    const QByteArray master = "<data name=\"StanMagNaDzien\" dataset=\"frxStanMagNaDzien\">";
    // The insert goes just past the first </row> after the master's data tag (6 is the length of
    // "</row>"). When no </row> is found, the result is empty.
    const qsizetype at = layout.indexOf("</row>", layout.indexOf(master));
    QByteArray out = layout;
    return at < 0 ? QByteArray() : out.insert(at + 6, inner);
}

enum class Job {
    Software, // ReportsBRX software PLQK0PD04
    Stock,    // ReportsBRX STANMAG+PWT+PL04
};

// One damaged file and the job that reads it. damage takes the file's shipped bytes and returns
// the bytes to write over it, or an empty array when it could not apply.
struct JobRow
{
    const char *name;
    Job job;
    const char *file; // below the program folder
    Damage damage;
};

const JobRow kJobRows[] = {
    {"SharedStringsOneByteChanged", Job::Software, kTemplate, inPart("xl/sharedStrings.xml", replaced("</t>", "</x>"))},
    {"SharedStringsPartMissing", Job::Software, kTemplate, inPart("xl/sharedStrings.xml", {})},
    {"SharedStringIndexPastItsEnd", Job::Software, kTemplate,
     inPart("xl/worksheets/sheet1.xml", replaced("<v>0</v>", "<v>21</v>"))},
    {"ExpressionNested2000Deep", Job::Stock, kLayout, [](const QByteArray &l) { return nestedExpression(l, 2000); }},
    {"SumOf5000Terms", Job::Stock, kLayout, [](const QByteArray &l) { return longSum(l, 5000); }},
    {"DataBandNestedOnItsOwnDataSet", Job::Stock, kLayout, [](const QByteArray &l) { return selfNested(l, 1); }},
};

// The expected message is filled with QString::arg, so %1 becomes the absolute path of the damaged
// copy below the test's temporary folder. empty lets EmptyFile write a 0-byte file, while any
// other row whose damage gives nothing stops at the test's assertion.
struct ReadRow
{
    const char *name;
    const char *file; // below the program folder
    Damage damage;
    const char *message; // %1: the damaged file's path
    bool empty = false;  // the damage leaves nothing on purpose
};

// The .xlsx extension of file sends a row to probeWorkbook, and any other extension to
// probeLayout. The line, column and character positions in the messages depend on the shipped
// files' bytes.
const ReadRow kReadRows[] = {
    // Workbook templates.
    {"RowPastExcelsLastRow", kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: wiersz \"1048577\" poza arkuszem (wiersze 1-1048576))"},
    {"ColumnPastXfd", kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"509\"><c r=\"XFE509\"><v>1</v></c></row>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: adres komórki \"XFE509\" jest błędny lub poza arkuszem (kolumny A-XFD, wiersze 1-1048576))"},
    {"ReferenceOfElevenDigits", kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"509\"><c r=\"A99999999999\"><v>1</v></c></row>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: adres komórki \"A99999999999\" jest błędny lub poza arkuszem (kolumny A-XFD, wiersze 1-1048576))"},
    {"RowNumberOfTheLargestInteger", kTemplate,
     inPart("xl/worksheets/sheet1.xml", rowAdded("<row r=\"2147483647\"><c r=\"A2147483647\"><v>1</v></c></row>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: wiersz \"2147483647\" poza arkuszem (wiersze 1-1048576))"},
    {"SheetNameWithASlash", kTemplate, inPart("xl/workbook.xml", replaced("name=\"Software\"", "name=\"A/B\"")),
     "Skoroszyt jest uszkodzony: %1 (nazwa arkusza \"A/B\" zawiera niedozwolony znak /)"},
    {"SheetNameOf40Characters", kTemplate,
     inPart("xl/workbook.xml", replaced("name=\"Software\"", "name=\"Sprzedaz oprogramowania w oddzialach 26\"")),
     "Skoroszyt jest uszkodzony: %1 (nazwa arkusza \"Sprzedaz oprogramowania w oddzialach 26\" ma 39 znaków (najwyżej 31))"},
    {"EmptySheetName", kTemplate, inPart("xl/workbook.xml", replaced("name=\"Software\"", "name=\"\"")),
     "Skoroszyt jest uszkodzony: %1 (pusta nazwa arkusza)"},
    {"DuplicateSheetName", "Skeleton/Sprzedaz-KartaKredytowa.xlsx",
     inPart("xl/workbook.xml", replaced("name=\"Wzor\"", "name=\"KARTA kredytowa\"")),
     "Skoroszyt jest uszkodzony: %1 (nazwa arkusza \"KARTA kredytowa\" powtarza się)"},
    {"DamagedSheetPart", kTemplate, inPart("xl/worksheets/sheet1.xml", cutInHalf()),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software, część xl/worksheets/sheet1.xml: błędny atrybut elementu (linia 2, znak 44893))"},
    {"DamagedStylesPart", kTemplate, inPart("xl/styles.xml", cutInHalf()),
     "Skoroszyt jest uszkodzony: %1 (część xl/styles.xml: znacznik końcowy nie pasuje do początkowego albo element nie jest zamknięty (linia 2, znak 1155))"},
    {"PartNameTwice", kTemplate, twice("xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"),
     "Skoroszyt jest uszkodzony: %1 (archiwum zip zawiera dwa razy część xl/worksheets/sheet1.xml)"},
    {"PartNameTwiceInAnotherCase", kTemplate, twice("xl/worksheets/sheet1.xml", "XL/Worksheets/Sheet1.xml"),
     "Skoroszyt jest uszkodzony: %1 (archiwum zip zawiera dwa razy część xl/worksheets/sheet1.xml, raz jako XL/Worksheets/Sheet1.xml (wielkość liter w nazwach części się nie liczy))"},
    {"MergedAreasOverlapping", kTemplate,
     inPart("xl/worksheets/sheet1.xml", replaced("</sheetData>", "</sheetData><mergeCells count=\"2\"><mergeCell ref=\"A1:B2\"/>"
                                                                 "<mergeCell ref=\"B2:C3\"/></mergeCells>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: obszary scalonych komórek \"A1:B2\" i \"B2:C3\" nachodzą na siebie)"},
    {"MergedAreaReversed", kTemplate,
     inPart("xl/worksheets/sheet1.xml",
            replaced("</sheetData>", "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"C3:A1\"/></mergeCells>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: obszar scalonych komórek \"C3:A1\" jest odwrócony (kończy się przed początkiem))"},
    {"ConditionalFormatPastTheFormats", kTemplate,
     inPart("xl/worksheets/sheet1.xml",
            replaced("</sheetData>", "</sheetData><conditionalFormatting sqref=\"A1\"><cfRule type=\"cellIs\" dxfId=\"0\" "
                                     "priority=\"1\" operator=\"lessThan\"><formula>0</formula></cfRule></conditionalFormatting>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: formatowanie warunkowe obszaru \"A1\" wskazuje format nr \"0\", a formatów warunkowych jest 0)"},
    {"SharedFormulaPastTheSheet", kTemplate,
     inPart("xl/worksheets/sheet1.xml",
            rowAdded("<row r=\"509\"><c r=\"A509\"><f t=\"shared\" ref=\"A509:XFE509\" si=\"0\">1+1</f></c></row>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: komórka A509 ma formułę wspólną na obszarze \"A509:XFE509\", który jest błędny lub poza arkuszem)"},
    {"SharedFormulasOverlapping", kTemplate,
     inPart("xl/worksheets/sheet1.xml",
            rowAdded("<row r=\"509\"><c r=\"A509\"><f t=\"shared\" ref=\"A509:B509\" si=\"0\">1+1</f></c>"
                     "<c r=\"B509\"><f t=\"shared\" ref=\"B509:C509\" si=\"1\">2+2</f></c></row>")),
     "Skoroszyt jest uszkodzony: %1 (arkusz Software: obszary formuł wspólnych \"A509:B509\" i \"B509:C509\" nachodzą na siebie)"},
    {"DefinedNameThatIsNoFormula", kTemplate, inPart("xl/workbook.xml", replaced(">Software!$7:$7<", ">Software!$7:$7)<")),
     "Skoroszyt jest uszkodzony: %1 (nazwa _xlnm.Print_Titles nie ma poprawnej formuły: \"Software!$7:$7)\")"},
    {"DefinedNameOfAMissingSheet", kTemplate, inPart("xl/workbook.xml", replaced(">Software!$7:$7<", ">Sprzedaz!$7:$7<")),
     "Skoroszyt jest uszkodzony: %1 (nazwa _xlnm.Print_Titles wskazuje arkusz \"Sprzedaz\", którego skoroszyt nie ma)"},
    {"TextOf32768Characters", kTemplate,
     inPart("xl/sharedStrings.xml", replaced("<si><t>Firma</t></si>", "<si><t>" + QByteArray(32768, 'x') + "</t></si>")),
     "Skoroszyt jest uszkodzony: %1 (część xl/sharedStrings.xml: tekst wspólny nr 0 ma 32768 znaków, a komórka Excela mieści najwyżej 32767)"},
    {"ThemeCutInHalf", kTemplate, inPart("xl/theme/theme1.xml", cutInHalf()),
     "Skoroszyt jest uszkodzony: %1 (część xl/theme/theme1.xml: błędny atrybut elementu (linia 2, znak 3374))"},
    {"ThemeInUtf16", kTemplate, inPart("xl/theme/theme1.xml", inUtf16()),
     "Skoroszyt jest uszkodzony: %1 (część xl/theme/theme1.xml: zapisana w UTF-16, a program czyta części skoroszytu w UTF-8 (zapisz skoroszyt ponownie w Excelu))"},
    {"EmptyFile", kTemplate, [](const QByteArray &) { return QByteArray(); },
     "Skoroszyt jest uszkodzony: %1 (plik jest pusty (0 bajtów); przywróć szablon z instalacji programu)", true},
    {"OldFormatWorkbook", kTemplate,
     [](const QByteArray &) -> QByteArray { return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'); },
     "Skoroszyt jest uszkodzony: %1 (to skoroszyt starego formatu Excela 97-2003 (.xls) pod nazwą .xlsx; otwórz go w Excelu i zapisz jako skoroszyt programu Excel (.xlsx))"},
    // Layouts.
    {"TwelveLevelsOnOneDataSet", kLayout, [](const QByteArray &l) { return selfNested(l, 12); },
     "Plik układu wydruku %1 jest uszkodzony (wiersz 45, kolumna 60): pasmo danych zbioru „frxStanMagNaDzien” stoi w paśmie danych tego samego zbioru: zbiór nie może być swoim własnym szczegółem"},
    {"ThreeThousandNestedBands", kLayout, [](const QByteArray &l) { return selfNested(l, 3000); },
     "Plik układu wydruku %1 jest uszkodzony (wiersz 45, kolumna 60): pasmo danych zbioru „frxStanMagNaDzien” stoi w paśmie danych tego samego zbioru: zbiór nie może być swoim własnym szczegółem"},
    {"BandTenKilometresHigh", kLayout, inText("<reportTitle height=\"29.5\">", "<reportTitle height=\"10000000\">"),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 4, kolumna 35): wysokość pasma 10000000 mm poza zakresem od 0 do 5000 mm"},
    {"BandOfNegativeHeight", kLayout, inText("<reportTitle height=\"29.5\">", "<reportTitle height=\"-10000000\">"),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 4, kolumna 36): wysokość pasma -10000000 mm poza zakresem od 0 do 5000 mm"},
    {"PageOfOneByOneMillimetre", kLayout, inText("size=\"A4\"", "size=\"1x1\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 3, kolumna 64): rozmiar strony 1 x 1 mm poza zakresem: każdy bok od 10 do 5000 mm"},
    {"PageOfAHundredthOfAMillimetre", kLayout, inText("size=\"A4\"", "size=\"210x0.01\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 3, kolumna 69): rozmiar strony 210 x 0.01 mm poza zakresem: każdy bok od 10 do 5000 mm"},
    {"PageOfNanByNan", kLayout, inText("size=\"A4\"", "size=\"nanxnan\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 3, kolumna 68): nieznany rozmiar strony \"nanxnan\""},
    {"PageOfAThousandKilometres", kLayout, inText("size=\"A4\"", "size=\"1e9x1e9\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 3, kolumna 68): rozmiar strony 1000000000 x 1000000000 mm poza zakresem: każdy bok od 10 do 5000 mm"},
    {"MarginOf1e308", kLayout, inText("margins=\"12,10,10,10\"", "margins=\"1e308,10,10,10\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 3, kolumna 66): marginesy 1e+308,10,10,10 mm zostawiają na stronie 210 x 297 mm za mało miejsca na druk (0 x 277 mm, potrzeba co najmniej 10 mm w każdą stronę)"},
    {"MarginsOfNan", kLayout, inText("margins=\"12,10,10,10\"", "margins=\"nan,nan,nan,nan\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 3, kolumna 67): marginesy strony to cztery liczby: lewy, górny, prawy, dolny"},
    {"FontSizeZero", kLayout, inText("size=\"10\"", "size=\"0\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 5, kolumna 99): rozmiar czcionki 0 pt poza zakresem od 1 do 400 pt"},
    {"FontSizeNegative", kLayout, inText("size=\"10\"", "size=\"-9\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 5, kolumna 100): rozmiar czcionki -9 pt poza zakresem od 1 do 400 pt"},
    {"FontSizeTenMillion", kLayout, inText("size=\"10\"", "size=\"10000000\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 5, kolumna 106): rozmiar czcionki 10000000 pt poza zakresem od 1 do 400 pt"},
    {"PositionNan", kLayout, inText("x=\"112.8\"", "x=\"nan\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 6, kolumna 89): atrybut x=\"nan\" nie jest liczbą"},
    {"WidthNan", kLayout, inText("width=\"112.8\"", "width=\"nan\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 5, kolumna 98): atrybut width=\"nan\" nie jest liczbą"},
    {"HeightInfinite", kLayout, inText("height=\"4.5\"", "height=\"inf\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 7, kolumna 87): atrybut height=\"inf\" nie jest liczbą"},
    {"LineWidthNan", kLayout, inText("lineWidth=\"0.5\"", "lineWidth=\"nan\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 10, kolumna 65): atrybut lineWidth=\"nan\" nie jest liczbą"},
    {"LayoutVersion2", kLayout, inText("version=\"1\"", "version=\"2\""),
     "Plik układu wydruku %1 jest uszkodzony (wiersz 2, kolumna 58): nieznana wersja układu wydruku: 2 (program czyta układy w wersji 1)"},
};

// One installation setting: prepare replaces any pair with this key by key=value before the stock
// job runs.
struct SettingsRow
{
    const char *name;
    const char *key;
    const char *value;
};

// gtest finds these PrintTo overloads by argument-dependent lookup and prints the row's name in
// failure output, instead of the struct's raw bytes.
void PrintTo(const JobRow &row, std::ostream *out)
{
    *out << row.name;
}

void PrintTo(const ReadRow &row, std::ostream *out)
{
    *out << row.name;
}

void PrintTo(const SettingsRow &row, std::ostream *out)
{
    *out << row.name;
}

// Each value is one its key cannot take. The test checks only the log, not the job's exit code.
const SettingsRow kSettingsRows[] = {
    {"SmtpPortNotANumber", "SmtpPort", "abc"},
    {"SmtpTlsUnknown", "SmtpTls", "czasami"},
    {"UpdateMaxDownloadNotANumber", "UpdateMaxDownloadMB", "x"},
};

// Everything a run left below a folder (hidden entries too).
QStringList leftBelow(const QString &folder)
{
    // QDirIterator lists nothing for a folder that does not exist, so an absent folder counts as
    // empty; entries come back as full paths.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The demo's host, built once for the program (a copy of the one the build made).
brx::testing::StandinHost &demoHost()
{
    // A function-local static is built once, on first call, even across threads. It is never
    // deleted, so the host lives until the process ends, and a failed build ends the whole test
    // program through qFatal.
    static brx::testing::StandinHost *host = [] {
        auto *h = new brx::testing::StandinHost;
        h->addDemoData();
        if (!h->build())
            qFatal("stand-in host: %s", qPrintable(h->errorText()));
        return h;
    }();
    return *host;
}

// -1 stays when the process was killed at the time limit, and -2 means it crashed or was ended by
// a signal; both fail the exitCode > 0 check.
struct JobEnd
{
    int exitCode = -1; // -2: ended by a signal; -1: did not end
    QString output;
};

} // namespace

// A program folder of its own with a mail server and the demo's host, in which the unattended jobs run.
class JobFixture
{
protected:
    // The ASSERTs here return from prepare only, and the calling test goes on. The sink's port
    // goes into the installation settings written to ReportsBRX.ini.
    void prepare(const QList<QPair<QString, QString>> &settings)
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(home.isValid() && temp.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(S("Documents"))));
        ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
        brx::InstallSettings::Values values = brx::testing::jobInstallation(sink.port());
        // [&key = key] is needed because a structured binding cannot be captured by name in C++17.
        // Each override removes every pair with its key and appends itself, so SmtpPort=abc ends
        // up as the only SmtpPort pair, last in the list.
        for (const auto &[key, value] : settings) {
            values.removeIf([&key = key](const auto &pair) { return pair.first == key; });
            values.append({key, value});
        }
        QString error;
        ASSERT_TRUE(brx::InstallSettings::write(folder.filePath(S("ReportsBRX.ini")), values, &error)) << error.toStdString();
    }

    JobEnd run(const QStringList &arguments)
    {
        // Called only for its side effect: the demo host is built on the first job run, before the
        // process starts.
        demoHost();
        QProcess p;
        // HOME, XDG_DOCUMENTS_DIR and TMPDIR point at the fixture's own folders, so the test can
        // check what the job left there. offscreen lets the Qt program start without a display.
        // BRX_PROGRAM_DIR is set to the folder prepare wrote ReportsBRX.ini into.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(S("BRX_PROGRAM_DIR"), folder.path());
        env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
        env.insert(S("HOME"), home.path());
        env.insert(S("XDG_DOCUMENTS_DIR"), home.filePath(S("Documents")));
        env.insert(S("TMPDIR"), temp.path());
        p.setProcessEnvironment(env);
        p.start(brx::testing::builtProgramDir() + S("/ReportsBRX"), arguments);
        JobEnd end;
        // A layout that runs for minutes counts as a failure after half a minute.
        if (!p.waitForFinished(30000 * kSanitizerSlower)) {
            // Killing and then waiting again lets the process end before p is destroyed; exitCode
            // stays -1.
            p.kill();
            p.waitForFinished();
            end.output = S("(did not end)");
            return end;
        }
        // Only standard error is kept as output; standard output is never read.
        end.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        end.output = QString::fromLocal8Bit(p.readAllStandardError());
        return end;
    }

    // The program's log file below the temporary program folder, read after the job has ended.
    QString log() const { return QString::fromUtf8(fileBytes(folder.filePath(S("log/log_txt.log")))); }

    brx::testing::PinnedToday demoToday{QDate(2026, 12, 15)};
    // gtest makes a new test object for each test, so each row gets a fresh program folder, home,
    // temp folder and mail sink.
    brx::testing::TempProgramFolder folder;
    QTemporaryDir home;
    QTemporaryDir temp;
    SmtpSink sink;
};

class BrokenFileJobs : public ::testing::TestWithParam<JobRow>, protected JobFixture
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFileJobs, ::testing::ValuesIn(kJobRows), rowName<JobRow>);

TEST_P(BrokenFileJobs, EndTheJobNamingTheFileAndMailNothing)
{
    const JobRow &row = GetParam();
    prepare({});
    // The damage is written over the file in the test's own program folder, not over the built
    // program's copy.
    const QString file = folder.filePath(QString::fromLatin1(row.file));
    const QByteArray shipped = fileBytes(file);
    const QByteArray damaged = row.damage(shipped);
    // An empty result means inPart, replaced or selfNested found nothing to change. Without this
    // check the row would run the intact file.
    ASSERT_FALSE(damaged.isEmpty()) << "the fixture's change did not apply";
    ASSERT_NE(damaged, shipped);
    ASSERT_TRUE(writeFile(file, damaged));
    // The software job gets a recipient address, so an empty mailbox afterwards cannot be put down
    // to a missing address.
    if (row.job == Job::Software) {
        brx::SettingsStore store;
        store.open();
        store.setValue(brx::ust::SOFT_MAIL_ODB, S("kontroling@tirmar.example.pl"));
        QString error;
        ASSERT_TRUE(store.post(&error)) << error.toStdString();
    }
    const JobEnd end = run(row.job == Job::Software ? QStringList{S("software"), S("PLQK0PD04")}
                                                    : QStringList{S("STANMAG+PWT+PL04")});
    const QString logged = log();
    // Ended of its own, with the job's failure code rather than a signal's.
    EXPECT_GT(end.exitCode, 0) << end.output.toStdString() << logged.toStdString();
    EXPECT_LT(end.exitCode, 126) << end.output.toStdString();
    // Only the file name is required, e.g. Obroty_software.xlsx, so the log may give it with or
    // without its folder.
    EXPECT_TRUE(logged.contains(QFileInfo(file).fileName())) << logged.toStdString();
    EXPECT_TRUE(sink.received().isEmpty());
    // The program folder's tmp, the brx- entries of the redirected TMPDIR and the redirected
    // Documents must all be empty. Joining the paths shows every leftover in the failure message.
    EXPECT_EQ(leftBelow(folder.filePath(S("tmp"))).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(leftBelow(temp.path()).filter(S("brx-")).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(leftBelow(home.filePath(S("Documents"))).join(QLatin1Char('\n')).toStdString(), "");
}

class BrokenFilesRead : public ::testing::TestWithParam<ReadRow>
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFilesRead, ::testing::ValuesIn(kReadRows), rowName<ReadRow>);

// The damaged file lies where the program keeps it, below a folder of the test's own.
TEST_P(BrokenFilesRead, AreRefusedWithTheirWholeMessage)
{
    const ReadRow &row = GetParam();
    // dir holds the damaged file at the path the program uses; scratch is the work folder handed
    // to the probe.
    QTemporaryDir dir, scratch;
    ASSERT_TRUE(dir.isValid() && scratch.isValid());
    const QString relative = QString::fromLatin1(row.file);
    const QString file = dir.filePath(relative);
    // The shipped bytes come from the built program's folder. The damaged file goes to the same
    // relative path below dir, and that full path is what %1 stands for in the message.
    const QByteArray shipped = fileBytes(brx::testing::builtProgramDir() + QLatin1Char('/') + relative);
    const QByteArray damaged = row.damage(shipped);
    // A row whose damage found nothing to change stops here, unless it is meant to write an empty
    // file.
    ASSERT_EQ(damaged.isEmpty(), row.empty) << "the fixture's change did not apply";
    ASSERT_NE(damaged, shipped);
    ASSERT_TRUE(writeFile(file, damaged));
    const bool workbook = file.endsWith(S(".xlsx"));
    std::unique_ptr<LayoutData> data;
    // Layout rows feed the probe data built from the shipped layout, which must parse; the damaged
    // layout is the file the probe reads. The report functions are registered before that parse.
    if (!workbook) {
        brx::registerReportFunctions();
        brx::layout::Layout layout;
        brx::layout::LayoutError error;
        ASSERT_TRUE(brx::layout::parseLayout(shipped, &layout, &error)) << error.message.toStdString();
        data = std::make_unique<LayoutData>(layout);
    }
    // runProbe bounds the probe at 20000 ms scaled by kSanitizerSlower. data is dereferenced only
    // on the layout branch, where it was made.
    const Verdict v = runProbe(
        [&]() { return workbook ? probeWorkbook(file, scratch.path()) : probeLayout(file, relative, *data, scratch.path()); },
        20000 * kSanitizerSlower);
    // outcomeName gives the outcome as text, so a failure shows it by name together with the
    // verdict's message.
    EXPECT_EQ(outcomeName(v.outcome).toStdString(), "refused") << v.message.toStdString();
    // The whole message must match, not just part of it, so any change of wording or position in
    // the reader's messages has to be made in the row too.
    EXPECT_EQ(v.message.toStdString(), S(row.message).arg(file).toStdString());
}

class BrokenSettings : public ::testing::TestWithParam<SettingsRow>, protected JobFixture
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenSettings, ::testing::ValuesIn(kSettingsRows), rowName<SettingsRow>);

TEST_P(BrokenSettings, AreWarnedOfNamingTheKeyAndTheValue)
{
    const SettingsRow &row = GetParam();
    const QString key = S(row.key), value = S(row.value);
    // The override replaces the installation's own value for this key. The job's exit code is
    // ignored; only its log is checked.
    prepare({{key, value}});
    run({S("STANMAG+PWT+PL04")});
    const QString logged = log();
    // One line names both, in whichever order.
    const QRegularExpression warning(QStringLiteral("^(?=.*\\b%1\\b)(?=.*(?<!\\w)%2(?!\\w)).*$")
                                         .arg(QRegularExpression::escape(key), QRegularExpression::escape(value)),
                                     QRegularExpression::MultilineOption);
    EXPECT_TRUE(logged.contains(warning)) << "no line of the log names " << key.toStdString() << " and "
                                          << value.toStdString() << ":\n" << logged.toStdString();
}
