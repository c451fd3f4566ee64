#include "core/WindowFit.h"

#include <algorithm>

namespace brx {

QRect fitWindow(const QSize &outer, const QMargins &frame, const QRect &available)
{
    const QSize size = outer.boundedTo(available.size());
    QRect framed(QPoint(0, 0), size);
    framed.moveCenter(available.center());
    // An odd difference leaves the extra pixel on the right and at the bottom, never beyond the free area.
    framed.moveTopLeft(QPoint(std::max(framed.left(), available.left()), std::max(framed.top(), available.top())));
    return framed.marginsRemoved(frame);
}

} // namespace brx
