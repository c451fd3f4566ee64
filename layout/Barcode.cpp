/*
 * Maps a layout's barcode type name to a libzint symbology and draws the encoded symbol into a
 * PageDrawing as Bar items, plus one Text item for the human-readable line. drawBarcode looks up
 * the symbology, has libzint encode the UTF-8 data into a vector symbol, and then scales that
 * symbol's rectangles into the target box. A linear symbol gets a fixed module width, is centred
 * across the box and fills the box's height. A two-dimensional symbol gets square modules and is
 * centred both ways. On any failure it returns false, sets *error when given, and appends nothing
 * to the drawing.
 */
#include "layout/Barcode.h"

#include "layout/PageDrawing.h"

#include <QFontMetricsF>

#include <zint.h>

#include <memory>

namespace brx::layout {

// Lower-cases the name first, so "QR" and "qr" match. Both EAN names map to BARCODE_EANX, so the
// type name does not tell the two apart. 0 stands for unknown because drawBarcode tests the result
// with !symbology.
int barcodeSymbology(const QString &type)
{
    const QString t = type.toLower();
    if (t == QLatin1String("code128")) return BARCODE_CODE128;
    if (t == QLatin1String("code39")) return BARCODE_CODE39;
    if (t == QLatin1String("code93")) return BARCODE_CODE93;
    if (t == QLatin1String("ean13") || t == QLatin1String("ean8")) return BARCODE_EANX;
    if (t == QLatin1String("interleaved2of5")) return BARCODE_C25INTER;
    if (t == QLatin1String("qr")) return BARCODE_QRCODE;
    if (t == QLatin1String("datamatrix")) return BARCODE_DATAMATRIX;
    if (t == QLatin1String("pdf417")) return BARCODE_PDF417;
    return 0;
}

bool drawBarcode(PageDrawing &drawing, const QRectF &rect, double unitsPerMm, const QString &type, const QString &data,
                 bool showText, const QFont &font, QString *error)
{
    const int symbology = barcodeSymbology(type);
    if (!symbology) {
        if (error)
            *error = QStringLiteral("nieznany rodzaj kodu kreskowego „%1”").arg(type);
        return false;
    }
    // The deleter is ZBarcode_Delete, so every early return below frees the symbol.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = QStringLiteral("brak pamięci na kod kreskowy");
        return false;
    }
    symbol->symbology = symbology;
    symbol->show_hrt = 0; // the text is ours, in the layout's font
    // Tells libzint the input is UTF-8, which is what toUtf8 produces.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings and are accepted. An empty vector is refused as well,
    // which keeps the divisions at the scale step from dividing by zero.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        if (error)
            *error = QStringLiteral("nie można zakodować „%1”: %2").arg(data, QString::fromUtf8(symbol->errtxt));
        return false;
    }
    // Only QR and Data Matrix count as square; PDF417 goes through the linear path.
    const bool twoDimensional = symbology == BARCODE_QRCODE || symbology == BARCODE_DATAMATRIX;
    QRectF bars = rect;
    QRectF textRect;
    // A 2D symbol never gets text, even when showText is set. textRect then stays a null
    // rectangle, so the text step at the end is skipped.
    if (showText && !twoDimensional) {
        const qreal textHeight = QFontMetricsF(font).height();
        textRect = QRectF(rect.left(), rect.bottom() - textHeight, rect.width(), textHeight);
        bars.setBottom(textRect.top());
    }
    const zint_vector *v = symbol->vector;
    // These first scales stretch the vector to fill the bars' box; a linear symbol keeps sy, so
    // its bars take the full height.
    qreal sx = bars.width() / v->width, sy = bars.height() / v->height;
    QPointF origin = bars.topLeft();
    if (twoDimensional) {
        // Square modules: the smaller scale, centred.
        const qreal s = std::min(sx, sy);
        origin += QPointF((bars.width() - v->width * s) / 2, (bars.height() - v->height * s) / 2);
        sx = sy = s;
    } else if (symbol->width > 0) {
        // A module of the nominal width unless the symbol with its quiet zones is wider than the box: "7" in
        // Code 128 is 46 modules, 23 mm at 0.5 mm; spread over a 70 mm box it had 1.5 mm modules and the
        // border lines of its cell 6.6 modules away.
        const qreal modules = symbol->width;
        // Example at one unit per mm with 46 modules: in a 70 mm box the limit is min(0.5, 70/66)
        // = 0.5, so the symbol is 23 mm wide. In a 30 mm box the limit is 30/66 ≈ 0.45, so the
        // symbol is 20.9 mm wide and 4.5 mm, ten modules, is left on each side.
        const qreal module =
            std::min(kBarcodeModuleMm * unitsPerMm, bars.width() / (modules + 2 * kBarcodeQuietZoneModules));
        // symbol->width counts modules while the vector uses its own units, so this ratio makes
        // each module exactly `module` wide.
        sx = module * modules / v->width;
        // Centring splits the spare width evenly, which puts the quiet zones inside the box.
        origin.rx() += (bars.width() - v->width * sx) / 2;
    }
    // Every rectangle of libzint's list becomes one bar, offset by origin and scaled on each axis.
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        DrawItem bar;
        bar.kind = DrawItem::Kind::Bar;
        bar.rect = QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy);
        drawing.items.push_back(std::move(bar));
    }
    if (textRect.isValid()) {
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.color = Qt::black;
        // The drawing stores fonts by index; fontIndex gives this font's index within that
        // drawing.
        text.font = drawing.fontIndex(font);
        text.rect = textRect;
        text.flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
        text.text = data;
        drawing.items.push_back(std::move(text));
    }
    return true;
}

} // namespace brx::layout
