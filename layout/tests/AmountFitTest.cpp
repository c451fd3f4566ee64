// Amounts wider than their fields: printed whole, never cut by the field's edge.
#include "dataset/DataSet.h"
#include "layout/ReportRenderer.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <memory>

using namespace brx;
using namespace brx::layout;

namespace {

// A text as it reached the paint device: where its glyphs lie and where the painter clipped it, both in the
// page's millimetres.
struct DrawnText
{
    QString text;
    QRectF ink;   // the advance of the text times the line's height
    QRectF clip;  // null: not clipped
};

// A paint device that paints nothing and notes every text drawn on it, so that a test sees what a page
// shows of each text: a clip cuts what lies outside it.
class TextRecorder : public QPaintDevice
{
public:
    TextRecorder() : m_engine(this) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<DrawnText> drawn;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 2100; // A4 at 10 dots per millimetre
        case PdmHeight: return 2970;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 254;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        Type type() const override { return User; }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            QPainter *painter = this->painter();
            const QTransform toPage = painter->combinedTransform();
            const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            DrawnText d;
            d.text = item.text();
            // The painter works in hundredths of a millimetre below its page transform: back to millimetres.
            const QTransform toMm = QTransform::fromScale(0.1, 0.1);
            d.ink = (toPage * toMm).mapRect(local);
            if (painter->hasClipping())
                d.clip = (toPage * toMm).mapRect(painter->clipBoundingRect());
            m_device->drawn.push_back(d);
        }

    private:
        TextRecorder *m_device;
    };
    mutable Engine m_engine;
};

} // namespace

