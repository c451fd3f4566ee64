#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace brx::xlsx {

// A colour as a workbook stores it: none (automatic), an ARGB value, an index into the workbook's
// palette (Excel's ColorIndex n is palette index n + 7), or a theme colour with a tint.
struct Color
{
    enum class Kind { None, Rgb, Indexed, Theme };
    Kind kind = Kind::None;
    quint32 argb = 0;
    int index = 0;
    double tint = 0;

    static Color rgb(quint32 rgb) { return {Kind::Rgb, 0xFF000000u | rgb, 0, 0}; }
    static Color indexed(int index) { return {Kind::Indexed, 0, index, 0}; }
    // Excel automation's ColorIndex 1..56 (3 red, 31 teal, 34 light turquoise).
    static Color fromColorIndex(int colorIndex) { return indexed(colorIndex + 7); }
    bool operator==(const Color &o) const
    {
        return kind == o.kind && argb == o.argb && index == o.index && tint == o.tint;
    }
};

// Excel's default 56-colour palette: ColorIndex 1..56 -> RGB (0xRRGGBB); 0 outside.
quint32 defaultPaletteRgb(int colorIndex);
// The ColorIndex (1..56) of the default palette colour nearest to `rgb`.
int nearestColorIndex(quint32 rgb);

enum class HorizontalAlignment { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VerticalAlignment { Bottom, Top, Center, Justify, Distributed };
enum class BorderStyle {
    None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair, MediumDashed, DashDot, MediumDashDot,
    DashDotDot, MediumDashDotDot, SlantDashDot
};

// Excel automation's constants (HorizontalAlignment -4131 = left, ...) in our terms.
HorizontalAlignment horizontalFromExcel(int xlConstant);

struct Font
{
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    Color color;
};

struct Fill
{
    QString pattern = QStringLiteral("none"); // "none", "solid", "gray125", ...
    Color foreground;
    Color background;

    // A solid fill of one colour (Interior.ColorIndex := n).
    static Fill solid(const Color &color) { return {QStringLiteral("solid"), color, Color::indexed(64)}; }
};

struct BorderEdge
{
    BorderStyle style = BorderStyle::None;
    Color color;
};

struct Borders
{
    BorderEdge left, right, top, bottom;
};

struct Alignment
{
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrapText = false;
    bool shrinkToFit = false;
    int indent = 0;
    int rotation = 0;
};

// Everything a cell's format shows.
struct CellFormat
{
    Font font;
    Fill fill;
    Borders borders;
    Alignment alignment;
    QString numberFormat = QStringLiteral("General");
};

// A change to a cell's format: only the members that are set change, the rest of the format stays.
struct FormatChange
{
    std::optional<bool> bold, italic, underline;
    std::optional<double> fontSize;
    std::optional<QString> fontName;
    std::optional<Color> fontColor;
    std::optional<Fill> fill;
    std::optional<BorderEdge> left, right, top, bottom;
    std::optional<HorizontalAlignment> horizontal;
    std::optional<VerticalAlignment> vertical;
    std::optional<bool> wrapText, shrinkToFit;
    std::optional<int> indent, rotation;
    std::optional<QString> numberFormat;

    // All four edges.
    FormatChange &setBorders(const BorderEdge &edge)
    {
        left = right = top = bottom = edge;
        return *this;
    }
};

} // namespace brx::xlsx
