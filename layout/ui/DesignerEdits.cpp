/*
 * Implements the DesignerModel's editing operations: object geometry and properties, drags,
 * nudges, alignment, insertion, deletion, copy and paste, and band creation, removal, reordering
 * and properties. Each change is a lambda handed to edit with a command title; the lambda changes
 * the State passed to it and returns whether anything was done. Geometry goes through fitted,
 * which snaps to kSnap and keeps non-line objects on the sheet. Drags depend on beginGesture
 * recording each selected object's starting rectangle in selection order and the current band's
 * height; dragMove, dragResize and dragBandHeight then apply the whole offset since the press to
 * those saved values, and endGesture drops them.
 */
#include "layout/ui/DesignerModel.h"

#include "layout/LayoutRules.h"

#include <algorithm>
#include <cmath>

// The edits of the designer model: each runs as one command on the undo stack (see DesignerModel::edit).
namespace brx::layout {

namespace {

double snap(double v)
{
    // Rounds to the nearest multiple of kSnap; with a 0.5 mm step, 3.26 gives round(6.52) = 7 and
    // so 3.5.
    return std::round(v / DesignerModel::kSnap) * DesignerModel::kSnap;
}

} // namespace

// Lines are only snapped, so their width and height may stay negative and keep their direction.
QRectF DesignerModel::fitted(const LayoutObject &o, QRectF g) const
{
    QRectF r(snap(g.x()), snap(g.y()), snap(g.width()), snap(g.height()));
    if (o.kind == ObjectKind::Line)
        return r;
    const double width = sheetWidth();
    // Other objects are snapped, then sized 1 mm to the sheet width and 1 mm high at least, moved
    // right of 0 and left of the right edge, and below 0. On a 148 mm sheet, (140, -3, 20, 0.5)
    // ends as (128, 0, 20, 1).
    r.setWidth(std::max(1.0, std::min(r.width(), width)));
    r.setHeight(std::max(1.0, r.height()));
    r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, width - r.width())));
    r.moveTop(std::max(0.0, r.top()));
    return r;
}

// The primary object is the last one in the selection; only it is changed, and nothing is recorded
// when the selection is empty.
void DesignerModel::setPrimary(const QString &text, const std::function<void(LayoutObject &)> &change)
{
    if (m_state.selection.empty())
        return;
    const ObjectRef ref = m_state.selection.back();
    edit(text, [&](State &s) {
        Band *b = bandOf(s, ref.band);
        // A reference that no longer points to an object makes the lambda return false, so no
        // change is made.
        if (!b || ref.object >= int(b->objects.size()))
            return false;
        change(b->objects[size_t(ref.object)]);
        return true;
    });
}

void DesignerModel::setSelectedGeometry(const QRectF &g)
{
    setPrimary(QStringLiteral("Położenie obiektu"), [&](LayoutObject &o) { o.geometry = fitted(o, g); });
}

void DesignerModel::setSelectedText(const QString &text)
{
    setPrimary(QStringLiteral("Tekst obiektu"), [&](LayoutObject &o) { o.text = text; });
}

void DesignerModel::setSelectedFont(const FontSpec &font)
{
    setPrimary(QStringLiteral("Czcionka obiektu"), [&](LayoutObject &o) { o.font = font; });
}

void DesignerModel::setSelectedFormat(const QString &format)
{
    setPrimary(QStringLiteral("Format obiektu"), [&](LayoutObject &o) { o.format = format; });
}

void DesignerModel::setSelectedObject(const LayoutObject &object)
{
    // The whole object is replaced, but its geometry still goes through fitted, unlike the primary
    // in applyToSelection.
    setPrimary(QStringLiteral("Właściwości obiektu"), [&](LayoutObject &o) {
        o = object;
        o.geometry = fitted(object, object.geometry);
    });
}

