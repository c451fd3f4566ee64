/*
 * Holds one page as a list of plain draw items plus font and image tables that the items refer to
 * by index, and replays them onto a painter. The renderer fills the tables through fontIndex and
 * imageIndex, which hand back an existing slot when an equal font or the same image is already
 * stored. paint then looks up each item's index, so every index must come from these calls on the
 * same drawing.
 */
#include "layout/PageDrawing.h"

#include <QPainter>

namespace brx::layout {

QFont drawingFont(const QString &family, int pixelSize, bool bold, bool italic, bool underline)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Hinting is turned off so glyphs are not fitted to a particular device's pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int PageDrawing::fontIndex(const QFont &font)
{
    // Searched from the newest entry back; an equal QFont reuses its slot, so the table holds each
    // distinct font once.
    for (size_t i = fonts.size(); i-- > 0;)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size()) - 1;
}

int PageDrawing::imageIndex(const QImage &image)
{
    // Matched by Qt's cache key, so the same image or an unmodified copy of it is stored once,
    // while a separately made image with the same pixels gets a new slot.
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return int(i);
    images.push_back(image);
    return int(images.size()) - 1;
}

void PageDrawing::paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Items are in hundredths of a millimetre and the painter is in millimetres, so scaling by
    // 1/100 maps 2100 units to 21 mm. The translate after it is in item units because it comes
    // after the scale.
    painter.scale(1.0 / kDrawingUnitsPerMm, 1.0 / kDrawingUnitsPerMm);
    painter.translate(originX, 0);
    for (const DrawItem &item : items) {
        switch (item.kind) {
        case DrawItem::Kind::Fill:
            painter.fillRect(item.rect, item.color);
            break;
        case DrawItem::Kind::Text:
            painter.setPen(item.color);
            // The font is set only when it differs from the current one, which skips a state
            // change for a run of texts in the same font.
            if (painter.font() != fonts[size_t(item.font)])
                painter.setFont(fonts[size_t(item.font)]);
            switch (item.mode) {
            case DrawItem::TextMode::Box: painter.drawText(item.rect, item.flags, item.text); break;
            case DrawItem::TextMode::Baseline: painter.drawText(item.at, item.text); break;
            case DrawItem::TextMode::Scaled:
                painter.save();
                // Moving to the baseline before scaling shrinks the text about its start: a width
                // of 0.5 halves it while it still begins at `at`.
                painter.translate(item.at);
                painter.scale(item.width, item.width);
                painter.drawText(QPointF(0, 0), item.text);
                painter.restore();
                break;
            }
            break;
        case DrawItem::Kind::Line:
            painter.setPen(QPen(item.color, item.width, Qt::SolidLine, item.cap));
            painter.drawLine(item.line);
            break;
        case DrawItem::Kind::Frame:
            painter.setPen(QPen(item.color, item.width));
            // Pen and brush carry over from one item to the next, so each shape sets what it
            // relies on: a frame clears the brush, and a bar clears the pen.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        case DrawItem::Kind::Bar:
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawRect(item.rect);
            break;
        case DrawItem::Kind::Image:
            painter.drawImage(item.rect, images[size_t(item.image)]);
            break;
        }
    }
    painter.restore();
}

} // namespace brx::layout
