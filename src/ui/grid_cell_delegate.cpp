#include "ui/grid_cell_delegate.h"

#include <QFontMetrics>
#include <QPainter>

namespace hx {

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);

    painter->save();
    painter->setClipRect(cell.rect);
    if (cell.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(cell.rect, cell.backgroundBrush);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(QPalette::Text));
    const QRect text = cell.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter->drawText(text, static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine, cell.text);
    painter->restore();
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QFontMetrics metrics(cell.font);
    return {metrics.horizontalAdvance(cell.text) + 2 * kTextMargin, metrics.height() + kRowPadding};
}

} // namespace hx
