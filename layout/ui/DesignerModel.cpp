/*
 * Keeps the edited layout, the page shown, the selection and the current band in one State value.
 * edit() changes a copy of that state and pushes a Command holding the states before and after
 * onto the undo stack; undo and redo call restore. open() and restore() replace the state and call
 * rebuild(), which stacks the current page's bands into slots; hit testing, selection and sheet
 * rectangles all read those slots. Selection calls change the state directly and push no command.
 * Saving runs keepPreviousVersion once per absolute path in a session, then writes the layout and
 * marks the stack clean.
 */
#include "layout/ui/DesignerModel.h"

#include "core/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {

// Keeps the previous version of a file beside it, written whole or not at all.
bool keepPreviousVersion(const QString &path, QString *error)
{
    QFile old(path);
    // With no earlier file there is nothing to keep, so the save goes ahead.
    if (!old.exists())
        return true;
    const QString copy = DesignerModel::backupPath(path);
    OutputFile out(copy);
    QByteArray bytes;
    bool ok = old.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = old.readAll();
        // A file that opens but fails partway through reading is caught here, so a truncated copy
        // never becomes the backup.
        ok = old.error() == QFile::NoError;
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("Nie można odczytać poprzedniego układu wydruku %1, więc układ nie został "
                                    "zapisany.").arg(path);
        return false;
    }
    // The chain stops at the first failure; a short write counts as failure, and nothing is
    // committed unless every byte was written.
    ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    if (!ok && error)
        *error = QStringLiteral("Nie można zapisać kopii poprzedniego układu wydruku, więc układ nie został "
                                "zapisany. %1").arg(out.errorText());
    return ok;
}

} // namespace

bool BandProperties::operator==(const BandProperties &o) const
{
    // qFuzzyCompare fails near zero, so both heights are shifted by one: two zero heights compare
    // as 1 and 1 and count as equal.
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
    // QUndoStack merges only commands with equal ids other than -1. Commands pushed outside a
    // gesture (gesture 0) return -1 and never merge; gesture commands all return 1, and mergeWith
    // then checks the gesture number.
    int id() const override { return m_gesture > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Qt calls this only when the new command's id equals this one's, and in this file only
        // Command returns 1.
        const auto *o = static_cast<const Command *>(other);
        if (o->m_gesture != m_gesture)
            return false;
        // m_before is kept, so undoing the merged step returns to the state before the gesture's
        // first change.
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
    // The old commands hold states of the previous layout, so they must go; clearing also makes
    // the stack clean, so a freshly opened file is not modified.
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
    // The absolute path is the key, so one file reached through different relative paths is backed
    // up only once.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (!m_backedUp.contains(key)) {
        if (!keepPreviousVersion(path, error))
            return false;
        m_backedUp.insert(key);
    }
    // On failure m_path and the clean state are left as they were.
    if (!saveLayoutFile(path, m_state.layout, error))
        return false;
    m_path = path;
    // The current stack index becomes the saved state; undoing or redoing away from it makes
    // isModified() true again.
    m_undo->setClean();
    return true;
}

bool DesignerModel::isModified() const
{
    return !m_undo->isClean();
}

void DesignerModel::setPageIndex(int page)
{
    // Out-of-range pages are ignored. Selection and band are dropped because their indices refer
    // to the old page's slots.
    if (page < 0 || page >= int(m_state.layout.pages.size()))
        return;
    m_state.page = page;
    m_state.selection.clear();
    m_state.band = -1;
    rebuild();
}

const PageDef *DesignerModel::page() const
{
    // Null when the layout has no pages, even for page 0.
    return m_state.page < int(m_state.layout.pages.size()) ? &m_state.layout.pages[size_t(m_state.page)] : nullptr;
}

PageDef *DesignerModel::pageOf(State &s) const
{
    return s.page < int(s.layout.pages.size()) ? &s.layout.pages[size_t(s.page)] : nullptr;
}

Band *DesignerModel::bandOf(State &s, int band) const
{
    PageDef *p = pageOf(s);
    // The band index is checked against the slots of the page shown, and the slot's path is then
    // resolved inside `s`'s own copy of the layout.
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
    // Example: the first caption sits at 0 and its band top at 5; with height 20 the next caption
    // starts at 25 and its band at 30.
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
    // object() reads m_slots, so this must come after the slots are rebuilt.
    sel.erase(std::remove_if(sel.begin(), sel.end(), [&](const ObjectRef &r) { return !object(r); }), sel.end());
    if (m_state.band >= int(m_slots.size()))
        m_state.band = -1;
}

void DesignerModel::restore(const State &state)
{
    // The selection is restored with the layout, so undo brings back what was selected.
    m_state = state;
    rebuild();
}

bool DesignerModel::edit(const QString &text, const std::function<bool(State &)> &change)
{
    State after = m_state;
    // Only the layout is compared: a change that touches nothing but the selection pushes no
    // command.
    if (!change(after) || after.layout == m_state.layout)
        return false;
    // QUndoStack::push calls redo() at once, which restores `after` and rebuilds the slots.
    m_undo->push(new Command(this, text, m_state, std::move(after), m_inGesture ? m_gesture : 0));
    return true;
}

double DesignerModel::sheetHeight() const
{
    // The last band's bottom, caption strips included, since every top already counts them.
    return m_slots.empty() ? 0 : m_slots.back().top + m_slots.back().band->height;
}

double DesignerModel::sheetWidth() const
{
    // A fixed width is used when there is no page.
    return page() ? page()->printableWidth() : 190;
}

DesignerModel::Hit DesignerModel::hitTest(const QPointF &pos) const
{
    Hit hit;
    for (int b = 0; b < int(m_slots.size()); ++b) {
        const BandSlot &s = m_slots[size_t(b)];
        // The caption strip is tested first and wins over objects and edges.
        if (pos.y() >= s.captionTop && pos.y() < s.top) {
            hit.band = b;
            hit.caption = true;
            return hit;
        }
        // The 0.6 mm slack lets a pointer just below the lower edge still reach the band, for the
        // bandBottom test.
        if (pos.y() < s.top || pos.y() > s.top + s.band->height + 0.6)
            continue;
        // Later objects are painted over earlier ones: search from the top of the pile.
        for (int o = int(s.band->objects.size()) - 1; o >= 0; --o) {
            // Normalizing handles negative extents. The half-millimetre margin makes a zero-height
            // line at y = 10 hittable from 9.5 to 10.5.
            const QRectF r = s.band->objects[size_t(o)].geometry.normalized().translated(0, s.top)
                                 .adjusted(-0.5, -0.5, 0.5, 0.5);
            if (r.contains(pos)) {
                hit.band = b;
                hit.object = o;
                // Measured to the enlarged rectangle's corner: any point within 2 mm of it.
                hit.resizeHandle = QLineF(pos, r.bottomRight()).length() < 2.0;
                return hit;
            }
        }
        hit.band = b;
        // True within 0.6 mm above or below the edge.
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
    // The band is kept even when `object` is -1 or invalid, so its properties can show.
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
    // The band becomes current even when the object was taken out.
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
            // The isSelected check avoids duplicates when `add` keeps earlier picks. The current
            // band ends as the band of the last object added.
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
    // The primary is the last entry of the selection; the two functions below read the same entry.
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
    // The band's top is added to the object's geometry, which is not normalized.
    return o ? o->geometry.translated(0, m_slots[size_t(ref.band)].top) : QRectF();
}

QRectF DesignerModel::selectedSheetRect() const
{
    return m_state.selection.empty() ? QRectF() : sheetRect(m_state.selection.back());
}

} // namespace brx::layout
