#pragma once

#include "layout/Layout.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace brx::layout {

// The structural edits of the designer, as plain functions on a page definition: where each band sits in the
// page's tree, adding, removing and reordering bands, new objects, and aligning rectangles. Lengths are
// millimetres.

// Where a band sits: its kind, the data band it belongs to (indices from page.data down through details)
// and, for group bands, the group's index in that data band.
struct BandPath
{
    BandKind kind = BandKind::DataRow;
    std::vector<int> data;
    int group = -1;
    bool operator==(const BandPath &o) const { return kind == o.kind && data == o.data && group == o.group; }
};

// Bands of a data band (its header, row and footer) and of a group (its header and footer).
bool isDataBand(BandKind kind);
bool isGroupBand(BandKind kind);
// Whether a band may repeat at the top of continued pages: data and group headers, and the row of a master
// data band (over its details).
bool canRepeat(const BandPath &path, const DataNode *node);

// Every band of the page in printing order (the order of allBands()).
std::vector<BandPath> bandPaths(const PageDef &page);
// nullptr when the path names nothing on this page.
Band *bandAt(PageDef &page, const BandPath &path);
const Band *bandAt(const PageDef &page, const BandPath &path);
DataNode *dataNodeAt(PageDef &page, const std::vector<int> &path);
const DataNode *dataNodeAt(const PageDef &page, const std::vector<int> &path);
// "Wiersz danych: frxListaPZ", "Nagłówek grupy: frxListaPZ.TYP", "Stopka strony".
QString bandCaption(const PageDef &page, const BandPath &path);

// The bands a user can add. A data band is added after the data band `at` stands in (or at the end of the
// page); a detail data band inside it; headers, footers and groups belong to the data band `at` stands in.
enum class NewBand {
    ReportTitle, PageHeader, ColumnHeader, ReportSummary, PageFooter,
    MasterData, DetailData, DataHeader, DataFooter, Group, GroupFooter
};

// Adds a band of `height` mm. `argument` is the data set of a data band or the condition of a group. Returns
// the new band's path, or false with a Polish message (the band exists already, no data band to add it to,
// no data set or condition given).
bool addBand(PageDef &page, NewBand what, const BandPath *at, const QString &argument, double height,
             BandPath *added, QString *error);
// Removes a band: a data row takes its whole data band with it (headers, groups, details); a group whose last
// band goes is removed as well. False when the path names nothing.
bool removeBand(PageDef &page, const BandPath &path);
// Moves a data band among its sibling data bands, or a group one place out (-1) or in (+1) in the nesting
// order. Returns the band's new path; false for bands whose place the format fixes (title, page header, ...).
bool moveBand(PageDef &page, const BandPath &path, int step, BandPath *moved);

// A new object of `kind` with its top-left corner at `at`, in the sizes a user starts from.
LayoutObject newObject(ObjectKind kind, const QPointF &at);
// The first free name "<prefix><n>" (n = 1, 2, ...) among all objects of the layout.
QString uniqueObjectName(const Layout &layout, const QString &prefix);
// The prefix new objects of a kind are named with ("Tekst", "Linia", ...).
QString objectPrefix(ObjectKind kind);

// Gives `target` the style properties (font, alignment, format, frame, colours, line width, wrapping and
// growing, barcode kind) in which `after` differs from `before`, so that one change made on one object can be
// made on several. Names, texts, files and geometry are each object's own and stay.
void copyChangedStyle(const LayoutObject &before, const LayoutObject &after, LayoutObject &target);

enum class AlignMode { Left, Right, Top, Bottom, HCenter, VCenter, SameWidth, SameHeight, ToGrid };
// The rectangles aligned to the first one (or, for ToGrid, each with its top-left corner on the nearest grid
// point). Sizes are kept unless the mode is about sizes; positions are kept unless it is about positions.
std::vector<QRectF> alignRects(const std::vector<QRectF> &rects, AlignMode mode, double grid);

} // namespace brx::layout
