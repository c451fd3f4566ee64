#pragma once

#include "layout/Layout.h"
#include "layout/ReportRenderer.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <vector>

namespace brx {
class DataSet;
}

namespace brx::layout {

// What the designer knows of the report it was opened from: the report's data sets by their report names,
// its variables, the folder pictures are read from, and how the preview prepares data and shows pages.
// Without data sets the designer still edits and checks the expressions' syntax, but cannot preview.
struct DesignerData
{
    QList<QPair<QString, DataSet *>> dataSets; // not owned
    Variables variables;
    QString baseDir;
    // Opens the closed data sets the layout reads (the report runner's own step); may throw brx::DataError.
    std::function<void(const Layout &)> prepareData;
    // Shows the prepared report; empty = the modal preview window.
    std::function<void(ReportRenderer &, const QString &title)> showPreview;
    bool hasData() const { return !dataSets.isEmpty(); }
};

// A fault of the layout and where it is: the page definition, the band (its index in bandPaths() of that
// page, -1 when the fault is not in one band) and the object in the band (-1 for the band itself).
struct LayoutProblem
{
    int page = 0;
    int band = -1;
    int object = -1;
    QString message;
};

// Every fault a report run would stop at, each with the band and object that holds it: first what the reader
// refuses (LayoutRules.h: numbers out of range, data bands nested in themselves; nothing else is checked then,
// and the designer does not save such a layout), then the rest. With data, the
// layout is bound as the report binds it (unknown data sets, fields, variables and functions, aggregates out
// of place, formats, pictures); without data only the syntax of texts, barcodes and group conditions is
// checked. An empty list means the layout binds.
std::vector<LayoutProblem> checkLayout(const Layout &layout, const DesignerData &data);

// The picture file a layout names for `chosen` (an absolute path): its path relative to `baseDir` with "/".
// False when the file does not lie below `baseDir`, where a report could not find it.
bool pictureFileFor(const QString &baseDir, const QString &chosen, QString *relative);

// Prepares `renderer` with the layout and the report's data as the report would. False with a Polish message
// when there is no data, the data cannot be read or the layout does not bind.
bool prepareLayoutPreview(const Layout &layout, const DesignerData &data, ReportRenderer &renderer, QString *error);

} // namespace brx::layout
