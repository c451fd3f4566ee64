#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace brx::layout {

// The libzint symbology for a layout's barcode type ("code128", "code39", "ean13", "qr", ...); 0 if unknown.
int barcodeSymbology(const QString &type);

// Paints `data` as a barcode of `type` filling `rect` (in the painter's units), with the human-readable
// text below the bars in `font` when `showText`. Returns false with libzint's reason when the data cannot
// be encoded in that symbology; nothing is painted then.
bool paintBarcode(QPainter &painter, const QRectF &rect, const QString &type, const QString &data, bool showText,
                  const QFont &font, QString *error);

} // namespace brx::layout
