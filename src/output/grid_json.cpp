/*
 * Streams a grid as JSON text directly to an ostream, without building a document first, so each
 * writer places its own commas and brackets. WriteGridJson opens the object with the view's values
 * and lets WriteGridMembers add the grid's part, which other callers can place inside an object of
 * their own. Strings pass through JsonQuoted on the way out.
 */
#include "output/grid_json.h"

#include "platform/utf8.h"

#include <cstdio>

namespace hx {

namespace {

const char* Bool(bool value) { return value ? "true" : "false"; }

void WriteColumns(std::ostream& out, const GridModel& grid)
{
    out << "\"columns\":[";
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        if (column > 1) {
            out << ',';
        }
        out << "{\"header\":" << JsonQuoted(grid.ReadCell(column, 0))
            << ",\"width\":" << grid.WidthOfColumn(column)
            << ",\"hidden\":" << Bool(grid.IsColumnHidden(column)) << '}';
    }
    out << ']';
}

void WriteCell(std::ostream& out, const GridModel& grid, int column, int row)
{
    const GridCell& cell = grid.Cell(column, row);
    // kind and align go out as the numbers of their enumerators, so reordering CellKind or
    // CellAlign changes the output for its readers.
    out << "{\"text\":" << JsonQuoted(grid.DisplayText(column, row))
        << ",\"fore\":" << cell.fore
        << ",\"back\":" << cell.back
        << ",\"bold\":" << Bool(cell.bold)
        << ",\"kind\":" << static_cast<int>(cell.kind)
        << ",\"align\":" << static_cast<int>(cell.align) << '}';
}

void WriteRows(std::ostream& out, const GridModel& grid)
{
    out << "\"rows\":[";
    // Starts at 1 because row 0 holds the headers, which WriteColumns has written.
    for (int row = 1; row <= grid.RowCount(); ++row) {
        out << (row > 1 ? ",\n[" : "\n[");
        for (int column = 1; column <= grid.ColumnCount(); ++column) {
            if (column > 1) {
                out << ',';
            }
            WriteCell(out, grid, column, row);
        }
        out << ']';
    }
    out << ']';
}

} // namespace

std::string JsonQuoted(const std::string& text)
{
    std::string out = "\"";
    // The loop head does not advance i; each branch moves it by the bytes it consumed.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
            ++i;
        } else if (const auto character = decodeUtf8(text, i)) {
            // A valid character is copied whole, with all its bytes.
            out.append(text, i, character->length);
            i += character->length;
        } else {
            // Each undecodable byte gives one replacement character and decoding resumes at the
            // next byte, so two stray bytes give two.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
    return out;
}

void WriteGridJson(std::ostream& out, const GridModel& grid, const GridJsonHeader& header)
{
    out << "{\"date\":" << JsonQuoted(header.date)
        << ",\"tab\":" << JsonQuoted(header.tab)
        << ",\"td\":" << JsonQuoted(header.td)
        << ",\"caption\":" << JsonQuoted(header.caption)
        << ",\"nodata\":" << (header.nodata ? JsonQuoted(*header.nodata) : std::string("null")) << ',';
    WriteGridMembers(out, grid);
    out << "}\n";
}

// Writes neither a leading nor a trailing comma; the caller separates these members from its own.
void WriteGridMembers(std::ostream& out, const GridModel& grid)
{
    out << "\"frozenColumns\":" << grid.FrozenColumns() << ",\n";
    WriteColumns(out, grid);
    out << ",\n";
    WriteRows(out, grid);
}

} // namespace hx
