/*
 * Turns compiled bands into page content. objectText evaluates an object's text and formats it.
 * bandHeight measures how tall a growable band must be. paintBand walks a band's objects and adds
 * fill, text, line, frame, picture and barcode items to a PageDrawing, records printed texts for
 * finding, and reports texts that do not fit through checkFit. Each entry point first sets
 * curState and curNode, because the expressions it evaluates read the running state and owning
 * node from them. With Output::evaluate set, paintBand only evaluates and draws nothing.
 */
#include "layout/RendererInternal.h"

#include "layout/Barcode.h"
#include "layout/PictureDecode.h"
#include "layout/TextFit.h"

#include "dataset/DataSet.h"

#include <QDir>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {

// `font` at `scale` of its size, for finding a shrunk text on its page.
QFont scaledFont(const QFont &font, qreal scale)
{
    // int() truncates: a 353 px font at scale 0.8 gets 282 px. The floor of 1 keeps a very small
    // scale from giving a zero size.
    QFont f = font;
    f.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    return f;
}

DrawItem fillItem(const QRectF &rect, const QColor &color)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Fill;
    item.rect = rect;
    item.color = color;
    return item;
}

DrawItem lineItem(const QLineF &line, const QColor &color, double width, Qt::PenCapStyle cap)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Line;
    item.line = line;
    item.color = color;
    item.width = width;
    item.cap = cap;
    return item;
}

} // namespace

// Literal segments are copied as they are, and each expression is evaluated against the object's
// origin, so a failure names it. A null value under a number format adds nothing rather than a
// formatted figure.
QString ReportRenderer::Impl::objectText(const CObject &o, Value *sole)
{
    QString out;
    for (const auto &seg : o.text.segments) {
        if (!seg.expr) {
            out += seg.literal;
            continue;
        }
        const Value v = evaluateAt(*seg.expr, o.origin);
        // `sole` is filled only when the whole text is this one expression.
        if (sole && o.text.segments.size() == 1)
            *sole = v;
        // `sole` is already set here, so a hidden zero still counts as an amount for the flags and
        // the shrinking.
        if (o.src->hideZeros && v.isZero())
            continue;
        switch (o.format) {
        case FormatKind::Number: out += v.isNull() ? QString() : formatPolishNumber(v, o.decimals, true); break;
        case FormatKind::Fixed: out += v.isNull() ? QString() : formatPolishNumber(v, o.decimals, false); break;
        case FormatKind::Date:
        case FormatKind::DateTime: out += formatDateValue(v, o.dateFormat); break;
        case FormatKind::Time: out += formatTimeValue(v, o.dateFormat); break;
        default: out += v.toText();
        }
    }
    return out;
}

