#include "layout/RendererInternal.h"

#include "core/Clock.h"
#include "layout/Barcode.h"
#include "layout/LayoutRules.h"

#include "dataset/DataSet.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace brx::layout {

Value ReportRenderer::Impl::system(int which) const
{
    switch (which) {
    case SysPage: return Value::fromInt(curPage + 1);
    case SysTotalPages: return Value::fromInt(totalPages);
    case SysLine: {
        if (curState && curNode >= 0)
            for (const Frame &f : curState->frames)
                if (f.node == curNode)
                    return Value::fromInt(f.row + 1);
        return Value::fromInt(0);
    }
    case SysDate: return Value::fromDate(printTime.date());
    case SysNow: return Value::fromDateTime(printTime);
    case SysContinued: return Value::fromBool(repeating);
    }
    return Value();
}

Value ReportRenderer::Impl::aggregate(int slot) const
{
    const AccState &a = curState->accs[size_t(slot)];
    switch (aggs[size_t(slot)].func) {
    case AggFunc::Count: return Value::fromInt(a.count);
    case AggFunc::Sum: return a.value.isNull() ? Value::fromInt(0) : a.value;
    default: return a.value;
    }
}

void ReportRenderer::Impl::accumulate(RunState &s, int node)
{
    curState = &s;
    curNode = node;
    for (int slot : nodes[node].accumulate) {
        const CAgg &agg = aggs[size_t(slot)];
        AccState &acc = s.accs[size_t(slot)];
        if (agg.func == AggFunc::Count) {
            ++acc.count;
            continue;
        }
        const Value v = evaluateAt(*agg.arg, agg.origin);
        if (v.isNull())
            continue;
        if (agg.func == AggFunc::Sum) {
            if (v.isNumber())
                acc.value = addValues(acc.value, v);
        } else if (acc.count == 0 || (agg.func == AggFunc::Min ? v.compare(acc.value) < 0 : v.compare(acc.value) > 0)) {
            acc.value = v;
        }
        ++acc.count;
    }
}

void ReportRenderer::Impl::reset(RunState &s, const std::vector<int> &slotList)
{
    for (int slot : slotList)
        s.accs[size_t(slot)] = AccState();
}

RunState ReportRenderer::Impl::initialState() const
{
    RunState s;
    s.accs.resize(aggs.size());
    return s;
}

// Moves the state forward through the steps that print nothing (cursor moves, group checks) until the
// next step prints a band. Returns false at the end of the report.
bool ReportRenderer::Impl::settle(RunState &s)
{
    for (;;) {
        if (s.pageDef >= int(pages.size()))
            return false;
        CPage &P = pages[size_t(s.pageDef)];
        switch (s.phase) {
        case Phase::Title:
            if (P.title)
                return true;
            s.phase = Phase::Nodes;
            continue;
        case Phase::Summary:
            if (P.summary)
                return true;
            s.phase = Phase::End;
            continue;
        case Phase::End:
            ++s.pageDef;
            s.phase = Phase::Title;
            s.top = 0;
            continue;
        case Phase::Nodes:
            break;
        }
        if (s.frames.empty()) {
            if (s.top >= int(P.topNodes.size())) {
                s.phase = Phase::Summary;
                continue;
            }
            Frame f;
            f.node = P.topNodes[size_t(s.top++)];
            s.frames.push_back(f);
            continue;
        }
        Frame &f = s.frames.back();
        CNode &N = nodes[size_t(f.node)];
        const int groupCount = int(N.groups.size());
        switch (f.stage) {
        case Stage::Start:
            reset(s, N.resetNode);
            if (!N.dataSet->first()) {
                s.frames.pop_back();
                continue;
            }
            f.row = 0;
            f.keys.assign(size_t(groupCount), Value());
            f.stage = Stage::Header;
            continue;
        case Stage::Header:
            if (N.header)
                return true;
            f.stage = Stage::GroupHead;
            f.idx = 0;
            continue;
        case Stage::GroupHead:
            if (f.idx >= groupCount) {
                f.stage = Stage::Row;
                continue;
            }
            if (N.groups[size_t(f.idx)].header)
                return true;
            startGroup(s, f, N);
            continue;
        case Stage::Row:
            return true;
        case Stage::Child:
            if (f.idx < int(N.children.size())) {
                Frame c;
                c.node = N.children[size_t(f.idx++)];
                s.frames.push_back(c); // f is no longer valid from here
                continue;
            }
            f.stage = Stage::Advance;
            continue;
        case Stage::Advance: {
            const bool more = N.dataSet->next();
            int level = groupCount;
            if (more) {
                rowRead();
                ++f.row;
                curState = &s;
                curNode = f.node;
                for (int g = 0; g < groupCount; ++g) {
                    const CGroup &group = N.groups[size_t(g)];
                    if (!evaluateAt(*group.condition, group.origin).equals(f.keys[size_t(g)])) {
                        level = g;
                        break;
                    }
                }
                if (level == groupCount) {
                    f.stage = Stage::GroupHead;
                    f.idx = groupCount;
                    continue;
                }
                // Footers show the last row of their group.
                N.dataSet->seek(--f.row);
                f.pendingNext = true;
            } else {
                N.dataSet->seek(f.row);
                f.atEnd = true;
                level = 0;
            }
            f.footLevel = level;
            f.idx = groupCount - 1;
            f.stage = Stage::GroupFoot;
            continue;
        }
        case Stage::GroupFoot:
            if (f.idx < f.footLevel) {
                f.stage = Stage::AfterFoot;
                continue;
            }
            if (N.groups[size_t(f.idx)].footer)
                return true;
            --f.idx;
            continue;
        case Stage::AfterFoot:
            if (f.atEnd) {
                f.stage = Stage::Footer;
                continue;
            }
            N.dataSet->seek(++f.row);
            f.pendingNext = false;
            f.idx = f.footLevel;
            f.stage = Stage::GroupHead;
            continue;
        case Stage::Footer:
            if (N.footer)
                return true;
            f.stage = Stage::Done;
            continue;
        case Stage::Done:
            s.frames.pop_back();
            continue;
        }
    }
}

