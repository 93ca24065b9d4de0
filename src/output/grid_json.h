#pragma once
// The rendered grid as one UTF-8 JSON object, for `--print --format json`.
#include "grid/grid_model.h"

#include <optional>
#include <ostream>
#include <string>

namespace hx {

// What the view adds to the grid: the day, the tab's caption, the table-set prefix, the window
// caption and, when the view found no rows, its no-data text.
struct GridJsonHeader {
    std::string date;                  // yyyymmdd
    std::string tab;
    std::string td;                    // "T" or "D"
    std::string caption;
    std::optional<std::string> nodata; // none (written as null) when the view has rows
};

// {"date","tab","td","caption","nodata","frozenColumns","columns":[{"header","width","hidden"}],
//  "rows":[[{"text","fore","back","bold","kind","align"}]]}: one column entry per grid column
// (hidden ones included, width in twips), one row per grid row with one entry per column; "text" is
// what the cell shows. Ends with a line break.
void WriteGridJson(std::ostream& out, const GridModel& grid, const GridJsonHeader& header);

// The grid's members of that object: "frozenColumns", "columns" and "rows", without braces.
void WriteGridMembers(std::ostream& out, const GridModel& grid);

// The text as a JSON string literal, quotes included. Control characters are written as \u00XX;
// bytes that are not UTF-8 become U+FFFD so the output stays valid.
std::string JsonQuoted(const std::string& text);

} // namespace hx
