// Texts that do not fit their boxes, and headings at page breaks.
#include "LayoutTestSupport.h"

#include "dataset/DataSet.h"
#include "layout/ReportRenderer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace brx;
using namespace brx::layout;

namespace {

// A layout bound to `sources` and paginated; fails the test when it cannot be.
std::unique_ptr<ReportRenderer> prepared(const QByteArray &xml, const DataSources &sources)
{
    Layout layout;
    LayoutError le;
    EXPECT_TRUE(parseLayout(xml, &layout, &le)) << le.message.toStdString();
    auto r = std::make_unique<ReportRenderer>();
    QString error;
    EXPECT_TRUE(r->setLayout(layout, sources, {}, QString(), &error) && r->prepare(&error)) << error.toStdString();
    return r;
}

// The texts of the first page of a list of names (frxRows.NAZWA) printed one a row by `row`.
QList<PrintedText> printedNames(const QStringList &names, const QByteArray &row)
{
    MemoryDataSet rows(QStringLiteral("frxRows"), {{QStringLiteral("NAZWA"), FieldType::Text}});
    for (const QString &name : names)
        rows.appendRow({name});
    DataSources sources;
    sources.add(QStringLiteral("frxRows"), &rows);
    const auto r = prepared(R"(<layout><page size="A5"><data dataset="frxRows">)" + row + "</data></page></layout>", sources);
    return r->printedTexts(0);
}

QStringList allPages(ReportRenderer &r)
{
    QStringList pages;
    for (int p = 0; p < r.pageCount(); ++p)
        pages << r.pageTexts(p).join(QLatin1Char('|'));
    return pages;
}

// Keeps the log of the program folder in a temporary folder while it lives.
struct TempLog
{
    QTemporaryDir dir;
    QByteArray previous = qgetenv("BRX_PROGRAM_DIR");
    TempLog() { qputenv("BRX_PROGRAM_DIR", dir.path().toUtf8()); }
    ~TempLog() { qputenv("BRX_PROGRAM_DIR", previous); }
    QStringList lines() const
    {
        QFile f(dir.filePath(QStringLiteral("log/log_txt.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST(RendererFit, TextsCutOffByTheirBoxesAreReportedOnceAndLoggedWithoutTheirText)
{
    MemoryDataSet names{QStringLiteral("frxT"), {{QStringLiteral("NAME"), FieldType::Text}}};
    names.appendRow({QStringLiteral("Ala")});
    names.appendRow({QStringLiteral("Przedsiębiorstwo Transportowe Żuraw")});
    DataSources sources;
    sources.add(QStringLiteral("frxT"), &names);
    // Nazwa: 12 mm for a name; Opis: wraps into a box one line high; Uwagi: wraps and grows; Duzy (in the
    // header): a 20 pt font in a box 4 mm high; Kwota: fits.
    const QByteArray xml = R"(<layout name="Próba">
      <page size="A4" margins="10,10,10,10">
        <data dataset="frxT">
          <header height="6">
            <text name="Duzy" x="100" y="0" width="60" height="4" size="20">Duży</text>
          </header>
          <row height="6">
            <text name="Nazwa" x="0" y="0" width="12" height="5" size="8">[frxT.NAME]</text>
            <text name="Opis" x="20" y="0" width="30" height="5" size="8" wrap="true">Bardzo długi opis, który w tej szerokości zajmie kilka wierszy</text>
            <text name="Uwagi" x="60" y="0" width="30" height="5" size="8" wrap="true" canGrow="true">Bardzo długi opis, który w tej szerokości zajmie kilka wierszy</text>
            <text name="Kwota" x="170" y="0" width="20" height="5" size="8" align="right">1 234,56</text>
          </row>
        </data>
      </page>
    </layout>)";
    TempLog log;
    auto r = prepared(xml, sources);
    ASSERT_EQ(r->pageCount(), 1);
    EXPECT_TRUE(r->clippedTexts().empty()) << "pagination alone paints nothing";
    r->pageTexts(0);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(r->exportPdf(dir.filePath(QStringLiteral("t.pdf")), &error)) << error.toStdString();

    struct Expected
    {
        const char *object, *text;
        bool tooWide;
        const char *band;
    };
    const Expected expected[] = {
        {"Nazwa", "Przedsiębiorstwo Transportowe Żuraw", true, "wiersz danych"},
        {"Opis", "Bardzo długi opis, który w tej szerokości zajmie kilka wierszy", false, "wiersz danych"},
        {"Duzy", "Duży", false, "nagłówek danych"},
    };
    const auto &clipped = r->clippedTexts();
    ASSERT_EQ(clipped.size(), std::size(expected)) << "each object's text once, though painted twice";
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.object);
        const auto it = std::find_if(clipped.begin(), clipped.end(), [&](const ClippedText &c) {
            return c.where.contains(QString::fromUtf8(e.object));
        });
        ASSERT_NE(it, clipped.end());
        EXPECT_EQ(it->page, 0);
        EXPECT_TRUE(it->where.startsWith(QString::fromUtf8(e.band))) << it->where.toStdString();
        EXPECT_EQ(it->text, QString::fromUtf8(e.text));
        if (e.tooWide) {
            EXPECT_GT(it->needed.width(), it->room.width());
            EXPECT_NEAR(it->room.width(), 11.0, 0.01); // the box less its inner padding
        } else {
            EXPECT_GT(it->needed.height(), it->room.height());
        }
    }

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("Wydruk „Próba”: tekst nie mieści się w polu"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Przedsiębiorstwo"))) << "data stays out of the log";
    }
}

// Page 100 x 50 mm with 5 mm margins: rows from 5 to 45 mm. The title (10 mm) and the first group (18 mm)
// leave 12 mm, room for a heading and the next band but not for the row that they head.
TEST(RendererPaging, AHeadingNeverStandsAloneAtTheFootOfAPage)
{
    MemoryDataSet masters{QStringLiteral("frxM"), {{QStringLiteral("K"), FieldType::Integer}}};
    MemoryDataSet lines{QStringLiteral("frxD"), {{QStringLiteral("K"), FieldType::Integer}, {QStringLiteral("V"), FieldType::Text}}};
    for (int k = 1; k <= 2; ++k) {
        masters.appendRow({k});
        lines.appendRow({k, QStringLiteral("poz. %1").arg(k)});
    }
    lines.linkToMaster(&masters, {QStringLiteral("K")}, {QStringLiteral("K")});
    MemoryDataSet flat{QStringLiteral("frxF"), {{QStringLiteral("A"), FieldType::Integer}, {QStringLiteral("B"), FieldType::Integer}}};
    flat.appendRow({1, 1});
    flat.appendRow({2, 1});
    DataSources sources;
    sources.add(QStringLiteral("frxM"), &masters);
    sources.add(QStringLiteral("frxD"), &lines);
    sources.add(QStringLiteral("frxF"), &flat);

    struct Case
    {
        const char *name;
        QByteArray bands;
    };
    const Case cases[] = {
        {"master row over a detail header and its rows",
         R"(<data dataset="frxM"><row height="6"><text x="0" y="0" width="80" height="5">Grupa [frxM.K]</text></row>
              <data dataset="frxD"><header height="6"><text x="0" y="0" width="80" height="5">Kolumny</text></header>
                <row height="6"><text x="0" y="0" width="80" height="5">[frxD.V]</text></row></data></data>)"},
        {"outer group header over an inner one",
         R"(<data dataset="frxF">
              <group condition="frxF.A"><header height="6"><text x="0" y="0" width="80" height="5">Grupa [frxF.A]</text></header></group>
              <group condition="frxF.B"><header height="6"><text x="0" y="0" width="80" height="5">Podgrupa [frxF.B]</text></header></group>
              <row height="6"><text x="0" y="0" width="80" height="5">wiersz [frxF.A]</text></row></data>)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = R"(<layout><page size="100x50" margins="5,5,5,5">
            <reportTitle height="10"><text x="0" y="0" width="80" height="5">Tytuł</text></reportTitle>)"
                               + c.bands + "</page></layout>";
        auto r = prepared(xml, sources);
        const QStringList pages = allPages(*r);
        ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_FALSE(pages[0].contains(QStringLiteral("Grupa 2"))) << pages[0].toStdString();
        EXPECT_TRUE(pages[1].startsWith(QStringLiteral("Grupa 2|"))) << pages[1].toStdString();
    }
}

TEST(RendererPaging, ARepeatedHeadingSaysContinued)
{
    MemoryDataSet masters{QStringLiteral("frxM"), {{QStringLiteral("K"), FieldType::Integer}}};
    MemoryDataSet lines{QStringLiteral("frxD"), {{QStringLiteral("K"), FieldType::Integer}, {QStringLiteral("V"), FieldType::Integer}}};
    masters.appendRow({1});
    for (int v = 1; v <= 12; ++v)
        lines.appendRow({1, v});
    lines.linkToMaster(&masters, {QStringLiteral("K")}, {QStringLiteral("K")});
    DataSources sources;
    sources.add(QStringLiteral("frxM"), &masters);
    sources.add(QStringLiteral("frxD"), &lines);
    // 40 mm of rows a page: the master row, the header and five rows, then the rest on two more pages.
    const QByteArray xml = R"(<layout><page size="100x50" margins="5,5,5,5">
      <data dataset="frxM">
        <row height="6" repeat="true"><text x="0" y="0" width="80" height="5">Grupa [frxM.K][IIF(Continued, ' (cd.)', '')]</text></row>
        <data dataset="frxD">
          <header height="6" repeat="true"><text x="0" y="0" width="80" height="5">Kolumny[IIF(Continued, ' (cd.)', '')]</text></header>
          <row height="5"><text x="0" y="0" width="80" height="5">poz. [frxD.V]</text></row>
        </data>
      </data></page></layout>)";
    auto r = prepared(xml, sources);
    const QStringList pages = allPages(*r);
    ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("Grupa 1|Kolumny|poz. 1|"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("Grupa 1 (cd.)|Kolumny (cd.)|poz. 6|"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].startsWith(QStringLiteral("Grupa 1 (cd.)|Kolumny (cd.)|poz. 11|"))) << pages[2].toStdString();
}

// A wrapped text that makes its row grow keeps half a millimetre of its frame free above and below, as it does
// left and right, so that its lines do not touch the cell's borders; a text that fits leaves the row as it is.
TEST(RendererFit, AGrownTextKeepsItsPaddingAboveAndBelow)
{
    const QList<PrintedText> printed = printedNames(
        {QStringLiteral("Przedsiębiorstwo Transportowe Pszczółka s.c."), QStringLiteral("Logistyka")},
        R"(<row height="5">
          <text x="0" y="0" width="30" height="5" size="8" valign="middle" border="all" wrap="true" canGrow="true">[frxRows.NAZWA]</text>
        </row>)");
    ASSERT_EQ(printed.size(), 2);
    // The wrapped lines' height, in millimetres (the font's pixels are hundredths of a millimetre).
    const double lines = QFontMetricsF(printed[0].font)
                             .boundingRect(QRectF(0, 0, (30 - 1.0) * 100, 1e6), Qt::TextWordWrap, printed[0].text)
                             .height()
        / 100.0;
    ASSERT_GT(lines, 5.0) << "the name wraps";
    EXPECT_GE(printed[0].rect.height(), lines + 1.0 - 0.05) << "the lines and the padding";
    EXPECT_NEAR(printed[1].rect.height(), 5.0, 0.01) << "one line fits its row";
    EXPECT_NEAR(printed[1].rect.top(), printed[0].rect.bottom(), 0.01);
}

// A text that grows below the top of its row (under a label) ends at the row's bottom, grown or not, so that
// its frame closes the row where the next one begins.
TEST(RendererFit, AGrowingTextBelowTheRowsTopEndsAtTheRowsBottom)
{
    const QList<PrintedText> printed = printedNames(
        {QStringLiteral("Przedsiębiorstwo Transportowe Pszczółka s.c."), QStringLiteral("Logistyka"), QStringLiteral("Spedycja")},
        R"(<row height="7">
          <text x="0" y="2" width="30" height="5" size="8" valign="middle" border="all" wrap="true" canGrow="true">[frxRows.NAZWA]</text>
        </row>)");
    ASSERT_EQ(printed.size(), 3);
    ASSERT_GT(printed[0].rect.height(), 5.0 + 0.01) << "the long name grows its row";
    // Each text stands 2 mm below its row's top: the next row begins where this one's text ends.
    EXPECT_NEAR(printed[0].rect.bottom(), printed[1].rect.top() - 2, 0.01);
    EXPECT_NEAR(printed[1].rect.bottom(), printed[2].rect.top() - 2, 0.01);
    EXPECT_NEAR(printed[1].rect.height(), 5.0, 0.01) << "a row that did not grow keeps its text's box";
}