void ReportRenderer::Impl::startGroup(RunState &s, Frame &f, CNode &N)
{
    curState = &s;
    curNode = f.node;
    reset(s, N.resetGroup[size_t(f.idx)]);
    const CGroup &group = N.groups[size_t(f.idx)];
    f.keys[size_t(f.idx)] = evaluateAt(*group.condition, group.origin);
    ++f.idx;
}

// The band the settled state prints, and the step past it. Moves no cursor, so that a state copied
// before emitBand() can be taken back when the band goes to the next page.
Item ReportRenderer::Impl::emitBand(RunState &s)
{
    CPage &P = pages[size_t(s.pageDef)];
    Item item;
    if (s.phase == Phase::Title) {
        item.band = P.title;
        s.phase = Phase::Nodes;
        return item;
    }
    if (s.phase == Phase::Summary) {
        item.band = P.summary;
        s.phase = Phase::End;
        return item;
    }
    Frame &f = s.frames.back();
    CNode &N = nodes[size_t(f.node)];
    switch (f.stage) {
    case Stage::Header:
        item.band = N.header;
        item.headerOf = f.node;
        f.stage = Stage::GroupHead;
        f.idx = 0;
        break;
    case Stage::GroupHead:
        item.band = N.groups[size_t(f.idx)].header;
        item.headerOf = f.node;
        startGroup(s, f, N);
        break;
    case Stage::Row:
        item.band = N.row;
        item.rowNode = f.node;
        f.stage = Stage::Child;
        f.idx = 0;
        break;
    case Stage::GroupFoot:
        item.band = N.groups[size_t(f.idx)].footer;
        --f.idx;
        break;
    case Stage::Footer:
        item.band = N.footer;
        f.stage = Stage::Done;
        break;
    default:
        break;
    }
    return item;
}

// Puts every cursor where the state says it stands.
void ReportRenderer::Impl::restoreCursors(const RunState &s)
{
    for (DataSet *ds : freeDataSets)
        if (!ds->master())
            ds->first();
    for (const Frame &f : s.frames)
        if (f.row >= 0)
            nodes[size_t(f.node)].dataSet->seek(f.row);
}

// Headers of the open data bands that repeat on a continued page, outermost first.
std::vector<std::pair<CBand *, int>> ReportRenderer::Impl::repeatedHeaders(const RunState &s) const
{
    std::vector<std::pair<CBand *, int>> out;
    for (const Frame &f : s.frames) {
        const CNode &N = nodes[size_t(f.node)];
        if (f.stage == Stage::Start || f.stage == Stage::Footer || f.stage == Stage::Done)
            continue;
        if (f.stage != Stage::Header && N.header && N.header->src->repeatOnEveryPage)
            out.push_back({N.header, f.node});
        for (int g = 0; g < int(N.groups.size()); ++g) {
            const bool started = f.stage == Stage::GroupHead ? g < f.idx
                : f.stage == Stage::GroupFoot                 ? g <= f.idx
                : f.stage != Stage::Header && f.stage != Stage::AfterFoot;
            CBand *h = N.groups[size_t(g)].header;
            if (started && h && h->src->repeatOnEveryPage)
                out.push_back({h, f.node});
        }
        // A master row marked to repeat heads its details again on a page on which they continue.
        if (f.stage == Stage::Child && N.row->src->repeatOnEveryPage)
            out.push_back({N.row, f.node});
    }
    return out;
}

