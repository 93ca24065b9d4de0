#pragma once
// The grid as an HTML table for the clipboard, beside its plain text: a paste into a spreadsheet
// or a mail keeps the cells' colours, bold and alignment.
#include "grid/grid_model.h"

#include <string>

namespace hx {

// The block (columns firstColumn..lastColumn, rows firstRow..lastRow, row 0 the header row; the
// bounds are clipped to the grid) as one HTML table: the same cells as GridBlockText (the shown
// columns, the texts as shown), each with its fore and back colour, bold and alignment. The header
// row's cells are table headers. The colours are the ones the cells hold: a caller that has marked
// a row hides its marks first (MarksHidden). The table is preceded by <meta charset="utf-8">.
std::string ClipboardHtml(const GridModel& grid, int firstColumn, int firstRow, int lastColumn, int lastRow);

// The whole table, header row included.
std::string ClipboardHtml(const GridModel& grid);

} // namespace hx
