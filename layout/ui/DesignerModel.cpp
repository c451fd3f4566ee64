#include "layout/ui/DesignerModel.h"

#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QSaveFile>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {

double snap(double v)
{
    return std::round(v / DesignerModel::kSnap) * DesignerModel::kSnap;
}

bool isDataKind(BandKind k)
{
    return k == BandKind::DataHeader || k == BandKind::DataRow || k == BandKind::DataFooter;
}

bool isGroupKind(BandKind k)
{
    return k == BandKind::GroupHeader || k == BandKind::GroupFooter;
}

} // namespace

bool canRepeat(const BandPath &path, const DataNode *node)
{
    return path.kind == BandKind::DataHeader || path.kind == BandKind::GroupHeader
        || (path.kind == BandKind::DataRow && node && !node->details.empty());
}

namespace {

// Keeps the previous version of a file beside it, written whole or not at all.
bool keepPreviousVersion(const QString &path, QString *error)
{
    QFile old(path);
    if (!old.exists())
        return true;
    const QString copy = DesignerModel::backupPath(path);
    QSaveFile out(copy);
    QByteArray bytes;
    bool ok = old.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = old.readAll();
        ok = old.error() == QFile::NoError;
    }
    ok = ok && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    if (!ok && error)
        *error = QStringLiteral("Nie można zapisać kopii poprzedniego układu wydruku %1, więc układ nie został "
                                "zapisany.").arg(copy);
    return ok;
}

} // namespace

bool BandProperties::operator==(const BandProperties &o) const
{
    return name == o.name && qFuzzyCompare(height + 1, o.height + 1) && startNewPage == o.startNewPage
        && repeatOnEveryPage == o.repeatOnEveryPage && keepWithNext == o.keepWithNext && dataset == o.dataset
        && condition == o.condition;
}

bool DesignerModel::State::operator==(const State &o) const
{
    return page == o.page && band == o.band && selection == o.selection && layout == o.layout;
}

// One change: the state before and after it. Commands of one mouse gesture merge into one.
class DesignerModel::Command : public QUndoCommand
{
public:
    Command(DesignerModel *model, const QString &text, State before, State after, int gesture)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after)), m_gesture(gesture)
    {
    }
    void undo() override { m_model->restore(m_before); }
    void redo() override { m_model->restore(m_after); }
    int id() const override { return m_gesture > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const Command *>(other);
        if (o->m_gesture != m_gesture)
            return false;
        m_after = o->m_after;
        return true;
    }

private:
    DesignerModel *m_model;
    State m_before, m_after;
    int m_gesture;
};

DesignerModel::DesignerModel() : m_undo(std::make_unique<QUndoStack>()) {}
DesignerModel::~DesignerModel() = default;

bool DesignerModel::open(const QString &path, QString *error)
{
    Layout l;
    LayoutError e;
    if (!loadLayoutFile(path, &l, &e)) {
        if (error)
            *error = e.message;
        return false;
    }
    m_undo->clear();
    m_state = State();
    m_state.layout = std::move(l);
    m_path = path;
    rebuild();
    return true;
}

bool DesignerModel::save(QString *error)
{
    return saveAs(m_path, error);
}

bool DesignerModel::saveAs(const QString &path, QString *error)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    if (!m_backedUp.contains(key)) {
        if (!keepPreviousVersion(path, error))
            return false;
        m_backedUp.insert(key);
    }
    if (!saveLayoutFile(path, m_state.layout, error))
        return false;
    m_path = path;
    m_undo->setClean();
    return true;
}

bool DesignerModel::isModified() const
{
    return !m_undo->isClean();
}

void DesignerModel::setPageIndex(int page)
{
    if (page < 0 || page >= int(m_state.layout.pages.size()))
        return;
    m_state.page = page;
    m_state.selection.clear();
    m_state.band = -1;
    rebuild();
}

const PageDef *DesignerModel::page() const
{
    return m_state.page < int(m_state.layout.pages.size()) ? &m_state.layout.pages[size_t(m_state.page)] : nullptr;
}

PageDef *DesignerModel::pageOf(State &s) const
{
    return s.page < int(s.layout.pages.size()) ? &s.layout.pages[size_t(s.page)] : nullptr;
}

Band *DesignerModel::bandOf(State &s, int band) const
{
    PageDef *p = pageOf(s);
    if (!p || band < 0 || band >= int(m_slots.size()))
        return nullptr;
    return bandAt(*p, m_slots[size_t(band)].path);
}

