#pragma once

#include <QList>
#include <QSizeF>

namespace brx::layout {

// The zoom of the preview, without a window: the steps, fitting pages into the view, and whether two pages
// stand side by side. Factor 1 shows the paper at its real size on the screen.
class PreviewZoom
{
public:
    enum class Mode { Factor, FitWidth, FitPage };

    // Room around the pages and between two pages, in pixels.
    static constexpr double kMargin = 10;
    static constexpr double kGap = 12;
    static constexpr double kMinFactor = 0.25;
    static constexpr double kMaxFactor = 4.0;

    // 25 %, 50 %, 75 %, 100 %, 125 %, 150 %, 200 %, 300 %, 400 %.
    static const QList<double> &steps();
    // The next step above (below) `factor`; the largest (smallest) step stays.
    static double stepIn(double factor);
    static double stepOut(double factor);

    struct View
    {
        double factor = 1.0;
        int columns = 1; // pages side by side
        bool operator==(const View &o) const { return qFuzzyCompare(factor, o.factor) && columns == o.columns; }
    };
    // How a page of `page` pixels at factor 1 shows in a view of `viewport` pixels. Fit width: one page as
    // wide as the view. Fit page: the whole page in the view; two pages when two fit as large as one (a wide
    // window). A factor: two pages when two fit side by side at that factor. `twoPages` false allows one
    // page only (the report has one page). Fitted factors stay within 10 % .. 400 %.
    static View view(Mode mode, double factor, const QSizeF &page, const QSizeF &viewport, bool twoPages);
};

} // namespace brx::layout
