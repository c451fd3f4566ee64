/*
 * Draws the design sheet and turns mouse, key and drag-and-drop input into edits of the
 * DesignerModel. Painting works in sheet millimetres: paintEvent scales the painter by
 * pixelsPerMm, draws each band slot (caption, dot grid, lower edge, objects), then overlays marked
 * frames, selection frames, the rubber frame and the primary object's resize handle. A press
 * classifies what was hit and sets m_drag and m_pressMm; each move passes the whole offset since
 * the press to the model, and the release ends the gesture. Move, resize and band-height drags are
 * bracketed by beginGesture and endGesture, while rubber-band selection goes through selectInRect
 * on release.
 */
#include "layout/ui/DesignerCanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {
// One colour shared by selection frames, their corner squares, the rubber frame and the resize
// handle.
const QColor kSelection(0x20, 0x60, 0xe0);
} // namespace

DesignerCanvas::DesignerCanvas(DesignerModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // Strong focus is needed so that the arrow keys reach keyPressEvent after a click.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Sizes the widget to the sheet before its first paint.
    refresh();
}

double DesignerCanvas::pixelsPerMm() const
{
    // Logical DPI over 25.4 mm per inch, times the zoom: at 96 dpi and zoom 1 this is 96 / 25.4 ≈
    // 3.78 pixels a millimetre.
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize DesignerCanvas::sizeHint() const
{
    // Two spare pixels keep the right and bottom frame lines inside the widget.
    return QSize(int(m_model->sheetWidth() * pixelsPerMm()) + 2, int(m_model->sheetHeight() * pixelsPerMm()) + 2);
}

void DesignerCanvas::refresh()
{
    // The widget resizes itself, so a zoom or band-height change alters the scrollable area at
    // once, not only the drawing.
    resize(sizeHint());
    update();
}

void DesignerCanvas::setZoom(double zoom)
{
    // Out-of-range zooms are clamped, e.g. 8 becomes 4 and 0.1 becomes 0.5.
    m_zoom = std::clamp(zoom, 0.5, 4.0);
    refresh();
}

void DesignerCanvas::setMarked(const std::vector<ObjectRef> &marked)
{
    m_marked = marked;
    update();
}

QPointF DesignerCanvas::toMm(const QPointF &px) const
{
    return px / pixelsPerMm();
}

// `r` is in sheet millimetres with the painter already scaled; text is drawn after leaving that
// scale.
void DesignerCanvas::paintObject(QPainter &p, const LayoutObject &o, const QRectF &r) const
{
    switch (o.kind) {
    case ObjectKind::Line:
        // Pen widths are floored at 0.1 mm so that a zero line width still shows.
        p.setPen(QPen(o.color, std::max(0.1, o.lineWidth)));
        // A line runs from the geometry's top-left to its bottom-right corner, so its direction
        // comes from the sign of its width and height.
        p.drawLine(r.topLeft(), r.bottomRight());
        return;
    case ObjectKind::Rect:
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        p.setPen(QPen(o.color, std::max(0.1, o.lineWidth)));
        p.drawRect(r);
        return;
    default:
        break;
    }
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    // Objects without borders get a thin dotted grey frame so that their extent stays visible
    // while designing.
    p.setPen(o.borders ? QPen(o.color, std::max(0.1, o.lineWidth)) : QPen(QColor(0xbb, 0xbb, 0xbb), 0.1, Qt::DotLine));
    p.drawRect(r);
    QString shown = o.text;
    if (o.kind == ObjectKind::Barcode)
        shown = QStringLiteral("▮▯▮ ") + o.symbology + QStringLiteral(": ") + o.text;
    else if (o.kind == ObjectKind::Picture)
        shown = QStringLiteral("Obraz: ") + (o.file.isEmpty() ? o.text : o.file);
    // Text is drawn in device pixels: a font sized in whole millimetres would be far too coarse.
    const double k = pixelsPerMm();
    p.save();
    // With the transform reset, every rectangle below is multiplied by k by hand to reach device
    // pixels.
    p.resetTransform();
    QFont f(o.font.family);
    // Point size to pixels: points × 25.4 / 72 gives millimetres, × k gives pixels; 10 pt at 3.78
    // px/mm is 3.53 mm, about 13 px, and never less than 1.
    f.setPixelSize(std::max(1, int(std::lround(o.font.size * 25.4 / 72 * k))));
    f.setBold(o.font.bold);
    f.setItalic(o.font.italic);
    f.setUnderline(o.font.underline);
    p.setFont(f);
    p.setPen(o.color);
    // The text box is inset half a millimetre on each side, while the clip keeps the full
    // rectangle.
    const QRectF box = r.adjusted(0.5, 0, -0.5, 0);
    p.setClipRect(QRectF(r.topLeft() * k, r.size() * k));
    // The object's own alignment flags are passed on, with word wrap added only when the object
    // wraps.
    p.drawText(QRectF(box.topLeft() * k, box.size() * k), int(o.align) | (o.wrap ? Qt::TextWordWrap : 0), shown);
    p.restore();
}

void DesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double k = pixelsPerMm();
    p.scale(k, k);
    const double width = m_model->sheetWidth();
    QFont captionFont(QStringLiteral("DejaVu Sans"));
    // The painter is in millimetres here, so this font is 3 mm tall, matching the caption strip
    // rather than screen pixels.
    captionFont.setPixelSize(3);
    const auto &bandSlots = m_model->bands();
    for (int b = 0; b < int(bandSlots.size()); ++b) {
        const auto &slot = bandSlots[size_t(b)];
        // The current band's caption is drawn in a stronger blue than the others.
        const bool current = b == m_model->currentBand();
        p.fillRect(QRectF(0, slot.captionTop, width, DesignerModel::kCaptionHeight),
                   current ? QColor(0xb8, 0xcc, 0xee) : QColor(0xdd, 0xe4, 0xee));
        p.setPen(QColor(0x33, 0x44, 0x66));
        p.setFont(captionFont);
        p.drawText(QRectF(1, slot.captionTop, width - 2, DesignerModel::kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   slot.caption + QStringLiteral("  (%1 mm)").arg(slot.band->height));
        // The grid: a dot every grid step.
        p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0.25));
        // The 1e-6 tolerance lets the last dot on the band's bottom or right edge be drawn despite
        // floating-point sums of the grid step.
        for (double y = 0; y <= slot.band->height + 1e-6; y += DesignerModel::kGrid)
            for (double x = 0; x <= width + 1e-6; x += DesignerModel::kGrid)
                p.drawPoint(QPointF(x, slot.top + y));
        p.setPen(QPen(Qt::gray, 0.1, Qt::DashLine));
        // The dashed line marks the band's lower edge, the place a press starts a band-height
        // drag.
        p.drawLine(QPointF(0, slot.top + slot.band->height), QPointF(width, slot.top + slot.band->height));
        for (const LayoutObject &o : slot.band->objects)
            paintObject(p, o, o.geometry.translated(0, slot.top));
    }
    p.setBrush(Qt::NoBrush);
    for (const ObjectRef &r : m_marked) {
        p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 0.5));
        // Marked objects get a red frame 0.3 mm outside their bounds, so that it stays visible
        // next to a selection frame.
        p.drawRect(m_model->sheetRect(r).normalized().adjusted(-0.3, -0.3, 0.3, 0.3));
    }
    for (const ObjectRef &r : m_model->selection()) {
        const QRectF sel = m_model->sheetRect(r).normalized();
        p.setPen(QPen(kSelection, 0.3));
        p.drawRect(sel);
        // A small square at each selected object's top-left corner marks it as selected.
        p.fillRect(QRectF(sel.topLeft() - QPointF(0.6, 0.6), QSizeF(1.2, 1.2)), kSelection);
    }
    // The rubber frame is drawn only while a rubber drag is under way and has a corner set.
    if (m_drag == Drag::Rubber && !m_rubber.isNull()) {
        p.setPen(QPen(kSelection, 0.2, Qt::DashLine));
        p.drawRect(m_rubber.normalized());
    }
    if (m_model->selected()) {
        const QRectF sel = m_model->selectedSheetRect().normalized();
        // The resize handle sits centred on the primary object's bottom-right corner, the spot
        // hitTest reports as resizeHandle.
        p.fillRect(QRectF(sel.bottomRight() - QPointF(1, 1), QSizeF(2, 2)), kSelection);
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    // Positions are kept in sheet millimetres, the unit the model and every later move work in.
    const QPointF mm = toMm(event->position());
    const DesignerModel::Hit hit = m_model->hitTest(mm);
    m_drag = Drag::None;
    m_pressMm = mm;
    // In insert mode a press on a band's body places one object; a press on a caption or outside
    // any band falls through to normal selection.
    if (m_insert && hit.band >= 0 && !hit.caption) {
        // The model expects band-relative coordinates, so the band's top is subtracted.
        const QPointF at(mm.x(), mm.y() - m_model->bands()[size_t(hit.band)].top);
        if (*m_insert == ObjectKind::Text && !m_insertField.isEmpty())
            m_model->addField(hit.band, at, m_insertField);
        else
            m_model->addObject(*m_insert, hit.band, at);
        // Insert mode lasts for one placement only.
        m_insert.reset();
        emit objectInserted();
        emit selectionChanged();
        update();
        return;
    }
    if (hit.object >= 0 && (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        // Ctrl or Shift toggles the object in the selection and starts no drag.
        m_model->toggleSelection(hit.band, hit.object);
    } else if (hit.object >= 0) {
        // A click on a member of a group keeps the group, so that dragging moves all of it.
        if (!m_model->isSelected(hit.band, hit.object))
            m_model->select(hit.band, hit.object);
        else if (hit.resizeHandle)
            m_model->select(hit.band, hit.object);
        m_drag = hit.resizeHandle ? Drag::Resize : Drag::Move;
    } else {
        // Ctrl or Shift on an empty place makes the rubber frame add to the selection instead of
        // replacing it.
        m_rubberAdds = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (!m_rubberAdds)
            m_model->select(hit.band, -1);
        // The band's lower edge starts a height drag, a caption starts nothing, and any other
        // empty place starts a rubber frame.
        m_drag = hit.bandBottom ? Drag::BandHeight : hit.caption ? Drag::None : Drag::Rubber;
        m_rubber = QRectF(mm, mm);
    }
    // Rubber frames change no geometry, so only the other drags open a gesture.
    if (m_drag != Drag::None && m_drag != Drag::Rubber)
        m_model->beginGesture();
    emit selectionChanged();
    update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // The offset is measured from the press, not from the previous move; the model adds it to the
    // geometry saved at beginGesture.
    const QPointF delta = toMm(event->position()) - m_pressMm;
    switch (m_drag) {
    case Drag::None: return;
    case Drag::Move: m_model->dragMove(delta); break;
    case Drag::Resize: m_model->dragResize(delta); break;
    case Drag::BandHeight: m_model->dragBandHeight(delta.y()); break;
    case Drag::Rubber: m_rubber.setBottomRight(toMm(event->position())); break;
    }
    if (m_drag == Drag::BandHeight)
        refresh();
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (m_drag == Drag::Rubber) {
        // A plain click on an empty place only selects the band.
        if (m_rubber.normalized().width() > 0.5 || m_rubber.normalized().height() > 0.5) {
            m_model->selectInRect(m_rubber, m_rubberAdds);
            emit selectionChanged();
        }
        m_rubber = QRectF();
        update();
    } else if (m_drag != Drag::None) {
        m_model->endGesture();
    }
    m_drag = Drag::None;
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const DesignerModel::Hit hit = m_model->hitTest(toMm(event->position()));
    if (hit.object < 0)
        return;
    // The double-clicked object becomes the sole selection before editRequested, so the edit acts
    // on it.
    m_model->select(hit.band, hit.object);
    emit selectionChanged();
    emit editRequested();
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    // One arrow press moves or resizes by the model's snap step.
    const double step = DesignerModel::kSnap;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: m_model->nudge(-step, 0, resize); break;
    case Qt::Key_Right: m_model->nudge(step, 0, resize); break;
    case Qt::Key_Up: m_model->nudge(0, -step, resize); break;
    case Qt::Key_Down: m_model->nudge(0, step, resize); break;
    // Other keys go to QWidget so that shortcuts and focus handling keep working.
    default: QWidget::keyPressEvent(event); return;
    }
    update();
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    // The drop is allowed only over a band, so the cursor shows refusal over empty sheet.
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)) && m_model->bandAtY(toMm(event->position()).y()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

bool DesignerCanvas::dropField(const QMimeData *mime, const QPointF &position)
{
    const QPointF mm = toMm(position);
    double within = 0;
    // bandAtY also yields the drop point's y within that band, which the new field needs.
    const int band = m_model->bandAtY(mm.y(), &within);
    const QString expression = QString::fromUtf8(mime->data(QLatin1String(kFieldMime)));
    // An empty payload, a point outside every band or a refused addField all make the drop fail.
    if (band < 0 || expression.isEmpty() || !m_model->addField(band, QPointF(mm.x(), within), expression))
        return false;
    emit selectionChanged();
    update();
    return true;
}

void DesignerCanvas::dropEvent(QDropEvent *event)
{
    // Only a successful drop is accepted, so the source sees a refused drop otherwise.
    if (dropField(event->mimeData(), event->position()))
        event->acceptProposedAction();
}

} // namespace brx::layout
