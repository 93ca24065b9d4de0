#pragma once
// Helpers the view tests share: opening a view's query, reading its fields, and rendering it into a
// grid the way the view builder does.
#include "db/access.h"
#include "platform/error_record.h"
#include "grid/grid_model.h"
#include "views/query.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx::test {

// Opens the query on the connection; a test failure when it does not run.
std::unique_ptr<db::ResultSet> OpenQuery(db::Connection& db, const Query& query);

// A field's text by column name; empty, and a test failure, when the result has no such column.
std::string FieldText(const db::ResultSet& rs, int row, const std::string& column);

// One column's texts, row by row.
std::vector<std::string> ColumnTexts(const db::ResultSet& rs, const std::string& column);

// The result's column names in their order.
std::vector<std::string> ColumnNames(const db::ResultSet& rs);

// Binds the result to the grid, hidden and unpainted as the view builder leaves it, and renders it.
std::optional<ErrorRecord> RenderToGrid(GridModel& grid, db::ResultSet& rs, db::Connection& lookupDb);

// The grid column whose header row reads header; 0, and a test failure, when none does.
int HeaderColumn(const GridModel& grid, const std::string& header);

} // namespace hx::test
