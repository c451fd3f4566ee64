#pragma once

// Inside the report renderer: the layout compiled against its data, the state a page starts from, and the
// renderer's private implementation. Not for use outside layout/.

#include "layout/Expression.h"
#include "layout/PageDrawing.h"
#include "layout/ReportRenderer.h"
#include "layout/TextFit.h"

#include "core/WorkProgress.h"
#include "dataset/DataSet.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace brx::layout {

namespace render {

// Painting works in hundredths of a millimetre, so that fonts can be given as whole pixel sizes without
// visible rounding: 1 pt = 25.4 / 72 mm = 35.28 units.
constexpr double kUnitsPerMm = kDrawingUnitsPerMm;
constexpr double kUnitsPerPoint = 25.4 / 72.0 * kUnitsPerMm;
constexpr double kTextPadding = 0.5; // mm inside a text frame, left and right
constexpr double kEpsilon = 0.001;

enum class FormatKind { None, Number, Fixed, Date, DateTime, Time };
enum class Scope { Report, Page, Node, Group };
enum class AggFunc { Sum, Count, Min, Max };

// Where an expression stands in the layout, as messages name it: the band and object (or group), the line of
// the file, and the text the expression is part of.
struct Origin
{
    QString where;
    int line = 0;
    QString text;
};

struct CObject
{
    CObject() = default;
    CObject(CObject &&) = default;
    CObject(const CObject &) = delete;
    const LayoutObject *src = nullptr;
    TextTemplate text;
    QFont font;
    TextMeasure *measure = nullptr; // of `font`, shared by the objects of that font (the renderer's `measures`)
    FormatKind format = FormatKind::None;
    int decimals = 2;
    QString dateFormat;
    QImage picture; // picture read from a file
    Origin origin;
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
    Origin origin;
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
    Origin origin; // of the object whose text holds the aggregate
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

} // namespace render

using namespace render;

struct ReportRenderer::Impl : public EvalEnvironment
{
    Layout layout;
    QString baseDir;
    // One measure per font for the bound layout: its results depend on the font alone, so the objects of a
    // font share its kept advances. Keyed by the QFont itself: Qt's equality is what makes two fonts measure
    // the same. Declared before the bands, whose objects point into it.
    struct FontHash
    {
        size_t operator()(const QFont &font) const { return qHash(font); }
    };
    std::unordered_map<QFont, std::unique_ptr<TextMeasure>, FontHash> measures;
    TextMeasure *measureOf(const QFont &font);
    std::vector<std::unique_ptr<CBand>> bands;
    std::vector<CNode> nodes;
    std::vector<CPage> pages;
    std::vector<CAgg> aggs;
    std::vector<Value> variableValues;
    QStringList variableNames;
    std::vector<DataSet *> freeDataSets; // bound data sets that no data band iterates
    bool bound = false;
    // The reading run of the bound data sets, from pagination on: a detail reads each master row's rows once,
    // however often the look-ahead, a repeated heading or painting a page again comes back to that row.
    std::unique_ptr<DataSet::ReadingRun> run;

    std::vector<RunState> starts; // the state each page starts from
    // While paginate() runs: the run's work progress (core/WorkProgress.h), told of the rows read and the
    // pages made, and the rows read so far.
    WorkProgress *progress = nullptr;
    qint64 rowsRead = 0;
    void rowRead();
    void tellProgress();
    std::vector<int> pageBands;   // the bands of the data area each page holds
    int totalPages = 0;
    QDateTime printTime;
    QDateTime fixedPrintTime; // set by setPrintTime; invalid: the clock at pagination

    // Evaluation context.
    const RunState *curState = nullptr;
    int curPage = 0;
    int curNode = -1;
    bool repeating = false; // a heading is printed again at the top of a page on which its data continues

    // ---- binding -------------------------------------------------------------------------------------

    QString bindError;
    // "Błąd w układzie wydruku w wierszu 12 pliku (<where>): <message>"; the line when the part came from a file.
    void failBind(const QString &where, const QString &message, int line = 0);
    Scope scopeOf(const Band &b) const;
    int nodeIterating(DataSet *ds, int pageDef, int within) const;
    int nodeByName(const QString &name, int pageDef) const;
    static DataSet *firstFieldSet(const ExprNode &n);