void DesignerModel::applyToSelection(const LayoutObject &edited)
{
    const LayoutObject *primary = selected();
    if (!primary)
        return;
    // The primary's state before the edit is copied out, because edit changes the objects the
    // pointer refers to.
    const LayoutObject before = *primary;
    const ObjectRef main = m_state.selection.back();
    edit(QStringLiteral("Właściwości obiektów"), [&](State &s) {
        for (const ObjectRef &r : s.selection) {
            LayoutObject &o = bandOf(s, r.band)->objects[size_t(r.object)];
            if (r == main) {
                o = edited; // as typed: a position is neither snapped nor moved
            } else {
                // Every other selected object is passed through copyChangedStyle with the
                // primary's state before and after the edit, not the whole edited object.
                copyChangedStyle(before, edited, o);
            }
        }
        return true;
    });
}

void DesignerModel::beginGesture()
{
    // Each drag step is computed from the starting state saved here plus the total offset, so
    // rounding in fitted never builds up across moves.
    ++m_gesture;
    m_inGesture = true;
    m_gestureStart.clear();
    // Start rectangles are stored in selection order; dragMove pairs them with the selection by
    // index and dragResize takes the last one, the primary's.
    for (const ObjectRef &r : m_state.selection)
        m_gestureStart.push_back(object(r)->geometry);
    // With no current band the saved height is 0, and dragBandHeight does nothing anyway.
    m_gestureBandHeight = m_state.band >= 0 ? m_slots[size_t(m_state.band)].band->height : 0;
}

void DesignerModel::endGesture()
{
    m_inGesture = false;
    m_gestureStart.clear();
}

void DesignerModel::dragMove(const QPointF &delta)
{
    // If the selection changed since beginGesture the saved rectangles no longer match it, and the
    // move is skipped.
    if (!m_inGesture || m_gestureStart.size() != m_state.selection.size() || m_gestureStart.empty())
        return;
    // The whole group stops at the band's edges, so that the objects keep their places to each other.
    QPointF d = delta;
    const double width = sheetWidth();
    for (size_t i = 0; i < m_gestureStart.size(); ++i) {
        const QRectF n = m_gestureStart[i].normalized();
        if (object(m_state.selection[i])->kind == ObjectKind::Line)
            continue;
        // The horizontal offset is narrowed by each non-line object: for one spanning 5 to 25 mm
        // on a 148 mm sheet it must lie within -5 to 123. The upper bound is never below the
        // lower, so an object already wider than the space stops at the left edge.
        d.setX(std::clamp(d.x(), -n.left(), std::max(-n.left(), width - n.right())));
        d.setY(std::max(d.y(), -n.top()));
    }
    edit(QStringLiteral("Przesunięcie"), [&](State &s) {
        for (size_t i = 0; i < s.selection.size(); ++i) {
            LayoutObject &o = bandOf(s, s.selection[i].band)->objects[size_t(s.selection[i].object)];
            // fitted still applies per object, so a line, left out of the clamping, keeps only its
            // snap.
            o.geometry = fitted(o, m_gestureStart[i].translated(d));
        }
        return true;
    });
}

void DesignerModel::dragResize(const QPointF &delta)
{
    if (!m_inGesture || m_gestureStart.empty())
        return;
    // Only the primary resizes; its top-left stays put and the offset is added to its starting
    // size.
    const QRectF start = m_gestureStart.back();
    setPrimary(QStringLiteral("Zmiana rozmiaru"), [&](LayoutObject &o) {
        o.geometry = fitted(o, QRectF(start.topLeft(), QSizeF(start.width() + delta.x(), start.height() + delta.y())));
    });
}

void DesignerModel::dragBandHeight(double delta)
{
    if (!m_inGesture || m_state.band < 0)
        return;
    const int band = m_state.band;
    // The band height is snapped and never below 0, e.g. 12 mm dragged by -15 mm becomes 0.
    const double height = std::max(0.0, snap(m_gestureBandHeight + delta));
    edit(QStringLiteral("Wysokość pasma"), [&](State &s) {
        bandOf(s, band)->height = height;
        return true;
    });
}

void DesignerModel::nudge(double dx, double dy, bool resize)
{
    // Each selected object is clamped on its own by fitted, so a nudge against an edge can change
    // the objects' places relative to each other, unlike dragMove.
    edit(resize ? QStringLiteral("Zmiana rozmiaru") : QStringLiteral("Przesunięcie"), [&](State &s) {
        for (const ObjectRef &r : s.selection) {
            LayoutObject &o = bandOf(s, r.band)->objects[size_t(r.object)];
            QRectF g = o.geometry;
            if (resize)
                g.setSize(g.size() + QSizeF(dx, dy));
            else
                g.translate(dx, dy);
            o.geometry = fitted(o, g);
        }
        // An empty selection makes the lambda return false.
        return !s.selection.empty();
    });
}