void DesignerModel::rebuild()
{
    m_slots.clear();
    const PageDef *p = page();
    if (!p)
        return;
    double y = 0;
    for (const BandPath &path : bandPaths(*p)) {
        BandSlot s;
        s.band = bandAt(*p, path);
        s.path = path;
        s.caption = bandCaption(*p, path);
        s.captionTop = y;
        s.top = y + kCaptionHeight;
        y = s.top + s.band->height;
        m_slots.push_back(std::move(s));
    }
    // A selection that no longer names an object (after an undo, say) is dropped.
    auto &sel = m_state.selection;
    sel.erase(std::remove_if(sel.begin(), sel.end(), [&](const ObjectRef &r) { return !object(r); }), sel.end());
    if (m_state.band >= int(m_slots.size()))
        m_state.band = -1;
}

void DesignerModel::restore(const State &state)
{
    m_state = state;
    rebuild();
}

bool DesignerModel::edit(const QString &text, const std::function<bool(State &)> &change)
{
    State after = m_state;
    if (!change(after) || after.layout == m_state.layout)
        return false;
    m_undo->push(new Command(this, text, m_state, std::move(after), m_inGesture ? m_gesture : 0));
    return true;
}

double DesignerModel::sheetHeight() const
{
    return m_slots.empty() ? 0 : m_slots.back().top + m_slots.back().band->height;
}

double DesignerModel::sheetWidth() const
{
    return page() ? page()->printableWidth() : 190;
}

DesignerModel::Hit DesignerModel::hitTest(const QPointF &pos) const
{
    Hit hit;
    for (int b = 0; b < int(m_slots.size()); ++b) {
        const BandSlot &s = m_slots[size_t(b)];
        if (pos.y() >= s.captionTop && pos.y() < s.top) {
            hit.band = b;
            hit.caption = true;
            return hit;
        }
        if (pos.y() < s.top || pos.y() > s.top + s.band->height + 0.6)
            continue;
        // Later objects are painted over earlier ones: search from the top of the pile.
        for (int o = int(s.band->objects.size()) - 1; o >= 0; --o) {
            const QRectF r = s.band->objects[size_t(o)].geometry.normalized().translated(0, s.top)
                                 .adjusted(-0.5, -0.5, 0.5, 0.5);
            if (r.contains(pos)) {
                hit.band = b;
                hit.object = o;
                hit.resizeHandle = QLineF(pos, r.bottomRight()).length() < 2.0;
                return hit;
            }
        }
        hit.band = b;
        hit.bandBottom = std::abs(pos.y() - (s.top + s.band->height)) <= 0.6;
        return hit;
    }
    return hit;
}

int DesignerModel::bandAtY(double y, double *withinBand) const
{
    for (int b = 0; b < int(m_slots.size()); ++b) {
        const BandSlot &s = m_slots[size_t(b)];
        if (y >= s.captionTop && y < s.top + s.band->height) {
            if (withinBand)
                *withinBand = std::max(0.0, y - s.top);
            return b;
        }
    }
    return -1;
}

void DesignerModel::select(int band, int object)
{
    m_state.selection.clear();
    m_state.band = band >= 0 && band < int(m_slots.size()) ? band : -1;
    if (this->object({band, object}))
        m_state.selection.push_back({band, object});
}

void DesignerModel::toggleSelection(int band, int object)
{
    const ObjectRef ref{band, object};
    if (!this->object(ref))
        return;
    auto &sel = m_state.selection;
    auto it = std::find(sel.begin(), sel.end(), ref);
    if (it != sel.end())
        sel.erase(it);
    else
        sel.push_back(ref);
    m_state.band = band;
}

void DesignerModel::selectAllInBand()
{
    if (m_state.band < 0)
        return;
    m_state.selection.clear();
    for (int o = 0; o < int(m_slots[size_t(m_state.band)].band->objects.size()); ++o)
        m_state.selection.push_back({m_state.band, o});
}

void DesignerModel::clearSelection()
{
    m_state.selection.clear();
    m_state.band = -1;
}

void DesignerModel::selectInRect(const QRectF &rect, bool add)
{
    if (!add)
        m_state.selection.clear();
    const QRectF area = rect.normalized();
    for (int b = 0; b < int(m_slots.size()); ++b)
        for (int o = 0; o < int(m_slots[size_t(b)].band->objects.size()); ++o) {
            // A line has no area: its frame is widened a little so that a band across it finds it.
            const QRectF r = sheetRect({b, o}).normalized().adjusted(-0.01, -0.01, 0.01, 0.01);
            if (r.intersects(area) && !isSelected(b, o)) {
                m_state.selection.push_back({b, o});
                m_state.band = b;
            }
        }
}

bool DesignerModel::isSelected(int band, int object) const
{
    return std::find(m_state.selection.begin(), m_state.selection.end(), ObjectRef{band, object}) != m_state.selection.end();
}

const LayoutObject *DesignerModel::object(const ObjectRef &ref) const
{
    if (ref.band < 0 || ref.band >= int(m_slots.size()))
        return nullptr;
    const Band *b = m_slots[size_t(ref.band)].band;
    return ref.object >= 0 && ref.object < int(b->objects.size()) ? &b->objects[size_t(ref.object)] : nullptr;
}

