#pragma once

#include "layout/Layout.h"

#include <QSizeF>
#include <QString>

#include <vector>

namespace brx::layout {

// What a layout may hold, so that every page it describes can be printed: the reader refuses a file past
// these limits (naming its line), the designer does not save such a layout and the renderer does not bind
// one. Lengths in millimetres, font sizes in points; every number must be finite.
namespace limits {
constexpr double kMinPaperSide = 10;    // a small label
constexpr double kMaxPaperSide = 5000;  // a PDF page is at most 5,080 mm a side
constexpr double kMinPrintable = 10;    // the paper left inside the margins, across and down
constexpr double kMaxBandHeight = kMaxPaperSide; // a band taller than its page prints on a page of its own
constexpr double kMaxLineWidth = 10;
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 400;
constexpr int kMaxDataDepth = 16;       // data bands nested in one another
} // namespace limits

// Each check gives an empty text for what a page can hold, else what is wrong, in Polish.
// The layout's structure: at least one page, and a name for every variable.
QString pagesProblem(const Layout &layout);
QString variableProblem(const VariableDef &variable);
// A data band names its data set; a group has a condition.
QString datasetProblem(const DataNode &node);
QString groupProblem(const Group &group);
// `size` is the portrait width and height of the paper.
QString paperProblem(const QSizeF &size);
// The margins against the paper (size and orientation) of `page`.
QString marginsProblem(const PageDef &page);
QString bandProblem(const Band &band);
// Position and size (within the paper of `page`: across from its left edge to its right edge, down from the
// band's top to the lower of the band's bottom and the paper's height), font size and line width.
QString objectProblem(const LayoutObject &object, const Band &band, const PageDef &page);
// A data band inside `masters` (outermost first): not deeper than kMaxDataDepth, and not reading the data set
// of a data band it stands in (names compared as the renderer finds data sets, case-insensitively).
QString nestingProblem(const DataNode &node, const std::vector<const DataNode *> &masters);

// The band and the object as messages name them: "wiersz danych „Poz”", "wiersz danych, obiekt „Nr”".
QString bandLabel(const Band &band);
QString objectLabel(const Band &band, const LayoutObject &object);
// " w wierszu 12 pliku" for a part read from a file (line > 0), else nothing.
QString lineSuffix(int line);
// A layout's text (an expression) as a message quotes it: whole up to 80 characters, else its start and "…".
QString excerpt(const QString &text);

// A fault of a layout held in memory: the page definition and the band, object or data band it is in
// (null where it is not in one), the file's line when the layout was read from one, and what is wrong.
struct LayoutFault
{
    int page = 0;
    const Band *band = nullptr;
    const LayoutObject *object = nullptr;
    const DataNode *data = nullptr;
    int line = 0;
    QString message;
    // "wiersz danych, obiekt „Nr”"
    QString place() const;
    // The place, the line and what is wrong: "wiersz danych, obiekt „Nr” w wierszu 12 pliku: rozmiar czcionki ..."
    QString text() const;
};

// Every fault the checks above find in `layout`, in the order the file would hold them; data bands nested
// past the limit are not looked into. Empty when the reader would accept the layout written out.
std::vector<LayoutFault> layoutFaults(const Layout &layout);

} // namespace brx::layout
