#include "layout/ui/DesignerModel.h"

#include <QLineF>

#include <cmath>

namespace brx::layout {

namespace {

double snap(double v)
{
    return std::round(v / DesignerModel::kSnap) * DesignerModel::kSnap;
}

QString kindCaption(BandKind k)
{
    switch (k) {
    case BandKind::ReportTitle: return QStringLiteral("Tytuł raportu");
    case BandKind::PageHeader: return QStringLiteral("Nagłówek strony");
    case BandKind::ColumnHeader: return QStringLiteral("Nagłówek kolumn");
    case BandKind::ReportSummary: return QStringLiteral("Podsumowanie raportu");
    case BandKind::PageFooter: return QStringLiteral("Stopka strony");
    case BandKind::DataHeader: return QStringLiteral("Nagłówek danych");
    case BandKind::DataRow: return QStringLiteral("Wiersz danych");
    case BandKind::DataFooter: return QStringLiteral("Stopka danych");
    case BandKind::GroupHeader: return QStringLiteral("Nagłówek grupy");
    case BandKind::GroupFooter: return QStringLiteral("Stopka grupy");
    }
    return QString();
}

void collect(DataNode &d, std::vector<DesignerModel::BandSlot> &out)
{
    auto add = [&](Band *b, const QString &detail) {
        out.push_back({b, kindCaption(b->kind) + QStringLiteral(": ") + detail, 0, 0});
    };
    if (d.header)
        add(&*d.header, d.dataset);
    for (Group &g : d.groups)
        if (g.header)
            add(&*g.header, g.condition);
    add(&d.row, d.dataset);
    for (DataNode &c : d.details)
        collect(c, out);
    for (auto it = d.groups.rbegin(); it != d.groups.rend(); ++it)
        if (it->footer)
            add(&*it->footer, it->condition);
    if (d.footer)
        add(&*d.footer, d.dataset);
}

} // namespace

bool DesignerModel::open(const QString &path, QString *error)
{
    Layout l;
    LayoutError e;
    if (!loadLayoutFile(path, &l, &e)) {
        if (error)
            *error = e.message;
        return false;
    }
    m_layout = std::move(l);
    m_path = path;
    m_modified = false;
    m_page = 0;
    m_band = m_object = -1;
    rebuild();
    return true;
}

bool DesignerModel::save(QString *error)
{
    return saveAs(m_path, error);
}

bool DesignerModel::saveAs(const QString &path, QString *error)
{
    if (!saveLayoutFile(path, m_layout, error))
        return false;
    m_path = path;
    m_modified = false;
    return true;
}

void DesignerModel::setPageIndex(int page)
{
    if (page < 0 || page >= int(m_layout.pages.size()))
        return;
    m_page = page;
    m_band = m_object = -1;
    rebuild();
}

const PageDef *DesignerModel::page() const
{
    return m_page < int(m_layout.pages.size()) ? &m_layout.pages[size_t(m_page)] : nullptr;
}

void DesignerModel::rebuild()
{
    m_slots.clear();
    if (m_page >= int(m_layout.pages.size()))
        return;
    PageDef &p = m_layout.pages[size_t(m_page)];
    auto add = [&](std::optional<Band> &b) {
        if (b)
            m_slots.push_back({&*b, kindCaption(b->kind), 0, 0});
    };
    add(p.reportTitle);
    add(p.pageHeader);
    add(p.columnHeader);
    for (DataNode &d : p.data)
        collect(d, m_slots);
    add(p.reportSummary);
    add(p.pageFooter);
    double y = 0;
    for (BandSlot &s : m_slots) {
        s.captionTop = y;
        s.top = y + kCaptionHeight;
        y = s.top + s.band->height;
    }
}

double DesignerModel::sheetHeight() const
{
    return m_slots.empty() ? 0 : m_slots.back().top + m_slots.back().band->height;
}

DesignerModel::Hit DesignerModel::hitTest(const QPointF &pos) const
{
    Hit hit;
    for (int b = 0; b < int(m_slots.size()); ++b) {
        const BandSlot &s = m_slots[size_t(b)];
        if (pos.y() < s.top || pos.y() > s.top + s.band->height)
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
        return hit;
    }
    return hit;
}

void DesignerModel::select(int band, int object)
{
    if (band < 0 || band >= int(m_slots.size()) || object < 0
        || object >= int(m_slots[size_t(band)].band->objects.size())) {
        m_band = m_object = -1;
        return;
    }
    m_band = band;
    m_object = object;
}

LayoutObject *DesignerModel::selected()
{
    if (m_band < 0)
        return nullptr;
    return &m_slots[size_t(m_band)].band->objects[size_t(m_object)];
}

QRectF DesignerModel::selectedSheetRect() const
{
    if (m_band < 0)
        return QRectF();
    const BandSlot &s = m_slots[size_t(m_band)];
    return s.band->objects[size_t(m_object)].geometry.translated(0, s.top);
}

void DesignerModel::setSelectedGeometry(const QRectF &g)
{
    LayoutObject *o = selected();
    if (!o)
        return;
    const double width = page() ? page()->printableWidth() : 1000;
    QRectF r(snap(g.x()), snap(g.y()), snap(g.width()), snap(g.height()));
    if (o->kind != ObjectKind::Line) {
        r.setWidth(std::max(1.0, std::min(r.width(), width)));
        r.setHeight(std::max(1.0, r.height()));
        r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, width - r.width())));
        r.moveTop(std::max(0.0, r.top()));
    }
    if (r != o->geometry) {
        o->geometry = r;
        touched();
    }
}

void DesignerModel::moveSelected(const QPointF &from, const QPointF &to, const QRectF &original)
{
    setSelectedGeometry(original.translated(to - from));
}

void DesignerModel::resizeSelected(const QPointF &from, const QPointF &to, const QRectF &original)
{
    const QPointF d = to - from;
    setSelectedGeometry(QRectF(original.topLeft(), QSizeF(original.width() + d.x(), original.height() + d.y())));
}

void DesignerModel::setSelectedText(const QString &text)
{
    LayoutObject *o = selected();
    if (o && o->text != text) {
        o->text = text;
        touched();
    }
}

void DesignerModel::setSelectedFont(const FontSpec &font)
{
    LayoutObject *o = selected();
    if (o && !(o->font == font)) {
        o->font = font;
        touched();
    }
}

void DesignerModel::setSelectedFormat(const QString &format)
{
    LayoutObject *o = selected();
    if (o && o->format != format) {
        o->format = format;
        touched();
    }
}

} // namespace brx::layout
