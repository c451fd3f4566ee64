#pragma once

#include "layout/Layout.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace brx {
class DataSet;
}

namespace brx::layout {

// The data sets a layout may name, by their report names ("frxListaPZ"), case-insensitively. Not owned.
class DataSources
{
public:
    void add(const QString &name, DataSet *dataSet) { m_sets.insert(name.toUpper(), dataSet); }
    DataSet *find(const QString &name) const { return m_sets.value(name.toUpper(), nullptr); }
    void clear() { m_sets.clear(); }

private:
    QHash<QString, DataSet *> m_sets;
};

// Report variables: plain values by name. A value is shown as it is and never evaluated.
using Variables = QList<QPair<QString, QVariant>>;

// The names of the data sets a layout reads (its data bands and every field in its expressions), each once,
// in the order they first appear. Expressions that do not parse are skipped (binding reports them).
QStringList referencedDataSets(const Layout &layout);

// A text that does not fit its box, so that the page shows it cut off.
struct ClippedText
{
    int page = 0;   // 0-based
    QString where;  // the band and object, as binding errors name them
    QString text;
    QSizeF needed;  // millimetres the text needs (width, height), without the frame's inner padding
    QSizeF room;    // millimetres its box offers
};

// Turns a layout and its data into pages.
//
// prepare() walks the data once and keeps, per page, only the small state the page starts from (cursor rows,
// running sums, group values): no page's drawing is held. paintPage() restores a page's start state and
// paints that page alone, so a preview can show any page; render() paints pages in order onto a paged
// device (PDF writer, printer). Preview, print and PDF share the one paint path.
//
// Painter coordinates for paintPage(): millimetres, origin at the paper's top-left corner.
class ReportRenderer
{
public:
    ReportRenderer();
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer &) = delete;
    ReportRenderer &operator=(const ReportRenderer &) = delete;

    // Binds the layout to its data sets and variables: every data set, field, variable and function the
    // layout names must exist. Pictures named by file are read from below `baseDir`. Returns false with a
    // Polish message naming the band and object at fault. The renderer keeps its own copy of the layout.
    bool setLayout(const Layout &layout, const DataSources &sources, const Variables &variables,
                   const QString &baseDir, QString *error);

    // Paginates. Returns false with a Polish message when nothing was bound.
    bool prepare(QString *error);

    int pageCount() const;
    // Paper size of a page in millimetres.
    QSizeF pageSize(int page) const;
    bool isLandscape(int page) const;

    void paintPage(int page, QPainter &painter);
    // The texts that `page` shows, in painting order (search, tests).
    QStringList pageTexts(int page);
    // The texts found not to fit their boxes on the pages painted or read so far (paintPage, pageTexts,
    // render), each object's text once per page, at most a few hundred. The first text of each object that
    // does not fit is also written to the program's log, once per renderer.
    const std::vector<ClippedText> &clippedTexts() const;

    // Pages `from` to `to` (inclusive, 0-based; -1 = last) onto a paged device, whose page size is set per page.
    // The device must not have a painter yet. False with a Polish message when the device cannot be painted.
    bool render(QPagedPaintDevice &device, QString *error, int from = 0, int to = -1);
    // Writes the whole report as a PDF file, without any dialog.
    bool exportPdf(const QString &path, QString *error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brx::layout
