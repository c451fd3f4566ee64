/*
 * Widget that draws a run of prepared pages side by side on a dark background. Each page is
 * rendered once into a cached pixmap, which is reused until it is dropped. display() sets the
 * report, the first page, how many pages stand across, the zoom and the print setup, drops the
 * cache when the report, zoom or setup changes, and resizes the widget to fit. paperRect() and
 * toWidget() turn page positions and millimetre rectangles into widget pixels from placePage(),
 * pixelsPerMm() and the zoom. paintEvent() draws the pictures and their frames, then the search
 * marks over them.
 */
#include "layout/ui/PagesView.h"

#include "core/Log.h"
#include "layout/ui/PreviewZoom.h"

#include <QPainter>

#include <cmath>

namespace brx::layout {

PagesView::PagesView(QWidget *parent) : QWidget(parent)
{
    // paintEvent() fills the whole rectangle first, so Qt need not clear the background behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double PagesView::pixelsPerMm() const
{
    // There are 25.4 mm to an inch, so a 96 dpi screen gives about 3.78 pixels per millimetre.
    return logicalDpiX() / 25.4;
}

void PagesView::display(PreparedReport *report, int first, int columns, double zoom, const PrintSetup &setup)
{
    // Pictures depend on the report, zoom and setup. A change of the first page alone keeps the
    // pictures of pages still in view.
    if (report != m_report || !qFuzzyCompare(zoom, m_zoom) || setup != m_setup)
        m_pictures.clear();
    m_report = report;
    m_first = first;
    // At least one page is always shown across.
    m_columns = std::max(1, columns);
    m_zoom = zoom;
    m_setup = setup;
    // Pictures of pages no longer shown are dropped.
    for (auto it = m_pictures.begin(); it != m_pictures.end();)
        it = it.key() >= m_first && it.key() < m_first + m_columns ? std::next(it) : m_pictures.erase(it);
    resize(sizeHint());
    update();
}

void PagesView::setMarks(const QList<Mark> &marks)
{
    m_marks = marks;
    update();
}

void PagesView::clearPictures()
{
    m_pictures.clear();
    update();
}

QRectF PagesView::paperRect(int page) const
{
    const double scale = pixelsPerMm() * m_zoom;
    // Pages stand in one row starting at kMargin. Each page's x is kMargin plus the scaled widths
    // of the shown pages before it, each followed by kGap, so papers of different widths line up.
    double x = PreviewZoom::kMargin;
    for (int p = m_first; p < page; ++p)
        x += placePage(*m_report, p, m_setup).paper.width() * scale + PreviewZoom::kGap;
    const QSizeF paper = placePage(*m_report, page, m_setup).paper * scale;
    return QRectF(QPointF(x, PreviewZoom::kMargin), paper);
}

QSize PagesView::sizeHint() const
{
    // A fixed placeholder size is used when there is no report or it has no pages.
    if (!m_report || m_report->pageCount() == 0)
        return QSize(100, 100);
    // The last page is clipped to the report's page count, so a run past the end shows fewer
    // pages.
    const int last = std::min(m_first + m_columns, m_report->pageCount()) - 1;
    double height = 0;
    for (int p = m_first; p <= last; ++p)
        height = std::max(height, paperRect(p).bottom());
    // The width comes from the last page's right edge and the height from the tallest shown page,
    // each plus the margin.
    return QSize(int(std::ceil(paperRect(last).right() + PreviewZoom::kMargin)), int(std::ceil(height + PreviewZoom::kMargin)));
}

QRectF PagesView::toWidget(int page, const QRectF &mm) const
{
    const QRectF paper = paperRect(page);
    const double scale = pixelsPerMm() * m_zoom;
    // The millimetre rectangle is mapped through the page's placement transform onto the paper,
    // then scaled and offset to the paper's place in the widget.
    const QRectF onPaper = placePage(*m_report, page, m_setup).transform.mapRect(mm);
    return QRectF(paper.topLeft() + onPaper.topLeft() * scale, onPaper.size() * scale);
}

QPixmap PagesView::picture(int page, const QSize &size)
{
    auto it = m_pictures.find(page);
    // A cached picture is reused only at the same device-pixel size, so a resized target or a
    // different pixel ratio renders again.
    if (it != m_pictures.end() && it->size() == size * devicePixelRatioF())
        return *it;
    QPixmap pixmap(size * devicePixelRatioF());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    // The zoom scale and the page transform are combined, so paintPage() draws in millimetres.
    p.scale(pixelsPerMm() * m_zoom, pixelsPerMm() * m_zoom);
    p.setTransform(placePage(*m_report, page, m_setup).transform, true);
    try {
        m_report->paintPage(page, p);
    } catch (const std::exception &e) {
        // The data layer failed while re-reading the page's rows: say so on the page, never crash the
        // event loop.
        const QString message = QStringLiteral("Nie można pokazać strony %1: %2").arg(page + 1).arg(QString::fromUtf8(e.what()));
        writeLog(message);
        // The message is drawn in pixels, over a page cleared of any partial drawing. This picture
        // is cached too, so the page is not painted again until the pictures are dropped.
        p.resetTransform();
        p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        p.setPen(Qt::red);
        p.drawText(QRect(QPoint(20, 20), size - QSize(40, 40)), Qt::TextWordWrap, message);
    }
    p.end();
    m_pictures.insert(page, pixmap);
    return pixmap;
}

void PagesView::paintEvent(QPaintEvent *)
{
    QPainter w(this);
    w.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_report || m_report->pageCount() == 0)
        return;
    const int last = std::min(m_first + m_columns, m_report->pageCount()) - 1;
    for (int page = m_first; page <= last; ++page) {
        const QRectF paper = paperRect(page);
        // The pixmap covers whole pixels, and the frame sits one pixel outside its top-left.
        const QRect target = paper.toAlignedRect();
        w.drawPixmap(target.topLeft(), picture(page, target.size()));
        w.setPen(QColor(60, 60, 60));
        w.setBrush(Qt::NoBrush);
        w.drawRect(target.adjusted(-1, -1, 0, 0));
    }
    // Marks are drawn after all pages so that they lie over the pictures; marks on pages not shown
    // are skipped. Each is grown one pixel on every side. The current mark is orange with an
    // outline, and the others are yellow.
    for (const Mark &m : std::as_const(m_marks)) {
        if (m.page < m_first || m.page > last)
            continue;
        const QRectF r = toWidget(m.page, m.rect).adjusted(-1, -1, 1, 1);
        if (m.current) {
            w.fillRect(r, QColor(255, 140, 0, 110));
            w.setPen(QPen(QColor(200, 60, 0), 2));
            w.drawRect(r);
        } else {
            w.fillRect(r, QColor(255, 235, 0, 100));
        }
    }
}

} // namespace brx::layout
