/*
 * Finds a search text in a prepared report's printed texts and locates each hit on the page.
 * hitsOn() scans one page's texts, which texts() reads and caches per page in m_pages until
 * setReport() clears them. next() and previous() walk the pages in a circle from a page or from an
 * earlier hit, ordering hits by page, text index and start. hitRects() and textRects() lay a hit's
 * text out again with QTextLayout in hundredths of a millimetre, to get one rectangle per line the
 * hit covers.
 */
#include "layout/ui/PreviewFind.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace brx::layout {

namespace {
// Printed fonts are sized in hundredths of a millimetre.
constexpr double kUnitsPerMm = 100.0;
} // namespace

void PreviewFind::setReport(PreparedReport *report)
{
    m_report = report;
    // Cached texts belong to the old report, so they are dropped. Changing only the search text
    // keeps them.
    m_pages.clear();
}

const QList<PrintedText> &PreviewFind::texts(int page)
{
    auto it = m_pages.find(page);
    // A page is read on its first request; later requests reuse the stored list.
    if (it == m_pages.end())
        it = m_pages.insert(page, m_report->printedTexts(page));
    return *it;
}

QList<FindHit> PreviewFind::hitsOn(int page)
{
    QList<FindHit> hits;
    if (m_text.isEmpty() || !m_report || page < 0 || page >= m_report->pageCount())
        return hits;
    const QList<PrintedText> &list = texts(page);
    for (int i = 0; i < list.size(); ++i) {
        const QString &t = list[i].text;
        // Searching resumes after the end of each hit, so hits never overlap: looking for "aa" in
        // "aaa" gives one hit, at 0.
        for (qsizetype at = t.indexOf(m_text, 0, m_case); at >= 0; at = t.indexOf(m_text, at + m_text.size(), m_case))
            hits.append({page, i, int(at), int(m_text.size())});
    }
    return hits;
}

namespace {
bool before(const FindHit &a, const FindHit &b)
{
    // Hits are ordered by page, then by text index, then by start.
    return std::tie(a.page, a.text, a.start) < std::tie(b.page, b.text, b.start);
}
} // namespace

std::optional<FindHit> PreviewFind::next(int page, const std::optional<FindHit> &from)
{
    const int n = m_report ? m_report->pageCount() : 0;
    if (n == 0 || m_text.isEmpty())
        return std::nullopt;
    // With a hit, the search starts on that hit's page; without one, it starts on `page`, clamped
    // to the report.
    const int first = from ? from->page : std::clamp(page, 0, n - 1);
    // The starting page comes round once more at the end, for the places before `from`.
    for (int step = 0; step <= n; ++step) {
        // With n 3 and first 1, pages 1, 2, 0 and 1 are visited. At step 0 only hits after `from`
        // count; on the second visit any hit counts. When `from` is the only hit, it is returned
        // again.
        const int p = (first + step) % n;
        for (const FindHit &h : hitsOn(p))
            if (!from || step > 0 || before(*from, h))
                return h;
    }
    return std::nullopt;
}

std::optional<FindHit> PreviewFind::previous(int page, const std::optional<FindHit> &from)
{
    const int n = m_report ? m_report->pageCount() : 0;
    if (n == 0 || m_text.isEmpty())
        return std::nullopt;
    const int first = from ? from->page : std::clamp(page, 0, n - 1);
    for (int step = 0; step <= n; ++step) {
        // The double modulo keeps p non-negative: first 0, step 1 and n 3 give ((-1) % 3 + 3) % 3
        // = 2.
        const int p = ((first - step) % n + n) % n;
        const QList<FindHit> hits = hitsOn(p);
        // Walking backwards gives the last hit before `from`, or the page's last hit.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (!from || step > 0 || before(*it, *from))
                return *it;
    }
    return std::nullopt;
}

QList<QRectF> PreviewFind::hitRects(const FindHit &hit)
{
    // A hit whose page or text no longer exists in the report gives no rectangles.
    if (!m_report || hit.page < 0 || hit.page >= m_report->pageCount())
        return {};
    const QList<PrintedText> &list = texts(hit.page);
    if (hit.text < 0 || hit.text >= list.size())
        return {};
    return textRects(list[hit.text], hit.start, hit.length);
}

QList<QRectF> PreviewFind::textRects(const PrintedText &t, int start, int length)
{
    // The rectangle is in millimetres and the font in hundredths of one, so widths are multiplied
    // by 100 for the layout.
    const double u = kUnitsPerMm;
    const double width = t.rect.width() * u;
    const bool wrap = t.flags & Qt::TextWordWrap;
    QTextLayout layout(t.text, t.font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(t.font).leading();
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Unwrapped text gets a very wide line, so it breaks only where the text itself has a line
        // break.
        line.setLineWidth(wrap ? width : 1e9);
        // Leading is added before every line, the first included, and the total gives the block
        // height.
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    double dy = 0;
    // For example, a rect 10 mm tall is 1000 units; with a 400-unit block, dy is 600 for bottom
    // alignment and 300 for vertical centring.
    if (t.flags & Qt::AlignBottom)
        dy = t.rect.height() * u - height;
    else if (t.flags & Qt::AlignVCenter)
        dy = (t.rect.height() * u - height) / 2;
    QList<QRectF> rects;
    const int end = start + length;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The hit is clipped to each line's characters; lines it does not touch are skipped, so a
        // hit across a wrap gives two rectangles.
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        double dx = 0;
        // Horizontal alignment is applied per line, from that line's natural width.
        if (t.flags & Qt::AlignRight)
            dx = width - line.naturalTextWidth();
        else if (t.flags & Qt::AlignHCenter)
            dx = (width - line.naturalTextWidth()) / 2;
        const double x1 = line.cursorToX(from), x2 = line.cursorToX(to);
        // Positions go back to millimetres (divided by u) and are offset by the text rectangle's
        // corner.
        rects.append(QRectF(t.rect.x() + (dx + x1) / u, t.rect.y() + (dy + line.y()) / u, (x2 - x1) / u,
                            line.height() / u));
    }
    return rects;
}

} // namespace brx::layout
