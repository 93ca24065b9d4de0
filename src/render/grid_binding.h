#pragma once
#include "db/access.h"
#include "grid/grid_model.h"

namespace hx {

// What the data control does with a view's result: empties the grid, gives it one column per
// field with the fields' output names in row 0 and one row per record holding each value's text,
// all cells in their default settings.
void BindResultToGrid(GridModel& grid, const db::ResultSet& data);

} // namespace hx
