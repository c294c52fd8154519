/*
 * Fits a rectangle into an area by solving each axis separately.
 */
#include "placement.h"

#include <algorithm>

namespace ui {
namespace {

int fitted(int start, int length, int availableStart, int availableLength)
{
    if (length >= availableLength)
        return availableStart;
    // The length is smaller than the area here, so the limits stay ordered: start 900, length 300
    // in 0 to 1000 gives 700.
    return std::clamp(start, availableStart, availableStart + availableLength - length);
}

} // namespace

QPoint fittedPosition(const QRect &frame, const QRect &available)
{
    return {fitted(frame.x(), frame.width(), available.x(), available.width()),
            fitted(frame.y(), frame.height(), available.y(), available.height())};
}

} // namespace ui
