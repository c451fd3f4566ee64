/*
 * Performs the designer's structural edits on a page definition. A band is addressed by a
 * BandPath: bandPaths flattens the page into printing order, and bandAt and dataNodeAt resolve a
 * path back to its band or data node, giving nullptr when the path names nothing. addBand,
 * removeBand and moveBand change the page's optional page-level bands, its tree of data nodes, and
 * each node's groups. They report the path the band ends up at, because paths taken before an edit
 * can afterwards name a different band, for example once siblings are erased or swapped. The rest
 * gives new objects their starting size and a free name, copies style changes between objects, and
 * aligns rectangles.
 */
#include "layout/ui/LayoutEdit.h"

#include "layout/LayoutRules.h"

#include <QSet>

#include <cmath>

namespace brx::layout {

namespace {

// Polish captions shown to the user. An unlisted kind gets an empty caption.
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

// Appends one data node's bands in printing order: header, group headers from group 0 inward, row,
// each detail recursively, group footers from the innermost group outward, then footer. `at` is
// this node's index path; it is extended for each detail and restored afterwards. Example: node
// [0] with groups 0 and 1, both with header and footer, and one detail gives DataHeader,
// GroupHeader 0, GroupHeader 1, DataRow, the detail's bands at [0,0], GroupFooter 1, GroupFooter
// 0, DataFooter.
void collect(const DataNode &d, std::vector<int> &at, std::vector<BandPath> &out)
{
    if (d.header)
        out.push_back({BandKind::DataHeader, at, -1});
    for (int g = 0; g < int(d.groups.size()); ++g)
        if (d.groups[size_t(g)].header)
            out.push_back({BandKind::GroupHeader, at, g});
    out.push_back({BandKind::DataRow, at, -1});
    for (int c = 0; c < int(d.details.size()); ++c) {
        at.push_back(c);
        collect(d.details[size_t(c)], at, out);
        at.pop_back();
    }
    for (int g = int(d.groups.size()) - 1; g >= 0; --g)
        if (d.groups[size_t(g)].footer)
            out.push_back({BandKind::GroupFooter, at, g});
    if (d.footer)
        out.push_back({BandKind::DataFooter, at, -1});
}

// Returns the slot for page-level kinds and nullptr for data and group kinds. Callers rely on that
// nullptr to tell the two families apart.
std::optional<Band> *pageBand(PageDef &page, BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return &page.reportTitle;
    case BandKind::PageHeader: return &page.pageHeader;
    case BandKind::ColumnHeader: return &page.columnHeader;
    case BandKind::ReportSummary: return &page.reportSummary;
    case BandKind::PageFooter: return &page.pageFooter;
    default: return nullptr;
    }
}

// The vector that holds the data band at `path` (the page's list or its master's details).
std::vector<DataNode> *siblingsOf(PageDef &page, const std::vector<int> &path)
{
    // An empty path names no data band, so there is no sibling list.
    if (path.empty())
        return nullptr;
    if (path.size() == 1)
        return &page.data;
    // The parent's path is this path without its last index.
    DataNode *parent = dataNodeAt(page, std::vector<int>(path.begin(), path.end() - 1));
    return parent ? &parent->details : nullptr;
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A band of `kind` and `height` mm with no objects, for newly added bands.
Band emptyBand(BandKind kind, double height)
{
    Band b;
    b.kind = kind;
    b.height = height;
    return b;
}

} // namespace

bool isDataBand(BandKind kind)
{
    return kind == BandKind::DataHeader || kind == BandKind::DataRow || kind == BandKind::DataFooter;
}

bool isGroupBand(BandKind kind)
{
    return kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
}

bool canRepeat(const BandPath &path, const DataNode *node)
{
    // A data row repeats only when its node has details, that is when it acts as a master.
    return path.kind == BandKind::DataHeader || path.kind == BandKind::GroupHeader
        || (path.kind == BandKind::DataRow && node && !node->details.empty());
}

// Page-level title, page header and column header come first, then every data node in page order
// with its nested bands, then summary and page footer.
std::vector<BandPath> bandPaths(const PageDef &page)
{
    std::vector<BandPath> out;
    if (page.reportTitle) out.push_back({BandKind::ReportTitle, {}, -1});
    if (page.pageHeader) out.push_back({BandKind::PageHeader, {}, -1});
    if (page.columnHeader) out.push_back({BandKind::ColumnHeader, {}, -1});
    std::vector<int> at;
    for (int d = 0; d < int(page.data.size()); ++d) {
        at.assign(1, d);
        collect(page.data[size_t(d)], at, out);
    }
    if (page.reportSummary) out.push_back({BandKind::ReportSummary, {}, -1});
    if (page.pageFooter) out.push_back({BandKind::PageFooter, {}, -1});
    return out;
}

// Walks from page.data down through details. Example: [1,0] gives page.data[1].details[0]. An
// empty path or any index out of range gives nullptr.
DataNode *dataNodeAt(PageDef &page, const std::vector<int> &path)
{
    std::vector<DataNode> *level = &page.data;
    DataNode *node = nullptr;
    for (int i : path) {
        if (i < 0 || i >= int(level->size()))
            return nullptr;
        node = &(*level)[size_t(i)];
        level = &node->details;
    }
    return node;
}

const DataNode *dataNodeAt(const PageDef &page, const std::vector<int> &path)
{
    // The const overload reuses the mutable walk and changes nothing.
    return dataNodeAt(const_cast<PageDef &>(page), path);
}

Band *bandAt(PageDef &page, const BandPath &path)
{
    // A page-level kind is answered from its slot alone, ignoring path.data; a missing band gives
    // nullptr.
    if (std::optional<Band> *b = pageBand(page, path.kind))
        return *b ? &**b : nullptr;
    DataNode *d = dataNodeAt(page, path.data);
    if (!d)
        return nullptr;
    switch (path.kind) {
    case BandKind::DataHeader: return d->header ? &*d->header : nullptr;
    case BandKind::DataRow: return &d->row;
    case BandKind::DataFooter: return d->footer ? &*d->footer : nullptr;
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: {
        // A group index out of range names nothing.
        if (path.group < 0 || path.group >= int(d->groups.size()))
            return nullptr;
        std::optional<Band> &b = path.kind == BandKind::GroupHeader ? d->groups[size_t(path.group)].header
                                                                    : d->groups[size_t(path.group)].footer;
        return b ? &*b : nullptr;
    }
    default: return nullptr;
    }
}

const Band *bandAt(const PageDef &page, const BandPath &path)
{
    return bandAt(const_cast<PageDef &>(page), path);
}

// Page-level bands have an empty data path, so dataNodeAt gives nullptr and only the kind is
// shown. Group bands show their condition, and data bands show their data set.
QString bandCaption(const PageDef &page, const BandPath &path)
{
    const QString kind = kindCaption(path.kind);
    const DataNode *d = dataNodeAt(page, path.data);
    if (!d)
        return kind;
    if (path.group >= 0 && path.group < int(d->groups.size()))
        return kind + QStringLiteral(": ") + d->groups[size_t(path.group)].condition;
    return kind + QStringLiteral(": ") + d->dataset;
}

bool addBand(PageDef &page, NewBand what, const BandPath *at, const QString &argument, double height,
             BandPath *added, QString *error)
{
    BandPath result;
    // Refuses a second band of a page-level kind; each such kind exists at most once per page.
    auto pageLevel = [&](BandKind kind) {
        std::optional<Band> *slot = pageBand(page, kind);
        if (*slot)
            return fail(error, QStringLiteral("Pasmo „%1” już jest na tej stronie.").arg(kindCaption(kind)));
        *slot = emptyBand(kind, height);
        result.kind = kind;
        return true;
    };
    // The data node of the selected band; nullptr when nothing is selected or the selection is a
    // page-level band.
    DataNode *node = at && !at->data.empty() ? dataNodeAt(page, at->data) : nullptr;
    const QString noData = QStringLiteral("Najpierw zaznacz pasmo danych, do którego ma należeć nowe pasmo.");
    bool ok = false;
    switch (what) {
    case NewBand::ReportTitle: ok = pageLevel(BandKind::ReportTitle); break;
    case NewBand::PageHeader: ok = pageLevel(BandKind::PageHeader); break;
    case NewBand::ColumnHeader: ok = pageLevel(BandKind::ColumnHeader); break;
    case NewBand::ReportSummary: ok = pageLevel(BandKind::ReportSummary); break;
    case NewBand::PageFooter: ok = pageLevel(BandKind::PageFooter); break;
    case NewBand::MasterData:
    case NewBand::DetailData: {
        if (argument.trimmed().isEmpty())
            return fail(error, QStringLiteral("Podaj zbiór danych pasma danych."));
        DataNode d;
        d.dataset = argument.trimmed();
        d.row = emptyBand(BandKind::DataRow, height);
        if (what == NewBand::DetailData) {
            if (!node)
                return fail(error, noData);
            // The chain of nodes from the top-level data band down to the selected one, given with
            // the new node to nestingProblem. A non-empty answer refuses the detail, with its
            // first letter capitalised and a full stop added.
            std::vector<const DataNode *> masters;
            for (size_t depth = 1; depth <= at->data.size(); ++depth)
                masters.push_back(dataNodeAt(page, std::vector<int>(at->data.begin(), at->data.begin() + std::ptrdiff_t(depth))));
            if (const QString problem = nestingProblem(d, masters); !problem.isEmpty())
                return fail(error, problem.left(1).toUpper() + problem.mid(1) + QLatin1Char('.'));
            // A new detail goes last among its master's details.
            node->details.push_back(std::move(d));
            result.data = at->data;
            result.data.push_back(int(node->details.size()) - 1);
        } else {
            // A master data band is inserted just after the top-level data band that holds the
            // selection, even when the selection is a detail. Example: selection [2,0] inserts at
            // index 3 with path {3}. With no selection it is appended.
            const int index = node ? at->data.front() + 1 : int(page.data.size());
            page.data.insert(page.data.begin() + index, std::move(d));
            result.data = {index};
        }
        result.kind = BandKind::DataRow;
        ok = true;
        break;
    }
    case NewBand::DataHeader:
    case NewBand::DataFooter: {
        if (!node)
            return fail(error, noData);
        const bool header = what == NewBand::DataHeader;
        std::optional<Band> &slot = header ? node->header : node->footer;
        const BandKind kind = header ? BandKind::DataHeader : BandKind::DataFooter;
        if (slot)
            return fail(error, QStringLiteral("Pasmo danych %1 ma już pasmo „%2”.").arg(node->dataset, kindCaption(kind)));
        slot = emptyBand(kind, height);
        result = {kind, at->data, -1};
        ok = true;
        break;
    }
    case NewBand::Group: {
        if (!node)
            return fail(error, noData);
        if (argument.trimmed().isEmpty())
            return fail(error, QStringLiteral("Podaj warunek grupy (wyrażenie, np. %1.POLE).").arg(node->dataset));
        Group g;
        g.condition = argument.trimmed();
        g.header = emptyBand(BandKind::GroupHeader, height);
        // A new group is appended, so it nests innermost, and it starts with a header only.
        node->groups.push_back(std::move(g));
        result = {BandKind::GroupHeader, at->data, int(node->groups.size()) - 1};
        ok = true;
        break;
    }
    case NewBand::GroupFooter: {
        // A group footer needs a selected group band whose index is valid in its node.
        if (!node || at->group < 0 || at->group >= int(node->groups.size()))
            return fail(error, QStringLiteral("Najpierw zaznacz nagłówek grupy, do której ma należeć stopka."));
        Group &g = node->groups[size_t(at->group)];
        if (g.footer)
            return fail(error, QStringLiteral("Grupa %1 ma już stopkę.").arg(g.condition));
        g.footer = emptyBand(BandKind::GroupFooter, height);
        result = {BandKind::GroupFooter, at->data, at->group};
        ok = true;
        break;
    }
    }
    if (ok && added)
        *added = result;
    return ok;
}

bool removeBand(PageDef &page, const BandPath &path)
{
    // This check guarantees that the node, its sibling list and the group index used below all
    // exist.
    if (!bandAt(page, path))
        return false;
    if (std::optional<Band> *slot = pageBand(page, path.kind)) {
        slot->reset();
        return true;
    }
    DataNode *d = dataNodeAt(page, path.data);
    switch (path.kind) {
    case BandKind::DataHeader: d->header.reset(); return true;
    case BandKind::DataFooter: d->footer.reset(); return true;
    case BandKind::DataRow: {
        std::vector<DataNode> *siblings = siblingsOf(page, path.data);
        // Erasing the node takes its header, groups, row and details with it. Later siblings move
        // down one index, so their old paths now name other bands.
        siblings->erase(siblings->begin() + path.data.back());
        return true;
    }
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: {
        Group &g = d->groups[size_t(path.group)];
        (path.kind == BandKind::GroupHeader ? g.header : g.footer).reset();
        // A group with neither band left is erased, and later groups' indices move down by one.
        if (!g.header && !g.footer)
            d->groups.erase(d->groups.begin() + path.group);
        return true;
    }
    default: return false;
    }
}

bool moveBand(PageDef &page, const BandPath &path, int step, BandPath *moved)
{
    if (!bandAt(page, path) || step == 0)
        return false;
    BandPath result = path;
    switch (path.kind) {
    case BandKind::DataHeader:
    case BandKind::DataRow:
    case BandKind::DataFooter: {
        std::vector<DataNode> *siblings = siblingsOf(page, path.data);
        // The whole data node swaps with the sibling `step` places away, carrying its header, row,
        // footer, groups and details. A step of 2 from index 0 swaps nodes 0 and 2 and leaves node
        // 1 in place.
        const int from = path.data.back(), to = from + step;
        if (to < 0 || to >= int(siblings->size()))
            return false;
        std::swap((*siblings)[size_t(from)], (*siblings)[size_t(to)]);
        result.data.back() = to;
        break;
    }
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: {
        DataNode *d = dataNodeAt(page, path.data);
        // Groups swap whole, so a group's header and footer move together and change their nesting
        // depth.
        const int to = path.group + step;
        if (to < 0 || to >= int(d->groups.size()))
            return false;
        std::swap(d->groups[size_t(path.group)], d->groups[size_t(to)]);
        result.group = to;
        break;
    }
    default: return false;
    }
    if (moved)
        *moved = result;
    return true;
}

QString objectPrefix(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("Tekst");
    case ObjectKind::Line: return QStringLiteral("Linia");
    case ObjectKind::Rect: return QStringLiteral("Prostokat");
    case ObjectKind::Picture: return QStringLiteral("Obraz");
    case ObjectKind::Barcode: return QStringLiteral("Kod");
    }
    // Fallback for an unlisted kind.
    return QStringLiteral("Obiekt");
}

