#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hx {

// Colours are the program's 32-bit values: red + 256 * green + 65536 * blue.
using Colour = std::uint32_t;
inline constexpr Colour kBlack = 0;
inline constexpr Colour kWhite = 16777215;
inline constexpr Colour kRed = 255;
constexpr Colour Rgb(int r, int g, int b)
{
    return static_cast<Colour>(r) + 256u * static_cast<Colour>(g) + 65536u * static_cast<Colour>(b);
}

// One byte each: a grid holds some 600,000 cells.
enum class CellKind : std::uint8_t { Text = 1, Decimal = 2, Integer = 3 };
enum class CellAlign : std::uint8_t { Left = 0, Right = 1, Centre = 2 };

// Width a new column gets (twips) until a rendering pass gives it its own.
inline constexpr int kDefaultColumnWidth = 1200;

// Named grid commands (GridCommand).
inline constexpr int kGridSelectBlock = 2;
inline constexpr int kGridInsertColumn = 6;
inline constexpr int kGridClearSelection = 14;
inline constexpr int kGridCopyBlock = 22;
inline constexpr int kGridSortBlock = 25;

// What a cell's sort key is, worked out when the cell is written.
enum class SortClass : std::uint8_t {
    Empty,        // no text
    Blank,        // spaces only
    Value,        // a decimal or integer cell holding a number: sorts by value in any column
    NumberText,   // a text cell whose text reads as a number ("304", "¥1,234", "12.5")
    Text,         // anything else
};

// One cell: what it holds and how it shows. For decimal and integer cells `text` is the value text
// as written. The shown text and the sort key are kept up to date by the grid whenever the text or
// a setting they depend on is written, so painting and sorting only read them; set a cell through
// the grid's operations, never by writing its fields.
struct GridCell {
    std::string text;
    std::string shown;            // what the cell shows when it differs from text; empty otherwise
    double sortNumber = 0.0;      // the number of a Value or NumberText cell
    SortClass sortClass = SortClass::Empty;
    Colour fore = kBlack;
    Colour back = kWhite;
    bool bold = false;
    CellKind kind = CellKind::Text;
    CellAlign align = CellAlign::Left;
    std::int8_t decimals = 2;
    bool showCurrency = false;
    bool showThousands = false;
    std::int16_t fontSize = 0;    // 0: the grid's font size
    bool stale = false;           // written during an open batch, not yet brought up to date

    const std::string& shownText() const { return shown.empty() ? text : shown; }
};

struct GridColumn {
    int width = kDefaultColumnWidth;   // twips; 0 makes the column invisible
    bool hidden = false;
};

// The spreadsheet grid: cells named (column, row), both from 1; row 0 is the header row (its texts
// are the result's column names), column 0 the row-header column. Cell settings apply to the cursor
// cell; -1 as cursor column or row stands for all data columns (1..ColumnCount) or all data rows
// (1..RowCount); the header row is not part of "all rows", except that CellFontSize with both -1
// sets the font size of the whole grid, headers included. Reading a setting with -1 reads column
// or row 1. A cursor outside the grid reads the default cell and changes nothing. The operations
// keep the names the rest of the program uses for them. Plain C++: the Qt view only reads it.
class GridModel {
public:
    GridModel();

    // Cursor and block.
    int CursorColumn() const { return m_cursorColumn; }
    void CursorColumn(int column) { m_cursorColumn = column; }
    int CursorRow() const { return m_cursorRow; }
    void CursorRow(int row) { m_cursorRow = row; }
    int BlockEndColumn() const { return m_blockEndColumn; }
    void BlockEndColumn(int column) { m_blockEndColumn = column; }
    int BlockEndRow() const { return m_blockEndRow; }
    void BlockEndRow(int row) { m_blockEndRow = row; }

    // Size. RowCount 0 empties the grid (the header row stays); a lower count drops the rows below
    // it. Raising either count adds default cells; new columns are kDefaultColumnWidth wide.
    int ColumnCount() const { return static_cast<int>(m_columns.size()) - 1; }
    void ColumnCount(int count);
    int RowCount() const { return static_cast<int>(m_rows.size()) - 1; }
    void RowCount(int count);

    // kGridSelectBlock (2) select the block; kGridInsertColumn (6) insert an empty column at the
    // cursor column (after ColumnCount was raised by one, so no column is lost: the last column
    // goes, the others shift right with their widths, hidden flags and headers); kGridClearSelection
    // (14) clear the selection; kGridCopyBlock (22) copy the selected block (the cursor cell when
    // nothing is selected) to the clipboard text (see clipboardText()); kGridSortBlock (25) sort the
    // block's rows by the sort key column. The block runs from the cursor cell to the block end in
    // either order; -1 stands for all data rows or columns.
    void GridCommand(int command);
    bool HasSelection() const { return m_selected; }

