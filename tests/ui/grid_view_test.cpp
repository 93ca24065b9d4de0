#include "grid/grid_model.h"
#include "ui/grid_cell_delegate.h"
#include "ui/grid_header_view.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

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

// The header section and the cell that a point of the grid shows, found as the user sees them:
// the widget on top at that point (the kept columns' view lies over the scrolled one).
int HeaderColumnAt(const GridView& view, QPoint at)
{
    QWidget* top = view.childAt(at);
    for (QWidget* w = top; w && w != &view; w = w->parentWidget())
        if (auto* header = qobject_cast<QHeaderView*>(w))
            return header->logicalIndexAt(header->viewport()->mapFrom(&view, at));
    return -2;
}

int CellColumnAt(const GridView& view, QPoint at)
{
    QWidget* top = view.childAt(at);
    for (QWidget* w = top; w && w != &view; w = w->parentWidget())
        if (auto* table = qobject_cast<QTableView*>(w); table && w != view.horizontalHeader())
            return table->indexAt(table->viewport()->mapFrom(&view, at)).column();
    if (top == view.viewport())
        return view.indexAt(view.viewport()->mapFrom(&view, at)).column();
    return -2;
}

class FrozenGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.ColumnCount(20);
        grid.RowCount(30);
        for (int c = 1; c <= 20; ++c) {
            grid.WriteCell(c, 0, "列" + std::to_string(c));
            for (int r = 1; r <= 30; ++r)
                grid.WriteCell(c, r, std::to_string(c) + "-" + std::to_string(r));
        }
        model.setFontFamily("ＭＳ Ｐゴシック");
        model.endRebuild();
        view.setModel(&model);
        view.setGridFont(model.gridFont());
        for (int c = 0; c < 20; ++c)
            view.setColumnWidth(c, 30 + 7 * (c % 4));
        view.setColumnHidden(2, true);   // a hidden key column among the kept ones
        view.setFrozenColumns(4);
        view.resize(360, 240);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Over the whole width of the grid, every header stands over its own column.
    void expectHeadersOverTheirColumns()
    {
        const int headerY = view.horizontalHeader()->geometry().center().y();
        const int cellY = view.viewport()->geometry().top() + view.rowHeight(0) / 2;
        const int left = view.viewport()->geometry().left();
        for (int x = left + 1; x < view.viewport()->geometry().right(); x += 3) {
            SCOPED_TRACE(x);
            const int cell = CellColumnAt(view, {x, cellY});
            ASSERT_GE(cell, 0);
            EXPECT_EQ(HeaderColumnAt(view, {x, headerY}), cell);
        }
    }

    GridModel grid;
    GridItemModel model{grid};
    GridView view;
};

TEST_F(FrozenGridTest, HeadersStayOverTheirColumnsWhenScrolledToTheEnd)
{
    auto* kept = view.findChild<QTableView*>("frozenColumns");
    ASSERT_NE(kept, nullptr);
    const int keptWidth = view.columnWidth(0) + view.columnWidth(1) + view.columnWidth(3);
    EXPECT_EQ(kept->width(), keptWidth);
    expectHeadersOverTheirColumns();

    QScrollBar* sideways = view.horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    expectHeadersOverTheirColumns();
    // The kept columns stand where they stood; the last column ends at the grid's right edge.
    EXPECT_EQ(CellColumnAt(view, {view.viewport()->geometry().left() + 2, view.viewport()->geometry().top() + 2}), 0);
    EXPECT_EQ(view.columnViewportPosition(19) + view.columnWidth(19), view.viewport()->width());

    sideways->setValue(sideways->maximum() / 2);
    QCoreApplication::processEvents();
    expectHeadersOverTheirColumns();
}

