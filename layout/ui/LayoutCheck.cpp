/*
 * Checks a layout for the faults a report run would stop at, and prepares a renderer for the
 * preview. checkLayout works in stages and returns at the first stage that finds anything. First
 * come the reader's limits from layoutFaults. Without data, only the expressions' syntax is
 * parsed. With data, a ReportRenderer binds the whole layout. When that binding fails, the faults
 * are located by binding reduced copies of the layout, so that each fault can be named rather than
 * only the first. pictureFileFor and prepareLayoutPreview serve the picture dialog and the
 * preview.
 */
#include "layout/ui/LayoutCheck.h"

#include "core/Log.h"
#include "dataset/DataError.h"
#include "layout/Expression.h"
#include "layout/LayoutRules.h"
#include "layout/ui/LayoutEdit.h"

#include <QDir>
#include <QFileInfo>

namespace brx::layout {

namespace {

// The sources are keyed by the data sets' report names, in the order of data.dataSets, which is
// what the renderer binds field expressions against.
DataSources sourcesOf(const DesignerData &data)
{
    DataSources sources;
    for (const auto &[name, set] : data.dataSets)
        sources.add(name, set);
    return sources;
}

// The group condition as the renderer reads it: brackets around the whole condition are allowed.
QString conditionText(const QString &condition)
{
    // Strips surrounding spaces, then one outer pair of brackets: "  [frxOddz.IMBRNM] " becomes
    // "frxOddz.IMBRNM"; a condition without brackets is only trimmed.
    QString c = condition.trimmed();
    if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')))
        c = c.mid(1, c.size() - 2);
    return c;
}

// Calls `visit(page, bandIndex, path)` for every band of the layout.
template <class F>
void forEachBand(const Layout &layout, F visit)
{
    // `b` is the band's index in bandPaths() of page `p`, the same index LayoutProblem.band refers
    // to.
    for (int p = 0; p < int(layout.pages.size()); ++p) {
        const std::vector<BandPath> paths = bandPaths(layout.pages[size_t(p)]);
        for (int b = 0; b < int(paths.size()); ++b)
            visit(p, b, paths[size_t(b)]);
    }
}

std::vector<LayoutProblem> checkSyntax(const Layout &layout)
{
    std::vector<LayoutProblem> out;
    forEachBand(layout, [&](int p, int b, const BandPath &path) {
        const PageDef &page = layout.pages[size_t(p)];
        // Each group condition is parsed at one band only: its header, or its footer when the
        // group has no header, so a bad condition is reported once.
        if (path.group >= 0 && (path.kind == BandKind::GroupHeader || !dataNodeAt(page, path.data)->groups[size_t(path.group)].header)) {
            const QString cond = conditionText(dataNodeAt(page, path.data)->groups[size_t(path.group)].condition);
            ExprError e;
            if (!parseExpression(cond, &e))
                out.push_back({p, b, -1, QStringLiteral("%1: warunek grupy „%2”: %3").arg(bandCaption(page, path), excerpt(cond), e.message)});
        }
        const std::vector<LayoutObject> &objects = bandAt(page, path)->objects;
        for (int o = 0; o < int(objects.size()); ++o) {
            const LayoutObject &obj = objects[size_t(o)];
            // Lines and rectangles hold no expression to parse.
            if (obj.kind == ObjectKind::Line || obj.kind == ObjectKind::Rect)
                continue;
            ExprError e;
            bool ok = true;
            // A picture with no text is accepted. Otherwise a picture's text must parse as one
            // whole expression, while texts and barcodes are parsed as templates with bracketed
            // parts.
            if (obj.kind == ObjectKind::Picture)
                ok = obj.text.isEmpty() || parseExpression(obj.text, &e) != nullptr;
            else {
                TextTemplate t;
                ok = parseTemplate(obj.text, &t, &e);
            }
            if (!ok)
                out.push_back({p, b, o, QStringLiteral("%1, obiekt „%2”: wyrażenie „%3”: %4")
                                            .arg(bandCaption(page, path), obj.name, excerpt(obj.text), e.message)});
        }
    });
    return out;
}

// What the reader would refuse, each fault at its band and object (a data band's at its row).
std::vector<LayoutProblem> checkLimits(const Layout &layout)
{
    std::vector<LayoutProblem> out;
    for (const LayoutFault &fault : layoutFaults(layout)) {
        // The fault starts at page level (band and object -1) and is narrowed only when its page
        // exists and its band is found.
        LayoutProblem problem{fault.page, -1, -1, fault.text()};
        if (fault.page < int(layout.pages.size())) {
            const PageDef &page = layout.pages[size_t(fault.page)];
            // A fault on a data band as a whole has no band of its own and is shown at that data
            // band's row.
            const Band *band = fault.band ? fault.band : fault.data ? &fault.data->row : nullptr;
            const std::vector<BandPath> paths = bandPaths(page);
            // The band is matched by address, so the fault's pointers must point into this very
            // `layout`, not into a copy of it.
            for (int b = 0; band && b < int(paths.size()); ++b) {
                if (bandAt(page, paths[size_t(b)]) != band)
                    continue;
                problem.band = b;
                if (fault.object)
                    problem.object = int(fault.object - band->objects.data());
            }
        }
        out.push_back(problem);
    }
    return out;
}

} // namespace

std::vector<LayoutProblem> checkLayout(const Layout &layout, const DesignerData &data)
{
    // When the reader would refuse the layout, only those faults are returned and binding is not
    // tried.
    if (std::vector<LayoutProblem> limits = checkLimits(layout); !limits.empty())
        return limits;
    if (!data.hasData())
        return checkSyntax(layout);
    const DataSources sources = sourcesOf(data);
    // Each call uses a fresh renderer. It returns an empty string when `l` binds, or the binder's
    // message otherwise.
    auto bindError = [&](const Layout &l) {
        ReportRenderer r;
        QString message;
        return r.setLayout(l, sources, data.variables, data.baseDir, &message) ? QString() : message;
    };
    const QString whole = bindError(layout);
    if (whole.isEmpty())
        return {};

    // The binder stops at the first fault. To name every faulty band and object, each is bound alone in a
    // skeleton of the layout: first the data bands' data sets, then each group condition, then each object.
    std::vector<LayoutProblem> out;
    // Unknown data sets are reported first, one per data row, because anything bound inside those
    // bands would fail as well.
    forEachBand(layout, [&](int p, int b, const BandPath &path) {
        const DataNode *d = dataNodeAt(layout.pages[size_t(p)], path.data);
        if (path.kind == BandKind::DataRow && !sources.find(d->dataset))
            out.push_back({p, b, -1, QStringLiteral("%1: nieznany zbiór danych „%2”")
                                         .arg(bandCaption(layout.pages[size_t(p)], path), d->dataset)});
    });
    if (!out.empty())
        return out;

    // The skeleton has every object removed, so a trial fails only because of the one part put
    // back into it.
    Layout skeleton = layout;
    for (PageDef &page : skeleton.pages)
        for (const BandPath &path : bandPaths(page))
            bandAt(page, path)->objects.clear();
    // Every other group's condition is replaced by this constant, so a trial binds only the tested
    // group's own condition.
    const QString constant = QStringLiteral("1");
    forEachBand(layout, [&](int p, int b, const BandPath &path) {
        const DataNode *d = dataNodeAt(layout.pages[size_t(p)], path.data);
        // A group is checked once, at its first band.
        if (path.group < 0 || (path.kind == BandKind::GroupFooter && d->groups[size_t(path.group)].header))
            return;
        Layout trial = skeleton;
        for (int q = 0; q < int(trial.pages.size()); ++q)
            for (const BandPath &other : bandPaths(trial.pages[size_t(q)]))
                if (other.group >= 0 && !(q == p && other.data == path.data && other.group == path.group))
                    dataNodeAt(trial.pages[size_t(q)], other.data)->groups[size_t(other.group)].condition = constant;
        const QString message = bindError(trial);
        if (!message.isEmpty())
            out.push_back({p, b, -1, message});
    });
    if (!out.empty())
        return out;
    // Every condition bound alone, yet the skeleton with all of them fails: the failure belongs to
    // no single band, so it is reported at page 0.
    const QString skeletonError = bindError(skeleton);
    if (!skeletonError.isEmpty())
        return {{0, -1, -1, skeletonError}};

    // Each object is bound alone in its own copy of the skeleton, so one faulty object does not
    // hide another.
    forEachBand(layout, [&](int p, int b, const BandPath &path) {
        const std::vector<LayoutObject> &objects = bandAt(layout.pages[size_t(p)], path)->objects;
        for (int o = 0; o < int(objects.size()); ++o) {
            Layout trial = skeleton;
            bandAt(trial.pages[size_t(p)], path)->objects.push_back(objects[size_t(o)]);
            const QString message = bindError(trial);
            if (!message.isEmpty())
                out.push_back({p, b, o, message});
        }
    });
    // When no part fails on its own, the whole layout's message is returned, at page 0, so a
    // failed binding never yields an empty list.
    if (out.empty())
        out.push_back({0, -1, -1, whole});
    return out;
}

bool pictureFileFor(const QString &baseDir, const QString &chosen, QString *relative)
{
    // The canonical paths resolve links and "..", and are empty for missing paths, so a missing
    // folder or file gives false.
    const QString base = QDir(baseDir).canonicalPath();
    const QString file = QFileInfo(chosen).canonicalFilePath();
    // The added "/" keeps a sibling folder from matching. With base "/r", the file "/r/img/a.png"
    // gives "img/a.png", while "/rx/a.png" is refused, and so is the base folder itself.
    if (base.isEmpty() || file.isEmpty() || !file.startsWith(base + QLatin1Char('/')))
        return false;
    if (relative)
        *relative = file.mid(base.size() + 1);
    return true;
}

bool prepareLayoutPreview(const Layout &layout, const DesignerData &data, ReportRenderer &renderer, QString *error)
{
    if (!data.hasData()) {
        if (error)
            *error = QStringLiteral("Podgląd potrzebuje danych raportu: otwórz projektanta z raportu, który "
                                    "używa tego układu.");
        return false;
    }
    try {
        // The data sets the layout reads are opened before binding, because the renderer binds
        // against them.
        if (data.prepareData)
            data.prepareData(layout);
    } catch (const DataError &e) {
        // The technical text goes to the log, while the user is shown the short message.
        writeLog(e.logText());
        if (error)
            *error = e.userMessage();
        return false;
    }
    // prepare runs only if setLayout succeeded, and either step fills `error` on failure.
    return renderer.setLayout(layout, sourcesOf(data), data.variables, data.baseDir, error) && renderer.prepare(error);
}

} // namespace brx::layout