LayoutObject newObject(ObjectKind kind, const QPointF &at)
{
    LayoutObject o;
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        // Starting sizes are in mm; a line has zero height, and a new text and a new barcode get
        // placeholder content.
        o.geometry = QRectF(at, QSizeF(40, 5));
        o.text = QStringLiteral("Tekst");
        break;
    case ObjectKind::Line:
        o.geometry = QRectF(at, QSizeF(40, 0));
        break;
    case ObjectKind::Rect:
        o.geometry = QRectF(at, QSizeF(40, 10));
        break;
    case ObjectKind::Picture:
        o.geometry = QRectF(at, QSizeF(20, 20));
        break;
    case ObjectKind::Barcode:
        o.geometry = QRectF(at, QSizeF(40, 12));
        o.symbology = QStringLiteral("code128");
        o.text = QStringLiteral("12345678");
        break;
    }
    return o;
}

QString uniqueObjectName(const Layout &layout, const QString &prefix)
{
    // Names are compared in upper case, so "tekst1" blocks "Tekst1". With "Tekst1" and "TEKST2"
    // taken, the result is "Tekst3". The loop ends because only finitely many names are taken.
    QSet<QString> used;
    for (const PageDef &p : layout.pages)
        for (const BandPath &path : bandPaths(p))
            for (const LayoutObject &o : bandAt(p, path)->objects)
                used.insert(o.name.toUpper());
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toUpper()))
            return name;
    }
}

