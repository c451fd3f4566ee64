/*
 * Checks a layout against the limits in the limits namespace and collects each fault as a
 * LayoutFault with a Polish message, a page index and the band, object or data band it concerns.
 * Each xxxProblem function checks one thing and returns an empty string when it finds nothing.
 * layoutFaults checks the page list and variables, then FaultFinder walks each page in printing
 * order: title, page and column headers, data bands depth-first with their groups and details,
 * summary and footer. The faults point into the layout passed in, so that layout must outlive
 * them.
 */
#include "layout/LayoutRules.h"

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {

// NaN fails every comparison, so it is never within a range.
bool within(double v, double min, double max)
{
    return v >= min && v <= max;
}

// Up to ten significant digits with no trailing zeros, so 12.5 prints as "12.5" and 210 as "210".
QString mm(double v)
{
    return QString::number(v, 'g', 10);
}

} // namespace

QString pagesProblem(const Layout &layout)
{
    return layout.pages.empty() ? QStringLiteral("układ nie ma żadnej strony (<page>)") : QString();
}

QString variableProblem(const VariableDef &variable)
{
    return variable.name.isEmpty() ? QStringLiteral("zmienna bez nazwy") : QString();
}

QString datasetProblem(const DataNode &node)
{
    return node.dataset.isEmpty() ? QStringLiteral("pasmo danych <data> bez atrybutu dataset") : QString();
}

QString groupProblem(const Group &group)
{
    return group.condition.trimmed().isEmpty() ? QStringLiteral("grupa bez warunku (condition)") : QString();
}

QString paperProblem(const QSizeF &size)
{
    using namespace limits;
    // Both bounds are inclusive, and a NaN side is refused.
    if (within(size.width(), kMinPaperSide, kMaxPaperSide) && within(size.height(), kMinPaperSide, kMaxPaperSide))
        return QString();
    return QStringLiteral("rozmiar strony %1 x %2 mm poza zakresem: każdy bok od %3 do %4 mm")
        .arg(mm(size.width()), mm(size.height()), mm(kMinPaperSide), mm(kMaxPaperSide));
}

QString marginsProblem(const PageDef &page)
{
    const QMarginsF &m = page.margins;
    const QString text = QStringList{mm(m.left()), mm(m.top()), mm(m.right()), mm(m.bottom())}.join(QLatin1Char(','));
    // The negated conjunction also reports a NaN margin, because every comparison with NaN is
    // false.
    if (!(m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0))
        return QStringLiteral("marginesy %1 mm: żaden margines nie może być ujemny").arg(text);
    const QSizeF paper = page.paperSize();
    // Space is measured on the oriented paper. A4 landscape (297 x 210) with 10 mm margins leaves
    // 277 x 190 mm.
    const double across = paper.width() - m.left() - m.right();
    const double down = paper.height() - m.top() - m.bottom();
    if (across >= limits::kMinPrintable && down >= limits::kMinPrintable)
        return QString();
    // A negative remaining space is shown as 0 rather than as a negative size.
    return QStringLiteral("marginesy %1 mm zostawiają na stronie %2 x %3 mm za mało miejsca na druk (%4 x %5 mm, "
                          "potrzeba co najmniej %6 mm w każdą stronę)")
        .arg(text, mm(paper.width()), mm(paper.height()), mm(std::max(0.0, across)), mm(std::max(0.0, down)),
             mm(limits::kMinPrintable));
}

QString bandProblem(const Band &band)
{
    // A band of height 0 is allowed.
    if (within(band.height, 0, limits::kMaxBandHeight))
        return QString();
    return QStringLiteral("wysokość pasma %1 mm poza zakresem od 0 do %2 mm").arg(mm(band.height), mm(limits::kMaxBandHeight));
}

