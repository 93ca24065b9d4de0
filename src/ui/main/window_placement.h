#pragma once
// Where the main window opens: the size of a first start, and a stored placement fitted to the
// screen it opens on. Pixels of the screen's logical coordinates throughout.
#include <QRect>
#include <QSize>

namespace hx {

// The size of a window that has no stored placement, and of 標準の大きさ: wide enough for the whole
// tab strip (tabsWidth, the strip's own margins included) and as high in proportion as the standard
// size, but at most 80 % of the screen's available area; never smaller than the standard size
// unless the area itself is.
QSize FirstStartSize(int tabsWidth, QSize standard, const QRect& available);

// The smallest size the window may take: the standard size, or the screen's available area where
// that is smaller (a small or scaled screen).
QSize SmallestSize(QSize standard, const QRect& available);

// A stored placement fitted to the available area: no larger than the area (a placement stored at
// another scale), a corner beyond the area's left or top edge or past its width or height put at
// the edge, and then moved wholly inside (a placement on a screen since gone).
QRect FittedPlacement(const QRect& stored, const QRect& available, QSize smallest);

} // namespace hx