void DesignerModel::align(AlignMode mode)
{
    std::vector<QRectF> rects;
    for (const ObjectRef &r : m_state.selection)
        rects.push_back(object(r)->geometry);
    // alignRects returns one rectangle per input in the same order, so index i matches selection
    // index i below.
    const std::vector<QRectF> aligned = alignRects(rects, mode, kGrid);
    edit(QStringLiteral("Wyrównanie"), [&](State &s) {
        for (size_t i = 0; i < s.selection.size(); ++i) {
            LayoutObject &o = bandOf(s, s.selection[i].band)->objects[size_t(s.selection[i].object)];
            o.geometry = fitted(o, aligned[i]);
        }
        return !s.selection.empty();
    });
}

bool DesignerModel::placeObject(int band, LayoutObject object, const QString &text)
{
    // Geometry is fitted before edit, so the stored object is already on the sheet.
    object.geometry = fitted(object, object.geometry);
    return edit(text, [&](State &s) {
        Band *b = bandOf(s, band);
        if (!b)
            return false;
        b->objects.push_back(object);
        // The new object is the last in its band, becomes the sole selection, and its band becomes
        // current.
        s.selection = {{band, int(b->objects.size()) - 1}};
        s.band = band;
        return true;
    });
}

bool DesignerModel::addObject(ObjectKind kind, int band, const QPointF &at)
{
    // The position is snapped before the object is built, and the name is made unique over the
    // whole layout with the kind's prefix.
    LayoutObject o = newObject(kind, QPointF(snap(at.x()), snap(at.y())));
    o.name = uniqueObjectName(m_state.layout, objectPrefix(kind));
    return placeObject(band, o, QStringLiteral("Nowy obiekt"));
}

bool DesignerModel::addField(int band, const QPointF &at, const QString &expression)
{
    LayoutObject o = newObject(ObjectKind::Text, QPointF(snap(at.x()), snap(at.y())));
    o.text = expression;
    // A field gets a 30 mm width, wider than the default of newObject, so that an expression has
    // room.
    o.geometry.setWidth(30);
    o.name = uniqueObjectName(m_state.layout, QStringLiteral("Pole"));
    return placeObject(band, o, QStringLiteral("Nowe pole"));
}

bool DesignerModel::deleteSelection()
{
    return edit(QStringLiteral("Usunięcie obiektów"), [&](State &s) {
        std::vector<ObjectRef> refs = s.selection;
        // From the back, so that the indices still to remove stay valid.
        std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) {
            // Sorting by band, then object, both descending, so each erase removes a higher index
            // than those still to go.
            return a.band != b.band ? a.band > b.band : a.object > b.object;
        });
        for (const ObjectRef &r : refs) {
            Band *b = bandOf(s, r.band);
            b->objects.erase(b->objects.begin() + r.object);
        }
        s.selection.clear();
        // An empty selection makes the lambda report that nothing was removed.
        return !refs.empty();
    });
}

QByteArray DesignerModel::copySelection() const
{
    if (m_state.selection.empty())
        return QByteArray();
    // The copy is a one-page layout whose report title holds the selected objects, written as
    // layout text; paste accepts exactly this shape.
    Layout clip;
    clip.pages.emplace_back();
    std::optional<Band> &title = clip.pages.back().reportTitle;
    title.emplace();
    title->kind = BandKind::ReportTitle;
    for (const ObjectRef &r : m_state.selection)
        title->objects.push_back(*object(r));
    return writeLayout(clip);
}

