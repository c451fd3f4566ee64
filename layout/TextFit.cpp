#include "layout/TextFit.h"

#include <QHash>


namespace brx::layout {

namespace {

bool directPath = true;

// Texts the direct path draws exactly as the general layout does: left-to-right scripts without line
// breaks, tabs or other control characters. Anything else keeps the general path.
bool plainLine(const QString &text, int flags)
{
    const bool aligned = flags & (Qt::AlignRight | Qt::AlignHCenter);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            return false;
        // Latin, its extensions, Greek and Cyrillic; general punctuation (dashes, quotes) but not the
        // direction marks and separators among it.
        const bool simple = u < 0x0530 || (u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E)
            || (u >= 0x20A0 && u <= 0x20CF);
        if (!simple)
            return false;
    }
    // Blank ends move an aligned line by widths the layout measures its own way.
    return !(aligned && (text.front().isSpace() || text.back().isSpace()));
}

} // namespace

namespace {

// Digits and the signs around them in amounts, dates, times and page numbers.
bool numericText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u' ' || u == 0x00A0 || u == u',' || u == u'.' || u == u'-'
              || u == u'+' || u == u'/' || u == u':' || u == u'%' || u == u'(' || u == u')'))
            return false;
    }
    return true;
}

} // namespace

bool TextMeasure::plainPairs(const QString &text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        const quint32 key = quint32(text[i - 1].unicode()) << 16 | text[i].unicode();
        auto it = m_plainPairs.constFind(key);
        if (it == m_plainPairs.cend()) {
            const QString pair = text.mid(i - 1, 2);
            it = m_plainPairs.insert(key, m_metrics.horizontalAdvance(pair) == characterSum(pair));
        }
        if (!*it)
            return false;
    }
    return true;
}

qreal TextMeasure::advance(const QString &text)
{
    Seen &slot = m_seen[qHash(text) % m_seen.size()];
    if (slot.text != text || slot.text.isNull()) {
        slot.text = text;
        slot.advance = numericText(text) && plainPairs(text) ? characterSum(text) : m_metrics.horizontalAdvance(text);
    }
    return slot.advance;
}

qreal TextMeasure::characterSum(const QString &text)
{
    qreal sum = 0;
    for (const QChar c : text) {
        auto it = m_characters.constFind(c.unicode());
        if (it == m_characters.cend())
            it = m_characters.insert(c.unicode(), m_metrics.horizontalAdvance(c));
        sum += *it;
    }
    return sum;
}

TextPlacement placeText(TextMeasure &measure, const QRectF &box, int flags, const QString &text)
{
    const QFontMetricsF &metrics = measure.metrics();
    TextPlacement place;
    if (flags & Qt::TextWordWrap) {
        place.needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e9), flags, text).size();
        place.fits = place.needed.width() <= box.width() && place.needed.height() <= box.height();
        return place;
    }
    if (text.isEmpty())
        return place;
    const qreal height = measure.ascent() + measure.descent();
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        y = (box.height() - height) / 2;
    const bool plain = plainLine(text, flags);
    // A left-aligned line needs its width only to know that it fits: the cheap sum settles that for most.
    if (plain && !(flags & (Qt::AlignRight | Qt::AlignHCenter))) {
        const qreal sum = measure.characterSum(text);
        if (box.contains(QRectF(box.x(), box.y() + y, sum, height))) {
            place.needed = QSizeF(sum, height);
            place.direct = directPath;
            place.baseline = QPointF(box.x(), box.y() + y + measure.ascent());
            return place;
        }
    }
    const qreal width = measure.advance(text);
    place.needed = QSizeF(width, height);
    qreal x = 0;
    if (flags & Qt::AlignRight)
        x = box.width() - width;
    else if (flags & Qt::AlignHCenter)
        x = (box.width() - width) / 2;
    place.fits = box.contains(QRectF(box.x() + x, box.y() + y, width, height));
    place.direct = directPath && place.fits && plain;
    place.baseline = QPointF(box.x() + x, box.y() + y + measure.ascent());
    return place;
}

TextPlacement shrinkToBox(const TextPlacement &place, TextMeasure &measure, const QRectF &box, int flags)
{
    if ((flags & Qt::TextWordWrap) || place.needed.width() <= box.width() || place.needed.width() <= 0)
        return place;
    TextPlacement shrunk = place;
    shrunk.scale = box.width() / place.needed.width();
    const qreal height = (measure.ascent() + measure.descent()) * shrunk.scale;
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        y = (box.height() - height) / 2;
    shrunk.needed = QSizeF(box.width(), height);
    shrunk.baseline = QPointF(box.x(), box.y() + y + measure.ascent() * shrunk.scale);
    shrunk.direct = true;
    shrunk.fits = height <= box.height();
    return shrunk;
}

void setDirectTextPath(bool on)
{
    directPath = on;
}

} // namespace brx::layout
