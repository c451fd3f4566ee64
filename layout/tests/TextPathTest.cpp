// Single-line texts that fit are painted at their baseline, without Qt's general text layout; what they
// look like must not change by that.
#include "LayoutTestSupport.h"

#include "layout/Layout.h"
#include "layout/ReportRenderer.h"
#include "layout/TextFit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace brx::layout;

namespace {

QFont benchFont(bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(318);
    font.setBold(bold);
    return font;
}

} // namespace

// Where the direct path puts a text is where Qt's own layout of the line puts it: the line's bounds as
// QFontMetricsF::boundingRect gives them for the same box and flags, the baseline an ascent below their top.
TEST(TextPath, SingleLinesThatFitGoDirectlyWhereQtPutsThem)
{
    const struct
    {
        const char *name;
        int flags;
        QString text;
        double width;
        bool direct;
    } cases[] = {
        {"left top", Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Część zamienna – łożysko"), 8000, true},
        {"right middle", Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1 234,56"), 3000, true},
        {"centre bottom", Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Strona 3 / 12"), 5000, true},
        {"a date, right", Qt::AlignRight | Qt::AlignTop, QStringLiteral("01.01.2025 14:05"), 5000, true},
        {"an amount with a hard space, centre", Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("-1\u00a0234,50 (12%)"), 5000, true},
        {"left, blanks before", Qt::AlignLeft | Qt::AlignTop, QStringLiteral("   wcięte"), 5000, true},
        {"Cyrillic and Greek", Qt::AlignRight | Qt::AlignTop, QStringLiteral("Кирилл αβγ"), 6000, true},
        {"right, blank after: general path", Qt::AlignRight | Qt::AlignTop, QStringLiteral("kwota "), 5000, false},
        {"too wide: clipped, general path", Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Bardzo długi tekst pozycji"), 1000, false},
        {"a tab: general path", Qt::AlignLeft | Qt::AlignTop, QStringLiteral("a\tb"), 5000, false},
        {"right-to-left script: general path", Qt::AlignLeft | Qt::AlignTop, QStringLiteral("שלום"), 5000, false},
        {"wrapped: general path", Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("krótki"), 5000, false},
    };
    for (bool bold : {false, true}) {
        const QFontMetricsF metrics(benchFont(bold));
        TextMeasure measure(benchFont(bold));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bold ? ", bold" : ""));
            const QRectF box(150, 2000, c.width, 480);
            const TextPlacement place = placeText(measure, box, c.flags, c.text);
            EXPECT_EQ(place.direct, c.direct);
            const QRectF qt = metrics.boundingRect(box, c.flags, c.text);
            if (c.flags & Qt::TextWordWrap)
                continue;
            EXPECT_EQ(place.fits, box.contains(qt));
            // A left-aligned line that fits is judged by its characters' sum, never narrower than the shaped
            // line; everything else by the shaped advance.
            const bool bySum = place.direct && !(c.flags & (Qt::AlignRight | Qt::AlignHCenter));
            if (bySum)
                EXPECT_GE(place.needed.width(), metrics.horizontalAdvance(c.text) - 1e-9);
            else
                EXPECT_DOUBLE_EQ(place.needed.width(), metrics.horizontalAdvance(c.text));
            EXPECT_DOUBLE_EQ(place.needed.height(), qt.height());
            EXPECT_NEAR(place.baseline.x(), qt.x(), 1e-9);
            EXPECT_NEAR(place.baseline.y(), qt.y() + metrics.ascent(), 1e-9);
        }
    }
}

// A page painted with the direct path equals, pixel for pixel (16 pixels a millimetre, so that a shift of
// 0.05 mm shows), the same page with every text through the
// general path: every alignment, bold, Polish letters, a text too long for its box, a wrapped one, and one
// text in fonts that differ only in style or family, each placed by the measure of its own font.
TEST(TextPath, PagesLookTheSameWithAndWithoutTheDirectPath)
{
    const QByteArray xml = R"(<layout><page size="A5" margins="10,10,10,10">
        <pageHeader height="120">
          <text x="0" y="0" width="60" height="6">Zażółć gęślą jaźń – 12,50 zł</text>
          <text x="60" y="0" width="60" height="6" align="right" bold="true">1 234 567,89</text>
          <text x="0" y="8" width="120" height="9" align="center" valign="middle" size="14">Kopia dokumentu PZ/2024/00017</text>
          <text x="0" y="18" width="40" height="8" align="right" valign="bottom">Strona 1 / 3</text>
          <text x="40" y="18" width="20" height="6">Za długi tekst, który się nie mieści</text>
          <text x="60" y="18" width="30" height="6" align="center">  odstępy  </text>
          <text x="0" y="30" width="40" height="20" wrap="true">Tekst zawijany w kilku wierszach pola opisu</text>
          <text x="40" y="30" width="40" height="5" size="12">Za wysoki</text>
          <text x="0" y="52" width="60" height="6" align="right">Razem pozycji: 1 234,56 zł</text>
          <text x="60" y="52" width="60" height="6" align="right" italic="true">Razem pozycji: 1 234,56 zł</text>
          <text x="0" y="58" width="60" height="6" align="center" font="DejaVu Serif">Razem pozycji: 1 234,56 zł</text>
          <text x="60" y="58" width="60" height="6" align="right" underline="true">Razem pozycji: 1 234,56 zł</text>
        </pageHeader>
      </page></layout>)";
    Layout layout;
    ASSERT_TRUE(parseLayout(xml, &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, {}, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error)) << error.toStdString();
    auto paint = [&renderer](bool direct) {
        setDirectTextPath(direct);
        QImage image(148 * 16, 80 * 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(16, 16);
        renderer.paintPage(0, p);
        setDirectTextPath(true);
        return image;
    };
    const QImage direct = paint(true);
    const QImage general = paint(false);
    EXPECT_TRUE(direct == general);
    // Something was painted at all.
    QImage blank(direct.size(), direct.format());
    blank.fill(Qt::white);
    EXPECT_FALSE(direct == blank);
}
