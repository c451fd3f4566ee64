#include "layout/ReportRenderer.h"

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

#include <cmath>

namespace brx::layout {

namespace {

// Painting works in hundredths of a millimetre, so that fonts can be given as whole pixel sizes without
// visible rounding: 1 pt = 25.4 / 72 mm = 35.28 units.
constexpr double kUnitsPerMm = 100.0;
constexpr double kUnitsPerPoint = 25.4 / 72.0 * kUnitsPerMm;
constexpr double kTextPadding = 0.5; // mm inside a text frame, left and right
constexpr double kEpsilon = 0.001;

enum class FormatKind { None, Number, Fixed, Date, DateTime };
enum class Scope { Report, Page, Node, Group };
enum class AggFunc { Sum, Count, Min, Max };

struct CObject
{
    CObject() = default;
    CObject(CObject &&) = default;
    CObject(const CObject &) = delete;
    const LayoutObject *src = nullptr;
    TextTemplate text;
    QFont font;
    FormatKind format = FormatKind::None;
    int decimals = 2;
    QString dateFormat;
    QImage picture; // picture read from a file
};

struct CBand
{
    const Band *src = nullptr;
    std::vector<CObject> objects;
    bool growable = false;
    int ownerNode = -1; // the data band the band belongs to, -1 for page bands
};

struct CGroup
{
    std::unique_ptr<ExprNode> condition;
    CBand *header = nullptr;
    CBand *footer = nullptr;
};

struct CNode
{
    const DataNode *src = nullptr;
    DataSet *dataSet = nullptr;
    CBand *header = nullptr;
    CBand *row = nullptr;
    CBand *footer = nullptr;
    std::vector<CGroup> groups;
    std::vector<int> children;
    int parent = -1;
    int pageDef = 0;
    std::vector<int> resetNode;                // aggregates reset when the data band starts
    std::vector<std::vector<int>> resetGroup;  // per group: aggregates reset when the group starts
    std::vector<int> accumulate;               // aggregates fed by each row
};

struct CPage
{
    const PageDef *src = nullptr;
    CBand *title = nullptr, *pageHeader = nullptr, *columnHeader = nullptr, *summary = nullptr, *pageFooter = nullptr;
    std::vector<int> topNodes;
    std::vector<int> resetPage;
};

struct CAgg
{
    AggFunc func = AggFunc::Sum;
    const ExprNode *arg = nullptr;
    int source = -1;
};

struct AccState
{
    qint64 count = 0;
    Value value;
};

enum class Phase { Title, Nodes, Summary, End };
enum class Stage { Start, Header, GroupHead, Row, Child, Advance, GroupFoot, AfterFoot, Footer, Done };

struct Frame
{
    int node = -1;
    Stage stage = Stage::Start;
    int row = -1;   // the row the data set's cursor stands on
    int idx = 0;    // group or child index of the stage
    int footLevel = 0;
    bool pendingNext = false;
    bool atEnd = false;
    std::vector<Value> keys;
};

struct RunState
{
    int pageDef = 0;
    Phase phase = Phase::Title;
    int top = 0;
    std::vector<Frame> frames;
    std::vector<AccState> accs;
};

struct Item
{
    CBand *band = nullptr;
    int rowNode = -1;
    int headerOf = -1; // a data or group header of this node: keep it with the node's first row
};

} // namespace

struct ReportRenderer::Impl : public EvalEnvironment
{
    Layout layout;
    QString baseDir;
    std::vector<std::unique_ptr<CBand>> bands;
    std::vector<CNode> nodes;
    std::vector<CPage> pages;
    std::vector<CAgg> aggs;
    std::vector<std::unique_ptr<ExprNode>> ownedExprs;
    std::vector<Value> variableValues;
    QStringList variableNames;
    std::vector<DataSet *> freeDataSets; // bound data sets that no data band iterates
    bool bound = false;

    std::vector<RunState> starts; // the state each page starts from
    int totalPages = 0;
    QDateTime printTime;