const LayoutObject *DesignerModel::selected() const
{
    return m_state.selection.empty() ? nullptr : object(m_state.selection.back());
}

int DesignerModel::selectedBand() const
{
    return m_state.selection.empty() ? -1 : m_state.selection.back().band;
}

int DesignerModel::selectedIndex() const
{
    return m_state.selection.empty() ? -1 : m_state.selection.back().object;
}

QRectF DesignerModel::sheetRect(const ObjectRef &ref) const
{
    const LayoutObject *o = object(ref);
    return o ? o->geometry.translated(0, m_slots[size_t(ref.band)].top) : QRectF();
}

QRectF DesignerModel::selectedSheetRect() const
{
    return m_state.selection.empty() ? QRectF() : sheetRect(m_state.selection.back());
}

QRectF DesignerModel::fitted(const LayoutObject &o, QRectF g) const
{
    QRectF r(snap(g.x()), snap(g.y()), snap(g.width()), snap(g.height()));
    if (o.kind == ObjectKind::Line)
        return r;
    const double width = sheetWidth();
    r.setWidth(std::max(1.0, std::min(r.width(), width)));
    r.setHeight(std::max(1.0, r.height()));
    r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, width - r.width())));
    r.moveTop(std::max(0.0, r.top()));
    return r;
}

void DesignerModel::setPrimary(const QString &text, const std::function<void(LayoutObject &)> &change)
{
    if (m_state.selection.empty())
        return;
    const ObjectRef ref = m_state.selection.back();
    edit(text, [&](State &s) {
        Band *b = bandOf(s, ref.band);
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
    const LayoutObject before = *primary;
    const ObjectRef main = m_state.selection.back();
    edit(QStringLiteral("Właściwości obiektów"), [&](State &s) {
        for (const ObjectRef &r : s.selection) {
            LayoutObject &o = bandOf(s, r.band)->objects[size_t(r.object)];
            if (r == main) {
                o = edited;
                o.geometry = fitted(edited, edited.geometry);
            } else {
                copyChangedStyle(before, edited, o);
            }
        }
        return true;
    });
}

void DesignerModel::beginGesture()
{
    ++m_gesture;
    m_inGesture = true;
    m_gestureStart.clear();
    for (const ObjectRef &r : m_state.selection)
        m_gestureStart.push_back(object(r)->geometry);
    m_gestureBandHeight = m_state.band >= 0 ? m_slots[size_t(m_state.band)].band->height : 0;
}

void DesignerModel::endGesture()
{
    m_inGesture = false;
    m_gestureStart.clear();
}

void DesignerModel::dragMove(const QPointF &delta)
{
    if (!m_inGesture || m_gestureStart.size() != m_state.selection.size() || m_gestureStart.empty())
        return;
    // The whole group stops at the band's edges, so that the objects keep their places to each other.
    QPointF d = delta;
    const double width = sheetWidth();
    for (size_t i = 0; i < m_gestureStart.size(); ++i) {
        const QRectF n = m_gestureStart[i].normalized();
        if (object(m_state.selection[i])->kind == ObjectKind::Line)
            continue;
        d.setX(std::clamp(d.x(), -n.left(), std::max(-n.left(), width - n.right())));
        d.setY(std::max(d.y(), -n.top()));
    }
    edit(QStringLiteral("Przesunięcie"), [&](State &s) {
        for (size_t i = 0; i < s.selection.size(); ++i) {
            LayoutObject &o = bandOf(s, s.selection[i].band)->objects[size_t(s.selection[i].object)];
            o.geometry = fitted(o, m_gestureStart[i].translated(d));
        }
        return true;
    });
}

void DesignerModel::dragResize(const QPointF &delta)
{
    if (!m_inGesture || m_gestureStart.empty())
        return;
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
    const double height = std::max(0.0, snap(m_gestureBandHeight + delta));
    edit(QStringLiteral("Wysokość pasma"), [&](State &s) {
        bandOf(s, band)->height = height;
        return true;
    });
}

void DesignerModel::nudge(double dx, double dy, bool resize)
{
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
        return !s.selection.empty();
    });
}

void DesignerModel::align(AlignMode mode)
{
    std::vector<QRectF> rects;
    for (const ObjectRef &r : m_state.selection)
        rects.push_back(object(r)->geometry);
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
    object.geometry = fitted(object, object.geometry);
    return edit(text, [&](State &s) {
        Band *b = bandOf(s, band);
        if (!b)
            return false;
        b->objects.push_back(object);
        s.selection = {{band, int(b->objects.size()) - 1}};
        s.band = band;
        return true;
    });
}

