/*
 * Binds a parsed print layout to data sets and variables before any page is laid out. bind() drops
 * earlier results, collects variable values and builds a tree of data-band nodes for every page.
 * It then compiles each band's objects into CBand and CObject records, whose expressions point at
 * data-set fields, variables, system values or aggregate slots. Nodes are created in a full first
 * pass so that aggregates compiled afterwards can look up the data band that iterates a data set.
 * Binding problems go through failBind(); bind() reports the first one and leaves bound false.
 */
#include "layout/RendererInternal.h"

#include "layout/Barcode.h"
#include "layout/PictureDecode.h"
#include "layout/LayoutRules.h"

#include "dataset/DataSet.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brx::layout {

// Keeps only the first error. Once bindError holds a message, later calls change nothing, so
// binding can go on after a failure while the caller sees the earliest problem.
void ReportRenderer::Impl::failBind(const QString &where, const QString &message, int line)
{
    if (bindError.isEmpty())
        bindError = QStringLiteral("Błąd w układzie wydruku%1 (%2): %3").arg(lineSuffix(line), where, message);
}

void ReportRenderer::Impl::failBind(const BindContext &ctx, const QString &message)
{
    failBind(ctx.where, message, ctx.line);
}

// Picks which reset list an aggregate in band b joins. Report-level bands never reset, page-level
// bands reset per page and group bands per group. Every other kind (data header, row, footer)
// resets per run of its data node.
Scope ReportRenderer::Impl::scopeOf(const Band &b) const
{
    switch (b.kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary: return Scope::Report;
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader: return Scope::Page;
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: return Scope::Group;
    default: return Scope::Node;
    }
}

// The data band that iterates `ds`, preferring one inside `within`.
int ReportRenderer::Impl::nodeIterating(DataSet *ds, int pageDef, int within) const
{
    int found = -1;
    // Returns the first node on pageDef reading ds that is `within` or lies below it, otherwise
    // the first node reading ds at all, or -1. Example: ds is read by nodes 2 and 5, and 5 sits
    // under 4; within = 4 gives 5, within = 1 gives 2. With within = -1 the ancestor walk never
    // matches, so the first reader wins.
    for (int i = 0; i < int(nodes.size()); ++i) {
        if (nodes[i].dataSet != ds || nodes[i].pageDef != pageDef)
            continue;
        // The walk starts at i itself, so a node counts as inside itself.
        for (int a = i; a >= 0; a = nodes[a].parent)
            if (a == within)
                return i;
        if (found < 0)
            found = i;
    }
    return found;
}

