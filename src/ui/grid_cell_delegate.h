#pragma once
#include <QStyledItemDelegate>

namespace hx {

// Paints a grid cell the way the spreadsheet does: its background, then its text on one line with
// a margin of one pixel, cut at the cell's edge rather than shortened with "…". The rules' column
// widths are narrow (four width units are about 31 pixels at 9 points), so the style's own cell
// padding would cut most numbers and times.
class GridCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTextMargin = 1;   // pixels left and right of the text
    static constexpr int kRowPadding = 4;   // pixels a row is higher than its font

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace hx
