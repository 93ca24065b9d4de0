#pragma once
// A spreadsheet workbook in memory: named worksheets of cells with their formats and column widths,
// in the terms of an Office Open XML workbook file (workbook_file.h reads and writes it).
#include "grid/grid_model.h"

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hx {

// The workbook's standard font: what an empty cell shows in and what column widths are counted in.
inline constexpr const char* kWorkbookFontName = "ＭＳ Ｐゴシック";
inline constexpr double kWorkbookFontSize = 11;

// Border lines of one cell by their file names ("thin", "medium", ...); empty for no line.
struct CellBorders {
    std::string left, right, top, bottom;
    auto operator<=>(const CellBorders&) const = default;
};

// Everything a cell's look is made of. Colours are the program's 32-bit values; none means the
// spreadsheet's automatic colour (font) or no fill.
struct CellStyle {
    std::string fontName = kWorkbookFontName;
    double fontSize = kWorkbookFontSize;
    bool bold = false;
    std::optional<Colour> fontColour;
    std::optional<Colour> fill;          // solid fill
    std::string numberFormat;            // format code; empty is General, "@" text
    std::string horizontal;              // "right", "center", ...; empty is general
    CellBorders border;
    auto operator<=>(const CellStyle&) const = default;
};

enum class CellValueType { Empty, Text, Number };

struct WorkbookCell {
    CellValueType type = CellValueType::Empty;
    std::string value;    // the text, or the number in its plain decimal form
    int style = 0;        // index into Workbook::styles()
};

struct ColumnFormat {
    double width = 0;     // as the file holds it: characters of the standard font plus padding
    bool hidden = false;
};

// A column of the given width in characters of the standard font's digits, as a spreadsheet keeps
// it: the width plus the cell padding (5 of the 8 pixels of a digit of the standard font), cut to
// 1/256; width 0 hides the column.
ColumnFormat ColumnOfCharacters(int characters);

class Worksheet {
public:
    explicit Worksheet(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void rename(std::string name) { m_name = std::move(name); }

    // Rows and columns from 1. cell() creates an empty cell of style 0 when there is none.
    WorkbookCell& cell(int row, int column) { return m_rows[row][column]; }
    const WorkbookCell* findCell(int row, int column) const;
    const std::map<int, std::map<int, WorkbookCell>>& rows() const { return m_rows; }
    bool empty() const { return m_rows.empty(); }

    // Column formats by column number; columns without one have the sheet's standard width.
    void setColumn(int column, ColumnFormat format) { m_columns[column] = format; }
    const std::map<int, ColumnFormat>& columns() const { return m_columns; }

private:
    std::string m_name;
    std::map<int, std::map<int, WorkbookCell>> m_rows;
    std::map<int, ColumnFormat> m_columns;
};

class Workbook {
public:
    Workbook();

    std::vector<Worksheet>& sheets() { return m_sheets; }
    const std::vector<Worksheet>& sheets() const { return m_sheets; }
    // Sheet names compare as a spreadsheet compares them: ASCII letters without regard to case.
    Worksheet* findSheet(const std::string& name);
    const Worksheet* findSheet(const std::string& name) const;
    // References to sheets stay valid until the next addSheet or removeSheet.
    Worksheet& addSheet(const std::string& name);   // after the last sheet
    void removeSheet(const std::string& name);
    // The sheet shown when the file is opened (index into sheets()).
    int activeSheet() const { return m_activeSheet; }
    void activateSheet(const std::string& name);

    // Styles are kept once each; index 0 is the default style.
    int internStyle(const CellStyle& style);
    const CellStyle& style(int index) const { return m_styles.at(static_cast<std::size_t>(index)); }
    const std::vector<CellStyle>& styles() const { return m_styles; }

private:
    std::vector<Worksheet> m_sheets;
    int m_activeSheet = 0;
    std::vector<CellStyle> m_styles;
    std::map<CellStyle, int> m_styleIndex;
};

// Whether a spreadsheet accepts the text as a sheet name: 1 to 31 characters, none of : \ / ? * [ ],
// not starting or ending with an apostrophe.
bool IsValidSheetName(const std::string& name);

} // namespace hx