bool DesignerModel::addObject(ObjectKind kind, int band, const QPointF &at)
{
    LayoutObject o = newObject(kind, QPointF(snap(at.x()), snap(at.y())));
    o.name = uniqueObjectName(m_state.layout, objectPrefix(kind));
    return placeObject(band, o, QStringLiteral("Nowy obiekt"));
}

bool DesignerModel::addField(int band, const QPointF &at, const QString &expression)
{
    LayoutObject o = newObject(ObjectKind::Text, QPointF(snap(at.x()), snap(at.y())));
    o.text = expression;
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
            return a.band != b.band ? a.band > b.band : a.object > b.object;
        });
        for (const ObjectRef &r : refs) {
            Band *b = bandOf(s, r.band);
            b->objects.erase(b->objects.begin() + r.object);
        }
        s.selection.clear();
        return !refs.empty();
    });
}

QByteArray DesignerModel::copySelection() const
{
    if (m_state.selection.empty())
        return QByteArray();
    Layout clip;
    PageDef p;
    p.reportTitle = Band();
    p.reportTitle->kind = BandKind::ReportTitle;
    for (const ObjectRef &r : m_state.selection)
        p.reportTitle->objects.push_back(*object(r));
    clip.pages.push_back(std::move(p));
    return writeLayout(clip);
}

bool DesignerModel::paste(const QByteArray &copied, int band)
{
    if (band < 0)
        band = m_state.band;
    Layout clip;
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
        if (n.bottom() > target.height)
            o.geometry.translate(0, std::max(-n.top(), target.height - n.bottom()));
        o.geometry = fitted(o, o.geometry);
        if (!o.name.isEmpty()) {
            o.name = uniqueObjectName(names, objectPrefix(o.kind));
            names.pages[0].reportTitle = names.pages[0].reportTitle.value_or(Band());
            names.pages[0].reportTitle->objects.push_back(o);
        }
    }
    return edit(QStringLiteral("Wklejenie"), [&](State &s) {
        Band *b = bandOf(s, band);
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
    const BandPath current = at ? *at : BandPath();
    QString message;
    const bool ok = edit(QStringLiteral("Nowe pasmo"), [&](State &s) {
        PageDef *p = pageOf(s);
        BandPath added;
        if (!p || !layout::addBand(*p, what, at ? &current : nullptr, argument, kNewBandHeight, &added, &message))
            return false;
        const std::vector<BandPath> paths = bandPaths(*p);
        s.band = int(std::find(paths.begin(), paths.end(), added) - paths.begin());
        s.selection.clear();
        return true;
    });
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
        s.band = int(std::find(paths.begin(), paths.end(), moved) - paths.begin());
        s.selection.clear();
        return true;
    });
}

BandProperties DesignerModel::bandProperties() const
{
    BandProperties props;
    if (m_state.band < 0)
        return props;
    const BandSlot &slot = m_slots[size_t(m_state.band)];
    props.name = slot.band->name;
    props.height = slot.band->height;
    props.startNewPage = slot.band->startNewPage;
    props.repeatOnEveryPage = slot.band->repeatOnEveryPage;
    props.keepWithNext = slot.band->keepWithNext;
    if (const DataNode *d = dataNodeAt(*page(), slot.path.data)) {
        if (isDataKind(slot.path.kind))
            props.dataset = d->dataset;
        if (isGroupKind(slot.path.kind))
            props.condition = d->groups[size_t(slot.path.group)].condition;
    }
    return props;
}

bool DesignerModel::setBandProperties(const BandProperties &props)
{
    if (m_state.band < 0 || props.height < 0)
        return false;
    const BandPath path = m_slots[size_t(m_state.band)].path;
    if ((isDataKind(path.kind) && props.dataset.trimmed().isEmpty())
        || (isGroupKind(path.kind) && props.condition.trimmed().isEmpty()))
        return false;
    return edit(QStringLiteral("Właściwości pasma"), [&](State &s) {
        PageDef *p = pageOf(s);
        Band *b = p ? bandAt(*p, path) : nullptr;
        if (!b)
            return false;
        b->name = props.name.trimmed();
        b->height = snap(props.height);
        b->startNewPage = props.startNewPage;
        DataNode *d = dataNodeAt(*p, path.data);
        b->repeatOnEveryPage = props.repeatOnEveryPage && canRepeat(path, d);
        // Headers are kept with what follows them anyway; only bands of the data area keep with the next.
        b->keepWithNext = props.keepWithNext && d && path.kind != BandKind::DataHeader
            && path.kind != BandKind::GroupHeader;
        if (d && isDataKind(path.kind))
            d->dataset = props.dataset.trimmed();
        if (d && isGroupKind(path.kind))
            d->groups[size_t(path.group)].condition = props.condition.trimmed();
        return true;
    });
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
