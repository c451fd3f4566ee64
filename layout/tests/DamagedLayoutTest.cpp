// Damaged layouts as hands and editors leave them: each is refused with the file's line and what is wrong, in
// Polish, before anything is paginated or printed; the reader names the file as well (the report run names it
// for what binding refuses). None crashes, hangs or reads as an empty report.
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"

#include "dataset/DataSet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace brx;
using namespace brx::layout;

namespace {

// Which step must refuse a case: the file reader, or ReportRenderer::setLayout when it binds the
// layout to the data sets.
enum class Stage { Reader, Binding };

struct Damage
{
    const char *name;
    QByteArray xml;
    int line;          // where the fault stands in the file
    const char *cause; // part of the message
    Stage stage = Stage::Reader;
};

// A small layout, one part per line: the layout (line 1), its page (2), the data band (3), its row (4), one
// object (5), "</row>" (6) and then the detail bands (from line 7).
struct Parts
{
    QByteArray layout = R"(<layout version="1">)";
    QByteArray page = R"(<page size="A4" margins="10,10,10,10">)";
    QByteArray data = R"(<data dataset="frxDok">)";
    QByteArray row = R"(<row height="6">)";
    QByteArray object = R"(<text name="Nr" x="0" y="0" width="40" height="6">[frxDok.NR]</text>)";
    QByteArray details;
};

// Joining with newlines puts each part on its own line, so the expected line numbers follow from
// each part's place. Details may span several lines, which shifts only the closing tags after
// them.
QByteArray text(const Parts &p)
{
    return QByteArrayList{p.layout, p.page, p.data, p.row, p.object, "</row>", p.details, "</data>", "</page>",
                          "</layout>"}
        .join('\n');
}

Parts withPage(const char *page)
{
    Parts p;
    p.page = page;
    return p;
}

Parts withRow(const char *row)
{
    Parts p;
    p.row = row;
    return p;
}

Parts withObject(const QByteArray &object)
{
    Parts p;
    p.object = object;
    return p;
}

// `count` data bands, each inside the one before and each on a line of its own, reading the data sets
// `datasets` round and round.
QByteArray nestedBands(int count, const std::function<QByteArray(int)> &dataset)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "<data dataset=\"" + dataset(i) + "\"><row height=\"5\"/>\n";
    for (int i = 0; i < count; ++i)
        out += "</data>";
    return out;
}