    // Cursor-cell settings (cursor -1 applies to the whole row, column or grid).
    std::string Text() const;
    void Text(const std::string& text);
    void Text(std::string&& text);   // the cursor cell takes the text itself
    Colour ForeColor() const;
    void ForeColor(Colour colour);
    Colour BackColor() const;
    void BackColor(Colour colour);
    bool CellBold() const;
    void CellBold(bool bold);
    int CellFontSize() const;
    void CellFontSize(int points);
    int FontSize() const { return m_fontSize; }   // the grid's: cells without a size of their own
    std::string CellFontName() const { return m_fontName; }
    void CellFontName(const std::string& name) { m_fontName = name; }
    CellKind CellKindOf() const;
    void SetCellKind(CellKind kind);
    CellAlign CellAlignOf() const;
    void SetCellAlign(CellAlign align);
    // The range a user may type into a decimal cell. This grid is not edited by the user, and a
    // value the program writes is shown whatever the range, so the range is accepted and unused.
    void NumberMin(std::string_view) {}
    void NumberMax(std::string_view) {}
    int DecimalCount() const;
    void DecimalCount(int decimals);
    void ShowCurrency(bool on);
    void ShowThousands(bool on);
    // SetCellKind, DecimalCount, ShowCurrency and ShowThousands at once.
    void SetNumberFormat(CellKind kind, int decimals, bool currency, bool thousands);
    // Character codes of the currency mark, thousands and decimal separators. Only the program's
    // values (backslash, comma, full stop) are honoured: the currency mark shows as "¥".
    void CurrencyCharCode(int) {}
    void ThousandsCharCode(int) {}
    void DecimalCharCode(int) {}
    // The cursor cell's value without formatting, as text: for decimal and integer cells holding a
    // number its plain decimal form ("1234.5", "-3"; integer cells rounded half away from zero),
    // otherwise the text. Text() and ReadCell() give the text as written.
    std::string CellValue() const;
    // CellValue of any cell without moving the cursor, but only for a decimal or integer cell that
    // holds a number; none otherwise.
    std::optional<std::string> NumericValue(int column, int row) const;

    // Columns.
    int WidthOfColumn(int column) const;
    void WidthOfColumn(int column, int twips)
    {
        if (column >= 0 && static_cast<std::size_t>(column) < m_columns.size())
            m_columns[static_cast<std::size_t>(column)].width = twips > 0 ? twips : 0;
        else
            widthOfColumns(column, twips);
    }
    bool ColumnHidden() const;           // of the cursor column
    void ColumnHidden(bool hidden);      // hides the cursor column (all columns for -1)
    bool IsColumnHidden(int column) const;
    bool IsColumnShown(int column) const; // not hidden and wider than 0

    // Any cell.
    std::string ReadCell(int column, int row) const;
    void WriteCell(int column, int row, const std::string& text);
    void WriteCell(int column, int row, std::string&& text);
    // Sets both colours of any cell without moving the cursor (the highlighter's marks).
    void WriteCellColours(int column, int row, Colour fore, Colour back);
    const GridCell& Cell(int column, int row) const
    {
        const auto r = static_cast<std::size_t>(row);   // -1 wraps beyond any size
        const auto c = static_cast<std::size_t>(column);
        return r < m_rows.size() && c < m_columns.size() ? m_rows[r][m_slots[c]] : s_defaultCell;
    }
    // What the cell shows: decimal cells formatted by their settings ("¥" and thousands commas,
    // the set number of decimals, rounded half away from zero, "-¥1,234"), integer cells as whole
    // numbers ("03" shows "3", "12.5" shows "13"), text cells as they are. Empty stays empty; a text
    // that is not a plain number ([+-]digits[.digits]) shows as written. Kept with the cell.
    const std::string& DisplayText(int column, int row) const { return Cell(column, row).shownText(); }

    // A rendering rule writes a cell's text and then its format, or the other way round: while a
    // batch is open, writes only note the cells they change, and EndShownBatch brings each of those
    // cells' shown text and sort key up to date once. Until then their DisplayText and sort key may
    // be out of date; a structural change, a copy or a sort brings them up to date first.
    void BeginShownBatch();
    void EndShownBatch();