void copyChangedStyle(const LayoutObject &before, const LayoutObject &after, LayoutObject &target)
{
    // Copies a property only when `before` and `after` differ, so the target keeps every property
    // the edit left alone.
    auto take = [](const auto &was, const auto &now, auto &into) {
        if (!(was == now))
            into = now;
    };
    take(before.font.family, after.font.family, target.font.family);
    // Sizes are doubles and are compared with qFuzzyCompare rather than ==.
    if (!qFuzzyCompare(before.font.size, after.font.size))
        target.font.size = after.font.size;
    take(before.font.bold, after.font.bold, target.font.bold);
    take(before.font.italic, after.font.italic, target.font.italic);
    take(before.font.underline, after.font.underline, target.font.underline);
    // Horizontal and vertical alignment change on their own.
    const Qt::Alignment h = Qt::AlignHorizontal_Mask, v = Qt::AlignVertical_Mask;
    // Changing Left to Right replaces only the target's horizontal bits and keeps its own vertical
    // alignment.
    if ((before.align & h) != (after.align & h))
        target.align = (target.align & ~h) | (after.align & h);
    if ((before.align & v) != (after.align & v))
        target.align = (target.align & ~v) | (after.align & v);
    take(before.wrap, after.wrap, target.wrap);
    take(before.canGrow, after.canGrow, target.canGrow);
    take(before.stretch, after.stretch, target.stretch);
    take(before.hideZeros, after.hideZeros, target.hideZeros);
    take(before.format, after.format, target.format);
    take(before.borders, after.borders, target.borders);
    if (!qFuzzyCompare(before.lineWidth, after.lineWidth))
        target.lineWidth = after.lineWidth;
    take(before.color, after.color, target.color);
    take(before.fill, after.fill, target.fill);
    // Barcode properties reach barcode targets only.
    if (target.kind == ObjectKind::Barcode) {
        take(before.symbology, after.symbology, target.symbology);
        take(before.showText, after.showText, target.showText);
    }
}

