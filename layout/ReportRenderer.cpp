/*
 * Finds the names of the data sets a layout reads and serves as the public face of ReportRenderer
 * over its Impl. The name search walks each page's bands and data nodes, then groups and nested
 * details, collecting data band names and field names from the parsed expressions. setLayout
 * checks the layout against the format's limits before binding, and prepare() fills the per-page
 * start states in `starts`. Each page query copies its page's start state, restores the data set
 * cursors to it and runs that one page into an Output, whose set pointers choose what is
 * collected. render and exportPdf wrap the renderer in a RendererReport and hand it to the shared
 * print and PDF paths.
 */
#include "layout/ReportRenderer.h"

#include "layout/RendererInternal.h"

#include "layout/Expression.h"
#include "layout/LayoutRules.h"
#include "layout/PrintPlacement.h"

#include "dataset/DataSet.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace brx::layout {

namespace {

// Keeps the first spelling seen and its position, so "Faktury" after "FAKTURY" adds nothing; the
// linear scan is what makes the match case-insensitive.
void addName(QStringList &out, const QString &name)
{
    for (const QString &n : out)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return;
    out << name;
}

// Depth-first, a node before its arguments: only Field nodes contribute, each with its `first`
// part.
void collectFields(const ExprNode &n, QStringList &out)
{
    if (n.kind == ExprNode::Kind::Field)
        addName(out, n.first);
    for (const auto &a : n.args)
        collectFields(*a, out);
}

void collectText(const QString &text, QStringList &out)
{
    TextTemplate t;
    // A text that does not parse adds no names here; only expression segments are searched, so
    // literal text never adds a name.
    if (!parseTemplate(text, &t, nullptr))
        return;
    for (const auto &seg : t.segments)
        if (seg.expr)
            collectFields(*seg.expr, out);
}

void collectBand(const std::optional<Band> &b, QStringList &out)
{
    if (!b)
        return;
    for (const LayoutObject &o : b->objects)
        collectText(o.kind == ObjectKind::Picture && !o.text.isEmpty() ? QLatin1Char('[') + o.text + QLatin1Char(']') : o.text, out);
}

void collectNode(const DataNode &d, QStringList &out)
{
    // The node's own data set goes in before the fields of its bands, so the list keeps
    // first-appearance order.
    addName(out, d.dataset);
    collectBand(d.header, out);
    collectBand(d.row, out);
    collectBand(d.footer, out);
    for (const Group &g : d.groups) {
        // A group condition is a bare expression, not a template, so it is parsed directly; one
        // that does not parse is skipped.
        if (auto e = parseExpression(g.condition, nullptr))
            collectFields(*e, out);
        collectBand(g.header, out);
        collectBand(g.footer, out);
    }
    for (const DataNode &c : d.details)
        collectNode(c, out);
}

} // namespace

QStringList referencedDataSets(const Layout &layout)
{
    QStringList out;
    // The band order here (title, page header, column header, data, summary, page footer) fixes
    // the order of the returned names.
    for (const PageDef &p : layout.pages) {
        collectBand(p.reportTitle, out);
        collectBand(p.pageHeader, out);
        collectBand(p.columnHeader, out);
        for (const DataNode &d : p.data)
            collectNode(d, out);
        collectBand(p.reportSummary, out);
        collectBand(p.pageFooter, out);
    }
    return out;
}

ReportRenderer::ReportRenderer() : d(std::make_unique<Impl>()) {}
ReportRenderer::~ReportRenderer() = default;

bool ReportRenderer::setLayout(const Layout &layout, const DataSources &sources, const Variables &variables,
                               const QString &baseDir, QString *error)
{
    // A layout built in memory (the designer's) meets the reader's limits too, so that binding and painting
    // never go deeper than those allow.
    const std::vector<LayoutFault> faults = layoutFaults(layout);
    // A rejected layout also drops the earlier binding and pages, so pageCount() becomes 0 and
    // every page query returns empty. Only the first fault is reported.
    if (!faults.empty()) {
        d->bound = false;
        d->run.reset();
        d->starts.clear();
        d->pageBands.clear();
        d->totalPages = 0;
        if (error)
            *error = QStringLiteral("Błąd w układzie wydruku%1 (%2): %3")
                         .arg(lineSuffix(faults.front().line), faults.front().place(), faults.front().message);
        return false;
    }
    // The layout and base directory are replaced only after the checks pass; the result is then
    // bind()'s.
    d->layout = layout;
    d->baseDir = baseDir;
    return d->bind(sources, variables, error);
}