    // Evaluation context.
    const RunState *curState = nullptr;
    int curPage = 0;
    int curNode = -1;

    // ---- binding -------------------------------------------------------------------------------------

    QString bindError;

    void failBind(const QString &where, const QString &message)
    {
        if (bindError.isEmpty())
            bindError = QStringLiteral("Błąd w układzie wydruku (%1): %2").arg(where, message);
    }

    static QString bandLabel(const Band &b)
    {
        static const char *kinds[] = {"tytuł raportu", "nagłówek strony", "nagłówek kolumn", "podsumowanie raportu",
                                      "stopka strony", "nagłówek danych", "wiersz danych", "stopka danych",
                                      "nagłówek grupy", "stopka grupy"};
        QString s = QLatin1String(kinds[int(b.kind)]);
        if (!b.name.isEmpty())
            s += QStringLiteral(" „%1”").arg(b.name);
        return s;
    }

    Scope scopeOf(const Band &b) const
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
    int nodeIterating(DataSet *ds, int pageDef, int within) const
    {
        int found = -1;
        for (int i = 0; i < int(nodes.size()); ++i) {
            if (nodes[i].dataSet != ds || nodes[i].pageDef != pageDef)
                continue;
            for (int a = i; a >= 0; a = nodes[a].parent)
                if (a == within)
                    return i;
            if (found < 0)
                found = i;
        }
        return found;
    }

