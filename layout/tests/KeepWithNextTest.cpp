#include "layout/ReportRenderer.h"

#include "dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;

namespace {

// A 50 mm page: three 10 mm rows of A, A's 10 mm footer, then a 15 mm row of B. The footer fits below the rows
// (40 mm), B's row does not (55 mm).
QByteArray pageWith(const char *footerAttributes)
{
    return QByteArray(R"(<layout><page size="100x50" margins="0,0,0,0">
  <data dataset="frxA"><row height="10"><text x="0" y="0" width="50" height="5">A [frxA.N]</text></row>
    <footer height="10" )") + footerAttributes + R"(><text x="0" y="0" width="50" height="5">Stopka A</text></footer></data>
  <data dataset="frxB"><row height="15"><text x="0" y="0" width="50" height="5">B [frxB.N]</text></row></data>
</page></layout>)";
}

} // namespace

TEST(KeepWithNext, ABandMarkedToKeepGoesToTheNextPageWithTheBandAfterIt)
{
    MemoryDataSet a(QStringLiteral("frxA"), {{QStringLiteral("N"), FieldType::Integer}});
    MemoryDataSet b(QStringLiteral("frxB"), {{QStringLiteral("N"), FieldType::Integer}});
    for (int i = 1; i <= 3; ++i)
        a.appendRow({i});
    b.appendRow({1});
    DataSources sources;
    sources.add(QStringLiteral("frxA"), &a);
    sources.add(QStringLiteral("frxB"), &b);
    struct Case
    {
        const char *name;
        const char *attributes;
        QStringList page1, page2;
    };
    const Case cases[] = {
        {"without the mark the footer stays at the foot of the page", "",
         {QStringLiteral("A 1"), QStringLiteral("A 2"), QStringLiteral("A 3"), QStringLiteral("Stopka A")}, {QStringLiteral("B 1")}},
        // The footer, a total, takes A's last row along (TotalKeepsRowTest.cpp).
        {"kept with the next band", R"(keepWithNext="true")",
         {QStringLiteral("A 1"), QStringLiteral("A 2")}, {QStringLiteral("A 3"), QStringLiteral("Stopka A"), QStringLiteral("B 1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        LayoutError e;
        ASSERT_TRUE(parseLayout(pageWith(c.attributes), &layout, &e)) << e.message.toStdString();
        ReportRenderer r;
        QString error;
        ASSERT_TRUE(r.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
        ASSERT_TRUE(r.prepare(&error));
        ASSERT_EQ(r.pageCount(), 2);
        EXPECT_EQ(r.pageTexts(0), c.page1);
        EXPECT_EQ(r.pageTexts(1), c.page2);
        // The mark survives writing and reading.
        Layout again;
        ASSERT_TRUE(parseLayout(writeLayout(layout), &again, &e));
        EXPECT_TRUE(again == layout);
    }

    // The last band keeps with nothing; a page of its own is never forced.
    b.clear();
    Layout layout;
    ASSERT_TRUE(parseLayout(pageWith(R"(keepWithNext="true")"), &layout, nullptr));
    ReportRenderer r;
    QString error;
    ASSERT_TRUE(r.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(r.prepare(&error));
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pageTexts(0).last(), QStringLiteral("Stopka A"));
}