void ReportRenderer::setPrintTime(const QDateTime &time)
{
    d->fixedPrintTime = time;
}

bool ReportRenderer::prepare(QString *error)
{
    return d->paginate(error);
}

int ReportRenderer::pageCount() const
{
    return d->totalPages;
}

QSizeF ReportRenderer::pageSize(int page) const
{
    if (page < 0 || page >= int(d->starts.size()))
        return QSizeF();
    // The page definition index is clamped to the last compiled page, so a start state naming a
    // later one reads the last.
    const int def = std::min(d->starts[size_t(page)].pageDef, int(d->pages.size()) - 1);
    return d->pages[size_t(def)].src->paperSize();
}

bool ReportRenderer::isLandscape(int page) const
{
    if (page < 0 || page >= int(d->starts.size()))
        return false;
    const int def = std::min(d->starts[size_t(page)].pageDef, int(d->pages.size()) - 1);
    return d->pages[size_t(def)].src->landscape;
}

QMarginsF ReportRenderer::pageMargins(int page) const
{
    if (page < 0 || page >= int(d->starts.size()))
        return QMarginsF();
    const int def = std::min(d->starts[size_t(page)].pageDef, int(d->pages.size()) - 1);
    return d->pages[size_t(def)].src->margins;
}

void ReportRenderer::paintPage(int page, QPainter &painter)
{
    pageDrawing(page, false).paint(painter);
}

PageDrawing ReportRenderer::pageDrawing(int page, bool withTexts)
{
    PageDrawing drawing;
    if (page < 0 || page >= int(d->starts.size()))
        return drawing;
    // A copy, so running the page cannot change the stored start state and the page can be drawn
    // again, in any order; the cursors must be restored before runPage reads rows.
    RunState s = d->starts[size_t(page)];
    d->restoreCursors(s);
    Impl::Output out;
    out.drawing = &drawing;
    // Printed texts are gathered only on request; the drawing is always filled.
    if (withTexts)
        out.printed = &drawing.texts;
    d->runPage(s, page, out);
    return drawing;
}

QStringList ReportRenderer::pageTexts(int page)
{
    QStringList texts;
    if (page < 0 || page >= int(d->starts.size()))
        return texts;
    RunState s = d->starts[size_t(page)];
    d->restoreCursors(s);
    Impl::Output out;
    out.texts = &texts;
    d->runPage(s, page, out);
    return texts;
}

QList<PrintedText> ReportRenderer::printedTexts(int page)
{
    QList<PrintedText> texts;
    if (page < 0 || page >= int(d->starts.size()))
        return texts;
    RunState s = d->starts[size_t(page)];
    d->restoreCursors(s);
    Impl::Output out;
    out.printed = &texts;
    d->runPage(s, page, out);
    return texts;
}

const QList<OutlineEntry> &ReportRenderer::outline() const
{
    return d->outline;
}

bool ReportRenderer::isList() const
{
    // Masters whose rows print nothing (height 0) only group the rows of the one band that prints them.
    int printing = 0;
    // Nodes whose rows have no height are skipped. For example, a master of height 0 over one
    // detail band of height 5 counts 1 and gives true, while a printing master with a child gives
    // false at once.
    for (const CNode &n : d->nodes) {
        if (n.row->src->height <= 0)
            continue;
        if (!n.children.empty())
            return false;
        ++printing;
    }
    return printing == 1;
}

QString ReportRenderer::layoutName() const
{
    return d->layout.name;
}

bool ReportRenderer::render(QPagedPaintDevice &device, QString *error, int from, int to)
{
    // The renderer is wrapped as a report carrying the layout's name and goes through the same
    // print path as other prepared reports.
    RendererReport report(this, d->layout.name);
    return printReport(report, std::nullopt, device, error, from, to);
}

bool ReportRenderer::exportPdf(const QString &path, QString *error)
{
    RendererReport report(this, d->layout.name);
    return exportReportPdf(report, std::nullopt, path, error);
}

} // namespace brx::layout
