#include "output/print_layout.h"

#include "views/day_caption.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

using Band = std::vector<PrintColumn>;

// Printed columns from index first (0-based into widths) on, in grid order.
std::vector<PrintColumn> PrintedColumns(const std::vector<int>& widths, std::size_t first, std::size_t last)
{
    std::vector<PrintColumn> columns;
    for (std::size_t i = first; i < last && i < widths.size(); ++i) {
        if (widths[i] > 0)
            columns.push_back({static_cast<int>(i) + 1, 0, static_cast<double>(widths[i])});
    }
    return columns;
}

void PlaceColumns(Band& band)
{
    double x = 0;
    for (PrintColumn& column : band) {
        column.x = x;
        x += column.width;
    }
}

double TotalWidth(const std::vector<PrintColumn>& columns)
{
    double total = 0;
    for (const PrintColumn& column : columns)
        total += column.width;
    return total;
}

// Fills bands left to right with the columns that fit, each band starting with the kept columns.
// Every band takes at least one further column, so a column wider than the page gets a band of its
// own (and is cut at the page's edge).
std::vector<Band> SplitIntoBands(const std::vector<PrintColumn>& kept, const std::vector<PrintColumn>& rest,
                                 double pageWidth)
{
    std::vector<Band> bands;
    const double keptWidth = TotalWidth(kept);
    Band band = kept;
    double x = keptWidth;
    bool holdsRest = false;
    for (const PrintColumn& column : rest) {
        if (holdsRest && x + column.width > pageWidth) {
            bands.push_back(std::move(band));
            band = kept;
            x = keptWidth;
        }
        band.push_back(column);
        x += column.width;
        holdsRest = true;
    }
    if (!band.empty())
        bands.push_back(std::move(band));
    for (Band& b : bands)
        PlaceColumns(b);
    return bands;
}

} // namespace

std::vector<int> PrintedColumnWidths(const GridModel& grid)
{
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(std::max(0, grid.ColumnCount())));
    for (int column = 1; column <= grid.ColumnCount(); ++column)
        widths.push_back(grid.IsColumnShown(column) ? grid.WidthOfColumn(column) : 0);
    return widths;
}

PrintLayout LayOutPrint(const std::vector<int>& widths, int rowCount, int frozenColumns, const PrintMetrics& metrics,
                        PrintFit fit)
{
    PrintLayout layout;
    const std::vector<PrintColumn> all = PrintedColumns(widths, 0, widths.size());
    if (rowCount <= 0 || all.empty()) {
        layout.pages.push_back(PrintPage{1, {}, 1, 0});
        return layout;
    }

    std::vector<Band> bands;
    if (fit == PrintFit::PageWidth) {
        const double total = TotalWidth(all);
        if (total > metrics.pageWidth && metrics.pageWidth > 0)
            layout.scale = metrics.pageWidth / total;
        Band band = all;
        PlaceColumns(band);
        bands.push_back(std::move(band));
    } else {
        const std::size_t frozen = static_cast<std::size_t>(std::max(0, frozenColumns));
        std::vector<PrintColumn> kept = PrintedColumns(widths, 0, frozen);
        std::vector<PrintColumn> rest = PrintedColumns(widths, frozen, widths.size());
        // Kept columns that fill the page alone would leave no room for the others: then nothing is
        // repeated and they are printed once, as any other columns.
        if (TotalWidth(kept) >= metrics.pageWidth) {
            kept.clear();
            rest = all;
        }
        bands = SplitIntoBands(kept, rest, metrics.pageWidth);
    }

    const double rowHeight = std::max(1.0, metrics.rowHeight * layout.scale);
    const double room =
        metrics.pageHeight - metrics.captionHeight - metrics.footerHeight - metrics.headerHeight * layout.scale;
    const int rowsPerPage = std::max(1, static_cast<int>(std::floor(room / rowHeight)));

    int number = 1;
    for (int first = 1; first <= rowCount; first += rowsPerPage) {
        const int last = std::min(rowCount, first + rowsPerPage - 1);
        for (const Band& band : bands)
            layout.pages.push_back(PrintPage{number++, band, first, last});
    }
    return layout;
}

std::string PrintCaption(const Day& day, const std::string& tab)
{
    return DayCaption(day) + "　" + tab;
}

std::string PageNumberText(int page, int pages)
{
    return std::to_string(page) + " / " + std::to_string(pages);
}

} // namespace hx
