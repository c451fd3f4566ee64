#pragma once

#include "layout/ReportRenderer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace brx::layout {

// A drawing's painter units: hundredths of a millimetre.
constexpr double kDrawingUnitsPerMm = 100.0;

// The font a page's text is drawn in, from plain fields: `pixelSize` in painter units (hundredths of a
// millimetre). The renderer's fonts are all made here, so a font read back from a saved report is the same.
QFont drawingFont(const QString &family, int pixelSize, bool bold, bool italic, bool underline);

// One thing drawn on a page, in painter units (hundredths of a millimetre) from the left margin's line.
struct DrawItem
{
    enum class Kind : quint8 {
        Fill,  // `rect` filled with `color`
        Text,  // `text` in `fonts[font]` and `color`: in `rect` with `flags`, or at the baseline `at` (see mode)
        Line,  // from `line.p1()` to `line.p2()`, a solid pen of `color`, `width` and `cap`
        Frame, // the outline of `rect`, a solid pen of `color` and `width` (square caps), nothing filled
        Bar,   // `rect` filled black, no outline (a barcode's bar)
        Image, // `images[image]` drawn into `rect`
    };
    enum class TextMode : quint8 {
        Box,      // laid out in `rect` by `flags`
        Baseline, // one line whose baseline starts at `at`
        Scaled,   // one line at the baseline `at`, shrunk by `width` (0 < width < 1)
    };

    Kind kind = Kind::Fill;
    TextMode mode = TextMode::Box;
    Qt::PenCapStyle cap = Qt::FlatCap;
    QRectF rect;
    QLineF line;
    QPointF at;
    QColor color;
    double width = 0;
    int flags = 0;
    int font = -1;
    int image = -1;
    QString text;
};

// A page as drawn: what the renderer paints, kept as a list of plain items. The preview, printing, the PDF and
// a saved report all paint a page through this, so that a saved report shows the page as it was drawn.
struct PageDrawing
{
    double originX = 0; // painter units: where the left margin lies, the items' origin across
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    std::vector<DrawItem> items;
    QList<PrintedText> texts; // the page's texts with their places (find, workbook export); filled on request

    // The index of `font` in `fonts`, added when it is not there yet.
    int fontIndex(const QFont &font);
    // The index of `image` in `images`, added when this image (Qt's cache key) is not there yet.
    int imageIndex(const QImage &image);

    // Paints the page: painter coordinates in millimetres, origin at the paper's top-left corner.
    void paint(QPainter &painter) const;
};

} // namespace brx::layout
