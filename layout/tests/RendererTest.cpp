/*
 * End-to-end tests of ReportRenderer. Each test builds in-memory data sets and registers them in
 * DataSources under the names the layout XML uses. It then parses the XML and checks either the
 * page texts the renderer reports or, through renderXml, what pdftotext, pdfinfo, pdftoppm and
 * zbarimg read back from a written PDF. Detail sets are tied to their masters with linkToMaster
 * before the renderer binds them. Checks on extracted PDF text go through squeeze, so column
 * spacing does not matter.
 */
#include "LayoutTestSupport.h"

#include "dataset/DataSet.h"
#include "layout/ReportRenderer.h"
#include "layout/Value.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;
using namespace brx::layout::test;

namespace {

// Three documents: the first two have two lines each and the third has none, so the tests see how
// a master with an empty detail prints.
struct DocFixture
{
    // The master set; its NR is the key the lines are linked by.
    MemoryDataSet docs{QStringLiteral("frxDok"),
                       {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("DATA"), FieldType::Date},
                        {QStringLiteral("KLIENT"), FieldType::Text}}};
    // The detail set; KWOTA is a Decimal field (15, 2) filled from text, so amounts such as
    // 1234.56 enter exactly.
    MemoryDataSet lines{QStringLiteral("frxPoz"),
                        {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("LP"), FieldType::Integer},
                         {QStringLiteral("OPIS"), FieldType::Text}, {QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2}}};
    DataSources sources;

    DocFixture()
    {
        docs.appendRow({QStringLiteral("PZ/1"), QDate(2024, 5, 1), QStringLiteral("Łódzka Spółka")});
        docs.appendRow({QStringLiteral("PZ/2"), QDate(2024, 5, 2), QStringLiteral("Gdańsk Żuraw")});
        docs.appendRow({QStringLiteral("PZ/3"), QDate(2024, 5, 3), QStringLiteral("Bez pozycji")});
        // The lines of PZ/1 and PZ/2 are interleaved, so the test also shows that each document
        // gets its lines by NR and not by their order in the set.
        lines.appendRow({QStringLiteral("PZ/1"), 1, QStringLiteral("Filtr oleju"), QStringLiteral("1234.56")});
        lines.appendRow({QStringLiteral("PZ/2"), 1, QStringLiteral("Pasek klinowy"), QStringLiteral("0.10")});
        lines.appendRow({QStringLiteral("PZ/1"), 2, QStringLiteral("Uszczelka"), QStringLiteral("0.20")});
        lines.appendRow({QStringLiteral("PZ/2"), 2, QStringLiteral("Żarówka"), QStringLiteral("0.20")});
        // Ties frxPoz to frxDok by NR to NR, so a detail band over frxPoz sees only the current
        // document's lines.
        lines.linkToMaster(&docs, {QStringLiteral("NR")}, {QStringLiteral("NR")});
        sources.add(QStringLiteral("frxDok"), &docs);
        sources.add(QStringLiteral("frxPoz"), &lines);
    }
};

// A PDF path inside the test's temporary folder, removed with it.
QString tempPdf(QTemporaryDir &dir, const char *name)
{
    return dir.filePath(QLatin1String(name));
}

} // namespace

