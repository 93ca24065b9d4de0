/*
 * Exercises the Qt model that stands between GridModel and a table view. Fill writes the same
 * small grid for both tests, which then read it back through the model's row counts, headers and
 * data roles. The grid is changed either before the model is built or between beginRebuild and
 * endRebuild, and the content is read only after endRebuild.
 */
#include "grid/grid_model.h"
#include "ui/grid_item_model.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

namespace hx::test {
namespace {

// A 2 x 2 grid: a right-aligned bold money cell in red on yellow, and plain texts.
void Fill(GridModel& grid)
{
    grid.ColumnCount(2);
    grid.RowCount(2);
    grid.WriteCell(1, 0, "馬名");
    grid.WriteCell(2, 0, "単勝払戻");
    grid.WriteCell(1, 1, "テストホース");
    grid.WriteCell(1, 2, "サンプル");
    // The calls below take no column or row: they act on the cell under the cursor, here column 2,
    // row 1, so the cursor must be placed first.
    grid.CursorColumn(2);
    grid.CursorRow(1);
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.Text("1230");
    grid.SetCellAlign(CellAlign::Right);
    grid.CellBold(true);
    grid.ForeColor(kRed);
    grid.BackColor(Rgb(255, 255, 200));
}

TEST(GridItemModel, PassesTheModelTesterThroughRebuilds)
{
    GridModel grid;
    GridItemModel model(grid);
    // In Fatal mode a broken model rule, such as rows changing without their signals, ends the
    // test program at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.beginRebuild();
    Fill(grid);
    EXPECT_EQ(model.rowCount(), 0);   // nothing shows while the grid is refilled
    model.endRebuild();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    // This second rebuild starts from a filled model, so the tester also sees the rows go from 2
    // to 0.
    model.beginRebuild();
    grid.RowCount(0);
    model.endRebuild();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(GridItemModel, MapsRolesToTheCellsFields)
{
    GridModel grid;
    Fill(grid);
    GridItemModel model(grid);
    model.setFontFamily("ＭＳ Ｐゴシック");
    model.endRebuild();

    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString("単勝払戻"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
    // The model takes the row first and counts from 0, the grid takes the column first and counts
    // from 1: index(0, 1) is the cell at (2, 1).
    const QModelIndex money = model.index(0, 1);
    EXPECT_EQ(money.data().toString(), QString::fromStdString(grid.DisplayText(2, 1)));
    EXPECT_EQ(money.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(money.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 200));
    EXPECT_TRUE(money.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(money.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    const QModelIndex name = model.index(1, 0);
    EXPECT_EQ(name.data().toString(), QString("サンプル"));
    EXPECT_FALSE(name.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(name.data(Qt::FontRole).value<QFont>().family(), QString("ＭＳ Ｐゴシック"));
    EXPECT_EQ(name.data(Qt::FontRole).value<QFont>().pointSize(), grid.FontSize());
}

} // namespace
} // namespace hx::test