// A band that keeps the band after it on its page: a data or group header, a master row with details, or a
// band marked to keep with the next one.
bool ReportRenderer::Impl::isHeading(const Item &item) const
{
    return item.headerOf >= 0 || (item.rowNode >= 0 && !nodes[size_t(item.rowNode)].children.empty())
        || item.band->src->keepWithNext;
}

// The room that the bands after a heading need on its page, so that a heading never stands alone at the
// foot of a page. A heading is a data or group header, a master row with details, or a band marked to keep
// with the next one (which keeps whatever band comes after it); it stays with the
// bands below it down to the first one that heads nothing (a header's first row, a master row's first
// detail row, through any headings nested between). A master row whose details are empty keeps nothing.
// Walks a copy of the state `after` (the step past the heading) and puts the cursors back.
double ReportRenderer::Impl::keepWithNext(const RunState &after, const Item &item)
{
    const auto heads = [&](const Item &it) { return isHeading(it); };
    const auto below = [&](int node, int ancestor) {
        for (int n = nodes[size_t(node)].parent; n >= 0; n = nodes[size_t(n)].parent)
            if (n == ancestor)
                return true;
        return false;
    };
    if (!heads(item))
        return 0;
    RunState s = after;
    Item heading = item;
    double need = 0;
    while (settle(s) && s.pageDef == after.pageDef && s.phase == Phase::Nodes) {
        const Item next = emitBand(s);
        const int node = next.headerOf >= 0 ? next.headerOf : next.rowNode;
        // Below a header come its node's group headers and rows; below a master row, its details' bands.
        // A band marked to keep with the next one keeps whatever band comes next.
        const bool follows = heading.band->src->keepWithNext
            || (node >= 0
                && (heading.headerOf >= 0 ? node == heading.headerOf || below(node, heading.headerOf)
                                          : below(node, heading.rowNode)));
        if (!follows)
            break;
        need += bandHeight(*next.band, s);
        if (!heads(next))
            break;
        heading = next;
    }
    restoreCursors(after);
    curState = &after;
    return need;
}

namespace {
// A total: the footer of a data band or of a group, or the report's summary.
bool isTotal(const Item &item)
{
    const BandKind k = item.band->src->kind;
    return k == BandKind::GroupFooter || k == BandKind::DataFooter || k == BandKind::ReportSummary;
}
} // namespace