    // Starts reading a row's cells into the processor's caches (see platform/prefetch.h) for a
    // pass about to come to it; nothing for a row outside the grid.
    void PrefetchRow(int row) const;

    // Painting, scrolling, visibility.
    bool PaintEnabled() const { return m_paintEnabled; }
    void PaintEnabled(bool on) { m_paintEnabled = on; }
    int FirstVisibleColumn() const { return m_firstVisibleColumn; }
    void FirstVisibleColumn(int column) { m_firstVisibleColumn = column; }
    int FirstVisibleRow() const { return m_firstVisibleRow; }
    void FirstVisibleRow(int row) { m_firstVisibleRow = row; }
    int FrozenColumns() const { return m_frozenColumns; }
    void FrozenColumns(int count) { m_frozenColumns = count; }
    bool Visible() const { return m_visible; }
    void Visible(bool on) { m_visible = on; }

    // Sorting: SortAxis 0 sorts rows; key 1 is the only key used; direction 1 ascending, 2 descending.
    // When every non-empty key cell of the block reads as a number (a decimal or integer cell's
    // value, or a text such as "304", "¥1,234", "57.5"), rows sort by that number and cells that are
    // empty or blank come last in either direction. Otherwise decimal and integer cells holding a
    // number compare by value, other cells by their text (byte order): empty cells come first
    // ascending, then numbers, then other texts; descending is the reverse. Rows with equal keys
    // keep their order.
    void SortAxis(int axis) { m_sortAxis = axis; }
    void SortKeyColumn(int key, int column);
    void SortKeyDirection(int key, int direction);

    // The text GridCommand 22 produced last, in the grid's clipboard text form (GridBlockText of
    // grid/grid_text.h): one line a row, each ended by "\n", cells of the shown columns separated
    // by tabs.
    const std::string& clipboardText() const { return m_clipboardText; }

    // Bumped by every structural change (rows, columns, sort); lets a view know when to reset.
    std::uint64_t generation() const { return m_generation; }

private:
    struct Span { int first; int last; };   // inclusive; empty when first > last

    Span blockRows() const;
    Span blockColumns() const;
    bool validCell(int column, int row) const;
    const GridCell& cursorCell() const;
    GridCell& cellAt(int column, int row);   // a valid cell
    // The cursor cell when the cursor names one cell of the grid, as nearly every rule's setting
    // does; nullptr for a whole row, column or grid (-1) and for a cell outside the grid.
    GridCell* oneCursorCell()
    {
        const auto r = static_cast<std::size_t>(m_cursorRow);   // -1 wraps beyond any size
        const auto c = static_cast<std::size_t>(m_cursorColumn);
        return r < m_rows.size() && c < m_columns.size() ? &m_rows[r][m_slots[c]] : nullptr;
    }
    template <typename Apply> void forCursorCells(Apply apply);
    template <typename Apply> void updateCursorCells(Apply apply);
    template <typename Apply> void updateCursorSpan(Apply apply);
    template <typename Apply> void forCursorColumns(Apply apply);
    void widthOfColumns(int column, int twips);
    void putSlotsInOrder();
    void shownChanged(GridCell& cell, int column, int row)
    {
        if (!m_batchOpen)
            refreshShown(cell);
        else if (!cell.stale)
            noteStale(cell, column, row);
    }
    static void refreshShown(GridCell& cell);
    void noteStale(GridCell& cell, int column, int row);
    void flushShown();
    void insertColumnAtCursor();
    void copySelection();
    void sortBlock();

    // A row's cells stand in slots: column c's cell is m_rows[row][m_slots[c]], row 0 the headers.
    // An inserted column takes the emptied slot of the column it pushes out, so that no cell moves.
    std::vector<std::vector<GridCell>> m_rows;
    std::vector<GridColumn> m_columns;           // index 0 the row-header column
    std::vector<std::size_t> m_slots;            // by column; column 0 always in slot 0
    int m_cursorColumn = 1;
    int m_cursorRow = 1;
    int m_blockEndColumn = 1;
    int m_blockEndRow = 1;
    int m_fontSize = 9;
    std::string m_fontName = "ＭＳ Ｐゴシック";
    bool m_paintEnabled = true;
    int m_firstVisibleColumn = 1;
    int m_firstVisibleRow = 1;
    int m_frozenColumns = 0;
    bool m_visible = true;
    int m_sortAxis = 0;
    int m_sortKeyColumn = 1;
    int m_sortKeyDirection = 1;
    bool m_selected = false;
    int m_selLeft = 0, m_selTop = 0, m_selRight = 0, m_selBottom = 0;
    std::string m_clipboardText;
    std::uint64_t m_generation = 0;
    bool m_batchOpen = false;
    bool m_cellFontSizes = false;                // some cell may have a font size of its own
    std::vector<std::pair<int, int>> m_staleCells;   // (column, row) written during the open batch

