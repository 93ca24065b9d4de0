/*
 * Links the view tests to the database and the grid: it opens a query, reads result columns as
 * text, renders a result and finds a grid column by its header. Failed checks here are recorded
 * without stopping the test, so the caller still gets a value back, such as empty text or column
 * 0.
 */
#include "views/view_test_support.h"

#include "platform/application.h"
#include "render/grid_binding.h"
#include "render/view_spread_data.h"

#include <gtest/gtest.h>

namespace hx::test {

std::unique_ptr<db::ResultSet> OpenQuery(db::Connection& db, const Query& query)
{
    bool ok = false;
    auto rs = db::TBOpn(&db, query.sql, query.params, ok);
    EXPECT_TRUE(ok) << query.sql;
    return rs;
}

std::string FieldText(const db::ResultSet& rs, int row, const std::string& column)
{
    auto index = rs.FieldIndex(column);
    EXPECT_TRUE(index.has_value()) << column;
    return index ? rs.Field(row, *index).ToText() : std::string();
}

std::vector<std::string> ColumnTexts(const db::ResultSet& rs, const std::string& column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < rs.RecordCount(); ++row)
        texts.push_back(FieldText(rs, row, column));
    return texts;
}

std::vector<std::string> ColumnNames(const db::ResultSet& rs)
{
    std::vector<std::string> names;
    for (const auto& column : rs.Columns())
        names.push_back(column.name);
    return names;
}

// Returns the error, or an empty optional on success. The result is bound before the rendering
// pass, which then runs with the grid hidden and painting off.
std::optional<ErrorRecord> RenderToGrid(GridModel& grid, db::ResultSet& rs, db::Connection& lookupDb)
{
    BindResultToGrid(grid, rs);
    grid.Visible(false);
    grid.PaintEnabled(false);
    RenderContext context;
    context.yield = [](long) { application().Yield(); };
    context.foreground = [] { application().ForceForeground(); };
    return ViewSpreadData("", grid, rs, false, lookupDb, context);
}

int HeaderColumn(const GridModel& grid, const std::string& header)
{
    // Columns count from 1, so 0 can stand for no match.
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        if (grid.ReadCell(column, 0) == header)
            return column;
    }
    ADD_FAILURE() << "no column " << header;
    return 0;
}

} // namespace hx::test