QByteArray repeated(const char *piece, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

std::vector<Damage> damages()
{
    std::vector<Damage> d;
    auto add = [&](const char *name, const Parts &parts, int line, const char *cause, Stage stage = Stage::Reader) {
        d.push_back({name, text(parts), line, cause, stage});
    };
    Parts version;
    version.layout = R"(<layout version="2">)";
    add("version_2", version, 1, "nieznana wersja układu wydruku: 2");

    add("page_nan_by_nan", withPage(R"(<page size="nanxnan">)"), 2, "nieznany rozmiar strony \"nanxnan\"");
    add("page_1_by_1_mm", withPage(R"(<page size="1x1">)"), 2, "rozmiar strony 1 x 1 mm poza zakresem");
    add("page_210_by_0_01_mm", withPage(R"(<page size="210x0.01">)"), 2, "rozmiar strony 210 x 0.01 mm poza zakresem");
    // The message prints large numbers in full, so 1e9 appears as 1000000000.
    add("page_1e9_by_1e9_mm", withPage(R"(<page size="1e9x1e9">)"), 2, "rozmiar strony 1000000000 x 1000000000 mm");
    // A finite but huge margin is refused for the room it leaves for printing, not as a bad
    // number.
    add("margins_1e308", withPage(R"(<page margins="1e308,10,10,10">)"), 2, "za mało miejsca na druk");
    add("margins_nan", withPage(R"(<page margins="nan,nan,nan,nan">)"), 2, "marginesy strony to cztery liczby");
    add("margin_negative", withPage(R"(<page margins="-50,10,10,10">)"), 2, "żaden margines nie może być ujemny");

    add("band_height_plus_1e7", withRow(R"(<row height="10000000">)"), 4, "wysokość pasma 10000000 mm poza zakresem");
    add("band_height_minus_1e7", withRow(R"(<row height="-10000000">)"), 4, "wysokość pasma -10000000 mm poza zakresem");
    add("band_height_nan", withRow(R"(<row height="nan">)"), 4, "atrybut height=\"nan\" nie jest liczbą");

    add("font_size_0", withObject(R"(<text x="0" y="0" width="40" height="6" size="0">A</text>)"), 5,
        "rozmiar czcionki 0 pt poza zakresem");
    add("font_size_minus_9", withObject(R"(<text x="0" y="0" width="40" height="6" size="-9">A</text>)"), 5,
        "rozmiar czcionki -9 pt poza zakresem");
    add("font_size_1e7", withObject(R"(<text x="0" y="0" width="40" height="6" size="10000000">A</text>)"), 5,
        "rozmiar czcionki 10000000 pt poza zakresem");
    add("position_nan", withObject(R"(<text x="nan" y="0" width="40" height="6">A</text>)"), 5,
        "atrybut x=\"nan\" nie jest liczbą");
    add("position_infinite", withObject(R"(<rect x="0" y="inf" width="40" height="6"/>)"), 5,
        "atrybut y=\"inf\" nie jest liczbą");
    add("width_1e9", withObject(R"(<text x="0" y="0" width="1e9" height="6">A</text>)"), 5, "wychodzi poza stronę");
    add("width_nan", withObject(R"(<barcode x="0" y="0" width="NaN" height="6">1</barcode>)"), 5,
        "atrybut width=\"NaN\" nie jest liczbą");
    add("height_minus_1e7", withObject(R"(<text x="0" y="0" width="40" height="-10000000">A</text>)"), 5,
        "wychodzi poza pasmo i stronę");
    add("line_width_nan", withObject(R"(<line x1="0" y1="0" x2="40" y2="0" lineWidth="nan"/>)"), 5,
        "atrybut lineWidth=\"nan\" nie jest liczbą");
    add("line_width_1e6", withObject(R"(<rect x="0" y="0" width="40" height="6" lineWidth="1e6"/>)"), 5,
        "grubość linii 1000000 mm poza zakresem");
    add("fill_of_eight_hex_digits", withObject(R"(<rect x="0" y="0" width="40" height="6" fill="#e1e309e6"/>)"), 5,
        "atrybut fill=\"#e1e309e6\" nie jest kolorem w postaci #rrggbb");
    add("line_end_1e9", withObject(R"(<line x1="0" y1="0" x2="1e9" y2="0"/>)"), 5, "linia od x1=0 do x2=1000000000 mm");

    add("stray_ampersand", withObject(R"(<text x="0" y="0" width="40" height="6">A & B</text>)"), 5,
        "w tym miejscu zapis XML jest niepoprawny");
    add("element_inside_a_text", withObject(R"(<text x="0" y="0" width="40" height="6">A <b>B</b></text>)"), 5,
        "element XML stoi tam, gdzie może stać tylko tekst");
    d.push_back({"cut_short", text(Parts()).left(120), 5, "plik urywa się przed końcem układu"});

    Parts self;
    // The upper-case name is expected to count as the same data set as the enclosing frxDok band.
    self.details = R"(<data dataset="FRXDOK"><row height="5"/></data>)";
    add("band_nested_in_its_own_data_set", self, 7, "stoi w paśmie danych tego samego zbioru");
    Parts twelve;
    twelve.details = nestedBands(11, [](int i) { return QByteArray(i % 2 ? "frxDok" : "frxPoz"); });
    add("twelve_levels_of_a_master_and_its_detail", twelve, 8, "stoi w paśmie danych tego samego zbioru");
    Parts deep;
    deep.details = nestedBands(3000, [](int i) { return QByteArray("frxD").append(QByteArray::number(i)); });
    add("three_thousand_nested_bands", deep, 7 + 15, "pasma danych zagnieżdżone głębiej niż 16 poziomów");

    // What the binder refuses: the expressions and the data layer's links are its to read.
    add("two_thousand_nested_brackets",
        withObject("<text x=\"0\" y=\"0\" width=\"40\" height=\"6\">[" + repeated("(", 2000) + "frxDok.NR"
                   + repeated(")", 2000) + "]</text>"),
        5, "ponad 100 poziomów zagnieżdżenia", Stage::Binding);
    add("two_thousand_nots",
        withObject("<text x=\"0\" y=\"0\" width=\"40\" height=\"6\">[IIF(" + repeated("not ", 2000)
                   + "true, 1, 2)]</text>"),
        5, "ponad 100 poziomów zagnieżdżenia", Stage::Binding);
    // Here no nesting is deep; 5000 flat terms must still be refused, by size alone.
    add("sum_of_five_thousand_terms",
        withObject("<text x=\"0\" y=\"0\" width=\"40\" height=\"6\">[frxDok.NR" + repeated(" + frxDok.NR", 4999)
                   + "]</text>"),
        5, "wyrażenie jest zbyt złożone", Stage::Binding);
    Parts group;
    group.row = "<group condition=\"" + repeated("(", 2000) + "frxDok.NR" + repeated(")", 2000)
        + "\"><header height=\"5\"/></group><row height=\"6\">";
    add("group_condition_nested_two_thousand_deep", group, 4, "ponad 100 poziomów zagnieżdżenia", Stage::Binding);
    Parts master;
    master.data = R"(<data dataset="frxPoz">)";
    master.object = R"(<text x="0" y="0" width="40" height="6">[frxPoz.LP]</text>)";
    master.details = R"(<data dataset="frxDok"><row height="5"/></data>)";
    add("master_nested_in_its_detail", master, 7, "nadrzędny względem zbioru „frxPoz”", Stage::Binding);
    return d;
}

class DamagedLayout : public ::testing::TestWithParam<Damage>
{
protected:
    // Each set holds one row, and frxPoz is linked to frxDok through NR so the master-detail case
    // has a real link. Both sets are registered under the names the layouts use.
    DamagedLayout()
        : dok(QStringLiteral("frxDok"), {{QStringLiteral("NR"), FieldType::Integer}}),
          poz(QStringLiteral("frxPoz"), {{QStringLiteral("NR"), FieldType::Integer}, {QStringLiteral("LP"), FieldType::Integer}})
    {
        dok.appendRow({1});
        poz.appendRow({1, 1});
        poz.linkToMaster(&dok, {QStringLiteral("NR")}, {QStringLiteral("NR")});
        sources.add(QStringLiteral("frxDok"), &dok);
        sources.add(QStringLiteral("frxPoz"), &poz);
    }

    MemoryDataSet dok, poz;
    DataSources sources;
};

// The case's name becomes the test's name, which gtest allows only of letters, digits and
// underscores.
std::string caseName(const ::testing::TestParamInfo<Damage> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(DamagedLayout, IsRefusedWithTheLineAndWhatIsWrong)
{
    const Damage &c = GetParam();
    // The file goes into a Reports folder of a temporary directory removed with it. mkpath is
    // needed because filePath only builds the path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Reports/Uszkodzony.fr3"));
    QDir().mkpath(dir.filePath(QStringLiteral("Reports")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.xml);
    f.close();

    Layout layout;
    LayoutError error;
    QString message;
    // A reader refusal must be expected as one and must name the file's path and the line. An
    // accepted file must instead be refused by binding, and prepare must then fail as well.
    if (!loadLayoutFile(path, &layout, &error)) {
        ASSERT_EQ(c.stage, Stage::Reader) << error.message.toStdString();
        message = error.message;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Plik układu wydruku ") + path + QStringLiteral(" jest uszkodzony")))
            << message.toStdString();
        EXPECT_EQ(error.line, c.line);
    } else {
        ASSERT_EQ(c.stage, Stage::Binding) << "the reader took it";
        ReportRenderer renderer;
        ASSERT_FALSE(renderer.setLayout(layout, sources, {}, QString(), &message)) << "bound and would print";
        QString notPrepared;
        EXPECT_FALSE(renderer.prepare(&notPrepared));
    }
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.cause))) << message.toStdString();
    const QRegularExpression line(QStringLiteral("\\bwiersz(u)? %1\\b").arg(c.line));
    EXPECT_TRUE(line.match(message).hasMatch()) << message.toStdString();
    // The message quotes no more of a long expression than its start.
    EXPECT_LT(message.size(), 400) << message.toStdString();
}

// Each Damage becomes one test named Kinds/DamagedLayout.IsRefusedWithTheLineAndWhatIsWrong/
// followed by the case's name.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLayout, ::testing::ValuesIn(damages()), caseName);
