#pragma once
// The program's own race and history views on standard output, for `--race` and `--history`: the
// same cell records as `--print` writes for a tab, one table after the other.
#include "views/own_view.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hx {

// {<members>, "caption", "td", "nodata", "tables":[{"name", "nodata", "frozenColumns", "columns",
// "rows"}], "pace":{"furlongs", "low", "high", "averageRaces", "race":[[furlong, seconds]],
// "average":[...]}}: members are the view's own (name, text) pairs written first ("race" or "key",
// "value", ...); "nodata" is the view's text when it has no tables, each table's own when that
// table has no rows, else null. Ends with a line break.
void WriteOwnViewJson(std::ostream& out, const OwnView& view,
                      const std::vector<std::pair<std::string, std::string>>& members);

// Each table as "【name】" on a line, then its clipboard text (or its no-data text), a blank line
// between tables; a view without tables is its no-data text (or its failure) on one line. The pace
// follows as its own table 【ペース】: ハロン, 秒 and 平均, one line a furlong.
void WriteOwnViewTsv(std::ostream& out, const OwnView& view);

} // namespace hx
