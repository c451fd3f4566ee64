#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

namespace brx::layout {

struct PageDrawing;

// The libzint symbology for a layout's barcode type ("code128", "code39", "ean13", "qr", ...); 0 if unknown.
int barcodeSymbology(const QString &type);

// The narrowest bar or space of a linear symbol, and the light margin a scanner needs on either side of it,
// in those modules (Code 128 asks for 10).
constexpr double kBarcodeModuleMm = 0.5;
constexpr int kBarcodeQuietZoneModules = 10;

// Draws `data` as a barcode of `type` in `rect` onto a page's drawing (in its units, `unitsPerMm` of them to a
// millimetre): black bars, with the human-readable text below the bars in `font` when `showText`.
// A linear symbol's bars take the rectangle's height; its modules are kBarcodeModuleMm wide whatever the
// content (a short code does not get wider bars), narrower only when the symbol and its two quiet zones
// would not fit the width otherwise, and the symbol is centred, so at least kBarcodeQuietZoneModules
// modules of light margin lie inside the rectangle on either side. A two-dimensional symbol is as large as
// the rectangle lets square modules be, centred.
// Returns false with libzint's reason when the data cannot be encoded in that symbology; nothing is drawn
// then.
bool drawBarcode(PageDrawing &drawing, const QRectF &rect, double unitsPerMm, const QString &type, const QString &data,
                 bool showText, const QFont &font, QString *error);

} // namespace brx::layout
