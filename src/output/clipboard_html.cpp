/*
 * Renders a block of the grid as an HTML table, appending piece by piece to one string. The block
 * is clipped, then each shown cell is written with its own inline style and its escaped text. Both
 * entry points share this path, the whole-grid one passing the full bounds.
 */
#include "output/clipboard_html.h"

#include <algorithm>
#include <cstdio>

namespace hx {

namespace {

void appendEscaped(std::string& out, const std::string& text)
{
    // One pass over the source text, so the ampersand of an entity just written is not escaped
    // again.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += ' '; break;
        case '\r':
            // The LF that follows writes the single space for the pair.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                break;
            out += ' ';
            break;
        case '\n': out += ' '; break;
        default: out += c;
        }
    }
}

// The lowest byte is red and the third is blue, the reverse of the CSS order: 0x0000FF gives
// "#ff0000".
std::string cssColour(Colour colour)
{
    // Exactly "#", six digits and the terminating null; the masks keep each part to two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

const char* cssAlign(CellAlign align)
{
    switch (align) {
    case CellAlign::Right: return "right";
    case CellAlign::Centre: return "center";
    case CellAlign::Left: break;
    }
    return "left";
}

void appendCell(std::string& out, const GridModel& grid, int column, int row)
{
    const GridCell& cell = grid.Cell(column, row);
    const char* tag = row == 0 ? "th" : "td";
    out += '<';
    out += tag;
    out += " style=\"color:" + cssColour(cell.fore) + ";background-color:" + cssColour(cell.back);
    out += ";text-align:";
    out += cssAlign(cell.align);
    // The header row is bold whatever its cells hold.
    out += cell.bold || row == 0 ? ";font-weight:bold" : ";font-weight:normal";
    out += "\">";
    appendEscaped(out, cell.shownText());
    out += "</";
    out += tag;
    out += '>';
}

} // namespace

std::string ClipboardHtml(const GridModel& grid, int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    firstColumn = std::max(firstColumn, 1);
    firstRow = std::max(firstRow, 0);
    // A block outside the grid leaves first above last, so the loops do not run and an empty table
    // results.
    lastColumn = std::min(lastColumn, grid.ColumnCount());
    lastRow = std::min(lastRow, grid.RowCount());
    // The texts are UTF-8; a program reading the HTML alone must not guess another encoding.
    std::string out = "<meta charset=\"utf-8\"><table border=\"1\" cellspacing=\"0\" style=\"border-collapse:collapse\">\n";
    for (int row = firstRow; row <= lastRow; ++row) {
        out += "<tr>";
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (grid.IsColumnShown(column))
                appendCell(out, grid, column, row);
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
    return out;
}

std::string ClipboardHtml(const GridModel& grid)
{
    return ClipboardHtml(grid, 1, 0, grid.ColumnCount(), grid.RowCount());
}

} // namespace hx
