#pragma once
#include "grid/grid_model.h"
#include "grid/row_record.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hx {

// Marks the clicked row (and a name cell) of a grid and reads a row into a RowRecord. After MarkRow
// or MarkCell the grid's cursor stands on what was marked. At most one row and one cell are marked;
// marking another restores the previous one first. The marked row takes the mark colour where its
// cells show the normal back colour; the marked cell keeps its own colours (the window frames it).
// Marks are kept against the grid's generation: once the grid's rows or columns were rebuilt or
// sorted, a mark is forgotten without restoring (its saved colours belong to cells that are no
// longer there).
class GridHighlighter {
public:
    void AttachGrid(GridModel& grid) { m_grid = &grid; ResetMarks(); }
    // The colours of an unmarked cell, as the window knows them. Marks restore each cell's own
    // colours, so undoing a mark does not need them.
    void NormalBackColor(Colour colour) { m_normalBack = colour; }
    void NormalForeColor(Colour colour) { m_normalFore = colour; }
    Colour NormalBackColor() const { return m_normalBack; }
    Colour NormalForeColor() const { return m_normalFore; }
    // Marks row with colour (the back colour of its cells that show the normal back colour; a cell
    // with a colour of its own keeps it), or with on false restores the row's colours
    // (when row is the marked row; otherwise nothing changes).
    void MarkRow(int row, bool on, Colour colour);
    // Marks one cell (style 0, the only style: the cell is remembered and the cursor put on it, its
    // colours stay), or with on false forgets it (when it is the marked cell).
    void MarkCell(int column, int row, bool on, int style);
    // Copies every cell of the row, hidden columns too, under its column's header text (the texts
    // as written, not as shown). A later column with the same header replaces an earlier one.
    void ReadRow(int row, RowRecord& record) const;
    // Forgets the marks without restoring any colour.
    void ResetMarks();
    // The marked row, and the column of the marked cell; nothing when none is marked or the grid
    // was rebuilt or sorted since.
    std::optional<int> MarkedRow() const;
    std::optional<int> MarkedCellColumn() const;
    // Shows every marked cell in its own colours for a while (an export writes the cells' colours,
    // never the transient mark) and then the marks again; the marks are kept meanwhile.
    void HideMarks();
    void ShowMarks();

private:
    void paintMarks(bool shown);
    struct Colours { Colour fore; Colour back; };
    struct RowMark {
        int row;
        Colour colour;
        std::uint64_t generation;
        std::vector<Colours> original;   // per column, index 0 the row-header column
    };
    struct CellMark {
        int column;
        int row;
        std::uint64_t generation;
        Colours original;
    };
    void dropStaleMarks();
    void unmarkRow();
    void unmarkCell();
    Colours originalColours(int column, int row) const;
    void paint(int column, int row, Colours original);

    GridModel* m_grid = nullptr;   // not owned
    Colour m_normalBack = kWhite;
    Colour m_normalFore = kBlack;
    std::optional<RowMark> m_markedRow;
    std::optional<CellMark> m_markedCell;
};

// Hides a highlighter's marks for the life of the object.
class MarksHidden {
public:
    explicit MarksHidden(GridHighlighter& highlighter) : m_highlighter(highlighter) { m_highlighter.HideMarks(); }
    ~MarksHidden() { m_highlighter.ShowMarks(); }
    MarksHidden(const MarksHidden&) = delete;
    MarksHidden& operator=(const MarksHidden&) = delete;

private:
    GridHighlighter& m_highlighter;
};

} // namespace hx