bool DesignerModel::paste(const QByteArray &copied, int band)
{
    // A band below 0 means the current band.
    if (band < 0)
        band = m_state.band;
    Layout clip;
    // Anything not parsed, not one page, lacking a report title or with no objects, or a target
    // band out of range is refused.
    if (!parseLayout(copied, &clip, nullptr) || clip.pages.size() != 1 || !clip.pages[0].reportTitle
        || clip.pages[0].reportTitle->objects.empty() || band < 0 || band >= int(m_slots.size()))
        return false;
    std::vector<LayoutObject> objects = clip.pages[0].reportTitle->objects;
    const Band &target = *m_slots[size_t(band)].band;
    // A copy pasted where its original stands moves off it, so that both can be seen.
    const bool onTop = std::any_of(objects.begin(), objects.end(), [&](const LayoutObject &o) {
        return std::any_of(target.objects.begin(), target.objects.end(),
                           [&](const LayoutObject &t) { return t.geometry == o.geometry; });
    });
    Layout names = m_state.layout;
    for (LayoutObject &o : objects) {
        if (onTop)
            o.geometry.translate(kGrid, kGrid);
        const QRectF n = o.geometry.normalized();
        // An object running past the band's bottom is moved up by the overflow but never above the
        // band's top: in a 20 mm band, one at 15–25 mm moves up 5 mm to 10–20 mm.
        if (n.bottom() > target.height)
            o.geometry.translate(0, std::max(-n.top(), target.height - n.bottom()));
        o.geometry = fitted(o, o.geometry);
        // Only named objects are renamed; each new name is added to the scratch layout so that two
        // pasted objects never receive the same name.
        if (!o.name.isEmpty()) {
            o.name = uniqueObjectName(names, objectPrefix(o.kind));
            // A report title band is created in the scratch layout if missing, so the name can be
            // recorded there.
            names.pages[0].reportTitle = names.pages[0].reportTitle.value_or(Band());
            names.pages[0].reportTitle->objects.push_back(o);
        }
    }
    return edit(QStringLiteral("Wklejenie"), [&](State &s) {
        Band *b = bandOf(s, band);
        // The pasted objects replace the selection and their band becomes current.
        s.selection.clear();
        for (const LayoutObject &o : objects) {
            b->objects.push_back(o);
            s.selection.push_back({band, int(b->objects.size()) - 1});
        }
        s.band = band;
        return true;
    });
}

bool DesignerModel::addBand(NewBand what, const QString &argument, QString *error)
{
    const BandPath *at = m_state.band >= 0 ? &m_slots[size_t(m_state.band)].path : nullptr;
    // The current band's path is copied before the edit and the lambda uses only the copy; with no
    // current band a null position is passed.
    const BandPath current = at ? *at : BandPath();
    QString message;
    const bool ok = edit(QStringLiteral("Nowe pasmo"), [&](State &s) {
        PageDef *p = pageOf(s);
        BandPath added;
        if (!p || !layout::addBand(*p, what, at ? &current : nullptr, argument, kNewBandHeight, &added, &message))
            return false;
        const std::vector<BandPath> paths = bandPaths(*p);
        // The added band becomes current by finding its path among the page's band paths after the
        // change.
        s.band = int(std::find(paths.begin(), paths.end(), added) - paths.begin());
        s.selection.clear();
        return true;
    });
    // The reason from layout::addBand reaches the caller only when the edit fails.
    if (!ok && error)
        *error = message;
    return ok;
}

bool DesignerModel::deleteBand()
{
    if (m_state.band < 0)
        return false;
    const BandPath path = m_slots[size_t(m_state.band)].path;
    return edit(QStringLiteral("Usunięcie pasma"), [&](State &s) {
        PageDef *p = pageOf(s);
        if (!p || !removeBand(*p, path))
            return false;
        s.selection.clear();
        // After removal no band is current and nothing is selected.
        s.band = -1;
        return true;
    });
}

bool DesignerModel::moveBand(int step)
{
    if (m_state.band < 0)
        return false;
    const BandPath path = m_slots[size_t(m_state.band)].path;
    return edit(QStringLiteral("Przestawienie pasma"), [&](State &s) {
        PageDef *p = pageOf(s);
        BandPath moved;
        if (!p || !layout::moveBand(*p, path, step, &moved))
            return false;
        const std::vector<BandPath> paths = bandPaths(*p);
        // The moved band stays current at its new index, found from the path moveBand reports.
        s.band = int(std::find(paths.begin(), paths.end(), moved) - paths.begin());
        s.selection.clear();
        return true;
    });
}

