#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace brx {

// The frame a window manager puts round a window before the real one is known: a title bar and thin borders.
inline constexpr QMargins kUsualWindowFrame{1, 30, 1, 1};

// Where a window goes on a screen. `outer` is the size wanted with the window's frame (title bar and borders),
// `frame` the frame's thickness on each side, `available` the screen's free area (without panels and task
// bars). The outer size is bounded by the free area and centred in it; the result is the geometry of the
// window's inside, as QWidget::setGeometry takes it.
// Example: 1273 x 763 with the usual frame on a free 1366 x 768: the frame spans x 46..1318, y 2..764, and the
// inside is 1271 x 732 at (47, 32).
QRect fitWindow(const QSize &outer, const QMargins &frame, const QRect &available);

} // namespace brx