std::vector<QRectF> alignRects(const std::vector<QRectF> &rects, AlignMode mode, double grid)
{
    std::vector<QRectF> out = rects;
    if (rects.empty())
        return out;
    // The first rectangle is the reference. Normalized copies are compared, so a rectangle with
    // negative width or height aligns by its real edges.
    const QRectF ref = rects.front().normalized();
    auto onGrid = [grid](double v) { return grid > 0 ? std::round(v / grid) * grid : v; };
    for (QRectF &r : out) {
        const QRectF n = r.normalized();
        QPointF shift;
        switch (mode) {
        case AlignMode::Left: shift.rx() = ref.left() - n.left(); break;
        case AlignMode::Right: shift.rx() = ref.right() - n.right(); break;
        case AlignMode::Top: shift.ry() = ref.top() - n.top(); break;
        case AlignMode::Bottom: shift.ry() = ref.bottom() - n.bottom(); break;
        case AlignMode::HCenter: shift.rx() = ref.center().x() - n.center().x(); break;
        case AlignMode::VCenter: shift.ry() = ref.center().y() - n.center().y(); break;
        // A grid of 0 or less leaves positions unchanged. With grid 5, a top-left corner at (12.3,
        // 7) shifts by (-2.3, 3) to (10, 10).
        case AlignMode::ToGrid: shift = QPointF(onGrid(n.left()) - n.left(), onGrid(n.top()) - n.top()); break;
        // Size modes keep the sign of the rectangle's own width or height and leave the shift
        // zero, so its position stays.
        case AlignMode::SameWidth: r.setWidth(r.width() < 0 ? -ref.width() : ref.width()); break;
        case AlignMode::SameHeight: r.setHeight(r.height() < 0 ? -ref.height() : ref.height()); break;
        }
        // The shift is zero for the size modes, so only the position modes move the rectangle.
        r.translate(shift);
    }
    return out;
}

} // namespace brx::layout