    inline static const GridCell s_defaultCell{};
};

// The cursor-cell settings: one cell, as nearly every rule's is, set in place; a whole row, column
// or grid in a loop.

// Calls apply(cell) for the cursor cell, or for all data rows / columns where the cursor says -1.
template <typename Apply>
void GridModel::forCursorCells(Apply apply)
{
    updateCursorCells([&](GridCell& cell) {
        apply(cell);
        return false;
    });
}

// As forCursorCells, for a change the shown text depends on: apply(cell) tells whether it changed
// the cell, which is then brought up to date (or noted, while a batch is open).
template <typename Apply>
void GridModel::updateCursorCells(Apply apply)
{
    if (GridCell* cell = oneCursorCell()) {
        if (apply(*cell))
            shownChanged(*cell, m_cursorColumn, m_cursorRow);
        return;
    }
    updateCursorSpan(apply);
}

template <typename Apply>
void GridModel::updateCursorSpan(Apply apply)
{
    if (m_cursorRow >= 0 && m_cursorColumn >= 0)
        return;   // one cell outside the grid
    const Span rows = m_cursorRow < 0 ? Span{1, RowCount()} : Span{m_cursorRow, m_cursorRow};
    const Span columns = m_cursorColumn < 0 ? Span{1, ColumnCount()} : Span{m_cursorColumn, m_cursorColumn};
    if (rows.first > RowCount() || columns.first > ColumnCount())
        return;
    for (int r = rows.first; r <= rows.last; ++r) {
        auto& row = m_rows[static_cast<std::size_t>(r)];
        for (int c = columns.first; c <= columns.last; ++c) {
            GridCell& cell = row[m_slots[static_cast<std::size_t>(c)]];
            if (apply(cell))
                shownChanged(cell, c, r);
        }
    }
}

inline void GridModel::Text(const std::string& text)
{
    updateCursorCells([&](GridCell& c) {
        if (c.text == text)
            return false;
        c.text = text;
        return true;
    });
}
inline void GridModel::Text(std::string&& text)
{
    GridCell* cell = oneCursorCell();
    if (!cell) {
        Text(static_cast<const std::string&>(text));
        return;
    }
    if (cell->text == text)
        return;
    cell->text = std::move(text);
    shownChanged(*cell, m_cursorColumn, m_cursorRow);
}
inline void GridModel::ForeColor(Colour colour) { forCursorCells([&](GridCell& c) { c.fore = colour; }); }
inline void GridModel::BackColor(Colour colour) { forCursorCells([&](GridCell& c) { c.back = colour; }); }
inline void GridModel::CellBold(bool bold) { forCursorCells([&](GridCell& c) { c.bold = bold; }); }
inline void GridModel::SetCellKind(CellKind kind)
{
    updateCursorCells([&](GridCell& c) { return std::exchange(c.kind, kind) != kind; });
}
inline void GridModel::SetCellAlign(CellAlign align) { forCursorCells([&](GridCell& c) { c.align = align; }); }
inline void GridModel::DecimalCount(int decimals)
{
    const auto places = static_cast<std::int8_t>(decimals < 0 ? 0 : decimals > 15 ? 15 : decimals);
    updateCursorCells([&](GridCell& c) { return std::exchange(c.decimals, places) != places; });
}
inline void GridModel::ShowCurrency(bool on)
{
    updateCursorCells([&](GridCell& c) { return std::exchange(c.showCurrency, on) != on; });
}
inline void GridModel::ShowThousands(bool on)
{
    updateCursorCells([&](GridCell& c) { return std::exchange(c.showThousands, on) != on; });
}
inline void GridModel::SetNumberFormat(CellKind kind, int decimals, bool currency, bool thousands)
{
    const auto places = static_cast<std::int8_t>(decimals < 0 ? 0 : decimals > 15 ? 15 : decimals);
    updateCursorCells([&](GridCell& c) {
        const bool changed = c.kind != kind || c.decimals != places || c.showCurrency != currency
                             || c.showThousands != thousands;
        c.kind = kind;
        c.decimals = places;
        c.showCurrency = currency;
        c.showThousands = thousands;
        return changed;
    });
}

} // namespace hx