TEST(Renderer, MasterDetailPrintsEachDocumentWithItsOwnLinesAndFooterSums)
{
    DocFixture f;
    const QByteArray xml = R"(<layout name="t">
      <page size="A4" margins="10,10,10,10">
        <data name="Dok" dataset="frxDok">
          <row height="8">
            <text x="0" y="0" width="60" height="6" bold="true">Dokument [frxDok.NR]</text>
            <text x="60" y="0" width="60" height="6" format="date:dd.MM.yyyy">[frxDok.DATA]</text>
            <text x="120" y="0" width="70" height="6">[frxDok.KLIENT]</text>
          </row>
          <data name="Poz" dataset="frxPoz">
            <row height="6">
              <text x="10" y="0" width="10" height="5">[Line].</text>
              <text x="20" y="0" width="80" height="5">[frxPoz.OPIS]</text>
              <text x="100" y="0" width="40" height="5" align="right" format="number:2">[frxPoz.KWOTA]</text>
            </row>
            <footer height="6">
              <text x="20" y="0" width="80" height="5">Razem [frxDok.NR] ([COUNT()] poz.)</text>
              <text x="100" y="0" width="40" height="5" align="right" format="number:2">[SUM(frxPoz.KWOTA)]</text>
            </footer>
          </data>
        </data>
      </page>
    </layout>)";
    QTemporaryDir dir;
    const Rendered r = renderXml(xml, f.sources, tempPdf(dir, "md.pdf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.pageTexts.size(), 1);
    QStringList lines;
    // pdftotext -layout pads columns with blanks and leaves empty lines. Dropping the empty lines
    // and squeezing the rest leaves one comparable line per printed band.
    for (const QString &l : r.pageTexts[0].split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << squeeze(l.trimmed());
    // The footer sums PZ/1 as 1234.56 + 0.20 = 1234.76 and counts its 2 lines. PZ/3 has no lines,
    // so only its master row prints, with neither detail rows nor a footer.
    const QStringList expected = {
        QStringLiteral("Dokument PZ/1 01.05.2024 Łódzka Spółka"),
        QStringLiteral("1. Filtr oleju 1 234,56"),
        QStringLiteral("2. Uszczelka 0,20"),
        QStringLiteral("Razem PZ/1 (2 poz.) 1 234,76"),
        QStringLiteral("Dokument PZ/2 02.05.2024 Gdańsk Żuraw"),
        QStringLiteral("1. Pasek klinowy 0,10"),
        QStringLiteral("2. Żarówka 0,20"),
        QStringLiteral("Razem PZ/2 (2 poz.) 0,30"),
        QStringLiteral("Dokument PZ/3 03.05.2024 Bez pozycji"),
    };
    EXPECT_EQ(lines, expected);
}

namespace {

// Sales lines in branch groups: 3 branches, amounts whose float sum would not be exact.
struct SalesFixture
{
    // Every row is worth 0.10, a value with no exact binary float form, so an exact total shows
    // decimal arithmetic.
    MemoryDataSet sales{QStringLiteral("frxSales"),
                        {{QStringLiteral("ODDZIAL"), FieldType::Text}, {QStringLiteral("NAZWA"), FieldType::Text},
                         {QStringLiteral("WARTOSC"), FieldType::Decimal, 15, 2}}};
    DataSources sources;
    // perBranch rows for each of the three branches: 3 × perBranch rows in all.
    explicit SalesFixture(int perBranch)
    {
        // Rows come branch by branch in this order. The group tests rely on equal ODDZIAL values
        // standing next to each other.
        for (const char *branch : {"Warszawa", "Kraków", "Poznań"})
            for (int i = 1; i <= perBranch; ++i)
                sales.appendRow({QString::fromUtf8(branch), QStringLiteral("Pozycja %1").arg(i), QStringLiteral("0.10")});
        sources.add(QStringLiteral("frxSales"), &sales);
    }
};

} // namespace

TEST(Renderer, GroupFooterSumsItsGroupExactlyAndSummarySumsTheReport)
{
    // Each group footer must show 0,70, and the summary must show 2,10 over 21 rows.
    SalesFixture f(7); // 7 x 0.10 = 0.70 exactly; 21 x 0.10 = 2.10
    const QByteArray xml = R"(<layout>
      <page>
        <data dataset="frxSales">
          <group name="Oddzial" condition="frxSales.ODDZIAL">
            <header height="7"><text x="0" y="0" width="100" height="6" bold="true">Oddział: [frxSales.ODDZIAL]</text></header>
            <footer height="7">
              <text x="0" y="0" width="100" height="6">Suma oddziału [frxSales.ODDZIAL]: [SUM(frxSales.WARTOSC)] min [MIN(frxSales.WARTOSC)] max [MAX(frxSales.WARTOSC)]</text>
            </footer>
          </group>
          <row height="5"><text x="5" y="0" width="80" height="5">[frxSales.NAZWA] [frxSales.WARTOSC]</text></row>
        </data>
        <reportSummary height="7"><text x="0" y="0" width="150" height="6">Razem: [SUM(frxSales.WARTOSC)] w [COUNT(Sales)] pozycjach</text></reportSummary>
      </page>
    </layout>)";
    // The summary names its data band: give it that name.
    QByteArray named = xml;
    // COUNT(Sales) refers to the data band by its name, so the band must carry name="Sales" for
    // the summary to bind.
    named.replace("<data dataset=\"frxSales\">", "<data name=\"Sales\" dataset=\"frxSales\">");
    QTemporaryDir dir;
    const Rendered r = renderXml(named, f.sources, tempPdf(dir, "groups.pdf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The pages are joined, so a check holds wherever pagination put the line.
    const QString all = squeeze(r.pageTexts.join(QLatin1Char('\n')));
    for (const char *branch : {"Warszawa", "Kraków", "Poznań"})
        EXPECT_TRUE(all.contains(QStringLiteral("Suma oddziału %1: 0,70 min 0,10 max 0,10").arg(QString::fromUtf8(branch))))
            << branch << "\n" << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Razem: 2,10 w 21 pozycjach"))) << all.toStdString();
    // Group headers come before their rows, footers after them.
    EXPECT_LT(all.indexOf(QStringLiteral("Oddział: Kraków")), all.indexOf(QStringLiteral("Suma oddziału Kraków")));
    // Across groups, the previous group's footer must come before the next group's header.
    EXPECT_LT(all.indexOf(QStringLiteral("Suma oddziału Warszawa")), all.indexOf(QStringLiteral("Oddział: Kraków")));
}

TEST(Renderer, PageNumbersCountAllPagesAndHeadersRepeatOnContinuedPages)
{
    // 40 rows a branch, 120 in all.
    SalesFixture f(40); // 120 rows of 8 mm: several A4 pages
    const QByteArray xml = R"(<layout>
      <page size="A4" margins="10,10,10,10">
        <pageHeader height="10"><text x="0" y="0" width="190" height="8" align="center">Sprzedaż wg oddziałów</text></pageHeader>
        <data dataset="frxSales">
          <group condition="frxSales.ODDZIAL">
            <header height="8" repeat="true"><text x="0" y="0" width="100" height="6">Oddział [frxSales.ODDZIAL]</text></header>
            <footer height="8"><text x="0" y="0" width="100" height="6">Koniec [frxSales.ODDZIAL]</text></footer>
          </group>
          <row height="8"><text x="5" y="0" width="80" height="6">[frxSales.ODDZIAL] [frxSales.NAZWA]</text></row>
        </data>
        <pageFooter height="10">
          <text x="0" y="2" width="100" height="6">Na stronie: [SUM(frxSales.WARTOSC)]</text>
          <text x="100" y="2" width="90" height="6" align="right">Strona [Page] / [TotalPages]</text>
        </pageFooter>
      </page>
    </layout>)";
    QTemporaryDir dir;
    const Rendered r = renderXml(xml, f.sources, tempPdf(dir, "pages.pdf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A4 less 20 mm of margins and the 10 mm page header and footer leaves 257 mm, or 32 rows of 8
    // mm. Together with group bands, 120 rows need at least four pages.
    ASSERT_GE(r.pages, 4);
    ASSERT_EQ(r.pageTexts.size(), r.pages);
    int rowsSeen = 0;
    QString lastBranch;
    // Each page must show its own number and the total, the page header, and a footer sum over
    // only the rows printed on that page.
    for (int p = 0; p < r.pages; ++p) {
        SCOPED_TRACE(p + 1);
        const QString page = squeeze(r.pageTexts[p]);
        EXPECT_TRUE(page.contains(QStringLiteral("Strona %1 / %2").arg(p + 1).arg(r.pages))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Sprzedaż wg oddziałów")));
        // Rows on this page and their page sum.
        static const QRegularExpression rowRe(QStringLiteral("(Warszawa|Kraków|Poznań) Pozycja \\d+"));
        int rows = 0;
        QString firstBranch;
        for (auto it = rowRe.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            if (firstBranch.isEmpty())
                firstBranch = m.captured(1);
            ++rows;
        }
        rowsSeen += rows;
        // No row on the page: the sum of nothing is 0.
        const QString pageSum = rows ? formatPolishNumber(Value::fromDecimal(Decimal{rows * 10, 2}), 2) : QStringLiteral("0");
        EXPECT_TRUE(page.contains(QStringLiteral("Na stronie: ") + pageSum)) << page.toStdString();
        // A group continued from the previous page repeats its header at the top.
        if (p > 0 && firstBranch == lastBranch && rows > 0) {
            const int header = int(page.indexOf(QStringLiteral("Oddział ") + firstBranch));
            EXPECT_GE(header, 0);
            EXPECT_LT(header, page.indexOf(firstBranch + QStringLiteral(" Pozycja")));
        }
        // Remember the branch of the page's last row for the next page's check. A page without
        // rows keeps the previous value.
        if (rows > 0) {
            QString last;
            for (auto it = rowRe.globalMatch(page); it.hasNext();)
                last = it.next().captured(1);
            lastBranch = last;
        }
    }
    // Every row must be printed exactly once across all pages, with none lost or repeated at page
    // breaks.
    EXPECT_EQ(rowsSeen, 120);
}

TEST(Renderer, AnyPageCanBePaintedAloneAndShowsWhatTheSequentialRunShows)
{
    // 30 rows a branch at 7 mm on A5 give at least four pages, which the test asserts below.
    SalesFixture f(30);
    const QByteArray xml = R"(<layout><page size="A5" margins="10,10,10,10">
        <data dataset="frxSales">
          <group condition="frxSales.ODDZIAL">
            <footer height="8"><text x="0" y="0" width="100" height="6">Razem [frxSales.ODDZIAL] [SUM(frxSales.WARTOSC)]</text></footer>
          </group>
          <row height="7"><text x="0" y="0" width="100" height="6">[Line] [frxSales.NAZWA] [SUM(frxSales.WARTOSC)]</text></row>
        </data>
        <pageFooter height="8"><text x="0" y="0" width="100" height="6">[Page]/[TotalPages] [SUM(frxSales.WARTOSC)]</text></pageFooter>
      </page></layout>)";
    Layout layout;
    ASSERT_TRUE(parseLayout(xml, &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, f.sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    const int n = renderer.pageCount();
    ASSERT_GE(n, 4);
    std::vector<QStringList> forward;
    // The texts of every page in forward order, the reference for the out-of-order requests below.
    for (int p = 0; p < n; ++p)
        forward.push_back(renderer.pageTexts(p));
    // A sum in the row band runs: the first row shows its own value, the second the first two.
    EXPECT_EQ(forward[0].value(0), QStringLiteral("1 Pozycja 1 0,10"));
    EXPECT_EQ(forward[0].value(1), QStringLiteral("2 Pozycja 2 0,20"));
    // Asking for the pages backwards must give the same texts. Each page's running sums, line
    // numbers and page footer must therefore be restored for that page, not carried over from the
    // page asked for before.
    for (int p = n - 1; p >= 0; --p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(renderer.pageTexts(p), forward[size_t(p)]);
    }
    // And the painted page equals the printed one: paint page 2 into an image twice, in between another.
    QImage a(420, 595, QImage::Format_RGB32), b(420, 595, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        QPainter pa(&a);
        // Both images use the same scale, so a pixel-for-pixel comparison is fair.
        pa.scale(2, 2);
        renderer.paintPage(2, pa);
    }
    // Computing another page's texts between the two paintings must not change how page 2 paints.
    renderer.pageTexts(0);
    {
        QPainter pb(&b);
        pb.scale(2, 2);
        renderer.paintPage(2, pb);
    }
    EXPECT_EQ(a, b);
}

TEST(Renderer, BarcodeDecodesBackFromTheRenderedPage)
{
    MemoryDataSet mech(QStringLiteral("frxMechKodyKreskowe"),
                       {{QStringLiteral("BBMECH"), FieldType::Text}, {QStringLiteral("BBNAME"), FieldType::Text}});
    mech.appendRow({QStringLiteral("M0042"), QStringLiteral("Jan Wójcik")});
    DataSources sources;
    sources.add(QStringLiteral("frxMechKodyKreskowe"), &mech);
    const QByteArray xml = R"(<layout><page>
        <data dataset="frxMechKodyKreskowe">
          <row height="40">
            <text x="0" y="0" width="80" height="6">[frxMechKodyKreskowe.BBNAME]</text>
            <barcode x="0" y="8" width="80" height="25" type="code128">[frxMechKodyKreskowe.BBMECH]</barcode>
          </row>
        </data></page></layout>)";
    QTemporaryDir dir;
    const QString pdf = tempPdf(dir, "barcode.pdf");
    const Rendered r = renderXml(xml, sources, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.pageTexts[0].contains(QStringLiteral("Jan Wójcik")));
    QString error;
    // pdftoppm renders only page 1 at 200 dpi, and -singlefile names the image page.png with no
    // page-number suffix. Its output is not needed; only whether error was set matters.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                         dir.filePath(QStringLiteral("page"))},
            &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // zbarimg -q prints each symbol it finds as type:data, so the single Code 128 must read back
    // as the data field's value.
    const QByteArray decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(QStringLiteral("page.png"))}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(decoded).trimmed(), QStringLiteral("CODE-128:M0042"));
}

TEST(Renderer, PolishLettersSurviveInLiteralsVariablesAndData)
{
    MemoryDataSet one(QStringLiteral("frxFirma"), {{QStringLiteral("NAZWA"), FieldType::Text}});
    one.appendRow({QStringLiteral("Przedsiębiorstwo Śląskie ĄĆĘŁŃÓŚŹŻ")});
    DataSources sources;
    sources.add(QStringLiteral("frxFirma"), &one);
    const QByteArray xml = R"(<layout><variable name="Tytul"/><page>
        <reportTitle height="30">
          <text x="0" y="0" width="190" height="7">Zażółć gęślą jaźń</text>
          <text x="0" y="8" width="190" height="7" font="Liberation Sans">[Tytul]</text>
          <text x="0" y="16" width="190" height="7" italic="true">[frxFirma.NAZWA]</text>
        </reportTitle></page></layout>)";
    QTemporaryDir dir;
    // The variable is declared as Tytul but supplied as tytul, so the test also expects variable
    // names to match regardless of case.
    const Rendered r = renderXml(xml, sources, tempPdf(dir, "pl.pdf"),
                                 {{QStringLiteral("tytul"), QStringLiteral("Wartość magazynu – źródło")}});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // value(0) gives an empty text if no page was extracted, so the checks below fail instead of
    // indexing out of range.
    const QString page = r.pageTexts.value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Zażółć gęślą jaźń"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Wartość magazynu – źródło"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Przedsiębiorstwo Śląskie ĄĆĘŁŃÓŚŹŻ"))) << page.toStdString();
}

TEST(Renderer, VariablesAndDataArePlainValuesNeverEvaluated)
{
    MemoryDataSet one(QStringLiteral("frxX"), {{QStringLiteral("T"), FieldType::Text}});
    one.appendRow({QStringLiteral("[Page] ' + TRIM('a')")});
    DataSources sources;
    sources.add(QStringLiteral("frxX"), &one);
    const QByteArray xml = R"(<layout><page>
        <reportTitle height="20">
          <text x="0" y="0" width="190" height="7">V=[Klient]</text>
          <text x="0" y="8" width="190" height="7">D=[frxX.T]</text>
        </reportTitle></page></layout>)";
    Layout layout;
    ASSERT_TRUE(parseLayout(xml, &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    // The variable's value holds a quote and a bracketed TotalPages, and the data value holds a
    // bracketed Page and an expression fragment. Both must print exactly as written, with nothing
    // evaluated.
    ASSERT_TRUE(renderer.setLayout(layout, sources, {{QStringLiteral("Klient"), QStringLiteral("O'Brien [TotalPages]")}},
                                   QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    EXPECT_EQ(renderer.pageTexts(0), (QStringList{QStringLiteral("V=O'Brien [TotalPages]"),
                                                  QStringLiteral("D=[Page] ' + TRIM('a')")}));
}

TEST(Renderer, NewPagePerGroupAndCanGrowText)
{
    SalesFixture f(2);
    const QByteArray xml = R"(<layout><page size="A5">
        <data dataset="frxSales">
          <group condition="frxSales.ODDZIAL" startNewPage="true">
            <header height="8"><text x="0" y="0" width="100" height="6">Oddział [frxSales.ODDZIAL]</text></header>
          </group>
          <row height="5"><text x="0" y="0" width="20" height="5" wrap="true" canGrow="true">[frxSales.NAZWA] bardzo długi opis pozycji</text></row>
        </data></page></layout>)";
    QTemporaryDir dir;
    const Rendered r = renderXml(xml, f.sources, tempPdf(dir, "np.pdf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // startNewPage on the group gives each of the three branches its own page: 3 pages for 6 rows.
    ASSERT_EQ(r.pages, 3);
    EXPECT_TRUE(r.pageTexts[0].contains(QStringLiteral("Oddział Warszawa")));
    EXPECT_TRUE(r.pageTexts[1].contains(QStringLiteral("Oddział Kraków")));
    EXPECT_TRUE(r.pageTexts[2].contains(QStringLiteral("Oddział Poznań")));
    // The wrapped text shows all of its words on several lines.
    const QString page = squeeze(r.pageTexts[0]);
    EXPECT_TRUE(page.contains(QStringLiteral("opis"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("pozycji"))) << page.toStdString();
}

TEST(Renderer, BindErrorsNameThePlaceInPolish)
{
    DocFixture f;
    // The error of binding a layout whose XML is `xml`.
    const auto bindError = [&f](const QByteArray &xml) {
        Layout layout;
        LayoutError le;
        // Parsing must succeed, so that the error under test comes from setLayout's binding.
        EXPECT_TRUE(parseLayout(xml, &layout, &le)) << le.message.toStdString();
        ReportRenderer renderer;
        QString error;
        EXPECT_FALSE(renderer.setLayout(layout, f.sources, {}, QString(), &error));
        return error;
    };
    struct Case
    {
        const char *name;
        const char *object;
        const char *expected;
    };
    const Case cases[] = {
        {"unknown data set", "[frxBrak.NR]", "nieznany zbiór danych „frxBrak”"},
        {"unknown field", "[frxDok.BRAK]", "zbiór danych „frxDok” nie ma pola „BRAK”"},
        {"unknown variable", "[Nieznana]", "nieznana zmienna „Nieznana”"},
        {"unknown function", "[FOO(1)]", "nieznana funkcja FOO"},
        {"broken expression", "[frxDok.NR + ]", "wyrażenie urywa się"},
        {"unclosed bracket", "Suma [frxDok.NR", "brak nawiasu ]"},
        {"IIF arity", "[IIF(1, 2)]", "IIF wymaga trzech argumentów"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case puts its expression in the single text object Pole1 of a frxDok row band. The
        // message must name both the fault and that object.
        const QString error = bindError(QByteArray("<layout><page><data dataset=\"frxDok\"><row height=\"5\">"
                                                   "<text name=\"Pole1\" x=\"0\" y=\"0\" width=\"10\" height=\"5\">")
                                        + QByteArray(c.object) + "</text></row></data></page></layout>");
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("obiekt „Pole1”"))) << error.toStdString();
    }

    // The band's name in the place reads as Polish text, not as its UTF-8 bytes taken for Latin-1.
    const QString error = bindError("<layout><page><reportTitle height=\"5\"><text name=\"Tytul\" x=\"0\" y=\"0\" "
                                    "width=\"10\" height=\"5\">[Nieznana]</text></reportTitle></page></layout>");
    EXPECT_TRUE(error.contains(QStringLiteral("tytuł raportu"))) << error.toStdString();
}

TEST(Renderer, EmptyDataSetPrintsNoDataBandButTheRestOfThePage)
{
    MemoryDataSet empty(QStringLiteral("frxPusty"), {{QStringLiteral("A"), FieldType::Text}});
    DataSources sources;
    sources.add(QStringLiteral("frxPusty"), &empty);
    const QByteArray xml = R"(<layout><page>
        <reportTitle height="8"><text x="0" y="0" width="100" height="6">Tytuł</text></reportTitle>
        <data dataset="frxPusty"><header height="6"><text x="0" y="0" width="50" height="5">Nagłówek</text></header>
          <row height="5"><text x="0" y="0" width="50" height="5">[frxPusty.A]</text></row></data>
        <reportSummary height="6"><text x="0" y="0" width="50" height="5">Razem [SUM(frxPusty.A)]</text></reportSummary>
      </page></layout>)";
    Layout layout;
    ASSERT_TRUE(parseLayout(xml, &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    EXPECT_EQ(renderer.pageCount(), 1);
    // The data band's header is skipped along with its rows when the set is empty. The title and
    // summary still print, and SUM over no rows gives 0.
    EXPECT_EQ(renderer.pageTexts(0), (QStringList{QStringLiteral("Tytuł"), QStringLiteral("Razem 0")}));
}

TEST(Renderer, PagesTakeTheSizeAndOrientationOfTheirPageDefinition)
{
    SalesFixture f(1);
    const QByteArray xml = R"(<layout>
        <page size="A4" orientation="landscape"><reportTitle height="8"><text x="0" y="0" width="100" height="6">Poziomo</text></reportTitle></page>
        <page size="A5"><data dataset="frxSales"><row height="6"><text x="0" y="0" width="100" height="6">[frxSales.ODDZIAL]</text></row></data></page>
      </layout>)";
    QTemporaryDir dir;
    const QString pdf = tempPdf(dir, "sizes.pdf");
    const Rendered r = renderXml(xml, f.sources, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.pages, 2);
    EXPECT_TRUE(r.pageTexts[0].contains(QStringLiteral("Poziomo")));
    EXPECT_TRUE(r.pageTexts[1].contains(QStringLiteral("Kraków")));
    QString error;
    // With -f and -l, pdfinfo prints a size line for each page in that range.
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                              QStringLiteral("-l"), QStringLiteral("2"), pdf}, &error));
    // A4 landscape is 842 x 595 points, A5 portrait 420 x 595.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +842 x 595")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +420 x 595")))) << info.toStdString();
}

TEST(Renderer, SubDetailsAndSeveralListsOnOnePage)
{
    MemoryDataSet orders(QStringLiteral("frxZlec"), {{QStringLiteral("NR"), FieldType::Text}});
    MemoryDataSet ops(QStringLiteral("frxOper"), {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("OP"), FieldType::Text}});
    MemoryDataSet parts(QStringLiteral("frxCzesci"),
                        {{QStringLiteral("OP"), FieldType::Text}, {QStringLiteral("CZESC"), FieldType::Text},
                         {QStringLiteral("KOSZT"), FieldType::Decimal, 15, 2}});
    MemoryDataSet codes(QStringLiteral("frxKody"), {{QStringLiteral("KOD"), FieldType::Text}});
    orders.appendRow({QStringLiteral("Z1")});
    orders.appendRow({QStringLiteral("Z2")});
    ops.appendRow({QStringLiteral("Z1"), QStringLiteral("Z1-A")});
    ops.appendRow({QStringLiteral("Z1"), QStringLiteral("Z1-B")});
    ops.appendRow({QStringLiteral("Z2"), QStringLiteral("Z2-A")});
    parts.appendRow({QStringLiteral("Z1-A"), QStringLiteral("śruba"), QStringLiteral("1.11")});
    parts.appendRow({QStringLiteral("Z1-A"), QStringLiteral("nakrętka"), QStringLiteral("2.22")});
    parts.appendRow({QStringLiteral("Z2-A"), QStringLiteral("olej"), QStringLiteral("10.00")});
    codes.appendRow({QStringLiteral("K1")});
    codes.appendRow({QStringLiteral("K2")});
    // Two levels of linking: operations follow the current order by NR, and parts follow the
    // current operation by OP.
    ops.linkToMaster(&orders, {QStringLiteral("NR")}, {QStringLiteral("NR")});
    parts.linkToMaster(&ops, {QStringLiteral("OP")}, {QStringLiteral("OP")});
    DataSources sources;
    sources.add(QStringLiteral("frxZlec"), &orders);
    sources.add(QStringLiteral("frxOper"), &ops);
    sources.add(QStringLiteral("frxCzesci"), &parts);
    sources.add(QStringLiteral("frxKody"), &codes);
    const QByteArray xml = R"(<layout><page>
        <data dataset="frxZlec">
          <row height="5"><text x="0" y="0" width="100" height="5">Zlecenie [frxZlec.NR]</text></row>
          <data dataset="frxOper">
            <row height="5"><text x="0" y="0" width="100" height="5">Operacja [frxOper.OP]</text></row>
            <data dataset="frxCzesci">
              <row height="5"><text x="0" y="0" width="100" height="5">Część [frxCzesci.CZESC]</text></row>
              <footer height="5"><text x="0" y="0" width="100" height="5">Koszt operacji [SUM(frxCzesci.KOSZT)]</text></footer>
            </data>
          </data>
          <footer height="5"><text x="0" y="0" width="100" height="5">Koszt zleceń [SUM(frxCzesci.KOSZT)]</text></footer>
        </data>
        <data dataset="frxKody">
          <header height="5"><text x="0" y="0" width="100" height="5">Kody:</text></header>
          <row height="5"><text x="0" y="0" width="100" height="5">[frxKody.KOD]</text></row>
          <footer height="5"><text x="0" y="0" width="100" height="5">Kodów: [COUNT()]</text></footer>
        </data>
      </page></layout>)";
    Layout layout;
    ASSERT_TRUE(parseLayout(xml, &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    // Z1-B has no parts, so no part rows and no operation footer follow it. Operation footers sum
    // their own parts: 1.11 + 2.22 = 3.33, and later 10.00. The order band's footer prints once,
    // after all orders, over every part: 13.33. Then frxKody follows on the same page with its own
    // header, rows and a COUNT() of 2.
    const QStringList expected = {
        QStringLiteral("Zlecenie Z1"), QStringLiteral("Operacja Z1-A"), QStringLiteral("Część śruba"),
        QStringLiteral("Część nakrętka"), QStringLiteral("Koszt operacji 3,33"), QStringLiteral("Operacja Z1-B"),
        QStringLiteral("Zlecenie Z2"), QStringLiteral("Operacja Z2-A"), QStringLiteral("Część olej"),
        QStringLiteral("Koszt operacji 10,00"), QStringLiteral("Koszt zleceń 13,33"), QStringLiteral("Kody:"),
        QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("Kodów: 2"),
    };
    EXPECT_EQ(renderer.pageTexts(0), expected);
}

TEST(Renderer, PdfThatCannotBeWrittenIsAnErrorNamingTheFile)
{
    SalesFixture f(1);
    Layout layout;
    ASSERT_TRUE(parseLayout("<layout><page><data dataset=\"frxSales\"><row height=\"5\"/></data></page></layout>", &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, f.sources, {}, QString(), &error));
    ASSERT_TRUE(renderer.prepare(&error));
    QTemporaryDir dir;
    // A path below folders that do not exist, so the file cannot be opened. The error must begin
    // with the fixed text and the path, and no file may be left behind.
    const QString path = dir.filePath(QStringLiteral("brak/folderu/raport.pdf"));
    EXPECT_FALSE(renderer.exportPdf(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można zapisać pliku PDF ") + path)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(Renderer, PicturesFromAFileBelowTheBaseFolderAndFromData)
{
    QTemporaryDir dir;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Reports"))));
    // The logo lies under Reports in the temporary folder. That folder is passed to setLayout as
    // the base folder, so the layout's relative file path resolves against it.
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("Reports/logo.png"))));
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray blueBytes;
    {
        // The blue image goes into a Blob field as PNG bytes, and the second picture names that
        // field as its content.
        QBuffer buffer(&blueBytes);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "PNG");
    }
    MemoryDataSet firm(QStringLiteral("frxFirma"), {{QStringLiteral("LOGO"), FieldType::Blob}});
    firm.appendRow({blueBytes});
    DataSources sources;
    sources.add(QStringLiteral("frxFirma"), &firm);
    const QByteArray xml = R"(<layout><page size="100x100" margins="0,0,0,0">
        <reportTitle height="60">
          <picture x="10" y="10" width="40" height="20" file="Reports/logo.png"/>
          <picture x="10" y="40" width="20" height="20">frxFirma.LOGO</picture>
        </reportTitle></page></layout>)";
    Layout layout;
    ASSERT_TRUE(parseLayout(xml, &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, dir.path(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    QImage page(100, 100, QImage::Format_RGB32); // one pixel per millimetre
    page.fill(Qt::white);
    {
        QPainter p(&page);
        renderer.paintPage(0, p);
    }
    // With one pixel per millimetre, (30, 20) lies in the red picture's 10–50 × 10–30 box and (20,
    // 50) in the blue 10–30 × 40–60 box. (70, 50) lies in neither box, so it stays white.
    EXPECT_EQ(page.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(20, 50), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(70, 50), QColor(Qt::white));

    // A picture file that is not there is a fault of the layout, named in the message.
    ReportRenderer missing;
    // A base folder with no Reports/logo.png below it must make setLayout itself fail, with the
    // picture fault in the message.
    EXPECT_FALSE(missing.setLayout(layout, sources, {}, dir.filePath(QStringLiteral("inny")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nie można odczytać obrazu"))) << error.toStdString();
}
