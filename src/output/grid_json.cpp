#include "output/grid_json.h"

#include <cstdio>

namespace hx {

namespace {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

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
        } else if (const std::size_t length = Utf8SequenceLength(text, i); length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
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

void WriteGridMembers(std::ostream& out, const GridModel& grid)
{
    out << "\"frozenColumns\":" << grid.FrozenColumns() << ",\n";
    WriteColumns(out, grid);
    out << ",\n";
    WriteRows(out, grid);
}

} // namespace hx