int ReportRenderer::Impl::textFlags(const CObject &o)
{
    // The alignment bits pass unchanged; a wrapping object wraps at words, any other stays on a
    // single line.
    return int(o.src->align) | (o.src->wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

bool ReportRenderer::Impl::isAmount(const CObject &o, const Value &sole)
{
    // A text with no single expression leaves `sole` as a default Value, so only its format can
    // make it an amount.
    return o.format == FormatKind::Number || o.format == FormatKind::Fixed || sole.isNumber();
}

int ReportRenderer::Impl::paintFlags(const CObject &o, const Value &sole)
{
    // A number broken at its thousands would read as two.
    return isAmount(o, sole) ? (textFlags(o) & ~Qt::TextWordWrap) | Qt::TextSingleLine : textFlags(o);
}

// A band that cannot grow keeps its layout height. Otherwise every growable text object may push
// the band's bottom down. Example: an object at y=2 mm, 5 mm tall, whose text needs 9.3 mm grows
// to 9.3 + 2 × 0.5 = 10.3 mm, so the band becomes at least 12.3 mm.
double ReportRenderer::Impl::bandHeight(const CBand &b, RunState &s)
{
    double h = b.src->height;
    if (!b.growable)
        return h;
    // objectText evaluates through curState and curNode, so they must point at this band's state
    // first.
    curState = &s;
    curNode = b.ownerNode;
    for (const CObject &o : b.objects) {
        if (o.src->kind != ObjectKind::Text || !o.src->canGrow)
            continue;
        Value sole;
        const QString text = objectText(o, &sole);
        if (isAmount(o, sole))
            continue; // one line, never taller than its box
        // The measure works in painter units at the width inside the left and right padding, the
        // same width paintBand gives the text.
        const double width = std::max(0.0, o.src->geometry.width() - 2 * kTextPadding) * kUnitsPerMm;
        const double needed = textSize(o, text, width).height() / kUnitsPerMm;
        // A text that grows keeps the inner padding of its frame above and below, as it does left and right,
        // so that wrapped lines do not touch the cell's borders.
        const double grown = needed > o.src->geometry.height() + kEpsilon ? needed + 2 * kTextPadding : 0.0;
        h = std::max(h, o.src->geometry.y() + std::max(o.src->geometry.height(), grown));
    }
    return h;
}

QString ReportRenderer::Impl::bandText(const CBand &b, RunState &s, int owner)
{
    curState = &s;
    curNode = owner;
    // Texts are whitespace-simplified; empty ones are dropped so that no double spaces appear in
    // the joined line.
    QStringList parts;
    for (const CObject &o : b.objects)
        if (o.src->kind == ObjectKind::Text)
            if (const QString t = objectText(o).simplified(); !t.isEmpty())
                parts << t;
    return parts.join(QLatin1Char(' '));
}

void ReportRenderer::Impl::paintBand(const CBand &b, double top, double height, RunState &s, int owner, const Output &out)
{
    curState = &s;
    curNode = owner;
    // Only evaluates, so that failures surface: barcode data and text are built, a picture's
    // expression is evaluated, and a picture read from a file needs nothing.
    if (out.evaluate) {
        for (const CObject &o : b.objects) {
            if (o.src->kind == ObjectKind::Text || o.src->kind == ObjectKind::Barcode)
                objectText(o);
            else if (o.src->kind == ObjectKind::Picture && !o.text.segments.empty() && o.text.segments.front().expr)
                evaluateAt(*o.text.segments.front().expr, o.origin);
        }
        return;
    }
    PageDrawing *d = out.drawing;
    const double u = kUnitsPerMm;
    // The band's number on the page, shared by all texts recorded from it.
    const int bandNo = printedBand++;
    auto record = [&](const QString &text, const QRectF &units, const QFont &font, int flags, const Value &sole) {
        PrintedText t;
        t.text = text;
        // `units` is in painter units relative to the page's content; the record holds
        // millimetres, shifted right by the page's left margin.
        t.rect = QRectF(pageLeft + units.x() / u, units.y() / u, units.width() / u, units.height() / u);
        t.font = font;
        t.flags = flags;
        t.band = bandNo;
        t.bandKind = b.src->kind;
        // The numeric value is kept as a double, whichever of the three number types the
        // expression gave.
        if (sole.isNumber())
            t.number = sole.type == Value::Type::Decimal ? sole.decimal.toDouble()
                : sole.type == Value::Type::Integer      ? double(sole.integer)
                                                         : sole.real;
        out.printed->append(t);
    };
    for (const CObject &o : b.objects) {
        const LayoutObject &src = *o.src;
        // Geometry is in millimetres relative to the band, and `top` is the band's top in
        // millimetres; the rectangle is in painter units.
        QRectF r(src.geometry.x() * u, (top + src.geometry.y()) * u, src.geometry.width() * u,
                 src.geometry.height() * u);
        // A text that grows reaches down to its band's bottom, which was set to hold it, and no further:
        // a frame below a grown row would cross the next one. A stretched cell takes the band's height.
        if (src.kind == ObjectKind::Text && src.canGrow)
            r.setBottom(std::max(r.bottom(), (top + height) * u));
        if (src.stretch)
            r.setBottom((top + height) * u);
        switch (src.kind) {
        case ObjectKind::Text: {
            Value sole;
            const QString text = objectText(o, &sole);
            // One measure decides both whether the text fits and how it is painted.
            const QRectF box = r.adjusted(kTextPadding * u, 0, -kTextPadding * u, 0);
            // An amount never loses digits: it keeps to one line, and one wider than its box prints smaller.
            const int flags = paintFlags(o, sole);
            // An empty text is neither measured, checked, recorded nor drawn; its fill and borders
            // still are.
            TextPlacement place = text.isEmpty() ? TextPlacement() : placeText(*o.measure, box, flags, text);
            // An amount wider than its box gets a scale below 1 instead of being cut.
            if (isAmount(o, sole))
                place = shrinkToBox(place, *o.measure, box, flags);
            if (!text.isEmpty())
                checkFit(b, o, text, r, place.needed);
            if (out.texts && !text.isEmpty())
                out.texts->append(text);
            if (out.printed && !text.isEmpty())
                record(text, box, place.scale < 1 ? scaledFont(o.font, place.scale) : o.font, flags, sole);
            if (!d)
                break;
            if (src.fill.isValid())
                d->items.push_back(fillItem(r, src.fill));
            if (!text.isEmpty()) {
                DrawItem t;
                t.kind = DrawItem::Kind::Text;
                t.color = src.color;
                t.font = d->fontIndex(o.font);
                t.text = text;
                // A scaled text and a directly placed one are drawn at the baseline placeText
                // found; any other is laid out in the box with the flags.
                if (place.scale < 1) {
                    t.mode = DrawItem::TextMode::Scaled;
                    t.at = place.baseline;
                    t.width = place.scale;
                } else if (place.direct) {
                    t.mode = DrawItem::TextMode::Baseline;
                    t.at = place.baseline;
                } else {
                    t.rect = box;
                    t.flags = flags;
                }
                d->items.push_back(std::move(t));
            }
            if (src.borders)
                paintBorders(*d, r, src);
            break;
        }
        case ObjectKind::Line:
            // The line runs from the object's top-left to its bottom-right corner, moved down by
            // the band's top; unlike a frame, it does not stretch with the band.
            if (d)
                d->items.push_back(lineItem(QLineF(src.geometry.topLeft() * u + QPointF(0, top * u),
                                                   src.geometry.bottomRight() * u + QPointF(0, top * u)),
                                            src.color, src.lineWidth * u, Qt::FlatCap));
            break;
        case ObjectKind::Rect:
            if (d) {
                if (src.fill.isValid())
                    d->items.push_back(fillItem(r, src.fill));
                // A rectangle with no line width gets only its fill.
                if (src.lineWidth > 0) {
                    DrawItem frame;
                    frame.kind = DrawItem::Kind::Frame;
                    frame.rect = r;
                    frame.color = src.color;
                    frame.width = src.lineWidth * u;
                    d->items.push_back(std::move(frame));
                }
            }
            break;
        case ObjectKind::Picture: {
            if (!d)
                break;
            // A picture read from a file wins; otherwise the first segment's expression gives it.
            // A value that is not Bytes leaves the image null, so nothing is drawn.
            QImage image = o.picture;
            if (image.isNull() && !o.text.segments.empty() && o.text.segments.front().expr) {
                const Value v = evaluateAt(*o.text.segments.front().expr, o.origin);
                // A picture from the data that cannot be decoded within the limits leaves its place empty.
                if (v.type == Value::Type::Bytes && !decodePicture(v.bytes, &image, nullptr))
                    image = QImage();
            }
            if (!image.isNull()) {
                QSizeF size = image.size();
                // The image keeps its aspect ratio, fits inside the frame and is anchored at the
                // frame's top-left.
                size.scale(r.size(), Qt::KeepAspectRatio);
                DrawItem picture;
                picture.kind = DrawItem::Kind::Image;
                picture.rect = QRectF(r.topLeft(), size);
                picture.image = d->imageIndex(image);
                d->items.push_back(std::move(picture));
            }
            break;
        }
        case ObjectKind::Barcode: {
            const QString data = objectText(o);
            if (out.texts && src.showText && !data.isEmpty())
                out.texts->append(data);
            if (out.printed && src.showText && !data.isEmpty())
                record(data, r, o.font, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, Value());
            if (!d || data.isEmpty())
                break;
            QString error;
            // When drawing fails, a red error text fills the code's frame in its place.
            if (!drawBarcode(*d, r, kUnitsPerMm, src.symbology, data, src.showText, o.font, &error)) {
                // The page still prints; the place of the code says why it is missing.
                DrawItem t;
                t.kind = DrawItem::Kind::Text;
                t.color = Qt::red;
                t.font = d->fontIndex(o.font);
                t.rect = r;
                t.flags = Qt::AlignCenter | Qt::TextWordWrap;
                t.text = QStringLiteral("Błąd kodu kreskowego: ") + error;
                d->items.push_back(std::move(t));
            }
            break;
        }
        }
    }
}

void ReportRenderer::Impl::paintBorders(PageDrawing &d, const QRectF &r, const LayoutObject &o)
{
    const double width = o.lineWidth * kUnitsPerMm;
    // Each border flag draws its own side. Qt's square cap extends every line by half its width
    // past its ends, so adjacent sides close their corners.
    if (o.borders & BorderLeft) d.items.push_back(lineItem(QLineF(r.topLeft(), r.bottomLeft()), o.color, width, Qt::SquareCap));
    if (o.borders & BorderTop) d.items.push_back(lineItem(QLineF(r.topLeft(), r.topRight()), o.color, width, Qt::SquareCap));
    if (o.borders & BorderRight) d.items.push_back(lineItem(QLineF(r.topRight(), r.bottomRight()), o.color, width, Qt::SquareCap));
    if (o.borders & BorderBottom) d.items.push_back(lineItem(QLineF(r.bottomLeft(), r.bottomRight()), o.color, width, Qt::SquareCap));
}

} // namespace brx::layout
