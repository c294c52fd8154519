#pragma once

#include <QRect>

namespace ui {

// Where to put a window's frame, `frame` being where it was designed to go,
// so that it lies wholly within a screen's `available` area: where it is when
// it fits; otherwise, along each direction, the nearest place where it fits,
// or the available area's start where it is larger than the area.
//
//   window->move(ui::fittedPosition(window->frameGeometry(),
//                                   window->screen()->availableGeometry()));
QPoint fittedPosition(const QRect &frame, const QRect &available);

} // namespace ui
