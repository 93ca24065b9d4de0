#include "grid/grid_model.h"
#include "ui/grid_cell_delegate.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace hx::test {
namespace {

TEST(GridView, KeepsTheLeadingColumnsInViewWhenScrolledSideways)
{
    GridModel grid;
    grid.ColumnCount(12);
    grid.RowCount(3);
    GridItemModel model(grid);
    model.endRebuild();
    GridView view;
    view.resize(300, 200);
    view.setModel(&model);
    view.setColumnHidden(1, true);   // a hidden key column among the kept ones
    view.setFrozenColumns(3);
    view.show();

    auto* kept = view.findChild<QTableView*>("frozenColumns");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(kept->isColumnHidden(0));
    EXPECT_TRUE(kept->isColumnHidden(1));
    EXPECT_FALSE(kept->isColumnHidden(2));
    EXPECT_TRUE(kept->isColumnHidden(3));
    EXPECT_EQ(kept->width(), view.columnWidth(0) + view.columnWidth(2));
    EXPECT_EQ(kept->x(), view.verticalHeader()->width() + view.frameWidth());

    view.setFrozenColumns(0);
    EXPECT_FALSE(kept->isVisible());
}

TEST(GridView, RowsAreCompactAndNarrowColumnsKeepTheirWidth)
{
    GridModel grid;
    grid.ColumnCount(3);
    grid.RowCount(2);
    GridItemModel model(grid);
    model.setFontFamily("ＭＳ Ｐゴシック");
    model.endRebuild();
    GridView view;
    view.setModel(&model);
    view.setGridFont(model.gridFont());
    view.setColumnWidth(0, 8);   // one width unit at 9 points
    view.setFrozenColumns(1);

    const int line = QFontMetrics(model.gridFont()).height() + GridCellDelegate::kRowPadding;
    EXPECT_EQ(view.rowHeight(0), line);
    EXPECT_EQ(view.horizontalHeader()->height(), line);
    EXPECT_EQ(view.columnWidth(0), 8);
    auto* kept = view.findChild<QTableView*>("frozenColumns");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->rowHeight(0), line);
    EXPECT_EQ(kept->columnWidth(0), 8);
}

// A cell just wide enough for its text and the one-pixel margins shows the whole text, not an
// ellipsis or a text pushed right by the style's padding.
TEST(GridCellDelegate, TextFillsANarrowCellWithOnePixelMargins)
{
    GridModel grid;
    grid.ColumnCount(1);
    grid.RowCount(1);
    grid.WriteCell(1, 1, "12:10");
    GridItemModel model(grid);
    model.setFontFamily("ＭＳ Ｐゴシック");
    model.endRebuild();
    const QFont font = model.gridFont();
    const QFontMetrics metrics(font);
    const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance("12:10"))) + 2 * GridCellDelegate::kTextMargin,
                     metrics.height() + GridCellDelegate::kRowPadding);

    auto paint = [&](auto&& draw) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        draw(painter);
        return image;
    };
    GridCellDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.font = font;
    const QImage cell = paint([&](QPainter& p) { delegate.paint(&p, option, model.index(0, 0)); });
    const QImage plain = paint([&](QPainter& p) {
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(0, 0), size).adjusted(GridCellDelegate::kTextMargin, 0, -GridCellDelegate::kTextMargin, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, "12:10");
    });
    EXPECT_EQ(cell, plain);
}

} // namespace
} // namespace hx::test