TEST_F(FrozenGridTest, MovingTheCurrentCellScrollsItBesideTheKeptColumns)
{
    const int keptRight = view.findChild<QTableView*>("frozenColumns")->width();
    view.setFocus();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    // To the first column after the kept ones, as the keyboard or find puts it there.
    view.setCurrentIndex(model.index(5, 4));
    EXPECT_EQ(view.columnViewportPosition(4), keptRight);
    // Right to the end, one column at a time: each one comes fully into view.
    for (int column = 5; column < 20; ++column) {
        SCOPED_TRACE(column);
        QTest::keyClick(&view, Qt::Key_Right);
        ASSERT_EQ(view.currentIndex().column(), column);
        EXPECT_GE(view.columnViewportPosition(column), keptRight);
        EXPECT_LE(view.columnViewportPosition(column) + view.columnWidth(column), view.viewport()->width());
    }
    // Left again into the kept columns: they need no scroll, the rest stays.
    const int scrolled = view.horizontalScrollBar()->value();
    view.setCurrentIndex(model.index(5, 1));
    EXPECT_EQ(view.horizontalScrollBar()->value(), scrolled);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.currentIndex().column(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    expectHeadersOverTheirColumns();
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
    // One caption line and the band of the sort arrow above it.
    EXPECT_EQ(view.horizontalHeader()->height(), GridHeaderView::kArrowBand + line);
    EXPECT_EQ(view.columnWidth(0), 8);
    auto* kept = view.findChild<QTableView*>("frozenColumns");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->rowHeight(0), line);
    EXPECT_EQ(kept->horizontalHeader()->height(), view.horizontalHeader()->height());
    EXPECT_EQ(kept->columnWidth(0), 8);
}

// The current cell is framed, never filled; one selected cell is not tinted; a selected block is
// tinted so lightly that each cell's own colour still shows.
TEST_F(FrozenGridTest, TheCurrentCellIsFramedAndABlockTintedOverTheCellsOwnColours)
{
    view.setFrozenColumns(0);
    view.setSelectionMode(QAbstractItemView::ContiguousSelection);
    const QColor red(255, 0, 0);
    for (int c = 5; c <= 6; ++c) {
        grid.WriteCell(c, 2, "");
        grid.WriteCellColours(c, 2, kWhite, Rgb(255, 0, 0));
    }
    model.endRebuild();
    auto inside = [&](int column) {
        const QRect cell = view.visualRect(model.index(1, column));
        return view.viewport()->grab().toImage().pixelColor(cell.center());
    };
    auto frame = [&](int column) {
        const QRect cell = view.visualRect(model.index(1, column));
        return view.viewport()->grab().toImage().pixelColor(cell.left() + 1, cell.center().y());
    };

    view.selectionModel()->setCurrentIndex(model.index(1, 4), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(inside(4), red);
    EXPECT_NE(frame(4), red);     // the frame shows where the current cell is
    EXPECT_EQ(frame(5), red);     // a cell that is not current has none

    view.selectionModel()->select(QItemSelection(model.index(1, 4), model.index(1, 5)), QItemSelectionModel::Select);
    for (int column : {4, 5}) {
        SCOPED_TRACE(column);
        const QColor tinted = inside(column);
        EXPECT_NE(tinted, red);
        EXPECT_GT(tinted.red(), 150);   // still plainly red
        EXPECT_GT(tinted.red(), tinted.green() + 60);
        EXPECT_GT(tinted.red(), tinted.blue() + 30);
    }
}

// A text longer than its cell ends in "…"; the cell's text itself stays whole.
TEST(GridCellDelegate, ACutTextEndsInAnEllipsis)
{
    GridModel grid;
    grid.ColumnCount(1);
    grid.RowCount(1);
    grid.WriteCell(1, 1, "サラ系３歳以上１勝クラス");
    GridItemModel model(grid);
    model.setFontFamily("ＭＳ Ｐゴシック");
    model.endRebuild();
    const QFont font = model.gridFont();
    const QSize size(50, QFontMetrics(font).height() + GridCellDelegate::kRowPadding);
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
    const QRect box = option.rect.adjusted(GridCellDelegate::kTextMargin, 0, -GridCellDelegate::kTextMargin, 0);
    const QString shortened = QFontMetricsF(font).elidedText("サラ系３歳以上１勝クラス", Qt::ElideRight, box.width());
    ASSERT_TRUE(shortened.endsWith(QChar(0x2026)));
    const QImage expected = paint([&](QPainter& p) {
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shortened);
    });
    EXPECT_EQ(cell, expected);
    EXPECT_EQ(grid.DisplayText(1, 1), "サラ系３歳以上１勝クラス");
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
