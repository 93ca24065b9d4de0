#pragma once
#include "platform/grid_model.h"
#include "platform/row_record.h"

#include <optional>

namespace hx {

// Marks the clicked row (and a name cell) of a grid and reads a row into a RowRecord. After MarkRow
// or MarkCell the grid's cursor stands on what was marked.
class GridHighlighter {
public:
    void AttachGrid(GridModel& grid) { m_grid = &grid; ResetMarks(); }
    void NormalBackColor(Colour colour) { m_normalBack = colour; }
    void NormalForeColor(Colour colour) { m_normalFore = colour; }
    // Marks row with colour (its cells' back colour), or with on false restores the row's colours.
    void MarkRow(int row, bool on, Colour colour);
    // Marks one cell (style 0: reversed colours), or restores it.
    void MarkCell(int column, int row, bool on, int style);
    // Copies every cell of the row, hidden columns too, under its column's header text.
    void ReadRow(int row, RowRecord& record) const;
    void ResetMarks();

private:
    GridModel* m_grid = nullptr;   // not owned
    Colour m_normalBack = kWhite;
    Colour m_normalFore = kBlack;
    struct Saved { int column; int row; std::vector<GridCell> cells; };
    std::optional<Saved> m_markedRow;
    std::optional<Saved> m_markedCell;
};

} // namespace hx