// Case-insensitive match on the node's layout name within one page definition; the first of
// equally named nodes wins.
int ReportRenderer::Impl::nodeByName(const QString &name, int pageDef) const
{
    for (int i = 0; i < int(nodes.size()); ++i)
        if (nodes[i].pageDef == pageDef && nodes[i].src->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Depth-first, the data set of the first Field node. It reads n.dataSet, which bindExpr() fills
// in, so it only means something on an already bound tree; bindCall binds the argument before
// calling it.
DataSet *ReportRenderer::Impl::firstFieldSet(const ExprNode &n)
{
    if (n.kind == ExprNode::Kind::Field)
        return n.dataSet;
    for (const auto &a : n.args)
        if (DataSet *d = firstFieldSet(*a))
            return d;
    return nullptr;
}

void ReportRenderer::Impl::bindExpr(ExprNode &n, BindContext &ctx)
{
    switch (n.kind) {
    case ExprNode::Kind::Literal:
        return;
    case ExprNode::Kind::Field: {
        // A field resolves to its data set, then its column index; either lookup failing records
        // an error and leaves the rest of the node unbound.
        n.dataSet = ctx.sources->find(n.first);
        if (!n.dataSet) {
            failBind(ctx, QStringLiteral("nieznany zbiór danych „%1”").arg(n.first));
            return;
        }
        n.index = n.dataSet->fieldIndex(n.second);
        if (n.index < 0) {
            failBind(ctx, QStringLiteral("zbiór danych „%1” nie ma pola „%2”").arg(n.first, n.second));
            return;
        }
        n.isDecimal = n.dataSet->field(n.index).type == FieldType::Decimal;
        // A data set that no data band on this page iterates is remembered once as free, so that
        // restoreCursors() can put it at its first row on its own.
        if (nodeIterating(n.dataSet, ctx.pageDef, -1) < 0
            && std::find(freeDataSets.begin(), freeDataSets.end(), n.dataSet) == freeDataSets.end())
            freeDataSets.push_back(n.dataSet);
        return;
    }
    case ExprNode::Kind::Name: {
        const int sys = systemValueIndex(n.first);
        const int var = int(std::find_if(variableNames.begin(), variableNames.end(), [&](const QString &v) {
                                return v.compare(n.first, Qt::CaseInsensitive) == 0;
                            }) - variableNames.begin());
        // A declared or passed variable wins over a system value of the same name. var equals
        // variableNames.size() when no name matched.
        if (var < variableNames.size()) {
            n.index = var;
        } else if (sys >= 0) {
            n.isSystem = true;
            n.index = sys;
        } else {
            failBind(ctx, QStringLiteral("nieznana zmienna „%1”").arg(n.first));
        }
        return;
    }
    case ExprNode::Kind::Call:
        bindCall(n, ctx);
        return;
    default:
        // Any other kind has no binding of its own; only its arguments are bound.
        for (auto &a : n.args)
            bindExpr(*a, ctx);
    }
}

void ReportRenderer::Impl::bindCall(ExprNode &n, BindContext &ctx)
{
    const int argc = int(n.args.size());
    if (n.first == QLatin1String("IIF")) {
        // A wrong argument count is recorded, yet the arguments are still bound. Being recorded
        // first, the count message is the one reported.
        if (argc != 3)
            failBind(ctx, QStringLiteral("IIF wymaga trzech argumentów"));
        for (auto &a : n.args)
            bindExpr(*a, ctx);
        return;
    }
    if (isAggregateFunction(n.first)) {
        // Aggregates may not nest, and they need a band. Group conditions are bound without one,
        // so an aggregate there is refused.
        if (ctx.insideAggregate || !ctx.band) {
            failBind(ctx, QStringLiteral("%1 nie może stać w tym miejscu").arg(n.first));
            return;
        }
        CAgg agg;
        // Any aggregate name other than SUM, COUNT and MIN maps to Max.
        agg.func = n.first == QLatin1String("SUM") ? AggFunc::Sum
            : n.first == QLatin1String("COUNT")    ? AggFunc::Count
            : n.first == QLatin1String("MIN")      ? AggFunc::Min
                                                   : AggFunc::Max;
        const int valueArgs = agg.func == AggFunc::Count ? 0 : 1;
        // COUNT takes 0 or 1 arguments, as in COUNT() or COUNT(Band); the others take 1 or 2, as
        // in SUM(x) or SUM(x, Band).
        if (argc < valueArgs || argc > valueArgs + 1) {
            failBind(ctx, agg.func == AggFunc::Count
                                    ? QStringLiteral("COUNT przyjmuje najwyżej nazwę pasma danych")
                                    : QStringLiteral("%1 wymaga wyrażenia i opcjonalnie nazwy pasma danych").arg(n.first));
            return;
        }
        if (valueArgs) {
            // The value argument is bound in a copy of the context marked insideAggregate, so a
            // nested aggregate is refused while ctx itself stays unchanged.
            BindContext inner = ctx;
            inner.insideAggregate = true;
            bindExpr(*n.args[0], inner);
            agg.arg = n.args[0].get();
        }
        if (argc > valueArgs) {
            const ExprNode &bandArg = *n.args[valueArgs];
            // The band argument must be a bare name; it is looked up as a data band and never
            // bound as a variable.
            if (bandArg.kind != ExprNode::Kind::Name) {
                failBind(ctx, QStringLiteral("drugim argumentem %1 jest nazwa pasma danych").arg(n.first));
                return;
            }
            agg.source = nodeByName(bandArg.first, ctx.pageDef);
            if (agg.source < 0) {
                failBind(ctx, QStringLiteral("nieznane pasmo danych „%1”").arg(bandArg.first));
                return;
            }
        } else if (agg.arg) {
            if (DataSet *ds = firstFieldSet(*agg.arg))
                agg.source = nodeIterating(ds, ctx.pageDef, ctx.ownerNode);
        }
        if (agg.source < 0)
            agg.source = ctx.ownerNode;
        if (agg.source < 0) {
            failBind(ctx, QStringLiteral("%1: nie wiadomo, po którym paśmie danych liczyć").arg(n.first));
            return;
        }
        agg.origin = {ctx.where, ctx.line, ctx.text};
        // The slot is the aggregate's index in aggs and is stored in n.index. The source node
        // lists it to accumulate on each of its rows, and the band's scope decides which list
        // resets it.
        const int slot = int(aggs.size());
        aggs.push_back(agg);
        n.index = slot;
        nodes[agg.source].accumulate.push_back(slot);
        switch (scopeOf(*ctx.band)) {
        case Scope::Report: break; // reset once, at the start
        case Scope::Page: pages[ctx.pageDef].resetPage.push_back(slot); break;
        case Scope::Node: nodes[ctx.ownerNode].resetNode.push_back(slot); break;
        // groupIndex is the group whose header or footer holds the aggregate; compileNode passes
        // it only for group bands.
        case Scope::Group: nodes[ctx.ownerNode].resetGroup[ctx.groupIndex].push_back(slot); break;
        }
        return;
    }
    const FunctionDef *f = findFunction(n.first);
    if (!f) {
        failBind(ctx, QStringLiteral("nieznana funkcja %1").arg(n.first));
        return;
    }
    // A wrong count for an ordinary function is recorded, but the arguments are still bound.
    if (argc < f->minArgs || argc > f->maxArgs)
        failBind(ctx, QStringLiteral("funkcja %1: zła liczba argumentów").arg(n.first));
    for (auto &a : n.args)
        bindExpr(*a, ctx);
}

// Reads "kind" or "kind:argument" into o; an empty text leaves o unchanged and succeeds. It
// returns false on an unknown kind or a decimal count outside the whole numbers 0 to 8. Example:
// "fixed:3" gives Fixed with 3 decimals, "number" gives Number with 2, and "number:x" fails.
bool ReportRenderer::Impl::parseFormat(const QString &fmt, CObject &o)
{
    if (fmt.isEmpty())
        return true;
    // Only the first colon splits, so a date pattern may itself contain colons: "datetime:dd.MM
    // hh:mm" keeps "dd.MM hh:mm".
    const int colon = int(fmt.indexOf(QLatin1Char(':')));
    const QString kind = colon < 0 ? fmt : fmt.left(colon);
    const QString arg = colon < 0 ? QString() : fmt.mid(colon + 1);
    if (kind == QLatin1String("number") || kind == QLatin1String("fixed")) {
        o.format = kind == QLatin1String("number") ? FormatKind::Number : FormatKind::Fixed;
        bool ok = true;
        o.decimals = arg.isEmpty() ? 2 : arg.toInt(&ok);
        return ok && o.decimals >= 0 && o.decimals <= 8;
    }
    if (kind == QLatin1String("date") || kind == QLatin1String("datetime")) {
        o.format = kind == QLatin1String("date") ? FormatKind::Date : FormatKind::DateTime;
        o.dateFormat = arg.isEmpty() ? (o.format == FormatKind::Date ? QStringLiteral("yyyy-MM-dd")
                                                                      : QStringLiteral("yyyy-MM-dd hh:mm"))
                                     : arg;
        return true;
    }
    if (kind == QLatin1String("time")) {
        o.format = FormatKind::Time;
        o.dateFormat = arg.isEmpty() ? QStringLiteral("HH:mm:ss") : arg;
        return true;
    }
    return false;
}

TextMeasure *ReportRenderer::Impl::measureOf(const QFont &font)
{
    // One measurer per distinct font, made on first use. The map holds it by unique_ptr, so the
    // returned pointer stays valid until measures is cleared, as bind() does.
    std::unique_ptr<TextMeasure> &measure = measures[font];
    if (!measure)
        measure = std::make_unique<TextMeasure>(font);
    return measure.get();
}

CBand *ReportRenderer::Impl::compileBand(const Band &b, const DataSources &sources, int pageDef, int ownerNode, int groupIndex)
{
    // Each layout object becomes a CObject with its own BindContext. Errors are recorded and
    // compiling goes on, so a band is always returned; the unique_ptr in bands keeps that pointer
    // valid as more bands are added.
    auto cb = std::make_unique<CBand>();
    cb->src = &b;
    cb->ownerNode = ownerNode;
    for (const LayoutObject &o : b.objects) {
        CObject co;
        co.src = &o;
        BindContext ctx;
        ctx.where = objectLabel(b, o);
        ctx.line = o.line;
        ctx.text = o.text;
        co.origin = {ctx.where, ctx.line, o.text};
        ctx.sources = &sources;
        ctx.band = &b;
        ctx.ownerNode = ownerNode;
        ctx.groupIndex = groupIndex;
        ctx.pageDef = pageDef;
        // Only texts, barcodes and pictures carry expressions; other kinds get just a format, font
        // and measurer.
        if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::Picture) {
            ExprError e;
            // A picture's text is one expression that gives its bytes; texts and barcodes are templates.
            const QString source = o.kind == ObjectKind::Picture && !o.text.isEmpty()
                ? QLatin1Char('[') + o.text + QLatin1Char(']') : o.text;
            // Example: a picture whose text is Photos.Data is parsed as [Photos.Data], a single
            // expression segment.
            if (!parseTemplate(source, &co.text, &e)) {
                failBind(ctx, QStringLiteral("wyrażenie „%1”: %2").arg(excerpt(o.text), e.message));
            } else {
                for (auto &seg : co.text.segments)
                    if (seg.expr)
                        bindExpr(*seg.expr, ctx);
            }
        }
        // The format is checked for every object kind.
        if (!parseFormat(o.format, co))
            failBind(ctx, QStringLiteral("nieznany format „%1”").arg(o.format));
        co.font = printFont(o.font);
        co.measure = measureOf(co.font);
        if (o.kind == ObjectKind::Picture && !o.file.isEmpty()) {
            // A relative file name is taken from baseDir; QDir::filePath keeps an absolute one
            // unchanged.
            const QString path = QDir(baseDir).filePath(o.file);
            QString why;
            if (!loadPictureFile(path, &co.picture, &why))
                failBind(ctx, QStringLiteral("nie można odczytać obrazu %1: %2").arg(path, why));
        }
        if (o.kind == ObjectKind::Barcode && !barcodeSymbology(o.symbology))
            failBind(ctx, QStringLiteral("nieznany rodzaj kodu kreskowego „%1”").arg(o.symbology));
        // A single growable text makes the whole band growable.
        if (o.kind == ObjectKind::Text && o.canGrow)
            cb->growable = true;
        cb->objects.push_back(std::move(co));
    }
    bands.push_back(std::move(cb));
    return bands.back().get();
}

CBand *ReportRenderer::Impl::compileOptional(const std::optional<Band> &b, const DataSources &s, int pageDef, int owner, int group)
{
    return b ? compileBand(*b, s, pageDef, owner, group) : nullptr;
}

// A data band reads neither the data set of a band it stands in nor a master of one (through the data layer's
// master/detail links): moving that cursor would make the band around it read its rows again from the start,
// row after row, without end.
void ReportRenderer::Impl::checkMasters(int id, const QString &where)
{
    DataSet *inner = nodes[size_t(id)].dataSet;
    // Takes each enclosing node from the nearest outward, comparing inner with that node's data
    // set and each master above it. The first match records an error and ends the check. Example:
    // if Lines has Orders as master, a band reading Orders inside a band reading Lines fails, as
    // does Lines inside Lines.
    for (int a = nodes[size_t(id)].parent; a >= 0; a = nodes[size_t(a)].parent) {
        const CNode &outer = nodes[size_t(a)];
        // The chain is walked no further than the data sets there are, in case the links ever made a ring.
        int steps = 0;
        for (DataSet *m = outer.dataSet; m && steps <= int(nodes.size()) + 16; m = m->master(), ++steps) {
            if (m != inner)
                continue;
            // A match on the outer set itself means a set inside itself; any other match is one of
            // its masters.
            if (m == outer.dataSet)
                failBind(where, QStringLiteral("pasmo czyta zbiór danych „%1”, który czyta już pasmo danych „%2”, "
                                               "w którym stoi: zbiór nie może być swoim własnym szczegółem")
                                    .arg(nodes[size_t(id)].src->dataset, outer.src->dataset),
                         nodes[size_t(id)].src->line);
            else
                failBind(where, QStringLiteral("pasmo czyta zbiór danych „%1”, nadrzędny względem zbioru „%2” pasma, "
                                               "w którym stoi: zbiór nadrzędny nie może być szczegółem swoich "
                                               "szczegółów")
                                    .arg(nodes[size_t(id)].src->dataset, outer.src->dataset),
                         nodes[size_t(id)].src->line);
            return;
        }
    }
}

// Nodes are created first (so that aggregates can find the data band of a data set), bands after.
int ReportRenderer::Impl::createNode(const DataNode &d, const DataSources &sources, int pageDef, int parent)
{
    // Ids follow depth-first creation order, so a parent's id is below its children's. The code
    // indexes into nodes instead of holding references because each emplace_back, including those
    // in recursive calls, may reallocate the vector.
    const int id = int(nodes.size());
    nodes.emplace_back();
    nodes[id].src = &d;
    nodes[id].pageDef = pageDef;
    nodes[id].parent = parent;
    nodes[id].dataSet = sources.find(d.dataset);
    // One reset list per group, indexed by group position, later filled by bindCall.
    nodes[id].resetGroup.resize(d.groups.size());
    const QString where = QStringLiteral("pasmo danych „%1”").arg(d.name.isEmpty() ? d.dataset : d.name);
    if (!nodes[id].dataSet)
        failBind(where, QStringLiteral("nieznany zbiór danych „%1”").arg(d.dataset), d.line);
    else
        checkMasters(id, where);
    for (const DataNode &c : d.details) {
        const int child = createNode(c, sources, pageDef, id);
        nodes[id].children.push_back(child);
    }
    return id;
}

// Compiles the header, then each group's condition, header and footer, then the row, the footer
// and last the children. This order fixes the aggregate slot numbers.
void ReportRenderer::Impl::compileNode(int id, const DataSources &sources)
{
    const DataNode &d = *nodes[id].src;
    const int pageDef = nodes[id].pageDef;
    CBand *header = compileOptional(d.header, sources, pageDef, id, -1);
    std::vector<CGroup> groups;
    for (int g = 0; g < int(d.groups.size()); ++g) {
        CGroup cg;
        ExprError e;
        QString cond = d.groups[g].condition.trimmed();
        // Brackets around the whole condition are removed: "[Orders.Customer]" becomes
        // "Orders.Customer".
        if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
            cond = cond.mid(1, cond.size() - 2);
        const QString where = QStringLiteral("grupa „%1”").arg(d.groups[g].name);
        cg.condition = parseExpression(cond, &e);
        if (!cg.condition) {
            failBind(where, QStringLiteral("warunek „%1”: %2").arg(excerpt(cond), e.message), d.groups[g].line);
        } else {
            BindContext ctx;
            ctx.where = where;
            ctx.line = d.groups[g].line;
            ctx.text = cond;
            cg.origin = {where, ctx.line, cond};
            ctx.sources = &sources;
            ctx.ownerNode = id;
            ctx.pageDef = pageDef;
            bindExpr(*cg.condition, ctx);
        }
        // Group bands get g as their group index, so their aggregates reset with that group.
        cg.header = compileOptional(d.groups[g].header, sources, pageDef, id, g);
        cg.footer = compileOptional(d.groups[g].footer, sources, pageDef, id, g);
        groups.push_back(std::move(cg));
    }
    CBand *row = compileBand(d.row, sources, pageDef, id, -1);
    CBand *footer = compileOptional(d.footer, sources, pageDef, id, -1);
    nodes[id].header = header;
    nodes[id].row = row;
    nodes[id].footer = footer;
    nodes[id].groups = std::move(groups);
    for (int c : std::vector<int>(nodes[id].children))
        compileNode(c, sources);
}

bool ReportRenderer::Impl::bind(const DataSources &sources, const Variables &vars, QString *error)
{
    // Every result of an earlier bind is dropped first, so binding again starts from nothing.
    bindError.clear();
    run.reset();
    bands.clear();
    measures.clear();
    nodes.clear();
    pages.clear();
    aggs.clear();
    freeDataSets.clear();
    variableNames.clear();
    variableValues.clear();
    starts.clear();
    totalPages = 0;
    // Declared variables with their defaults, then the caller's values (a later pair of a name wins).
    for (const VariableDef &v : layout.variables) {
        variableNames << v.name;
        variableValues.push_back(Value::fromText(v.defaultValue));
    }
    // Example: a declared Limit with default 10 and a caller pair (limit, 20) match
    // case-insensitively at index 0, so the value becomes 20. A pair named Extra is appended.
    for (const auto &pair : vars) {
        int i = 0;
        while (i < variableNames.size() && variableNames[i].compare(pair.first, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == variableNames.size()) {
            variableNames << pair.first;
            variableValues.push_back(Value());
        }
        variableValues[i] = Value::fromVariant(pair.second);
    }
    // Pages are sized before nodes are created so that topNodes can be filled per page.
    pages.resize(layout.pages.size());
    for (int p = 0; p < int(layout.pages.size()); ++p) {
        pages[p].src = &layout.pages[p];
        for (const DataNode &d : layout.pages[p].data)
            pages[p].topNodes.push_back(createNode(d, sources, p, -1));
    }
    // Nodes of every page exist before any band is compiled. Compiling stops at the next page once
    // an error is recorded, while node creation always covers every page.
    for (int p = 0; p < int(layout.pages.size()) && bindError.isEmpty(); ++p) {
        const PageDef &pd = layout.pages[p];
        CPage &cp = pages[p];
        cp.title = compileOptional(pd.reportTitle, sources, p, -1, -1);
        cp.pageHeader = compileOptional(pd.pageHeader, sources, p, -1, -1);
        cp.columnHeader = compileOptional(pd.columnHeader, sources, p, -1, -1);
        // On a page the order is title, page header, column header, data bands, summary, page
        // footer.
        for (int n : cp.topNodes)
            compileNode(n, sources);
        cp.summary = compileOptional(pd.reportSummary, sources, p, -1, -1);
        cp.pageFooter = compileOptional(pd.pageFooter, sources, p, -1, -1);
    }
    // After any error bound stays false, even though the partly built nodes and bands remain.
    if (!bindError.isEmpty()) {
        if (error)
            *error = bindError;
        bound = false;
        return false;
    }
    bound = true;
    return true;
}

} // namespace brx::layout
