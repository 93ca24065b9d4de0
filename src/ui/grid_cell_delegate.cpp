#include "ui/grid_cell_delegate.h"

#include "ui/grid_item_model.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

namespace hx {

namespace {

const QColor kFindTint(255, 160, 0, 110);
const QColor kSelectionTint(40, 100, 220, 70);
const QColor kCurrentFrame(20, 20, 140);

} // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);

    painter->save();
    painter->setClipRect(cell.rect);
    if (cell.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(cell.rect, cell.backgroundBrush);
    // A found cell and a selected block are tinted over the cell's own colour, which stays readable.
    if (index.data(GridItemModel::FindMatchRole).toBool())
        painter->fillRect(cell.rect, kFindTint);
    if (cell.state & QStyle::State_Selected)
        painter->fillRect(cell.rect, kSelectionTint);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(QPalette::Text));
    const QRect text = cell.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter->drawText(text, static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine, cell.text);
    // The current cell is framed, so the keyboard's place shows on any colour.
    const auto* view = qobject_cast<const QAbstractItemView*>(cell.widget);
    if (view && view->currentIndex() == index) {
        painter->setPen(QPen(kCurrentFrame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(cell.rect.adjusted(1, 1, -1, -1));
    }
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
