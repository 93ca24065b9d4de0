#pragma once
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

namespace hx {

// Paints a grid cell the way the spreadsheet does: its background, then its text on one line with
// a margin of one pixel; a text longer than its cell ends in "…" (the cell's text itself stays
// whole). The rules' column widths are narrow (four width units are about 31 pixels at 9 points),
// so the style's own cell padding would cut most numbers and times. The current cell is framed and
// a selected block tinted translucently, so a cell's own colours always show.
class GridCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTextMargin = 1;   // pixels left and right of the text
    static constexpr int kRowPadding = 4;   // pixels a row is higher than its font

    explicit GridCellDelegate(QObject* parent = nullptr);
    ~GridCellDelegate() override;

    // Whether selected cells are tinted (a block of two or more cells is selected).
    void setTintSelection(bool tint) { m_tintSelection = tint; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct CellFont;
    CellFont& cellFont(const QFont& cellFont, const QFont& viewFont) const;
    void drawCellText(QPainter& painter, const QRect& rect, const QString& cellText, CellFont& font,
                      Qt::Alignment alignment) const;

    bool m_tintSelection = false;
    mutable std::vector<std::unique_ptr<CellFont>> m_fonts;   // the fonts last resolved, with their texts' widths
};

} // namespace hx