    struct BindContext
    {
        QString where;
        const DataSources *sources = nullptr;
        const Band *band = nullptr; // null for group conditions
        int ownerNode = -1;
        int groupIndex = -1;
        int pageDef = 0;
        bool insideAggregate = false;
        int line = 0; // of the object or group in its file
        QString text; // the object's text or the group's condition
    };
    void failBind(const BindContext &ctx, const QString &message);
    void bindExpr(ExprNode &n, BindContext &ctx);
    void bindCall(ExprNode &n, BindContext &ctx);
    static bool parseFormat(const QString &fmt, CObject &o);
    CBand *compileBand(const Band &b, const DataSources &sources, int pageDef, int ownerNode, int groupIndex);
    CBand *compileOptional(const std::optional<Band> &b, const DataSources &s, int pageDef, int owner, int group);
    int createNode(const DataNode &d, const DataSources &sources, int pageDef, int parent);
    void checkMasters(int id, const QString &where);
    void compileNode(int id, const DataSources &sources);
    bool bind(const DataSources &sources, const Variables &vars, QString *error);

    // ---- evaluation ----------------------------------------------------------------------------------

    Value variable(int slot) const override { return variableValues[size_t(slot)]; }
    // Evaluates an expression of the layout. One that cannot be evaluated throws EvaluationError naming
    // `origin`, the failure and the page; while paginating it gives null instead, since the check of every
    // page that follows pagination (checkPages) evaluates it again with the report's page count known.
    Value evaluateAt(const ExprNode &expr, const Origin &origin);
    bool paginating = false;

    Value system(int which) const override;
    Value aggregate(int slot) const override;
    void accumulate(RunState &s, int node);
    static void reset(RunState &s, const std::vector<int> &slotList);
    // `sole` receives the value when the text is one expression alone.
    QString objectText(const CObject &o, Value *sole = nullptr);
    static int textFlags(const CObject &o);
    // An amount (a text of a number format, or whose one expression, `sole`, gives a number) prints on one
    // line, shrunk when wider than its box: the flags it is painted with.
    static bool isAmount(const CObject &o, const Value &sole);
    static int paintFlags(const CObject &o, const Value &sole);

    // ---- the band stream -----------------------------------------------------------------------------

    RunState initialState() const;
    bool settle(RunState &s);
    void startGroup(RunState &s, Frame &f, CNode &N);
    Item emitBand(RunState &s);
    bool isHeading(const Item &item) const;
    double keepWithNext(const RunState &s, const Item &item);
    void restoreCursors(const RunState &s);

    // ---- measuring and painting ----------------------------------------------------------------------

    struct Output
    {
        PageDrawing *drawing = nullptr;
        QStringList *texts = nullptr;
        QList<PrintedText> *printed = nullptr;
        QList<OutlineEntry> *outline = nullptr;
        bool evaluate = false; // only evaluate what the bands show (checkPages)
    };
    QList<OutlineEntry> outline;
    double pageLeft = 0;  // left margin of the page being run (mm)
    int printedBand = 0;  // bands printed so far on the page being run
    QString bandText(const CBand &b, RunState &s, int owner);
    QString outlineText(const CBand &band, RunState &s);
    void addOutlineEntry(const CBand &band, RunState &s, int pageNo, QList<OutlineEntry> &outline);
    double bandHeight(const CBand &b, RunState &s);
    // The size (painter units) `text` needs in object `o` when its lines may be `width` wide: one line
    // unless the object wraps. The one measure of a text, for growing bands and for checking fits.
    static QSizeF textSize(const CObject &o, const QString &text, double width);
    // Records `text` when it does not fit `frame` (painter units, the object's frame before its inner
    // padding) on the current page; `needed` is its measure from placeText (TextFit.h), the one the painting
    // goes by.
    void checkFit(const CBand &b, const CObject &o, const QString &text, const QRectF &frame, const QSizeF &needed);
    std::vector<ClippedText> clipped;
    std::set<std::tuple<const CObject *, int, QString>> clippedSeen;
    std::set<const CObject *> clippedLogged;
    void paintBand(const CBand &b, double top, double height, RunState &s, int owner, const Output &out);
    static void paintBorders(PageDrawing &d, const QRectF &r, const LayoutObject &o);
    std::vector<std::pair<CBand *, int>> repeatedHeaders(const RunState &s) const;
    bool runPage(RunState &s, int pageNo, const Output &out);
    bool paginate(QString *error);
    // Evaluates every expression of every page once, as painting will: the first that cannot be evaluated
    // throws EvaluationError.
    void checkPages();
};

} // namespace brx::layout