QString objectProblem(const LayoutObject &o, const Band &band, const PageDef &page)
{
    using namespace limits;
    const QRectF &g = o.geometry;
    const QSizeF paper = page.paperSize();
    // Band coordinates start at the left margin, so objects may reach into the margins but not
    // past the paper. With a 10 mm left margin on 210 mm paper, x runs from -10 to 200.
    const double left = -page.margins.left(), right = paper.width() - page.margins.left();
    // The vertical limit is the band height or the paper height, whichever is larger. An object in
    // a 20 mm band on 297 mm paper may reach down to 297.
    const double bottom = std::max(band.height, paper.height());
    // A line keeps its ends as a rectangle, whose right and bottom edges come back a rounding off: a line that
    // ends on the paper's edge stays on it when written and read again.
    constexpr double kSlack = 1e-6;
    const auto across = [&](double v) { return within(v, left - kSlack, right + kSlack); };
    const auto down = [&](double v) { return within(v, -kSlack, bottom + kSlack); };
    // For a line only both ends must lie in range. Width and height may be negative, for example
    // for a line that rises to the right.
    if (o.kind == ObjectKind::Line) {
        const double x1 = g.left(), x2 = g.right(), y1 = g.top(), y2 = g.bottom();
        if (!(across(x1) && across(x2)))
            return QStringLiteral("linia od x1=%1 do x2=%2 mm wychodzi poza stronę, która sięga od %3 do %4 mm w poziomie")
                .arg(mm(x1), mm(x2), mm(left), mm(right));
        if (!(down(y1) && down(y2)))
            return QStringLiteral("linia od y1=%1 do y2=%2 mm wychodzi poza pasmo i stronę, które sięgają od 0 do %3 mm w pionie")
                .arg(mm(y1), mm(y2), mm(bottom));
    } else {
        // Other objects need a non-negative size, and both their left and right edges must be in
        // range.
        if (!(g.width() >= 0 && across(g.x()) && across(g.x() + g.width())))
            return QStringLiteral("obiekt od x=%1 mm o szerokości %2 mm wychodzi poza stronę, która sięga od %3 do %4 mm "
                                  "w poziomie")
                .arg(mm(g.x()), mm(g.width()), mm(left), mm(right));
        if (!(g.height() >= 0 && down(g.y()) && down(g.y() + g.height())))
            return QStringLiteral("obiekt od y=%1 mm o wysokości %2 mm wychodzi poza pasmo i stronę, które sięgają od 0 "
                                  "do %3 mm w pionie")
                .arg(mm(g.y()), mm(g.height()), mm(bottom));
    }
    // The font size is checked for every kind of object, lines and rectangles included.
    if (!within(o.font.size, kMinFontSize, kMaxFontSize))
        return QStringLiteral("rozmiar czcionki %1 pt poza zakresem od %2 do %3 pt")
            .arg(mm(o.font.size), mm(kMinFontSize), mm(kMaxFontSize));
    if (!within(o.lineWidth, 0, kMaxLineWidth))
        return QStringLiteral("grubość linii %1 mm poza zakresem od 0 do %2 mm").arg(mm(o.lineWidth), mm(kMaxLineWidth));
    return QString();
}

QString nestingProblem(const DataNode &node, const std::vector<const DataNode *> &masters)
{
    // masters holds the enclosing data bands. With kMaxDataDepth of them above it, this node is
    // one level too deep.
    if (int(masters.size()) >= limits::kMaxDataDepth)
        return QStringLiteral("pasma danych zagnieżdżone głębiej niż %1 poziomów").arg(limits::kMaxDataDepth);
    // Names are compared case-insensitively, so a detail of "orders" inside "Orders" is refused.
    for (const DataNode *m : masters)
        if (m->dataset.compare(node.dataset, Qt::CaseInsensitive) == 0)
            return QStringLiteral("pasmo danych zbioru „%1” stoi w paśmie danych tego samego zbioru: zbiór nie może "
                                  "być swoim własnym szczegółem")
                .arg(node.dataset);
    return QString();
}

QString bandLabel(const Band &b)
{
    // Indexed by int(kind), so this order must follow the declaration order of BandKind.
    static const char *kinds[] = {"tytuł raportu", "nagłówek strony", "nagłówek kolumn", "podsumowanie raportu",
                                  "stopka strony", "nagłówek danych", "wiersz danych", "stopka danych",
                                  "nagłówek grupy", "stopka grupy"};
    QString s = QString::fromUtf8(kinds[int(b.kind)]);
    if (!b.name.isEmpty())
        s += QStringLiteral(" „%1”").arg(b.name);
    return s;
}

QString objectLabel(const Band &band, const LayoutObject &object)
{
    return bandLabel(band) + (object.name.isEmpty() ? QString() : QStringLiteral(", obiekt „%1”").arg(object.name));
}

