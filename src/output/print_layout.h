#pragma once
// The printed pages of a grid: which rows and columns each page holds and at what scale. Worked out
// from the grid's widths and row count alone, in twips, so the printer, the preview and the PDF
// mode lay out the same pages and the layout is tested without a printer.
#include "grid/grid_model.h"
#include "platform/day.h"

#include <string>
#include <vector>

namespace hx {

// How a table wider than the page is printed: shrunk to the page's width, or split by columns
// into pages side by side, the frozen columns repeated at the left of each.
enum class PrintFit { PageWidth, SplitColumns };

// Distances of a page, twips. The caption and the footer keep their size; the grid's rows and
// header are scaled with the grid.
struct PrintMetrics {
    double pageWidth = 0;       // the printable area, inside the margins
    double pageHeight = 0;
    double captionHeight = 0;   // the caption line and the gap under it
    double footerHeight = 0;    // the gap above the page number and its line
    double headerHeight = 0;    // the grid's header row
    double rowHeight = 0;       // one grid row
};

// A printed column: the grid column and its place in the page's grid (unscaled twips from the
// grid's left edge).
struct PrintColumn {
    int column = 0;
    double x = 0;
    double width = 0;
};

struct PrintPage {
    int number = 0;                     // from 1
    std::vector<PrintColumn> columns;   // left to right; the repeated frozen columns first
    int firstRow = 1;                   // grid rows, inclusive; firstRow > lastRow on a page without rows
    int lastRow = 0;
};

struct PrintLayout {
    double scale = 1.0;                 // of the grid: column widths, header and row heights
    std::vector<PrintPage> pages;       // at least one
};

// The printed width of each grid column (element 0 is column 1), twips; 0 for a column that is not
// shown (hidden or zero wide), which is not printed.
std::vector<int> PrintedColumnWidths(const GridModel& grid);

// The pages of a grid of rowCount rows with these column widths. The grid is never enlarged:
// PageWidth shrinks a table wider than the page to its width; SplitColumns keeps the scale at 1 and
// fills each page with the columns that fit, repeating the leading frozenColumns grid columns on
// every page (not when they alone fill the page). Pages go across, then down: the pages of one band
// of rows come one after the other, left to right. A grid without rows or columns gets one page
// without cells (for the no-data text).
PrintLayout LayOutPrint(const std::vector<int>& widths, int rowCount, int frozenColumns, const PrintMetrics& metrics,
                        PrintFit fit);

// The caption at the top of every page: "今日の分析 - yyyy/mm/dd" and the tab's caption.
std::string PrintCaption(const Day& day, const std::string& tab);
// The page number at the foot of a page: "1 / 3".
std::string PageNumberText(int page, int pages);

} // namespace hx
