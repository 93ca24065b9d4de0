#include "platform/grid_model.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QHeaderView>

#include <gtest/gtest.h>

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

} // namespace
} // namespace hx::test
