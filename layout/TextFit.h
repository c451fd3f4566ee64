#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace brx::layout {

// How a text object's text sits in its box. The one place that measures a text and decides how it is
// painted, so that everything asking whether a text fits sees the same answer for every text.
struct TextPlacement
{
    // A single line that fits: painted at `baseline` directly, without Qt's general text layout.
    // Otherwise (wrapped, clipped, or text the direct path does not take) QPainter::drawText(box, flags).
    bool direct = false;
    QPointF baseline;
    // The room the text takes: its advance and line height, or for wrapped text the lines it breaks into at
    // the box's width.
    QSizeF needed;
    // Whether the text lies inside its box (false: Qt clips it).
    bool fits = true;
    // Below 1: the line is painted at this fraction of its font's size, its baseline at `baseline`
    // (shrinkToBox).
    qreal scale = 1;
};

// The measure of texts in one font. Shaping a text costs about as much as painting it, and a report's
// columns repeat their values (names, codes, labels, page texts): the advances of recent texts are kept.
class TextMeasure
{
public:
    explicit TextMeasure(const QFont &font)
        : m_metrics(font), m_ascent(m_metrics.ascent()), m_descent(m_metrics.descent())
    {
    }
    const QFontMetricsF &metrics() const { return m_metrics; }
    qreal ascent() const { return m_ascent; }
    qreal descent() const { return m_descent; }
    // The advance of the shaped text. A number, date or other text of digits and their signs whose every
    // pair of neighbours shapes to the sum of the two (no kerning between them, checked once per pair) has
    // its character sum as advance, with no shaping of its own.
    qreal advance(const QString &text);
    // The sum of its characters' own advances, without shaping. Within a line of Latin, Greek or Cyrillic
    // letters shaping only narrows a text (kerning pairs, ligatures), so a sum that fits means the text fits.
    qreal characterSum(const QString &text);

private:
    QFontMetricsF m_metrics;
    qreal m_ascent;
    qreal m_descent;
    QHash<char16_t, qreal> m_characters;
    QHash<quint32, bool> m_plainPairs;
    bool plainPairs(const QString &text);
    // Slots by the text's hash: a new text takes the place of the old one there, so keeping costs no
    // allocation and no growing.
    struct Seen
    {
        QString text;
        qreal advance = 0;
    };
    std::array<Seen, 512> m_seen;
};

// `measure` is that of the object's font, `flags` the alignment and wrap flags of QPainter::drawText. The
// direct path puts the text where Qt's layout of a single line puts it: its advance aligned in the box (a
// left-aligned line that fits by its character sum is not shaped here at all), the line's height
// (ascent + descent) aligned vertically, the baseline at the top of that line plus the ascent. `needed` is
// then the width used to decide: the shaped advance, or for such a left-aligned line its character sum.
TextPlacement placeText(TextMeasure &measure, const QRectF &box, int flags, const QString &text);

// A single line wider than its box, made to fit by shrinking it: the whole line at `scale` of its size, as
// wide as the box, its shrunk height aligned in the box as the flags say; `needed` is the shrunk size and the
// line is painted directly. A line that fits, or wrapped text, comes back as it is. For amounts: a number
// that loses its leading digits to a clip reads as another, believable number.
// Example: "1 006 823,33" needing 22 mm in a box 20 mm wide prints at 20/22 of its size.
TextPlacement shrinkToBox(const TextPlacement &place, TextMeasure &measure, const QRectF &box, int flags);

// On by default. Tests turn it off to paint every text through the general path and compare the pages.
void setDirectTextPath(bool on);

} // namespace brx::layout
