/*
 * Builds the shared fixture for the preview tests: an in-memory dataset of 120 part rows (3 cities
 * × 2 categories × 20 rows) and a helper that turns the embedded layout into a prepared
 * ReportRenderer. The constructor fills the rows and registers them, so it has to run before
 * prepare(), which reads sources. prepare() can switch the layout to landscape, then parses it,
 * binds it to the sources and prepares it. Each step's failure is recorded on the test.
 */
#include "PreviewFixture.h"

#include <gtest/gtest.h>

namespace brx::layout::test {

namespace {
// The groups nest city then category. The constructor appends rows already sorted in that order,
// so each city and each category forms one unbroken run.
const char *kCityListLayout = R"(<layout name="Zestawienie części">
  <page size="A4" margins="15,10,10,10">
    <pageHeader height="10">
      <text x="0" y="0" width="185" height="7" size="12" bold="true">Zestawienie części – Łódź i okolice</text>
    </pageHeader>
    <data name="Lista" dataset="frxLista">
      <header height="7" repeat="true">
        <text x="0" y="0" width="15" height="7" bold="true" align="right">Lp.</text>
        <text x="20" y="0" width="90" height="7" bold="true">Nazwa</text>
        <text x="115" y="0" width="25" height="7" bold="true" align="right">Ilość</text>
        <text x="145" y="0" width="35" height="7" bold="true" align="right">Cena</text>
      </header>
      <group name="Miasto" condition="frxLista.MIASTO">
        <header height="8"><text x="0" y="1" width="185" height="6" size="10" bold="true">Miasto: [frxLista.MIASTO]</text></header>
      </group>
      <group name="Kat" condition="frxLista.KAT">
        <header height="7"><text x="5" y="1" width="180" height="5" italic="true">Kategoria [frxLista.KAT]</text></header>
        <footer height="7"><text x="115" y="1" width="65" height="5" align="right" format="number:2">Razem [SUM(frxLista.CENA)]</text></footer>
      </group>
      <row height="6">
        <text x="0" y="0" width="15" height="6" align="right">[Line]</text>
        <text x="20" y="0" width="90" height="6">[frxLista.NAZWA]</text>
        <text x="115" y="0" width="25" height="6" align="right">[frxLista.ILOSC]</text>
        <text x="145" y="0" width="35" height="6" align="right" format="number:2">[frxLista.CENA]</text>
      </row>
    </data>
    <pageFooter height="6">
      <text x="100" y="0" width="85" height="5" align="right">Strona [Page] / [TotalPages]</text>
    </pageFooter>
  </page>
</layout>)";
} // namespace

const QStringList &CityList::cities()
{
    // This is a function-local static, built on the first call. Its order is also the order the
    // rows are generated in, so Żyrardów's rows come last.
    static const QStringList c{QStringLiteral("Kraków"), QStringLiteral("Łódź"), QStringLiteral("Żyrardów")};
    return c;
}

// The dataset name and field names must match what the layout refers to (frxLista.MIASTO, KAT,
// NAZWA, ILOSC, CENA).
CityList::CityList()
    : rows(QStringLiteral("frxLista"),
           {{QStringLiteral("MIASTO"), FieldType::Text}, {QStringLiteral("KAT"), FieldType::Text},
            {QStringLiteral("NAZWA"), FieldType::Text}, {QStringLiteral("ILOSC"), FieldType::Integer},
            {QStringLiteral("CENA"), FieldType::Decimal, 15, 2}})
{
    // n counts across all three loops, starting at 1. It numbers rows 1..kRows in append order and
    // does not restart per group.
    int n = 0;
    for (const QString &city : cities())
        for (const QString &kat : {QStringLiteral("A"), QStringLiteral("B")})
            for (int i = 0; i < kRowsPerGroup; ++i) {
                ++n;
                // For example, n = 10 gives "Żarówka H7 nr 10", quantity 10 % 7 + 1 = 4 and price
                // "10.50". n = 11 gives "Część nr 11" with quantity 5.
                rows.appendRow({city, kat,
                                n % 10 == 0 ? QStringLiteral("Żarówka H7 nr %1").arg(n) : QStringLiteral("Część nr %1").arg(n),
                                n % 7 + 1, QStringLiteral("%1.50").arg(n)});
            }
    sources.add(QStringLiteral("frxLista"), &rows);
}

std::unique_ptr<ReportRenderer> CityList::prepare(bool landscape)
{
    // Landscape is made by editing the layout text. The replacement only takes effect because the
    // layout contains the exact prefix <page size="A4"; if that attribute changed, the text would
    // pass through unchanged.
    QString text = QString::fromUtf8(kCityListLayout);
    if (landscape)
        text.replace(QStringLiteral("<page size=\"A4\""), QStringLiteral("<page size=\"A4\" orientation=\"landscape\""));
    Layout layout;
    LayoutError le;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. A failed step is recorded and the renderer is still returned.
    EXPECT_TRUE(parseLayout(text.toUtf8(), &layout, &le)) << le.message.toStdString();
    auto r = std::make_unique<ReportRenderer>();
    QString error;
    EXPECT_TRUE(r->setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    EXPECT_TRUE(r->prepare(&error)) << error.toStdString();
    return r;
}

} // namespace brx::layout::test
