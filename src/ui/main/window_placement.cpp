/*
 * Fits window sizes and positions to a screen area by plain rectangle arithmetic. Where a minimum
 * size and the area conflict, the area wins, because it is applied last.
 */
#include "ui/main/window_placement.h"

#include <algorithm>

namespace hx {

namespace {

constexpr int kScreenPercent = 80;

} // namespace

QSize SmallestSize(QSize standard, const QRect& available)
{
    return standard.boundedTo(available.size());
}

QSize FirstStartSize(int tabsWidth, QSize standard, const QRect& available)
{
    const int mostWidth = available.width() * kScreenPercent / 100;
    const int mostHeight = available.height() * kScreenPercent / 100;
    // With a standard size of 1000×700, an area of 1920×1040 and tabs 1300 wide, the width is
    // 1300; the height in proportion would be 910 and is cut to 832.
    const int width = std::max(standard.width(), std::min(tabsWidth, mostWidth));
    const int height = std::max(standard.height(),
                                std::min(standard.height() * width / std::max(1, standard.width()), mostHeight));
    return QSize(width, height).boundedTo(available.size());
}

QRect FittedPlacement(const QRect& stored, const QRect& available, QSize smallest)
{
    const QSize size = stored.size().expandedTo(smallest).boundedTo(available.size());
    // A corner beyond the screen's left or top edge, or past its width or height, starts at the
    // edge; any placement then lies wholly inside.
    int left = stored.left();
    int top = stored.top();
    if (left < available.left() || left > available.right())
        left = available.left();
    if (top < available.top() || top > available.bottom())
        top = available.top();
    // The size was cut to the area above, so the upper bound cannot fall below the lower one, as
    // std::clamp requires. In an area 1920 wide starting at 0, a window 1000 wide stored at 1500
    // moves to 920.
    left = std::clamp(left, available.left(), available.left() + available.width() - size.width());
    top = std::clamp(top, available.top(), available.top() + available.height() - size.height());
    return {QPoint(left, top), size};
}

} // namespace hx
