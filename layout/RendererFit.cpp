#include "layout/RendererInternal.h"

#include "core/Log.h"
#include "layout/LayoutRules.h"
#include "layout/TextFit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {

// At most this many texts are kept for the caller: a column too narrow for every row of a long report must
// not fill the memory; the first ones show what to mend.
constexpr size_t kMaxClippedTexts = 500;
// A text may overhang its room by this much (painter units, 0.05 mm) before it counts as cut: rounding of
// glyph advances, not a visible loss.
constexpr double kFitTolerance = 5;

} // namespace

QSizeF ReportRenderer::Impl::textSize(const CObject &o, const QString &text, double width)
{
    return placeText(*o.measure, QRectF(0, 0, width, 1e9), textFlags(o), text).needed;
}

void ReportRenderer::Impl::checkFit(const CBand &b, const CObject &o, const QString &text, const QRectF &frame,
                                    const QSizeF &needed)
{
    const double width = std::max(0.0, frame.width() - 2 * kTextPadding * kUnitsPerMm);
    if (needed.width() <= width + kFitTolerance && needed.height() <= frame.height() + kFitTolerance)
        return;
    if (clipped.size() >= kMaxClippedTexts || !clippedSeen.insert({&o, curPage, text}).second)
        return;
    ClippedText c;
    c.page = curPage;
    // Objects are often unnamed: their place in the band tells which one it is.
    const QRectF g = o.src->geometry;
    c.where = bandLabel(*b.src)
              + (o.src->name.isEmpty() ? QStringLiteral(", pole x=%1 y=%2 mm").arg(g.x()).arg(g.y())
                                       : QStringLiteral(", obiekt „%1”").arg(o.src->name));
    c.text = text;
    c.needed = needed / kUnitsPerMm;
    c.room = QSizeF(width, frame.height()) / kUnitsPerMm;
    // The text itself stays out of the log: it may be a customer's data.
    if (clippedLogged.insert(&o).second)
        writeLog(QStringLiteral("Wydruk „%1”: tekst nie mieści się w polu (%2, strona %3: potrzeba %4 x %5 mm, "
                                "jest %6 x %7 mm).")
                     .arg(layout.name, c.where)
                     .arg(c.page + 1)
                     .arg(c.needed.width(), 0, 'f', 1)
                     .arg(c.needed.height(), 0, 'f', 1)
                     .arg(c.room.width(), 0, 'f', 1)
                     .arg(c.room.height(), 0, 'f', 1));
    clipped.push_back(std::move(c));
}

QFont printFont(const FontSpec &face)
{
    return drawingFont(face.family, std::max(1, int(std::lround(face.size * kUnitsPerPoint))), face.bold, face.italic,
                       face.underline);
}

LineFit measureLine(const LayoutObject &object, const QString &text)
{
    TextMeasure measure(printFont(object.font));
    LineFit fit;
    fit.room = std::max(0.0, object.geometry.width() - 2 * kTextPadding);
    const QRectF box(0, 0, fit.room * kUnitsPerMm, object.geometry.height() * kUnitsPerMm);
    const int flags = int(object.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
    fit.needed = placeText(measure, box, flags, text).needed.width() / kUnitsPerMm;
    fit.fits = fit.needed <= fit.room + kFitTolerance / kUnitsPerMm;
    return fit;
}

TextFit measureText(const LayoutObject &object, const QString &text)
{
    TextMeasure measure(printFont(object.font));
    TextFit fit;
    fit.room = QSizeF(std::max(0.0, object.geometry.width() - 2 * kTextPadding), object.geometry.height());
    const QRectF box(0, 0, fit.room.width() * kUnitsPerMm, fit.room.height() * kUnitsPerMm);
    const int flags = int(object.align) | (object.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    fit.needed = placeText(measure, box, flags, text).needed / kUnitsPerMm;
    fit.fitsWidth = fit.needed.width() <= fit.room.width() + kFitTolerance / kUnitsPerMm;
    fit.fitsHeight = fit.needed.height() <= fit.room.height() + kFitTolerance / kUnitsPerMm;
    return fit;
}

const std::vector<ClippedText> &ReportRenderer::clippedTexts() const
{
    return d->clipped;
}

} // namespace brx::layout
