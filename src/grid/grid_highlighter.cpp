/*
 * Paints a mark over one grid row and remembers one marked cell, saving the colours that were
 * there so that they can be put back later. A marking call first drops marks that no longer fit
 * the grid, then restores the old mark, moves the grid's cursor, and last saves and paints the new
 * one. The row mark and the cell mark may cover the same cell, so new marks take their saved
 * colours from an existing mark before looking at the grid. Without an attached grid, marking and
 * reading do nothing.
 */
#include "grid/grid_highlighter.h"

namespace hx {

void GridHighlighter::ResetMarks()
{
    m_markedRow.reset();
    m_markedCell.reset();
}

// Runs before saved marks are painted or undone, so that paint and the two unmark methods can
// count on an attached grid and on positions inside it.
void GridHighlighter::dropStaleMarks()
{
    if (!m_grid) {
        ResetMarks();
        return;
    }
    const auto generation = m_grid->generation();
    if (m_markedRow && (m_markedRow->generation != generation || m_markedRow->row > m_grid->RowCount()))
        m_markedRow.reset();
    if (m_markedCell
        && (m_markedCell->generation != generation || m_markedCell->row > m_grid->RowCount()
            || m_markedCell->column > m_grid->ColumnCount()))
        m_markedCell.reset();
}

// The colours a cell had before any mark touched it.
GridHighlighter::Colours GridHighlighter::originalColours(int column, int row) const
{
    // A marked cell's colours must come from the mark. The grid may hold the row's mark colour at
    // that place, and saving that as the original would leave it there after unmarking.
    if (m_markedCell && m_markedCell->column == column && m_markedCell->row == row)
        return m_markedCell->original;
    if (m_markedRow && m_markedRow->row == row
        && static_cast<std::size_t>(column) < m_markedRow->original.size())
        return m_markedRow->original[static_cast<std::size_t>(column)];
    const GridCell& cell = m_grid->Cell(column, row);
    return {cell.fore, cell.back};
}

// Shows a cell as the current marks say: the marked row in its colour where a cell has no back
// colour of its own (a tag, rank or affiliation colour stays readable). The marked cell keeps its
// colours: the window frames it as the current cell, so what its colours say still shows.
void GridHighlighter::paint(int column, int row, Colours original)
{
    // The test uses the saved back colour, not the one now in the grid, so painting twice gives
    // the same result.
    if (m_markedRow && m_markedRow->row == row && original.back == m_normalBack)
        m_grid->WriteCellColours(column, row, original.fore, m_markedRow->colour);
    else
        m_grid->WriteCellColours(column, row, original.fore, original.back);
}

void GridHighlighter::unmarkRow()
{
    // The mark is taken out before painting because paint looks at m_markedRow: were it still set,
    // the cells would get the mark colour again.
    RowMark mark = std::move(*m_markedRow);
    m_markedRow.reset();
    for (std::size_t c = 0; c < mark.original.size(); ++c)
        paint(static_cast<int>(c), mark.row, mark.original[c]);
}

void GridHighlighter::unmarkCell()
{
    const CellMark mark = *m_markedCell;
    m_markedCell.reset();
    // When the cell lies in the marked row and had the normal back colour, paint gives it the
    // row's colour, not its bare original.
    paint(mark.column, mark.row, mark.original);
}

std::optional<int> GridHighlighter::MarkedRow() const
{
    // Being const, this hides an outdated mark but leaves it stored; the next marking call drops
    // it.
    if (!m_grid || !m_markedRow || m_markedRow->generation != m_grid->generation())
        return std::nullopt;
    return m_markedRow->row;
}

std::optional<int> GridHighlighter::MarkedCellColumn() const
{
    if (!m_grid || !m_markedCell || m_markedCell->generation != m_grid->generation())
        return std::nullopt;
    return m_markedCell->column;
}

void GridHighlighter::MarkRow(int row, bool on, Colour colour)
{
    if (!m_grid)
        return;
    dropStaleMarks();
    if (!on) {
        if (m_markedRow && m_markedRow->row == row)
            unmarkRow();
        return;
    }
    if (m_markedRow)
        unmarkRow();
    // The cursor moves even for a row outside the grid; the old mark is then gone and no new one
    // is set.
    m_grid->CursorRow(row);
    if (row < 1 || row > m_grid->RowCount())
        return;
    RowMark mark{row, colour, m_grid->generation(), {}};
    const int columns = m_grid->ColumnCount();
    mark.original.reserve(static_cast<std::size_t>(columns) + 1);
    for (int c = 0; c <= columns; ++c)
        mark.original.push_back(originalColours(c, row));
    // Stored before the loop below, since paint takes the marked row and its colour from here.
    m_markedRow = std::move(mark);
    for (int c = 1; c <= columns; ++c)
        paint(c, row, m_markedRow->original[static_cast<std::size_t>(c)]);
}

void GridHighlighter::MarkCell(int column, int row, bool on, int /*style: 0 is the only one*/)
{
    if (!m_grid)
        return;
    dropStaleMarks();
    if (!on) {
        if (m_markedCell && m_markedCell->column == column && m_markedCell->row == row)
            unmarkCell();
        return;
    }
    if (m_markedCell)
        unmarkCell();
    m_grid->CursorRow(row);
    m_grid->CursorColumn(column);
    if (row < 1 || row > m_grid->RowCount() || column < 1 || column > m_grid->ColumnCount())
        return;
    m_markedCell = CellMark{column, row, m_grid->generation(), originalColours(column, row)};
    paint(column, row, m_markedCell->original);
}

void GridHighlighter::paintMarks(bool shown)
{
    if (!m_grid)
        return;
    dropStaleMarks();
    auto show = [&](int column, int row, Colours original) {
        // Hiding writes the saved colours directly, because paint would apply the row's colour
        // while the mark is still kept.
        if (shown)
            paint(column, row, original);
        else
            m_grid->WriteCellColours(column, row, original.fore, original.back);
    };
    if (m_markedRow) {
        for (std::size_t c = 1; c < m_markedRow->original.size(); ++c)
            show(static_cast<int>(c), m_markedRow->row, m_markedRow->original[c]);
    }
    if (m_markedCell)
        show(m_markedCell->column, m_markedCell->row, m_markedCell->original);
}

void GridHighlighter::HideMarks()
{
    paintMarks(false);
}

void GridHighlighter::ShowMarks()
{
    paintMarks(true);
}

void GridHighlighter::ReadRow(int row, RowRecord& record) const
{
    // Row 0 is accepted and gives each header under itself. For a row outside the grid the record
    // stays as it was.
    if (!m_grid || row < 0 || row > m_grid->RowCount())
        return;
    for (int c = 1; c <= m_grid->ColumnCount(); ++c)
        record.Put(m_grid->ReadCell(c, 0), m_grid->ReadCell(c, row));
}

} // namespace hx
