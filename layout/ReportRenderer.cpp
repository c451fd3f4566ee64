#include "layout/ReportRenderer.h"

#include "layout/RendererInternal.h"

#include "layout/Barcode.h"
#include "layout/Expression.h"

#include "dataset/DataSet.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace brx::layout {

namespace {

void addName(QStringList &out, const QString &name)
{
    for (const QString &n : out)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return;
    out << name;
}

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
    addName(out, d.dataset);
    collectBand(d.header, out);
    collectBand(d.row, out);
    collectBand(d.footer, out);
    for (const Group &g : d.groups) {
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
    d->layout = layout;
    d->baseDir = baseDir;
    return d->bind(sources, variables, error);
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

void ReportRenderer::paintPage(int page, QPainter &painter)
{
    if (page < 0 || page >= int(d->starts.size()))
        return;
    RunState s = d->starts[size_t(page)];
    d->restoreCursors(s);
    painter.save();
    d->beginPainting(painter);
    Impl::Output out;
    out.painter = &painter;
    d->runPage(s, page, out);
    painter.restore();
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

bool ReportRenderer::render(QPagedPaintDevice &device, QString *error, int from, int to)
{
    if (to < 0 || to >= d->totalPages)
        to = d->totalPages - 1;
    if (from < 0 || from > to) {
        if (error)
            *error = QStringLiteral("Raport nie ma stron do wydrukowania.");
        return false;
    }
    auto layoutFor = [&](int page) {
        const PageDef &pd = *d->pages[size_t(std::min(d->starts[size_t(page)].pageDef, int(d->pages.size()) - 1))].src;
        return QPageLayout(QPageSize(pd.size, QPageSize::Millimeter),
                           pd.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    device.setPageLayout(layoutFor(from));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Nie można rozpocząć wydruku (urządzenie nie przyjmuje stron).");
        return false;
    }
    RunState s = d->starts[size_t(from)];
    d->restoreCursors(s);
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            const QPageLayout next = layoutFor(page);
            if (!device.pageLayout().isEquivalentTo(next))
                device.setPageLayout(next);
            if (!device.newPage()) {
                if (error)
                    *error = QStringLiteral("Nie można dodać strony %1 wydruku.").arg(page + 1);
                painter.end();
                return false;
            }
        }
        // Device pixels per millimetre; the paper's corner is the origin (no printer margins).
        const double dpmm = device.logicalDpiX() / 25.4;
        painter.save();
        painter.scale(dpmm, device.logicalDpiY() / 25.4);
        d->beginPainting(painter);
        Impl::Output out;
        out.painter = &painter;
        d->runPage(s, page, out);
        painter.restore();
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Nie można zakończyć wydruku.");
        return false;
    }
    return true;
}

bool ReportRenderer::exportPdf(const QString &path, QString *error)
{
    if (d->totalPages == 0) {
        if (error)
            *error = QStringLiteral("Raport nie ma stron do zapisania.");
        return false;
    }
    // The file appears only when the whole report was written: a failure leaves no partial PDF behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku PDF %1: %2").arg(path, file.errorString());
        return false;
    }
    QString renderError;
    bool ok = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("BRX-Raporty"));
        writer.setTitle(d->layout.name);
        ok = render(writer, &renderError);
    }
    if (ok && !file.commit()) {
        renderError = file.errorString();
        ok = false;
    }
    if (!ok) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku PDF %1: %2").arg(path, renderError);
        return false;
    }
    return true;
}

} // namespace brx::layout
