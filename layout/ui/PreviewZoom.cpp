/*
 * Computes the preview's zoom without any widget: fixed percentage steps for zooming in and out,
 * and for each mode the factor and the number of columns a page gets in a given viewport.
 * PreviewWindow::relayout calls view on each change, and zoomIn and zoomOut step from the factor
 * it returns.
 */
#include "layout/ui/PreviewZoom.h"

#include <algorithm>

namespace brx::layout {

namespace {
// Fitted factors may fall to 0.1, below kMinFactor, so a whole page still fits a small window.
constexpr double kMinFit = 0.1;
// Steps compare with a little slack: 0.75 reached from 0.7499999 is the step itself.
constexpr double kSlack = 1e-6;
} // namespace

const QList<double> &PreviewZoom::steps()
{
    static const QList<double> s{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
    return s;
}

double PreviewZoom::stepIn(double factor)
{
    // From 0.8 this gives 1.0; from 4.0 nothing is above, so 4.0 stays.
    for (double s : steps())
        if (s > factor + kSlack)
            return s;
    return steps().last();
}

double PreviewZoom::stepOut(double factor)
{
    const QList<double> &s = steps();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (*it < factor - kSlack)
            return *it;
    return s.first();
}

PreviewZoom::View PreviewZoom::view(Mode mode, double factor, const QSizeF &page, const QSizeF &viewport, bool twoPages)
{
    View v;
    // With no page size, the factor passes through with one column.
    if (page.width() <= 0 || page.height() <= 0) {
        v.factor = factor;
        return v;
    }
    const double width = std::max(1.0, viewport.width() - 2 * kMargin);
    const double height = std::max(1.0, viewport.height() - 2 * kMargin);
    auto fitted = [](double f) { return std::clamp(f, kMinFit, kMaxFactor); };
    switch (mode) {
    case Mode::FitWidth:
        v.factor = fitted(width / page.width());
        break;
    case Mode::FitPage: {
        const double one = std::min(width / page.width(), height / page.height());
        // With a 400x600 page in a 1220x620 viewport, one = min(1200/400, 600/600) = 1 and two =
        // min(1188/800, 1) = 1, so two columns.
        const double two = std::min((width - kGap) / (2 * page.width()), height / page.height());
        v.factor = fitted(one);
        if (twoPages && two >= one * (1 - kSlack)) {
            v.factor = fitted(two);
            v.columns = 2;
        }
        break;
    }
    case Mode::Factor:
        v.factor = std::clamp(factor, kMinFactor, kMaxFactor);
        // A 500-pixel page at factor 1 in a 1030-pixel viewport needs 1012 pixels but has 1010, so
        // one column.
        if (twoPages && 2 * page.width() * v.factor + kGap <= width)
            v.columns = 2;
        break;
    }
    return v;
}

} // namespace brx::layout
