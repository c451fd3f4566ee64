#pragma once

// The bytes of a saved report (.brxr), written and read by this program's own code alone: no value of the file
// goes to a general deserialiser (fonts, variants, recorded drawings) or a drawing replayer. Every count is
// checked against the bytes that remain before anything is made of it, every number is checked to be finite
// and within the layout format's limits, and nothing in the format nests.
//
// All numbers big-endian. A text: its UTF-8 length (u32), then its bytes.
//
//   "BRXRAPORT", version (u16, kFormatVersion)
//   title (text), list (u8 0/1)
//   page setup: u8 0/1; when 1: QPageSize id (i32), paper mm as a portrait sheet (f64 width, height),
//               orientation (u8: 0 portrait, 1 landscape), margins mm (f64 left, top, right, bottom)
//   outline: count (u32), then per entry: text, page (u32, from 0), level (u32)
//   pages: count (u32, at least 1), then per page: paper mm as printed (f64 width, height), landscape (u8),
//          the layout's margins mm (f64 x 4), the drawing's length (u32) and its zlib-deflated length (u32),
//          then the deflated drawing
// A page's drawing, in painter units (hundredths of a millimetre) unless said otherwise:
//   origin across (f64)
//   pictures first used on this page: count, then per picture: width, height (u32 pixels), PNG length (u32),
//          the PNG; the report's pictures are numbered from 0 in the order they come
//   fonts: count, then per font: family (text), pixel size (u32), style (u8: 1 bold, 2 italic, 4 underline)
//   items: count, then per item its kind (u8, DrawItem::Kind) and
//          fill: rect (f64 x, y, width, height), colour (u32 ARGB, opaque)
//          text: mode (u8), font (u32), colour, text; box: rect, flags (u32); baseline: x, y; scaled: x, y, scale
//          line: x1, y1, x2, y2, colour, width (f64), cap (u8: 0 flat, 1 square)
//          frame: rect, colour, width;  bar: rect;  picture: rect, picture (u32)
//   texts: count, then per text: text, rect in mm from the paper's corner, font (u32), flags (u32),
//          band (u32), band kind (u8), number (u8 0/1, then f64 when 1)

#include "layout/PageDrawing.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace brx::layout::saved {

inline constexpr char kMagic[] = "BRXRAPORT";
inline constexpr int kMagicLength = 9;
// 3: the program's own drawing of a page. Versions 1 and 2 held Qt's serialised fonts, values and drawings;
// they are refused with a word that the report can be made again.
inline constexpr quint16 kFormatVersion = 3;
inline constexpr quint16 kFirstReadableVersion = 3;

// A page's drawing may inflate to at most this many bytes, and at most kMaxInflation times its deflated size
// (zlib cannot do more than about 1,032).
inline constexpr quint32 kMaxPageBytes = 256 * 1024 * 1024;
inline constexpr quint32 kMaxInflation = 1100;
// A font's family name, in characters.
inline constexpr int kMaxFamilyLength = 200;
// Outline levels below the outermost: far more than data bands and groups can nest.
inline constexpr quint32 kMaxOutlineLevel = 256;
// A whole file.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// Where a file's counts (u32) and numbers (f64) lie: the fuzz check changes them knowing the format.
struct Places
{
    std::vector<qsizetype> counts;
    std::vector<qsizetype> numbers;
};

// A well-formed file's places: its own, and per page where the drawing's lengths and deflated bytes lie and
// the places inside the undeflated drawing.
struct FileMap
{
    struct Page
    {
        qsizetype rawSizeAt = 0;
        qsizetype packedSizeAt = 0;
        qsizetype packedAt = 0;
        quint32 packedSize = 0;
        Places drawing;
    };
    Places file;
    std::vector<Page> pages;
};

// What is wrong with a file, in Polish ("strona 3: kolor przezroczysty"); thrown by the reading functions
// and caught where the file's message is made.
struct Damage
{
    QString why;
};

class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double v);
    void text(const QString &s);
    void raw(const QByteArray &bytes) { m_out.append(bytes); }

private:
    QByteArray &m_out;
};

class Reader
{
public:
    Reader(const char *data, qsizetype size) : m_data(data), m_size(size) {}
    explicit Reader(const QByteArray &bytes) : Reader(bytes.constData(), bytes.size()) {}

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos == m_size; }

    // Each throws Damage when the bytes end first.
    quint8 u8();
    quint16 u16();
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    double f64();
    QByteArray bytes(qsizetype n);
    void skip(qsizetype n);
    // A text of at most `maxLength` characters (the remaining bytes bound it in any case).
    QString text(const QString &what, qsizetype maxLength = -1);
    // A 0/1 flag.
    bool flag(const QString &what);
    // A count of things that take at least `minBytes` each: refused when the remaining bytes cannot hold them.
    quint32 count(const QString &what, qsizetype minBytes);
    // A finite number from `low` to `high`.
    double number(const QString &what, double low, double high);
    // A u32 below `limit`.
    quint32 index(const QString &what, quint32 limit);
    // Where each count and number is read, for the fuzz check's changes.
    void trace(Places *places) { m_places = places; }

private:
    void need(qsizetype n);
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    Places *m_places = nullptr;
};

// The pictures of a report being written: each written once, with the first page that shows it.
struct PictureTable
{
    QHash<qint64, quint32> numbers; // QImage::cacheKey -> the picture's number in the file
    quint32 next = 0;
};

// The drawing of one page, with its texts, as the file holds it, undeflated; the pictures not in `pictures`
// yet are written with it and numbered.
QByteArray encodePage(const PageDrawing &drawing, PictureTable &pictures);

// Reads a page's drawing (undeflated). `pictures` holds the report's pictures read so far; the pictures this
// page brings are decoded and appended when `decodePictures`, else (a page read again after the file was
// checked) their bytes are skipped and the pictures are taken from `pictures` from `firstPicture` on.
// `withTexts` fills the drawing's texts. Throws Damage.
// `places`, when given, receives where the page's counts and numbers lie in `raw`.
PageDrawing decodePage(const QByteArray &raw, std::vector<QImage> &pictures, bool decodePictures,
                       quint32 firstPicture, bool withTexts, Places *places = nullptr);

// zlib deflate, and its bounded inverse: exactly `rawSize` bytes or Damage.
QByteArray deflateBytes(const QByteArray &raw);
QByteArray inflateBytes(const QByteArray &packed, quint32 rawSize);

} // namespace brx::layout::saved