// A column 20 mm wide at x = 50 mm on a page with a 10 mm margin: 19 mm of room from 60.5 to 79.5 mm.
// The totals are those that printed cut in the parts and invoice lists ("006 823,33", "313 012 913,70",
// "000 005 849,85"), a detail value of a milliard with and without a number format, left and right aligned;
// an amount that fits prints at its size, and a text that is no number keeps being cut (and reported).
TEST(AmountFit, AnAmountWiderThanItsFieldPrintsWholeInsideIt)
{
    MemoryDataSet rows{QStringLiteral("frxT"), {{QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2},
                                                {QStringLiteral("OPIS"), FieldType::Text}}};
    struct Case
    {
        const char *name;
        const char *value;  // KWOTA of the one row
        const char *object; // attributes and text of the object
        const char *printed;
        bool shrunk;        // prints smaller than its font
        bool cut;           // a text that is no number: cut at the field's edge and reported
    };
    const Case cases[] = {
        {"bold total of the parts issued", "1006823.33",
         R"(size="8" bold="true" align="right" format="number:2">[SUM(frxT.KWOTA)])", "1 006 823,33", true, false},
        {"period total of the invoice list", "813012913.70",
         R"(size="8" bold="true" align="right" format="number:2">[SUM(frxT.KWOTA)])", "813 012 913,70", true, false},
        {"total past a milliard", "1000005849.85",
         R"(size="8" bold="true" align="right" format="number:2">[SUM(frxT.KWOTA)])", "1 000 005 849,85", true, false},
        {"detail value, number format", "1000000000.00",
         R"(size="7.5" align="right" format="number:2">[frxT.KWOTA])", "1 000 000 000,00", true, false},
        {"detail value, left aligned", "1000000000.00",
         R"(size="7.5" format="number:2">[frxT.KWOTA])", "1 000 000 000,00", true, false},
        {"decimal without a format", "-1000000000.00",
         R"(size="9" align="right" valign="middle">[frxT.KWOTA])", "-1000000000,00", true, false},
        {"fixed format in a wrapping field", "1000000000.00",
         R"(size="7.5" align="right" wrap="true" format="fixed:2">[frxT.KWOTA])", "1000000000,00", true, false},
        {"amount that fits", "1234.56",
         R"(size="8" align="right" format="number:2">[frxT.KWOTA])", "1 234,56", false, false},
        {"text that is no number", "0",
         R"(size="8" align="right">Przedsiębiorstwo Transportowe)", "Przedsiębiorstwo Transportowe", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        rows.appendRow({QString::fromLatin1(c.value), QStringLiteral("x")});
        DataSources sources;
        sources.add(QStringLiteral("frxT"), &rows);
        const QByteArray xml = QByteArray(R"(<layout name="Próba"><page size="A4" margins="10,10,10,10">
            <data dataset="frxT"><row height="6"><text x="50" y="0" width="20" height="6" )")
            + c.object + "</text></row></data></page></layout>";
        Layout layout;
        LayoutError le;
        ASSERT_TRUE(parseLayout(xml, &layout, &le)) << le.message.toStdString();
        ReportRenderer r;
        QString error;
        ASSERT_TRUE(r.setLayout(layout, sources, {}, QString(), &error) && r.prepare(&error)) << error.toStdString();

        TextRecorder device;
        {
            QPainter painter(&device);
            painter.scale(10, 10); // millimetres, as the preview and the PDF writer give them
            r.paintPage(0, painter);
        }
        const auto it = std::find_if(device.drawn.begin(), device.drawn.end(),
                                     [&](const DrawnText &d) { return d.text == QString::fromUtf8(c.printed); });
        ASSERT_NE(it, device.drawn.end()) << "the text is drawn whole, in one piece";
        const QRectF room(60.5, 10, 19, 6);
        const QRectF visible = it->clip.isNull() ? it->ink : it->ink.intersected(it->clip);
        const double natural = measureLine(layout.pages[0].data[0].row.objects[0], it->text).needed;
        if (c.cut) {
            EXPECT_LT(visible.width(), it->ink.width() - 1) << "a long name is cut as before";
            EXPECT_EQ(r.clippedTexts().size(), 1u);
            continue;
        }
        EXPECT_NEAR(visible.width(), it->ink.width(), 0.01) << "no clip cuts the amount";
        EXPECT_GE(it->ink.left(), room.left() - 0.05);
        EXPECT_LE(it->ink.right(), room.right() + 0.05);
        EXPECT_GE(it->ink.top(), room.top() - 0.05);
        EXPECT_LE(it->ink.bottom(), room.bottom() + 0.05);
        if (c.shrunk) {
            EXPECT_GT(natural, 19.05) << "the case needs more than its field";
            EXPECT_NEAR(it->ink.width(), 19, 0.05) << "shrunk to the field's room";
        } else {
            EXPECT_NEAR(it->ink.width(), natural, 0.05) << "printed at its own size";
        }
        EXPECT_TRUE(r.clippedTexts().empty()) << "a whole amount is not reported as cut";
        if (QString::fromUtf8(c.object).contains(QLatin1String("right"))) {
            EXPECT_NEAR(it->ink.right(), room.right(), 0.05) << "right-aligned amounts keep their right edge";
        }
    }
}

// A field that may grow keeps an amount on one line: the row does not grow to break a number at its
// thousands, while a name in the same kind of field still wraps and grows its row.
TEST(AmountFit, AGrowingFieldKeepsAnAmountOnOneLine)
{
    MemoryDataSet rows{QStringLiteral("frxT"), {{QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2},
                                                {QStringLiteral("OPIS"), FieldType::Text}}};
    rows.appendRow({QStringLiteral("1000000000.00"), QStringLiteral("Przedsiębiorstwo Transportowe Pszczółka")});
    DataSources sources;
    sources.add(QStringLiteral("frxT"), &rows);
    struct Case
    {
        const char *name;
        const char *object; // attributes and text
        bool grows;
    };
    for (const Case &c : {Case{"amount", R"(format="number:2">[frxT.KWOTA])", false}, Case{"name", ">[frxT.OPIS]", true}}) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = QByteArray(R"(<layout><page size="A4"><data dataset="frxT"><row height="5">
            <text x="0" y="0" width="20" height="5" size="8" align="right" wrap="true" canGrow="true" )")
            + c.object + "</text></row></data></page></layout>";
        Layout layout;
        LayoutError le;
        ASSERT_TRUE(parseLayout(xml, &layout, &le)) << le.message.toStdString();
        ReportRenderer r;
        QString error;
        ASSERT_TRUE(r.setLayout(layout, sources, {}, QString(), &error) && r.prepare(&error)) << error.toStdString();
        const QList<PrintedText> printed = r.printedTexts(0);
        ASSERT_EQ(printed.size(), 1);
        if (c.grows)
            EXPECT_GT(printed[0].rect.height(), 6.0);
        else
            EXPECT_NEAR(printed[0].rect.height(), 5.0, 0.01);
    }
}
