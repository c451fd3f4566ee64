/*
 * Turns one page's drawing into a flat big-endian byte record and back, and packs that record with
 * zlib. Writer appends fixed-width fields to a caller's QByteArray. Reader walks a buffer with a
 * cursor, checks every read against the bytes left, throws Damage on any out-of-range value, and
 * can log where counts and numbers lie into a Places. encodePage and decodePage must match field
 * for field: origin, new pictures, fonts, items, texts. A PictureTable shared across pages means
 * each picture's PNG is written once, with the first page that uses it, so pages must be decoded
 * in order into one growing pictures vector.
 */
#include "layout/SavedReportFormat.h"

#include "layout/LayoutRules.h"
#include "layout/PictureDecode.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace brx::layout::saved {

namespace {

// Painter units of a page: twice the largest paper either way (a band taller than its page prints on a page
// of its own below the top margin), and millimetres the same.
constexpr double kMaxMm = 2 * limits::kMaxPaperSide;
// Coordinates of drawn items are accepted only from -kMaxUnits to kMaxUnits in painter units.
constexpr double kMaxUnits = kMaxMm * kDrawingUnitsPerMm;
constexpr double kMaxPenWidth = limits::kMaxLineWidth * kDrawingUnitsPerMm;
// Converts the largest font size from points to millimetres (25.4 / 72) and then to painter units,
// rounded; for example, 72 points is 25.4 mm.
const int kMaxPixelSize = int(std::lround(limits::kMaxFontSize * 25.4 / 72.0 * kDrawingUnitsPerMm));
// Only these bits may be set in a text's flags; decodePage refuses any other bit.
constexpr int kTextFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextSingleLine | Qt::TextWordWrap;
// Style bits are ORed into one byte, so bold italic is 3 and all three together are 7.
constexpr quint8 kBold = 1, kItalic = 2, kUnderline = 4;

// Writes x, y, width, height in that order, which is the order readRect reads them.
void writeRect(Writer &w, const QRectF &r)
{
    w.f64(r.x());
    w.f64(r.y());
    w.f64(r.width());
    w.f64(r.height());
}

// Each of the four values, width and height included, must be finite and within plus or minus
// `bound`.
QRectF readRect(Reader &r, const QString &what, double bound)
{
    const double x = r.number(what, -bound, bound), y = r.number(what, -bound, bound);
    const double width = r.number(what, -bound, bound), height = r.number(what, -bound, bound);
    return QRectF(x, y, width, height);
}

QPointF readPoint(Reader &r, const QString &what)
{
    // Read as its own statement because the order in which function arguments are evaluated is
    // unspecified, and y could otherwise be read first.
    const double x = r.number(what, -kMaxUnits, kMaxUnits);
    return QPointF(x, r.number(what, -kMaxUnits, kMaxUnits));
}

// Only alpha 255 is accepted; the message shows the ARGB value as eight hex digits.
QColor readColor(Reader &r)
{
    const QRgb rgb = r.u32();
    if (qAlpha(rgb) != 255)
        throw Damage{QStringLiteral("kolor %1 nie jest kryjący").arg(rgb, 8, 16, QLatin1Char('0'))};
    return QColor::fromRgb(rgb);
}

// Encodes the image as PNG in memory; these bytes form the picture's record in the page.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void Writer::u16(quint16 v)
{
    // Swapped to big-endian before appending, so the file's byte order does not depend on the
    // host.
    const quint16 big = qToBigEndian(v);
    m_out.append(reinterpret_cast<const char *>(&big), 2);
}

void Writer::u32(quint32 v)
{
    const quint32 big = qToBigEndian(v);
    m_out.append(reinterpret_cast<const char *>(&big), 4);
}

void Writer::f64(double v)
{
    // Copies the IEEE bits into an integer with memcpy and swaps them as one 64-bit value;
    // Reader::f64 reverses these steps.
    quint64 bits = 0;
    std::memcpy(&bits, &v, 8);
    const quint64 big = qToBigEndian(bits);
    m_out.append(reinterpret_cast<const char *>(&big), 8);
}

void Writer::text(const QString &s)
{
    // The length prefix counts UTF-8 bytes, not QString units: "ą" is one character but two bytes.
    const QByteArray utf8 = s.toUtf8();
    u32(quint32(utf8.size()));
    m_out.append(utf8);
}

void Reader::need(qsizetype n)
{
    // A negative size is also refused, so a length read as a huge value cannot move the cursor
    // backwards.
    if (n < 0 || n > remaining())
        throw Damage{QStringLiteral("plik jest ucięty")};
}

quint8 Reader::u8()
{
    need(1);
    return quint8(m_data[m_pos++]);
}

quint16 Reader::u16()
{
    need(2);
    const quint16 v = qFromBigEndian<quint16>(m_data + m_pos);
    m_pos += 2;
    return v;
}

quint32 Reader::u32()
{
    need(4);
    const quint32 v = qFromBigEndian<quint32>(m_data + m_pos);
    m_pos += 4;
    return v;
}

double Reader::f64()
{
    need(8);
    // The position is logged before the cursor moves, so each entry points at the number's first
    // byte.
    if (m_places)
        m_places->numbers.push_back(m_pos);
    const quint64 bits = qFromBigEndian<quint64>(m_data + m_pos);
    m_pos += 8;
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
}

QByteArray Reader::bytes(qsizetype n)
{
    need(n);
    QByteArray out(m_data + m_pos, n);
    m_pos += n;
    return out;
}

void Reader::skip(qsizetype n)
{
    need(n);
    m_pos += n;
}

QString Reader::text(const QString &what, qsizetype maxLength)
{
    const quint32 length = u32();
    // The byte length is checked against what remains before any string is built, and maxLength is
    // then compared with the decoded QString's size; -1 means no limit.
    need(length);
    QString s = QString::fromUtf8(m_data + m_pos, qsizetype(length));
    m_pos += length;
    if (maxLength >= 0 && s.size() > maxLength)
        throw Damage{QStringLiteral("%1 ma %2 znaków, więcej niż %3").arg(what).arg(s.size()).arg(maxLength)};
    return s;
}

bool Reader::flag(const QString &what)
{
    const quint8 v = u8();
    // Any byte other than 0 or 1 is Damage.
    if (v > 1)
        throw Damage{QStringLiteral("%1: wartość %2 zamiast 0 lub 1").arg(what).arg(v)};
    return v == 1;
}

quint32 Reader::count(const QString &what, qsizetype minBytes)
{
    // Logged before the u32 is read, so the place points at the count itself.
    if (m_places)
        m_places->counts.push_back(m_pos);
    const quint32 n = u32();
    // The product is taken in 64 bits so it cannot overflow. Example: with 10 bytes left and
    // minBytes 9, a count of 2 needs 18 bytes and is refused, before any reserve() allocates for
    // it.
    if (qint64(n) * minBytes > remaining())
        throw Damage{QStringLiteral("%1: zapowiedziano %2, więcej niż mieści reszta zapisu").arg(what).arg(n)};
    return n;
}

double Reader::number(const QString &what, double low, double high)
{
    const double v = f64();
    // NaN fails every comparison, so isfinite is needed to refuse it; it also refuses infinities.
    if (!std::isfinite(v) || v < low || v > high)
        throw Damage{QStringLiteral("%1: liczba %2 poza zakresem od %3 do %4")
                         .arg(what, QString::number(v, 'g', 17), QString::number(low, 'g', 17),
                              QString::number(high, 'g', 17))};
    return v;
}

quint32 Reader::index(const QString &what, quint32 limit)
{
    const quint32 v = u32();
    // The limit is exclusive; a limit of 0 refuses every value.
    if (v >= limit)
        throw Damage{QStringLiteral("%1: numer %2, a jest ich %3").arg(what).arg(v).arg(limit)};
    return v;
}

// Writes in this order: origin, the pictures this page brings, the font table, the draw items, and
// the printed texts with their font numbers. The order must stay in step with decodePage.
QByteArray encodePage(const PageDrawing &drawing, PictureTable &pictures)
{
    // The texts' fonts join the drawing's in one table.
    PageDrawing fonts;
    fonts.fonts = drawing.fonts;
    // For each printed text, the index of its font in fonts.fonts; written after the items.
    std::vector<int> textFonts;
    textFonts.reserve(size_t(drawing.texts.size()));
    for (const PrintedText &t : drawing.texts)
        textFonts.push_back(fonts.fontIndex(t.font));

    QByteArray out;
    Writer w(out);
    w.f64(drawing.originX);
    // Pictures this page brings, numbered on from the report's last.
    std::vector<quint32> numbers;
    QByteArray brought;
    Writer pw(brought);
    quint32 broughtCount = 0;
    // cacheKey identifies an image, so a picture already numbered by an earlier page, or earlier
    // on this page, gets no second PNG.
    for (const QImage &image : drawing.images) {
        auto it = pictures.numbers.constFind(image.cacheKey());
        if (it == pictures.numbers.constEnd()) {
            // Numbers are handed out one after another in writing order, which lets the reader
            // number pictures by the order they arrive.
            it = pictures.numbers.insert(image.cacheKey(), pictures.next++);
            const QByteArray bytes = png(image);
            pw.u32(quint32(image.width()));
            pw.u32(quint32(image.height()));
            pw.u32(quint32(bytes.size()));
            pw.raw(bytes);
            ++broughtCount;
        }
        numbers.push_back(*it);
    }
    // The records were buffered in `brought` because their count must come first.
    w.u32(broughtCount);
    w.raw(brought);

    w.u32(quint32(fonts.fonts.size()));
    for (const QFont &f : fonts.fonts) {
        w.text(f.family());
        w.u32(quint32(f.pixelSize()));
        w.u8(quint8((f.bold() ? kBold : 0) | (f.italic() ? kItalic : 0) | (f.underline() ? kUnderline : 0)));
    }

    w.u32(quint32(drawing.items.size()));
    for (const DrawItem &item : drawing.items) {
        // The kind byte is the enum's value, and decodePage refuses anything above Image, so the
        // enum's order is part of the format.
        w.u8(quint8(item.kind));
        switch (item.kind) {
        case DrawItem::Kind::Fill:
            writeRect(w, item.rect);
            w.u32(item.color.rgba());
            break;
        case DrawItem::Kind::Text:
            w.u8(quint8(item.mode));
            w.u32(quint32(item.font));
            w.u32(item.color.rgba());
            w.text(item.text);
            // Box text stores a rect and flags; the other modes store a baseline point, and Scaled
            // also stores its scale. decodePage branches the same way.
            if (item.mode == DrawItem::TextMode::Box) {
                writeRect(w, item.rect);
                w.u32(quint32(item.flags));
            } else {
                w.f64(item.at.x());
                w.f64(item.at.y());
                if (item.mode == DrawItem::TextMode::Scaled)
                    w.f64(item.width);
            }
            break;
        case DrawItem::Kind::Line:
            w.f64(item.line.x1());
            w.f64(item.line.y1());
            w.f64(item.line.x2());
            w.f64(item.line.y2());
            w.u32(item.color.rgba());
            w.f64(item.width);
            // Any cap other than square is written as 0 and reads back as a flat cap.
            w.u8(item.cap == Qt::SquareCap ? 1 : 0);
            break;
        case DrawItem::Kind::Frame:
            writeRect(w, item.rect);
            w.u32(item.color.rgba());
            w.f64(item.width);
            break;
        case DrawItem::Kind::Bar:
            writeRect(w, item.rect);
            break;
        case DrawItem::Kind::Image:
            writeRect(w, item.rect);
            // item.image indexes drawing.images, and `numbers` was filled in that same order, so
            // this gives the report-wide picture number.
            w.u32(numbers[size_t(item.image)]);
            break;
        }
    }

    w.u32(quint32(drawing.texts.size()));
    for (qsizetype i = 0; i < drawing.texts.size(); ++i) {
        const PrintedText &t = drawing.texts[i];
        w.text(t.text);
        writeRect(w, t.rect);
        w.u32(quint32(textFonts[size_t(i)]));
        w.u32(quint32(t.flags));
        w.u32(quint32(t.band));
        w.u8(quint8(t.bandKind));
        // A presence byte, then the value only when it is 1.
        w.u8(t.number.isValid() ? 1 : 0);
        if (t.number.isValid())
            w.f64(t.number.toDouble());
    }
    return out;
}

// `firstPicture` is the report number of this page's first new picture; it is used in messages and
// when pictures are skipped. With `withTexts` false, the texts are still fully parsed and checked
// but then dropped.
PageDrawing decodePage(const QByteArray &raw, std::vector<QImage> &pictures, bool decodePictures,
                       quint32 firstPicture, bool withTexts, Places *places)
{
    Reader r(raw);
    r.trace(places);
    PageDrawing d;
    // The origin is bounded by one paper side, not by kMaxUnits.
    d.originX = r.number(QStringLiteral("położenie lewego marginesu"), 0, limits::kMaxPaperSide * kDrawingUnitsPerMm);

    // The smallest picture record: its size and a PNG's signature and header chunk.
    const quint32 brought = r.count(QStringLiteral("liczba nowych obrazów"), 12 + 33);
    for (quint32 i = 0; i < brought; ++i) {
        // Pictures are counted from 1 in messages.
        const QString what = QStringLiteral("obraz %1").arg(firstPicture + i + 1);
        const quint32 width = r.u32(), height = r.u32();
        const quint32 length = r.u32();
        if (!decodePictures) {
            // On the skipping path the stored width and height go unchecked; only the PNG's length
            // is needed to pass over it.
            r.skip(length);
            continue;
        }
        QImage image;
        QString why;
        if (!decodePicture(r.bytes(length), &image, &why, "png"))
            throw Damage{QStringLiteral("%1: %2").arg(what, why)};
        // The decoded size must equal the stored size.
        if (quint32(image.width()) != width || quint32(image.height()) != height)
            throw Damage{QStringLiteral("%1 ma %2 × %3 pikseli zamiast zapisanych %4 × %5")
                             .arg(what)
                             .arg(image.width())
                             .arg(image.height())
                             .arg(width)
                             .arg(height)};
        pictures.push_back(std::move(image));
    }
    // When skipping, the pictures must already be in `pictures` from an earlier read. Example:
    // firstPicture 5 and 2 brought need 7; with only 6 held, "brak obrazu 7" is thrown.
    const quint32 knownPictures = decodePictures ? quint32(pictures.size()) : firstPicture + brought;
    if (knownPictures > pictures.size())
        throw Damage{QStringLiteral("brak obrazu %1").arg(knownPictures)};
    // Each report picture is copied into d.images once, however many items show it.
    QHash<quint32, int> pictureIndex; // the report's number -> this drawing's

    // 9 bytes is the smallest font record: an empty family's length (4), the pixel size (4) and
    // the style (1).
    const quint32 fontCount = r.count(QStringLiteral("liczba czcionek"), 9);
    d.fonts.reserve(fontCount);
    for (quint32 i = 0; i < fontCount; ++i) {
        const QString family = r.text(QStringLiteral("nazwa czcionki"), kMaxFamilyLength);
        const quint32 pixels = r.u32();
        if (pixels < 1 || pixels > quint32(kMaxPixelSize))
            throw Damage{QStringLiteral("czcionka „%1” ma %2 jednostek wielkości, dopuszczalne od 1 do %3")
                             .arg(family)
                             .arg(pixels)
                             .arg(kMaxPixelSize)};
        const quint8 style = r.u8();
        // Style bits other than bold, italic and underline are refused.
        if (style & ~(kBold | kItalic | kUnderline))
            throw Damage{QStringLiteral("czcionka „%1” ma nieznany styl %2").arg(family).arg(style)};
        d.fonts.push_back(drawingFont(family, int(pixels), style & kBold, style & kItalic, style & kUnderline));
    }

    const QString where = QStringLiteral("element rysunku");
    const quint32 itemCount = r.count(QStringLiteral("liczba elementów rysunku"), 1 + 32);
    d.items.reserve(itemCount);
    for (quint32 i = 0; i < itemCount; ++i) {
        DrawItem item;
        const quint8 kind = r.u8();
        // Relies on Image being the last kind in the enum.
        if (kind > quint8(DrawItem::Kind::Image))
            throw Damage{QStringLiteral("nieznany rodzaj elementu rysunku %1").arg(kind)};
        item.kind = DrawItem::Kind(kind);
        switch (item.kind) {
        case DrawItem::Kind::Fill:
            item.rect = readRect(r, where, kMaxUnits);
            item.color = readColor(r);
            break;
        case DrawItem::Kind::Text: {
            const quint8 mode = r.u8();
            if (mode > quint8(DrawItem::TextMode::Scaled))
                throw Damage{QStringLiteral("nieznany sposób wypisania tekstu %1").arg(mode)};
            item.mode = DrawItem::TextMode(mode);
            // Fonts are read before items, so the index can be checked against the full table.
            item.font = int(r.index(QStringLiteral("czcionka tekstu"), quint32(d.fonts.size())));
            item.color = readColor(r);
            item.text = r.text(QStringLiteral("tekst"));
            if (item.mode == DrawItem::TextMode::Box) {
                item.rect = readRect(r, where, kMaxUnits);
                item.flags = int(r.u32());
                if (item.flags & ~kTextFlags)
                    throw Damage{QStringLiteral("nieznane ułożenie tekstu %1").arg(item.flags)};
            } else {
                item.at = readPoint(r, where);
                if (item.mode == DrawItem::TextMode::Scaled) {
                    // The scale must lie in (0, 1]; 0 passes the range check and is refused here.
                    item.width = r.number(QStringLiteral("pomniejszenie tekstu"), 0, 1);
                    if (item.width <= 0)
                        throw Damage{QStringLiteral("pomniejszenie tekstu 0")};
                }
            }
            break;
        }
        case DrawItem::Kind::Line: {
            const QPointF from = readPoint(r, where), to = readPoint(r, where);
            item.line = QLineF(from, to);
            item.color = readColor(r);
            item.width = r.number(QStringLiteral("grubość linii"), 0, kMaxPenWidth);
            item.cap = r.flag(QStringLiteral("zakończenie linii")) ? Qt::SquareCap : Qt::FlatCap;
            break;
        }
        case DrawItem::Kind::Frame:
            item.rect = readRect(r, where, kMaxUnits);
            item.color = readColor(r);
            item.width = r.number(QStringLiteral("grubość ramki"), 0, kMaxPenWidth);
            break;
        case DrawItem::Kind::Bar:
            item.rect = readRect(r, where, kMaxUnits);
            break;
        case DrawItem::Kind::Image: {
            item.rect = readRect(r, where, kMaxUnits);
            // The number may name any picture from this page or an earlier one, but no later one.
            const quint32 number = r.index(QStringLiteral("obraz"), knownPictures);
            auto it = pictureIndex.constFind(number);
            if (it == pictureIndex.constEnd()) {
                it = pictureIndex.insert(number, int(d.images.size()));
                // QImage copies share their pixel data, so this does not duplicate the picture.
                d.images.push_back(pictures[number]);
            }
            item.image = *it;
            break;
        }
        }
        d.items.push_back(std::move(item));
    }

    // 50 bytes is the smallest text record: text length (4), rect (32), then font, flags and band
    // (4 each), kind (1) and the number flag (1).
    const quint32 textCount = r.count(QStringLiteral("liczba tekstów strony"), 4 + 32 + 14);
    if (withTexts)
        d.texts.reserve(textCount);
    for (quint32 i = 0; i < textCount; ++i) {
        PrintedText t;
        t.text = r.text(QStringLiteral("tekst"));
        // Text rects are in millimetres, not painter units, hence kMaxMm.
        t.rect = readRect(r, QStringLiteral("miejsce tekstu"), kMaxMm);
        t.font = d.fonts[r.index(QStringLiteral("czcionka tekstu"), quint32(d.fonts.size()))];
        t.flags = int(r.u32());
        if (t.flags & ~kTextFlags)
            throw Damage{QStringLiteral("nieznane ułożenie tekstu %1").arg(t.flags)};
        // Kept below INT32_MAX so the value fits in an int.
        t.band = int(r.index(QStringLiteral("pas tekstu"), quint32(std::numeric_limits<qint32>::max())));
        const quint8 kind = r.u8();
        // Relies on GroupFooter being the last band kind.
        if (kind > quint8(BandKind::GroupFooter))
            throw Damage{QStringLiteral("nieznany rodzaj pasa %1").arg(kind)};
        t.bandKind = BandKind(kind);
        // Any finite double is accepted as the text's number.
        if (r.flag(QStringLiteral("liczba tekstu")))
            t.number = r.number(QStringLiteral("liczba tekstu"), -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::max());
        if (withTexts)
            d.texts.append(std::move(t));
    }
    // Trailing bytes make the page damaged, which is also why texts are parsed even when they are
    // not kept.
    if (!r.atEnd())
        throw Damage{QStringLiteral("po rysunku strony zostało %1 nieznanych bajtów").arg(r.remaining())};
    return d;
}

QByteArray deflateBytes(const QByteArray &raw)
{
    // compressBound is zlib's worst-case output size, so compress2 cannot run out of room; level 6
    // is used, and failure returns an empty array.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
                  uLong(raw.size()), 6)
        != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

QByteArray inflateBytes(const QByteArray &packed, quint32 rawSize)
{
    // The size is bounded before any allocation, compared in 64 bits. Example: 1000 packed bytes
    // allow at most 1,100,000 raw bytes.
    if (rawSize > kMaxPageBytes || qint64(rawSize) > qint64(packed.size()) * kMaxInflation)
        throw Damage{QStringLiteral("rysunek strony ma się rozwinąć do %1 bajtów z %2").arg(rawSize).arg(packed.size())};
    QByteArray raw(qsizetype(rawSize), Qt::Uninitialized);
    uLongf size = rawSize;
    // `used` is set to how much input was consumed; requiring all of `packed` refuses bytes after
    // the zlib stream, and the output must be exactly `rawSize`.
    uLong used = uLong(packed.size());
    // uncompress2 writes no more than `size` bytes; more data than that is Z_BUF_ERROR.
    if (uncompress2(reinterpret_cast<Bytef *>(raw.data()), &size, reinterpret_cast<const Bytef *>(packed.constData()),
                    &used)
            != Z_OK
        || size != rawSize || used != uLong(packed.size()))
        throw Damage{QStringLiteral("rysunek strony nie daje się rozpakować")};
    return raw;
}

} // namespace brx::layout::saved