QString lineSuffix(int line)
{
    return line > 0 ? QStringLiteral(" w wierszu %1 pliku").arg(line) : QString();
}

QString excerpt(const QString &text)
{
    constexpr int kLength = 80;
    // Texts over 80 characters are cut to 80, followed by an ellipsis.
    return text.size() <= kLength ? text : text.left(kLength) + QStringLiteral("…");
}

QString LayoutFault::place() const
{
    QString place;
    // The most specific place wins: an object within its band, then a band, then a data band named
    // by its name or else its data set, then the page counted from one.
    if (object && band)
        place = objectLabel(*band, *object);
    else if (band)
        place = bandLabel(*band);
    else if (data)
        place = QStringLiteral("pasmo danych „%1”").arg(data->name.isEmpty() ? data->dataset : data->name);
    else
        place = QStringLiteral("strona %1").arg(page + 1);
    return place;
}

QString LayoutFault::text() const
{
    // Gives, for example, the place, then " w wierszu 12 pliku" when the line is known, then ": "
    // and the message.
    return place() + lineSuffix(line) + QStringLiteral(": ") + message;
}

namespace {

class FaultFinder
{
public:
    explicit FaultFinder(std::vector<LayoutFault> &out) : m_out(out) {}

    void page(int index, const PageDef &p)
    {
        // Set before any check, because add and objectProblem read them.
        m_page = index;
        m_def = &p;
        // Page-level faults carry no band, object or data node, so place() names the page.
        add(nullptr, nullptr, nullptr, 0, paperProblem(p.size));
        add(nullptr, nullptr, nullptr, 0, marginsProblem(p));
        band(p.reportTitle);
        band(p.pageHeader);
        band(p.columnHeader);
        // Starts empty for each page: top-level data bands have no masters.
        std::vector<const DataNode *> masters;
        for (const DataNode &d : p.data)
            data(d, masters);
        band(p.reportSummary);
        band(p.pageFooter);
    }

private:
    void add(const Band *b, const LayoutObject *o, const DataNode *d, int line, const QString &message)
    {
        // Only non-empty messages become faults.
        if (!message.isEmpty())
            m_out.push_back({m_page, b, o, d, line, message});
    }

    void band(const std::optional<Band> &b)
    {
        if (b)
            band(*b);
    }

    void band(const Band &b)
    {
        add(&b, nullptr, nullptr, b.line, bandProblem(b));
        for (const LayoutObject &o : b.objects)
            add(&b, &o, nullptr, o.line, objectProblem(o, b, *m_def));
    }

    // Recursion as deep as the limit allows: a data band past it is reported and not looked into.
    void data(const DataNode &d, std::vector<const DataNode *> &masters)
    {
        add(nullptr, nullptr, &d, d.line, datasetProblem(d));
        add(nullptr, nullptr, &d, d.line, nestingProblem(d, masters));
        // A data band past the depth limit is reported above, but its bands and details are not
        // checked. This bounds the recursion.
        if (int(masters.size()) >= limits::kMaxDataDepth)
            return;
        band(d.header);
        for (const Group &g : d.groups) {
            // A group fault is tied to its data band, so place() names the data band while the
            // line points at the group.
            add(nullptr, nullptr, &d, g.line, groupProblem(g));
            band(g.header);
            band(g.footer);
        }
        band(d.row);
        // Pushed before the details and popped after, so for each detail masters holds exactly the
        // chain of its enclosing data bands.
        masters.push_back(&d);
        for (const DataNode &c : d.details)
            data(c, masters);
        masters.pop_back();
        band(d.footer);
    }

    std::vector<LayoutFault> &m_out;
    int m_page = 0;
    const PageDef *m_def = nullptr;
};

} // namespace

std::vector<LayoutFault> layoutFaults(const Layout &layout)
{
    std::vector<LayoutFault> out;
    const auto add = [&out](const QString &message) {
        if (!message.isEmpty())
            out.push_back({0, nullptr, nullptr, nullptr, 0, message});
    };
    add(pagesProblem(layout));
    for (const VariableDef &v : layout.variables)
        add(variableProblem(v));
    FaultFinder finder(out);
    // Pages are checked in order, and each page's faults follow those of the pages before it.
    for (int p = 0; p < int(layout.pages.size()); ++p)
        finder.page(p, layout.pages[size_t(p)]);
    return out;
}

} // namespace brx::layout
