#include "ui/grid_cell_delegate.h"

#include "ui/grid_item_model.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>

namespace hx {

namespace {

const QColor kFindTint(255, 160, 0, 110);
const QColor kSelectionTint(40, 100, 220, 70);
const QColor kCurrentFrame(20, 20, 140);

// One line placed by hand and drawn at its baseline: the rectangle form of drawText lays the text
// out through a full text layout on every cell of every paint, which costs more than the rest of
// the cell. The placement is the one that form gives a single line (centred vertically). A text
// too long for its box is shortened to end in "…", from the left whatever its alignment.
void drawCellText(QPainter& painter, const QStyleOptionViewItem& cell)
{
    if (cell.text.isEmpty())
        return;
    const QRect box = cell.rect.adjusted(GridCellDelegate::kTextMargin, 0, -GridCellDelegate::kTextMargin, 0);
    const QFontMetricsF metrics(cell.font);
    const qreal room = box.width() - metrics.horizontalAdvance(cell.text);
    QString text = cell.text;
    if (room < 0) {
        // A cell too narrow even for "…" still shows that it holds something.
        text = metrics.elidedText(cell.text, Qt::ElideRight, box.width());
        if (text.isEmpty())
            text = QStringLiteral("…");
    }
    qreal x = box.left();
    const Qt::Alignment horizontal = cell.displayAlignment & Qt::AlignHorizontal_Mask;
    if (room > 0 && (horizontal & (Qt::AlignRight | Qt::AlignHCenter)))
        x += horizontal & Qt::AlignRight ? room : room / 2;
    const qreal y = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    // The rectangle form clips to the text's box (inside the margins); so does this.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(QPointF(x, y), text);
    painter.restore();
}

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
    if (m_tintSelection && (cell.state & QStyle::State_Selected))
        painter->fillRect(cell.rect, kSelectionTint);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(QPalette::Text));
    drawCellText(*painter, cell);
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