BandProperties DesignerModel::bandProperties() const
{
    BandProperties props;
    // With no current band, default properties are returned.
    if (m_state.band < 0)
        return props;
    const BandSlot &slot = m_slots[size_t(m_state.band)];
    props.name = slot.band->name;
    props.height = slot.band->height;
    props.startNewPage = slot.band->startNewPage;
    props.repeatOnEveryPage = slot.band->repeatOnEveryPage;
    props.keepWithNext = slot.band->keepWithNext;
    if (const DataNode *d = dataNodeAt(*page(), slot.path.data)) {
        // The dataset is reported only for data bands and the group condition only for group
        // bands, read from the data node the band belongs to.
        if (isDataBand(slot.path.kind))
            props.dataset = d->dataset;
        if (isGroupBand(slot.path.kind))
            props.condition = d->groups[size_t(slot.path.group)].condition;
    }
    return props;
}

bool DesignerModel::setBandProperties(const BandProperties &props, QString *error)
{
    // A negative height or no current band is refused before any check or edit.
    if (m_state.band < 0 || props.height < 0)
        return false;
    const BandPath path = m_slots[size_t(m_state.band)].path;
    // Data bands need a dataset and group bands a condition; blank or whitespace-only values are
    // refused with the message in error.
    if ((isDataBand(path.kind) && props.dataset.trimmed().isEmpty())
        || (isGroupBand(path.kind) && props.condition.trimmed().isEmpty())) {
        if (error)
            *error = QStringLiteral("Pasmo danych musi mieć zbiór danych, a grupa warunek.");
        return false;
    }
    return edit(QStringLiteral("Właściwości pasma"), [&](State &s) {
        PageDef *p = pageOf(s);
        Band *b = p ? bandAt(*p, path) : nullptr;
        if (!b)
            return false;
        b->name = props.name.trimmed();
        b->height = props.height; // as typed, not snapped
        b->startNewPage = props.startNewPage;
        DataNode *d = dataNodeAt(*p, path.data);
        // Repetition on every page is kept only where canRepeat allows it for this band and data
        // node.
        b->repeatOnEveryPage = props.repeatOnEveryPage && canRepeat(path, d);
        // Headers are kept with what follows them anyway; only bands of the data area keep with the next.
        b->keepWithNext = props.keepWithNext && d && path.kind != BandKind::DataHeader
            && path.kind != BandKind::GroupHeader;
        if (d && isDataBand(path.kind))
            d->dataset = props.dataset.trimmed();
        if (d && isGroupBand(path.kind))
            d->groups[size_t(path.group)].condition = props.condition.trimmed();
        return true;
    });
}

QString DesignerModel::objectEditFault(const LayoutObject &edited) const
{
    const LayoutObject *primary = selected();
    const PageDef *p = page();
    if (!primary || !p)
        return QString();
    // The edited object is checked against the primary's own band and the current page.
    const Band &band = *m_slots[size_t(selectedBand())].band;
    const QString fault = objectProblem(edited, band, *p);
    // A fault the object had before is not this edit's: an edit that mends another value goes through.
    return fault == objectProblem(*primary, band, *p) ? QString() : fault;
}

QString DesignerModel::bandEditFault(const BandProperties &properties) const
{
    const PageDef *p = page();
    if (m_state.band < 0 || !p)
        return QString();
    const Band &before = *m_slots[size_t(m_state.band)].band;
    Band after = before;
    after.height = properties.height;
    // The band is first checked on its own at the new height; only a fault the old height did not
    // have is reported.
    if (const QString fault = bandProblem(after); !fault.isEmpty() && fault != bandProblem(before))
        return fault;
    // The band's height bounds its objects in a band taller than the paper.
    for (const LayoutObject &o : before.objects)
        if (const QString fault = objectProblem(o, after, *p); !fault.isEmpty() && fault != objectProblem(o, before, *p))
            return objectLabel(after, o) + QStringLiteral(": ") + fault;
    return QString();
}

QStringList DesignerModel::dataBandSets() const
{
    QStringList out;
    if (const PageDef *p = page())
        for (const BandSlot &s : m_slots)
            if (s.path.kind == BandKind::DataRow)
                out << dataNodeAt(*p, s.path.data)->dataset;
    return out;
}

} // namespace brx::layout
