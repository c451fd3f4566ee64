#pragma once

#include "layout/Layout.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QPair>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace brx {
class DataSet;
}

namespace brx::layout {

struct PageDrawing;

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

// The font a text object prints in: its pixel size in the renderer's painter units (hundredths of a mm).
QFont printFont(const FontSpec &face);

// One line of a text in a text object's font, measured as the renderer measures it when it paints.
struct LineFit
{
    double needed = 0; // millimetres the line takes
    double room = 0;   // millimetres the object's box offers: its width less the inner padding
    bool fits = true;  // the line fits its box (glyph rounding of a twentieth of a millimetre allowed)
};
LineFit measureLine(const LayoutObject &object, const QString &text);

// A text in a text object as the renderer lays it out when it paints a text that is no amount: on one line,
// or broken at word ends within the box's width when the object wraps.
struct TextFit
{
    QSizeF needed;          // millimetres: the widest line, the height of the lines
    QSizeF room;            // millimetres: the box's width less the inner padding, its height
    bool fitsWidth = true;  // no line is wider than the room (the same glyph rounding allowed)
    bool fitsHeight = true; // the lines are no taller than the box
};
TextFit measureText(const LayoutObject &object, const QString &text);

// A text as a page prints it: where, in which font, and from which band. Find marks matches with it, and a
// list report becomes workbook rows through it.
struct PrintedText
{
    QString text;
    QRectF rect;        // the frame the text is drawn in: millimetres from the paper's top-left corner
    QFont font;         // as painted: pixel size in hundredths of a millimetre
    int flags = 0;      // Qt alignment and wrap flags of the drawing
    int band = 0;       // the printed band it belongs to, counted on its page from 0
    BandKind bandKind = BandKind::DataRow;
    QVariant number;    // a numeric value printed alone (no other text around it) as a double; else invalid
};

// A group heading as the report prints it, for the outline of the preview: a group header, or the header of a
// detail data band (it heads the rows of one master row).
struct OutlineEntry
{
    QString text;   // the heading's texts joined by blanks
    int page = 0;   // 0-based page it starts on
    int level = 0;  // 0 for the outermost group, 1 for one nested in it, ...
    bool operator==(const OutlineEntry &o) const { return text == o.text && page == o.page && level == o.level; }
};

// An expression of the layout that cannot be evaluated on a page (a division by zero, a calculation on a text):
// the message, in Polish, names the place in the layout as binding does, the expression, what went wrong and
// the page. prepare() evaluates every page's expressions and fails with this message, so a prepared report
// does not throw it when its pages are drawn.
class EvaluationError : public std::runtime_error
{
public:
    explicit EvaluationError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Turns a layout and its data into pages.
//
// prepare() walks the data once and keeps, per page, only the small state the page starts from (cursor rows,
// running sums, group values): no page's drawing is held. paintPage() restores a page's start state and
// paints that page alone, so a preview can show any page; render() paints pages in order onto a paged
// device (PDF writer, printer). Preview, print and PDF share the one paint path.
//
// From prepare() until the renderer goes or is prepared or bound again, its data sets are in one reading run
// (DataSet::ReadingRun): the data does not change meanwhile, and a detail query reads the rows of each master
// row once, however often pagination's look-ahead, a heading repeated on a page or painting a page again
// comes back to that row.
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

    // The print time the layout shows (the run's clock); invalid, the default: the time prepare() runs.
    void setPrintTime(const QDateTime &time);

    // Paginates, then evaluates every expression of every page once. Returns false with a Polish message when
    // nothing was bound or an expression cannot be evaluated (the EvaluationError's message). Tells the rows read
    // and the pages made to the work progress in force (core/WorkProgress.h), whose "Anuluj" stops it:
    // WorkCancelled goes to the caller, and the renderer has no pages then.
    bool prepare(QString *error);

    int pageCount() const;
    // Paper size of a page in millimetres.
    QSizeF pageSize(int page) const;
    bool isLandscape(int page) const;
    // The layout's margins of a page in millimetres (left, top, right, bottom).
    QMarginsF pageMargins(int page) const;

    void paintPage(int page, QPainter &painter);
    // The page as drawn (painter units, see PageDrawing), with its printed texts when `withTexts`.
    PageDrawing pageDrawing(int page, bool withTexts);
    // The texts that `page` shows, in painting order (search, tests).
    QStringList pageTexts(int page);
    // The texts found not to fit their boxes on the pages painted or read so far (paintPage, pageTexts,
    // render), each object's text once per page, at most a few hundred. An amount (a text of a number format
    // or whose value is a number) wider than its box is not among them: it prints smaller, never cut. The first text of each object that
    // does not fit is also written to the program's log, once per renderer.
    const std::vector<ClippedText> &clippedTexts() const;
    // The same with their places and bands.
    QList<PrintedText> printedTexts(int page);
    // The group headings in printing order, collected by prepare(); a heading repeated on a continued page
    // is not listed again. The column titles of a top-level data band are no heading.
    const QList<OutlineEntry> &outline() const;
    // True when the layout is one list: a single data band prints rows, and it has no detail bands (masters
    // whose rows have no height may group it, as order types group an invoice list).
    bool isList() const;
    // The layout's name.
    QString layoutName() const;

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
