#pragma once
// Small pieces shared by the workbook file's reader and writer.
#include "grid/grid_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace hx::xlsx {

inline constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr int kMaxColumn = 16384;     // "XFD", the file format's last column
inline constexpr int kMaxRow = 1048576;
inline constexpr int kTextFormatId = 49;     // the built-in number format "@"
inline constexpr int kFirstCustomFormatId = 164;

// "A1"-style reference of any cell of the file format; row and column from 1.
std::string CellReference(int row, int column);
// Row and column of an "A1"-style reference; none when it is not one.
struct CellPosition {
    int row;
    int column;
};
std::optional<CellPosition> ParseCellReference(std::string_view reference);

// The colour as the file's "AARRGGBB" and back (the alpha byte is ignored when read).
std::string ArgbText(Colour colour);
std::optional<Colour> ColourFromArgb(std::string_view argb);

// Text for an XML element or attribute: markup characters escaped, invalid UTF-8 replaced by U+FFFD,
// control characters the XML cannot hold written in the file format's "_xHHHH_" form (and the "_"
// of a literal "_xHHHH" escaped when its own "_" or the next character's escape would complete it),
// so that CellText gives the text back.
std::string EscapedText(std::string_view text, bool attribute);
// The cell text read from the file with its "_xHHHH_" escapes undone.
std::string CellText(std::string_view stored);

} // namespace hx::xlsx