// Lays out one page from state `s`, drawing it when `out` has a drawing; leaves `s` at the start of the
// next page. Returns false when the report ended on this page. Pagination decides how many bands of the data
// area each page holds (`pageBands`); painting a page afterwards places just as many.
bool ReportRenderer::Impl::runPage(RunState &s, int pageNo, const Output &out)
{
    curPage = pageNo;
    const int pageDef = s.pageDef;
    const CPage &P = pages[size_t(pageDef)];
    const PageDef &pd = *P.src;
    const double left = pd.margins.left();
    const double paperHeight = pd.paperSize().height();
    const double footerHeight = P.pageFooter ? P.pageFooter->src->height : 0;
    const double bottom = paperHeight - pd.margins.bottom() - footerHeight;
    const int limit = pageNo < int(pageBands.size()) ? pageBands[size_t(pageNo)] : -1;
    double y = pd.margins.top();
    reset(s, P.resetPage);
    pageLeft = left;
    printedBand = 0;

    if (out.drawing)
        out.drawing->originX = left * kUnitsPerMm;
    auto place = [&](CBand *band, int owner, double height) {
        if (out.drawing || out.texts || out.printed || out.evaluate)
            paintBand(*band, y, height, s, owner, out);
        y += height;
    };

    if (s.phase == Phase::Title && settle(s) && s.phase == Phase::Title) {
        const Item title = emitBand(s);
        place(title.band, -1, bandHeight(*title.band, s));
    }
    if (P.pageHeader)
        place(P.pageHeader, -1, bandHeight(*P.pageHeader, s));
    if (P.columnHeader)
        place(P.columnHeader, -1, bandHeight(*P.columnHeader, s));
    repeating = true;
    for (const auto &[band, owner] : repeatedHeaders(s))
        place(band, owner, bandHeight(*band, s));
    repeating = false;
    const double contentTop = y;

    // While paginating: the bands placed since the last row but its headings, so that a total that goes to
    // the next page can take that row (and the headings it keeps) with it.
    struct Placed
    {
        RunState before;
        double y = 0;
        qsizetype outlineSize = 0;
        bool heading = false;
        bool row = false;
    };
    std::vector<Placed> trail;

    int placed = 0;
    bool more = true;
    for (;;) {
        if (!settle(s)) {
            more = false;
            break;
        }
        if (s.pageDef != pageDef)
            break; // the next page definition starts on a page of its own
        if (limit >= 0 && placed == limit)
            break;
        RunState before = s;
        const Item item = emitBand(s);
        const double h = bandHeight(*item.band, s);
        if (limit < 0 && placed > 0) {
            if (item.band->src->startNewPage) {
                s = std::move(before);
                break;
            }
            const double need = h + keepWithNext(s, item);
            if (y + need > bottom + kEpsilon) {
                s = std::move(before);
                // A total never stands alone at the top of a page: the last row goes with it, and the
                // headings that keep with that row, as long as the page keeps something and they fit a page.
                if (isTotal(item)) {
                    int k = int(trail.size()) - 1;
                    while (k >= 0 && !trail[size_t(k)].row)
                        --k;
                    while (k > 0 && trail[size_t(k) - 1].heading)
                        --k;
                    if (k >= 0 && int(trail.size()) - k < placed && y - trail[size_t(k)].y + need <= bottom - contentTop + kEpsilon) {
                        Placed &from = trail[size_t(k)];
                        s = std::move(from.before);
                        restoreCursors(s);
                        if (out.outline)
                            out.outline->resize(from.outlineSize);
                        placed -= int(trail.size()) - k;
                    }
                }
                break;
            }
        }
        if (limit < 0) {
            if (item.rowNode >= 0) {
                // Only the headings right above the newest row can go with it.
                auto keep = trail.end();
                while (keep != trail.begin() && std::prev(keep)->heading)
                    --keep;
                trail.erase(trail.begin(), keep);
            }
            trail.push_back({std::move(before), y, out.outline ? out.outline->size() : 0, isHeading(item), item.rowNode >= 0});
        }
        // The row counts before it is painted, so that a sum in the row band is a running total.
        if (item.rowNode >= 0)
            accumulate(s, item.rowNode);
        place(item.band, item.band->ownerNode, h);
        ++placed;
        if (out.outline && item.headerOf >= 0)
            addOutlineEntry(*item.band, s, pageNo, *out.outline);
    }
    if (limit < 0 && pageNo == int(pageBands.size()))
        pageBands.push_back(placed);
    if (P.pageFooter) {
        y = paperHeight - pd.margins.bottom() - footerHeight;
        place(P.pageFooter, -1, footerHeight);
    }
    return more;
}

namespace {
bool readsField(const ExprNode &n)
{
    if (n.kind == ExprNode::Kind::Field)
        return true;
    return std::any_of(n.args.begin(), n.args.end(), [](const auto &a) { return readsField(*a); });
}

bool objectShowsData(const CObject &o)
{
    for (const auto &seg : o.text.segments)
        if (seg.expr && readsField(*seg.expr))
            return true;
    return false;
}

// A header that prints a field names what it heads; one of fixed texts is column titles.
bool showsData(const CBand &band)
{
    return std::any_of(band.objects.begin(), band.objects.end(), objectShowsData);
}
} // namespace

