#pragma once

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace brx::layout {

// The model of a banded report layout, as written in our XML format (docs/layout-format.md).
// All lengths are millimetres; object positions are relative to the top-left corner of their band.

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &o) const;
};

enum class ObjectKind { Text, Line, Rect, Picture, Barcode };

enum Border { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

struct LayoutObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF geometry;          // x, y, width, height; for a line: from the top-left to the bottom-right corner
    QString text;             // text with [expressions]; barcode: its data; picture: an expression giving bytes
    QString file;             // picture: a file below the program folder
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;        // breaks lines at word ends within the width
    bool canGrow = false;     // the band grows to show the whole wrapped text
    bool stretch = false;     // the object takes the band's final height (table cells)
    bool hideZeros = false;   // a zero value prints as nothing
    QString format;           // display format of every bracketed value: number:N, fixed:N, date:FMT, datetime:FMT
    int borders = 0;          // Border flags (text, rect)
    double lineWidth = 0.2;   // borders, lines and rectangles
    QColor color = Qt::black; // text, line and border colour
    QColor fill;              // background; invalid = none
    QString symbology;        // barcode: code128, code39, ean13, qr, ...
    bool showText = true;     // barcode: human-readable text below the bars
    int line = 0;             // where the reader found it in its file (for messages; 0: not read from a file)
    bool operator==(const LayoutObject &o) const; // the line aside
};

enum class BandKind {
    ReportTitle, PageHeader, ColumnHeader, ReportSummary, PageFooter,
    DataHeader, DataRow, DataFooter, GroupHeader, GroupFooter
};

struct Band
{
    BandKind kind = BandKind::DataRow;
    QString name;
    double height = 0;
    bool startNewPage = false;      // begins on a fresh page (unless the page is still empty)
    bool repeatOnEveryPage = false; // data and group headers: printed again at the top of continued pages
    std::vector<LayoutObject> objects;
    bool keepWithNext = false;      // goes to the next page with the band after it rather than stay alone
    int line = 0;                   // as for objects
    bool operator==(const Band &o) const;
};

struct Group
{
    QString name;
    QString condition; // an expression; a new group starts whenever its value changes
    std::optional<Band> header;
    std::optional<Band> footer;
    int line = 0;
    bool operator==(const Group &o) const;
};

// A data band: one row band per row of the data set, with its header and footer, groups, and detail bands
// printed after each row (their data sets follow this one through the data layer's master/detail link).
struct DataNode
{
    QString name;
    QString dataset;
    std::optional<Band> header;
    Band row;
    std::optional<Band> footer;
    std::vector<Group> groups; // outermost first
    std::vector<DataNode> details;
    int line = 0;
    bool operator==(const DataNode &o) const;
};

struct PageDef
{
    QString name;
    QSizeF size = QSizeF(210, 297); // portrait width and height
    bool landscape = false;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    std::optional<Band> reportTitle, pageHeader, columnHeader, reportSummary, pageFooter;
    std::vector<DataNode> data;
    QSizeF paperSize() const { return landscape ? size.transposed() : size; }
    double printableWidth() const { return paperSize().width() - margins.left() - margins.right(); }
    bool operator==(const PageDef &o) const;
};

struct VariableDef
{
    QString name;
    QString defaultValue;
    bool operator==(const VariableDef &o) const { return name == o.name && defaultValue == o.defaultValue; }
};

struct Layout
{
    QString name;
    std::vector<VariableDef> variables;
    std::vector<PageDef> pages;
    bool operator==(const Layout &o) const;
};

// Where a layout could not be read: a Polish message for the user, and the line and column of the fault.
struct LayoutError
{
    QString message;
    int line = 0;
    int column = 0;
};

// Parses our XML layout. Returns false and fills `error` for anything that is not a valid layout, past the
// limits of LayoutRules.h included, or of a version other than 1.
bool parseLayout(const QByteArray &xml, Layout *layout, LayoutError *error);
// Reads a layout file; a missing or unreadable file is an error naming the file.
bool loadLayoutFile(const QString &path, Layout *layout, LayoutError *error);
// The XML text of a layout; parseLayout(writeLayout(l)) gives l again.
QByteArray writeLayout(const Layout &layout);
// Writes through the atomic output file; false with a Polish message, and nothing written, when the layout
// holds what the reader would refuse (layoutFaults) or the file cannot be written.
bool saveLayoutFile(const QString &path, const Layout &layout, QString *error);

// All bands of a page in printing order, for the designer and for walking the layout.
std::vector<Band *> allBands(PageDef &page);

} // namespace brx::layout