    int nodeByName(const QString &name, int pageDef) const
    {
        for (int i = 0; i < int(nodes.size()); ++i)
            if (nodes[i].pageDef == pageDef && nodes[i].src->name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    static DataSet *firstFieldSet(const ExprNode &n)
    {
        if (n.kind == ExprNode::Kind::Field)
            return n.dataSet;
        for (const auto &a : n.args)
            if (DataSet *d = firstFieldSet(*a))
                return d;
        return nullptr;
    }

    struct BindContext
    {
        QString where;
        const DataSources *sources = nullptr;
        const Band *band = nullptr; // null for group conditions
        int ownerNode = -1;
        int groupIndex = -1;
        int pageDef = 0;
        bool insideAggregate = false;
    };

    void bindExpr(ExprNode &n, BindContext &ctx)
    {
        switch (n.kind) {
        case ExprNode::Kind::Literal:
            return;
        case ExprNode::Kind::Field: {
            n.dataSet = ctx.sources->find(n.first);
            if (!n.dataSet) {
                failBind(ctx.where, QStringLiteral("nieznany zbiór danych „%1”").arg(n.first));
                return;
            }
            n.index = n.dataSet->fieldIndex(n.second);
            if (n.index < 0) {
                failBind(ctx.where, QStringLiteral("zbiór danych „%1” nie ma pola „%2”").arg(n.first, n.second));
                return;
            }
            n.isDecimal = n.dataSet->field(n.index).type == FieldType::Decimal;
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
            if (var < variableNames.size()) {
                n.index = var;
            } else if (sys >= 0) {
                n.isSystem = true;
                n.index = sys;
            } else {
                failBind(ctx.where, QStringLiteral("nieznana zmienna „%1”").arg(n.first));
            }
            return;
        }
        case ExprNode::Kind::Call:
            bindCall(n, ctx);
            return;
        default:
            for (auto &a : n.args)
                bindExpr(*a, ctx);
        }
    }

    void bindCall(ExprNode &n, BindContext &ctx)
    {
        const int argc = int(n.args.size());
        if (n.first == QLatin1String("IIF")) {
            if (argc != 3)
                failBind(ctx.where, QStringLiteral("IIF wymaga trzech argumentów"));
            for (auto &a : n.args)
                bindExpr(*a, ctx);
            return;
        }
        if (isAggregateFunction(n.first)) {
            if (ctx.insideAggregate || !ctx.band) {
                failBind(ctx.where, QStringLiteral("%1 nie może stać w tym miejscu").arg(n.first));
                return;
            }
            CAgg agg;
            agg.func = n.first == QLatin1String("SUM") ? AggFunc::Sum
                : n.first == QLatin1String("COUNT")    ? AggFunc::Count
                : n.first == QLatin1String("MIN")      ? AggFunc::Min
                                                       : AggFunc::Max;
            const int valueArgs = agg.func == AggFunc::Count ? 0 : 1;
            if (argc < valueArgs || argc > valueArgs + 1) {
                failBind(ctx.where, agg.func == AggFunc::Count
                                        ? QStringLiteral("COUNT przyjmuje najwyżej nazwę pasma danych")
                                        : QStringLiteral("%1 wymaga wyrażenia i opcjonalnie nazwy pasma danych").arg(n.first));
                return;
            }
            if (valueArgs) {
                BindContext inner = ctx;
                inner.insideAggregate = true;
                bindExpr(*n.args[0], inner);
                agg.arg = n.args[0].get();
            }
            if (argc > valueArgs) {
                const ExprNode &bandArg = *n.args[valueArgs];
                if (bandArg.kind != ExprNode::Kind::Name) {
                    failBind(ctx.where, QStringLiteral("drugim argumentem %1 jest nazwa pasma danych").arg(n.first));
                    return;
                }
                agg.source = nodeByName(bandArg.first, ctx.pageDef);
                if (agg.source < 0) {
                    failBind(ctx.where, QStringLiteral("nieznane pasmo danych „%1”").arg(bandArg.first));
                    return;
                }
            } else if (agg.arg) {
                if (DataSet *ds = firstFieldSet(*agg.arg))
                    agg.source = nodeIterating(ds, ctx.pageDef, ctx.ownerNode);
            }
            if (agg.source < 0)
                agg.source = ctx.ownerNode;
            if (agg.source < 0) {
                failBind(ctx.where, QStringLiteral("%1: nie wiadomo, po którym paśmie danych liczyć").arg(n.first));
                return;
            }
            const int slot = int(aggs.size());
            aggs.push_back(agg);
            n.index = slot;
            nodes[agg.source].accumulate.push_back(slot);
            switch (scopeOf(*ctx.band)) {
            case Scope::Report: break; // reset once, at the start
            case Scope::Page: pages[ctx.pageDef].resetPage.push_back(slot); break;
            case Scope::Node: nodes[ctx.ownerNode].resetNode.push_back(slot); break;
            case Scope::Group: nodes[ctx.ownerNode].resetGroup[ctx.groupIndex].push_back(slot); break;
            }
            return;
        }
        const FunctionDef *f = findFunction(n.first);
        if (!f) {
            failBind(ctx.where, QStringLiteral("nieznana funkcja %1").arg(n.first));
            return;
        }
        if (argc < f->minArgs || argc > f->maxArgs)
            failBind(ctx.where, QStringLiteral("funkcja %1: zła liczba argumentów").arg(n.first));
        for (auto &a : n.args)
            bindExpr(*a, ctx);
    }

    static bool parseFormat(const QString &fmt, CObject &o)
    {
        if (fmt.isEmpty())
            return true;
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
        return false;
    }

    CBand *compileBand(const Band &b, const DataSources &sources, int pageDef, int ownerNode, int groupIndex)
    {
        auto cb = std::make_unique<CBand>();
        cb->src = &b;
        cb->ownerNode = ownerNode;
        for (const LayoutObject &o : b.objects) {
            CObject co;
            co.src = &o;
            BindContext ctx;
            ctx.where = bandLabel(b) + (o.name.isEmpty() ? QString() : QStringLiteral(", obiekt „%1”").arg(o.name));
            ctx.sources = &sources;
            ctx.band = &b;
            ctx.ownerNode = ownerNode;
            ctx.groupIndex = groupIndex;
            ctx.pageDef = pageDef;
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::Picture) {
                ExprError e;
                // A picture's text is one expression that gives its bytes; texts and barcodes are templates.
                const QString source = o.kind == ObjectKind::Picture && !o.text.isEmpty()
                    ? QLatin1Char('[') + o.text + QLatin1Char(']') : o.text;
                if (!parseTemplate(source, &co.text, &e)) {
                    failBind(ctx.where, QStringLiteral("wyrażenie „%1”: %2").arg(o.text, e.message));
                } else {
                    for (auto &seg : co.text.segments)
                        if (seg.expr)
                            bindExpr(*seg.expr, ctx);
                }
            }
            if (!parseFormat(o.format, co))
                failBind(ctx.where, QStringLiteral("nieznany format „%1”").arg(o.format));
            co.font = QFont(o.font.family);
            co.font.setPixelSize(std::max(1, int(std::lround(o.font.size * kUnitsPerPoint))));
            co.font.setBold(o.font.bold);
            co.font.setItalic(o.font.italic);
            co.font.setUnderline(o.font.underline);
            co.font.setHintingPreference(QFont::PreferNoHinting);
            if (o.kind == ObjectKind::Picture && !o.file.isEmpty()) {
                const QString path = QDir(baseDir).filePath(o.file);
                if (!co.picture.load(path))
                    failBind(ctx.where, QStringLiteral("nie można odczytać obrazu %1").arg(path));
            }
            if (o.kind == ObjectKind::Barcode && !barcodeSymbology(o.symbology))
                failBind(ctx.where, QStringLiteral("nieznany rodzaj kodu kreskowego „%1”").arg(o.symbology));
            if (o.kind == ObjectKind::Text && o.canGrow)
                cb->growable = true;
            cb->objects.push_back(std::move(co));
        }
        bands.push_back(std::move(cb));
        return bands.back().get();
    }

    CBand *compileOptional(const std::optional<Band> &b, const DataSources &s, int pageDef, int owner, int group)
    {
        return b ? compileBand(*b, s, pageDef, owner, group) : nullptr;
    }

    // Nodes are created first (so that aggregates can find the data band of a data set), bands after.
    int createNode(const DataNode &d, const DataSources &sources, int pageDef, int parent)
    {
        const int id = int(nodes.size());
        nodes.emplace_back();
        nodes[id].src = &d;
        nodes[id].pageDef = pageDef;
        nodes[id].parent = parent;
        nodes[id].dataSet = sources.find(d.dataset);
        nodes[id].resetGroup.resize(d.groups.size());
        if (!nodes[id].dataSet)
            failBind(QStringLiteral("pasmo danych „%1”").arg(d.name.isEmpty() ? d.dataset : d.name),
                     QStringLiteral("nieznany zbiór danych „%1”").arg(d.dataset));
        for (const DataNode &c : d.details) {
            const int child = createNode(c, sources, pageDef, id);
            nodes[id].children.push_back(child);
        }
        return id;
    }

    void compileNode(int id, const DataSources &sources)
    {
        const DataNode &d = *nodes[id].src;
        const int pageDef = nodes[id].pageDef;
        CBand *header = compileOptional(d.header, sources, pageDef, id, -1);
        std::vector<CGroup> groups;
        for (int g = 0; g < int(d.groups.size()); ++g) {
            CGroup cg;
            ExprError e;
            QString cond = d.groups[g].condition.trimmed();
            if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
                cond = cond.mid(1, cond.size() - 2);
            const QString where = QStringLiteral("grupa „%1”").arg(d.groups[g].name);
            cg.condition = parseExpression(cond, &e);
            if (!cg.condition) {
                failBind(where, QStringLiteral("warunek „%1”: %2").arg(cond, e.message));
            } else {
                BindContext ctx;
                ctx.where = where;
                ctx.sources = &sources;
                ctx.ownerNode = id;
                ctx.pageDef = pageDef;
                bindExpr(*cg.condition, ctx);
            }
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

    bool bind(const DataSources &sources, const Variables &vars, QString *error)
    {
        bindError.clear();
        bands.clear();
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
        pages.resize(layout.pages.size());
        for (int p = 0; p < int(layout.pages.size()); ++p) {
            pages[p].src = &layout.pages[p];
            for (const DataNode &d : layout.pages[p].data)
                pages[p].topNodes.push_back(createNode(d, sources, p, -1));
        }
        for (int p = 0; p < int(layout.pages.size()) && bindError.isEmpty(); ++p) {
            const PageDef &pd = layout.pages[p];
            CPage &cp = pages[p];
            cp.title = compileOptional(pd.reportTitle, sources, p, -1, -1);
            cp.pageHeader = compileOptional(pd.pageHeader, sources, p, -1, -1);
            cp.columnHeader = compileOptional(pd.columnHeader, sources, p, -1, -1);
            for (int n : cp.topNodes)
                compileNode(n, sources);
            cp.summary = compileOptional(pd.reportSummary, sources, p, -1, -1);
            cp.pageFooter = compileOptional(pd.pageFooter, sources, p, -1, -1);
        }
        if (!bindError.isEmpty()) {
            if (error)
                *error = bindError;
            bound = false;
            return false;
        }
        bound = true;
        return true;
    }

    // ---- evaluation ----------------------------------------------------------------------------------

    Value variable(int slot) const override { return variableValues[size_t(slot)]; }

    Value system(int which) const override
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
        }
        return Value();
    }

    Value aggregate(int slot) const override
    {
        const AccState &a = curState->accs[size_t(slot)];
        switch (aggs[size_t(slot)].func) {
        case AggFunc::Count: return Value::fromInt(a.count);
        case AggFunc::Sum: return a.value.isNull() ? Value::fromInt(0) : a.value;
        default: return a.value;
        }
    }

    void accumulate(RunState &s, int node)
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
            const Value v = evaluate(*agg.arg, *this);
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

    static void reset(RunState &s, const std::vector<int> &slotList)
    {
        for (int slot : slotList)
            s.accs[size_t(slot)] = AccState();
    }

    QString objectText(const CObject &o)
    {
        QString out;
        for (const auto &seg : o.text.segments) {
            if (!seg.expr) {
                out += seg.literal;
                continue;
            }
            const Value v = evaluate(*seg.expr, *this);
            if (o.src->hideZeros && v.isZero())
                continue;
            switch (o.format) {
            case FormatKind::Number: out += v.isNull() ? QString() : formatPolishNumber(v, o.decimals, true); break;
            case FormatKind::Fixed: out += v.isNull() ? QString() : formatPolishNumber(v, o.decimals, false); break;
            case FormatKind::Date:
            case FormatKind::DateTime: out += formatDateValue(v, o.dateFormat); break;
            default: out += v.toText();
            }
        }
        return out;
    }

    static int textFlags(const CObject &o)
    {
        return int(o.src->align) | (o.src->wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    }

    // ---- the band stream -----------------------------------------------------------------------------

    RunState initialState() const
    {
        RunState s;
        s.accs.resize(aggs.size());
        return s;
    }

    // Moves the state forward through the steps that print nothing (cursor moves, group checks) until the
    // next step prints a band. Returns false at the end of the report.
    bool settle(RunState &s)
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
                    ++f.row;
                    curState = &s;
                    curNode = f.node;
                    for (int g = 0; g < groupCount; ++g) {
                        if (!evaluate(*N.groups[size_t(g)].condition, *this).equals(f.keys[size_t(g)])) {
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

    void startGroup(RunState &s, Frame &f, CNode &N)
    {
        curState = &s;
        curNode = f.node;
        reset(s, N.resetGroup[size_t(f.idx)]);
        f.keys[size_t(f.idx)] = evaluate(*N.groups[size_t(f.idx)].condition, *this);
        ++f.idx;
    }

    // The band the settled state prints, and the step past it. Moves no cursor, so that a state copied
    // before emitBand() can be taken back when the band goes to the next page.
    Item emitBand(RunState &s)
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
    void restoreCursors(const RunState &s)
    {
        for (DataSet *ds : freeDataSets)
            if (!ds->master())
                ds->first();
        for (const Frame &f : s.frames)
            if (f.row >= 0)
                nodes[size_t(f.node)].dataSet->seek(f.row);
    }

    // ---- measuring and painting ----------------------------------------------------------------------

    struct Output
    {
        QPainter *painter = nullptr;
        QStringList *texts = nullptr;
    };

    double bandHeight(const CBand &b, RunState &s)
    {
        double h = b.src->height;
        if (!b.growable)
            return h;
        curState = &s;
        curNode = b.ownerNode;
        for (const CObject &o : b.objects) {
            if (o.src->kind != ObjectKind::Text || !o.src->canGrow)
                continue;
            const QString text = objectText(o);
            const double width = std::max(0.0, o.src->geometry.width() - 2 * kTextPadding) * kUnitsPerMm;
            const QRectF r = QFontMetricsF(o.font).boundingRect(QRectF(0, 0, width, 1e9), textFlags(o), text);
            h = std::max(h, o.src->geometry.y() + std::max(o.src->geometry.height(), r.height() / kUnitsPerMm));
        }
        return h;
    }

    void paintBand(const CBand &b, double top, double height, RunState &s, int owner, const Output &out)
    {
        curState = &s;
        curNode = owner;
        QPainter *p = out.painter;
        const double u = kUnitsPerMm;
        for (const CObject &o : b.objects) {
            const LayoutObject &src = *o.src;
            QRectF r(src.geometry.x() * u, (top + src.geometry.y()) * u, src.geometry.width() * u,
                     src.geometry.height() * u);
            if (src.stretch || (src.kind == ObjectKind::Text && src.canGrow))
                r.setBottom(std::max(r.bottom(), (top + (src.stretch ? height : src.geometry.y() + height)) * u));
            if (src.stretch)
                r.setBottom((top + height) * u);
            switch (src.kind) {
            case ObjectKind::Text: {
                const QString text = objectText(o);
                if (out.texts && !text.isEmpty())
                    out.texts->append(text);
                if (!p)
                    break;
                if (src.fill.isValid())
                    p->fillRect(r, src.fill);
                if (!text.isEmpty()) {
                    p->setPen(src.color);
                    if (p->font() != o.font)
                        p->setFont(o.font);
                    p->drawText(r.adjusted(kTextPadding * u, 0, -kTextPadding * u, 0), textFlags(o), text);
                }
                if (src.borders)
                    paintBorders(*p, r, src);
                break;
            }
            case ObjectKind::Line:
                if (p) {
                    p->setPen(QPen(src.color, src.lineWidth * u, Qt::SolidLine, Qt::FlatCap));
                    p->drawLine(QLineF(src.geometry.topLeft() * u + QPointF(0, top * u),
                                       src.geometry.bottomRight() * u + QPointF(0, top * u)));
                }
                break;
            case ObjectKind::Rect:
                if (p) {
                    if (src.fill.isValid())
                        p->fillRect(r, src.fill);
                    if (src.lineWidth > 0) {
                        p->setPen(QPen(src.color, src.lineWidth * u));
                        p->setBrush(Qt::NoBrush);
                        p->drawRect(r);
                    }
                }
                break;
            case ObjectKind::Picture: {
                if (!p)
                    break;
                QImage image = o.picture;
                if (image.isNull() && !o.text.segments.empty() && o.text.segments.front().expr) {
                    const Value v = evaluate(*o.text.segments.front().expr, *this);
                    if (v.type == Value::Type::Bytes)
                        image.loadFromData(v.bytes);
                }
                if (!image.isNull()) {
                    QSizeF size = image.size();
                    size.scale(r.size(), Qt::KeepAspectRatio);
                    p->drawImage(QRectF(r.topLeft(), size), image);
                }
                break;
            }
            case ObjectKind::Barcode: {
                const QString data = objectText(o);
                if (out.texts && src.showText && !data.isEmpty())
                    out.texts->append(data);
                if (!p || data.isEmpty())
                    break;
                QString error;
                if (!paintBarcode(*p, r, src.symbology, data, src.showText, o.font, &error)) {
                    // The page still prints; the place of the code says why it is missing.
                    p->setPen(Qt::red);
                    p->setFont(o.font);
                    p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Błąd kodu kreskowego: ") + error);
                }
                break;
            }
            }
        }
    }

    static void paintBorders(QPainter &p, const QRectF &r, const LayoutObject &o)
    {
        p.setPen(QPen(o.color, o.lineWidth * kUnitsPerMm, Qt::SolidLine, Qt::SquareCap));
        if (o.borders & BorderLeft) p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.borders & BorderTop) p.drawLine(r.topLeft(), r.topRight());
        if (o.borders & BorderRight) p.drawLine(r.topRight(), r.bottomRight());
        if (o.borders & BorderBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    }

    // Headers of the open data bands that repeat on a continued page, outermost first.
    std::vector<std::pair<CBand *, int>> repeatedHeaders(const RunState &s) const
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
        }
        return out;
    }

    // Lays out one page from state `s`, painting it when `out` has a painter; leaves `s` at the start of the
    // next page. Returns false when the report ended on this page.
    bool runPage(RunState &s, int pageNo, const Output &out)
    {
        curPage = pageNo;
        const int pageDef = s.pageDef;
        const CPage &P = pages[size_t(pageDef)];
        const PageDef &pd = *P.src;
        const double left = pd.margins.left();
        const double paperHeight = pd.paperSize().height();
        const double footerHeight = P.pageFooter ? P.pageFooter->src->height : 0;
        const double bottom = paperHeight - pd.margins.bottom() - footerHeight;
        double y = pd.margins.top();
        reset(s, P.resetPage);

        if (out.painter) {
            out.painter->save();
            out.painter->translate(left * kUnitsPerMm, 0);
        }
        auto place = [&](CBand *band, int owner, double height) {
            if (out.painter || out.texts)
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
        for (const auto &[band, owner] : repeatedHeaders(s))
            place(band, owner, bandHeight(*band, s));

        bool content = false;
        bool more = true;
        for (;;) {
            if (!settle(s)) {
                more = false;
                break;
            }
            if (s.pageDef != pageDef)
                break; // the next page definition starts on a page of its own
            RunState before = s;
            const Item item = emitBand(s);
            const double h = bandHeight(*item.band, s);
            double need = h;
            if (item.headerOf >= 0)
                need += nodes[size_t(item.headerOf)].row->src->height;
            if (content && (item.band->src->startNewPage || y + need > bottom + kEpsilon)) {
                s = std::move(before);
                break;
            }
            // The row counts before it is painted, so that a sum in the row band is a running total.
            if (item.rowNode >= 0)
                accumulate(s, item.rowNode);
            place(item.band, item.band->ownerNode, h);
            content = true;
        }
        if (P.pageFooter) {
            y = paperHeight - pd.margins.bottom() - footerHeight;
            place(P.pageFooter, -1, footerHeight);
        }
        if (out.painter)
            out.painter->restore();
        return more;
    }

    bool paginate(QString *error)
    {
        if (!bound) {
            if (error)
                *error = QStringLiteral("Układ wydruku nie został wczytany.");
            return false;
        }
        printTime = QDateTime::currentDateTime();
        starts.clear();
        totalPages = 0;
        RunState s = initialState();
        restoreCursors(s);
        bool more = true;
        while (more) {
            starts.push_back(s);
            more = runPage(s, int(starts.size()) - 1, Output());
        }
        totalPages = int(starts.size());
        return true;
    }

    void beginPainting(QPainter &painter)
    {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(1.0 / kUnitsPerMm, 1.0 / kUnitsPerMm);
    }
};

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
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku PDF %1: %2").arg(path, probe.errorString());
        return false;
    }
    probe.close();
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("BRX-Raporty"));
    writer.setTitle(d->layout.name);
    QString renderError;
    if (!render(writer, &renderError)) {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku PDF %1: %2").arg(path, renderError);
        return false;
    }
    return true;
}

} // namespace brx::layout