// The words of a heading: the texts that show data and the fixed texts on their lines (a label beside its
// value); column titles on a line of their own below are no part of it.
QString ReportRenderer::Impl::outlineText(const CBand &band, RunState &s)
{
    QList<QPair<double, double>> lines;
    for (const CObject &o : band.objects)
        if (o.src->kind == ObjectKind::Text && objectShowsData(o))
            lines.append({o.src->geometry.top(), o.src->geometry.bottom()});
    if (lines.isEmpty())
        return bandText(band, s, band.ownerNode);
    curState = &s;
    curNode = band.ownerNode;
    QStringList parts;
    for (const CObject &o : band.objects) {
        if (o.src->kind != ObjectKind::Text)
            continue;
        const QRectF &g = o.src->geometry;
        const bool onALine = std::any_of(lines.begin(), lines.end(),
                                         [&](const auto &l) { return g.top() < l.second && l.first < g.bottom(); });
        if (!onALine)
            continue;
        if (const QString t = objectText(o).simplified(); !t.isEmpty())
            parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

// Headings of the outline: group headers, and the header of a detail data band that shows data, which heads
// the rows of one master row (an order type's invoices). Each opens a level below the headings around it.
void ReportRenderer::Impl::addOutlineEntry(const CBand &band, RunState &s, int pageNo, QList<OutlineEntry> &outline)
{
    auto heads = [&](const CNode &N) { return N.parent >= 0 && N.header && showsData(*N.header); };
    auto headings = [&](int node) {
        const CNode &N = nodes[size_t(node)];
        return int(N.groups.size()) + (heads(N) ? 1 : 0);
    };
    const Frame &f = s.frames.back();
    const CNode &N = nodes[size_t(f.node)];
    int level = 0;
    for (size_t i = 0; i + 1 < s.frames.size(); ++i)
        level += headings(s.frames[i].node);
    if (band.src->kind == BandKind::GroupHeader)
        level += (heads(N) ? 1 : 0) + f.idx - 1; // startGroup() has moved past the group
    else if (!heads(N))
        return; // column titles head no group
    outline.append({outlineText(band, s), pageNo, level});
}

bool ReportRenderer::Impl::paginate(QString *error)
{
    if (!bound) {
        if (error)
            *error = QStringLiteral("Układ wydruku nie został wczytany.");
        return false;
    }
    printTime = fixedPrintTime.isValid() ? fixedPrintTime : Clock::now();
    // A new run: what the details kept for an earlier preparation is read again.
    run = std::make_unique<DataSet::ReadingRun>();
    for (const CNode &n : nodes)
        run->add(*n.dataSet);
    for (DataSet *ds : freeDataSets)
        run->add(*ds);
    starts.clear();
    pageBands.clear();
    outline.clear();
    totalPages = 0;
    // The rows and pages go to the run's progress display, whose "Anuluj" ends pagination here (WorkCancelled).
    progress = WorkProgress::current();
    rowsRead = 0;
    const auto untold = qScopeGuard([this] { progress = nullptr; });
    RunState s = initialState();
    restoreCursors(s);
    Output collect;
    collect.outline = &outline;
    bool more = true;
    {
        paginating = true;
        const auto done = qScopeGuard([this] { paginating = false; });
        while (more) {
            starts.push_back(s);
            more = runPage(s, int(starts.size()) - 1, collect);
            if (progress)
                tellProgress();
        }
    }
    totalPages = int(starts.size());
    const auto dropPages = [this] {
        starts.clear();
        pageBands.clear();
        outline.clear();
        totalPages = 0;
    };
    try {
        checkPages();
    } catch (const EvaluationError &e) {
        dropPages();
        if (error)
            *error = e.message();
        return false;
    } catch (...) { // WorkCancelled: the pages are not finished
        dropPages();
        throw;
    }
    return true;
}

void ReportRenderer::Impl::rowRead()
{
    if (!progress)
        return;
    if (paginating) // the check of the pages reads the same rows again
        ++rowsRead;
    tellProgress();
}

void ReportRenderer::Impl::tellProgress()
{
    progress->step([this] {
        return QStringLiteral("Przygotowanie raportu – wiersze danych: %1, strony: %2")
            .arg(QLocale().toString(rowsRead), QLocale().toString(qint64(starts.size())));
    });
}

void ReportRenderer::Impl::checkPages()
{
    Output check;
    check.evaluate = true;
    for (int page = 0; page < totalPages; ++page) {
        RunState s = starts[size_t(page)];
        restoreCursors(s);
        runPage(s, page, check);
        if (progress)
            tellProgress();
    }
}

Value ReportRenderer::Impl::evaluateAt(const ExprNode &expr, const Origin &origin)
{
    try {
        return evaluate(expr, *this);
    } catch (const EvalFailure &failure) {
        if (paginating)
            return Value();
        throw EvaluationError(QStringLiteral("Błąd w układzie wydruku%1 (%2): nie można obliczyć wyrażenia „%3” na stronie %4: %5")
                                  .arg(lineSuffix(origin.line), origin.where, excerpt(origin.text))
                                  .arg(curPage + 1)
                                  .arg(failure.message));
    }
}

} // namespace brx::layout
