#include "layout/ReportRenderer.h"

#include "dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;

namespace {

// 10 mm group headings, rows and summary on a page of `height` mm whose 5 mm page footer sums the rows printed
// on it; the group footer is `footer` mm high.
QByteArray listLayout(int height, int footer)
{
    return QStringLiteral(R"(<layout><page size="100x%1" margins="0,0,0,0">
  <data name="A" dataset="frxA">
    <group name="G" condition="frxA.G">
      <header height="10"><text x="0" y="0" width="50" height="5">Grupa [frxA.G]</text></header>
      <footer height="%2"><text x="0" y="0" width="50" height="5">Suma [frxA.G]: [SUM(frxA.N)]</text></footer>
    </group>
    <row height="10"><text x="0" y="0" width="50" height="5">A [frxA.N]</text></row>
  </data>
  <reportSummary height="10"><text x="0" y="0" width="50" height="5">Razem [SUM(frxA.N)]</text></reportSummary>
  <pageFooter height="5"><text x="0" y="0" width="50" height="5">Strona [SUM(frxA.N)]</text></pageFooter>
</page></layout>)")
        .arg(height)
        .arg(footer)
        .toUtf8();
}

} // namespace

// A total (group footer, report summary) that does not fit below the last row takes that row with it to the
// next page, with the headings right above the row, so that it never stands alone at the top of a page.
TEST(TotalKeepsRow, ATotalThatGoesToTheNextPageTakesTheLastRowWithIt)
{
    struct Case
    {
        const char *name;
        int height, footer;
        std::vector<std::pair<int, int>> rows; // group, value
        std::vector<std::vector<const char *>> pages;
        QList<int> outlinePages; // the page of each group heading
    };
    const Case cases[] = {
        {"the group footer falls just below a full page", 55, 10, {{1, 1}, {1, 2}, {1, 3}, {1, 4}},
         {{"Grupa 1", "A 1", "A 2", "A 3", "Strona 6"}, {"A 4", "Suma 1: 10", "Razem 10", "Strona 4"}},
         {0}},
        {"the summary falls just below a full page", 65, 10, {{1, 1}, {1, 2}, {1, 3}, {1, 4}},
         {{"Grupa 1", "A 1", "A 2", "A 3", "Strona 6"}, {"A 4", "Suma 1: 10", "Razem 10", "Strona 4"}},
         {0}},
        {"the row takes the heading right above it along", 65, 10, {{1, 1}, {1, 2}, {2, 3}, {3, 4}},
         {{"Grupa 1", "A 1", "A 2", "Suma 1: 3", "Strona 3"},
          {"Grupa 2", "A 3", "Suma 2: 3", "Strona 3"},
          {"Grupa 3", "A 4", "Suma 3: 4", "Razem 10", "Strona 4"}},
         {0, 1, 2}},
        {"a page that would keep nothing lets its total go alone", 25, 10, {{1, 1}},
         {{"Grupa 1", "A 1", "Strona 1"}, {"Suma 1: 1", "Razem 1", "Strona 0"}},
         {0}},
        {"a total taller than a page still prints, on a page of its own", 55, 60, {{1, 1}, {1, 2}},
         {{"Grupa 1", "A 1", "A 2", "Strona 3"}, {"Suma 1: 3", "Strona 0"}, {"Razem 3", "Strona 0"}},
         {0}},
        {"totals that fit stay with their rows", 65, 10, {{1, 1}, {1, 2}, {1, 3}},
         {{"Grupa 1", "A 1", "A 2", "A 3", "Suma 1: 6", "Razem 6", "Strona 6"}},
         {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDataSet a(QStringLiteral("frxA"), {{QStringLiteral("G"), FieldType::Integer}, {QStringLiteral("N"), FieldType::Integer}});
        for (const auto &[g, n] : c.rows)
            a.appendRow({g, n});
        DataSources sources;
        sources.add(QStringLiteral("frxA"), &a);
        Layout layout;
        LayoutError e;
        ASSERT_TRUE(parseLayout(listLayout(c.height, c.footer), &layout, &e)) << e.message.toStdString();
        ReportRenderer r;
        QString error;
        ASSERT_TRUE(r.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
        ASSERT_TRUE(r.prepare(&error));
        ASSERT_EQ(r.pageCount(), int(c.pages.size()));
        for (int p = 0; p < r.pageCount(); ++p) {
            QStringList expected;
            for (const char *t : c.pages[size_t(p)])
                expected << QString::fromUtf8(t);
            EXPECT_EQ(r.pageTexts(p), expected) << "page " << p + 1;
        }
        QList<int> outlinePages;
        for (const OutlineEntry &o : r.outline())
            outlinePages << o.page;
        EXPECT_EQ(outlinePages, c.outlinePages);
    }
}
