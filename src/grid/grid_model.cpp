/*
 * Holds the cells, columns and settings of a spreadsheet grid, and keeps beside each text the
 * shown form and sort key worked out from it. A write that changes a text or number setting
 * refreshes the cell at once, or notes it for flushShown while a batch is open. Resizing,
 * inserting, copying and sorting flush first, because noted cells are named by column and row.
 * Columns reach their cells through m_slots, one mapping shared by all rows, so a column can be
 * inserted without moving cells. Structural changes raise m_generation, by which holders of
 * positions learn that theirs are out of date.
 */
#include "grid/grid_model.h"

#include "grid/decimal_text.h"
#include "grid/grid_text.h"
#include "platform/prefetch.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <utility>

namespace hx {

namespace {

// Room each row keeps for columns inserted after the grid is filled (a rendering pass inserts a
// few): without it every insertion would move every row to a new block.
constexpr std::size_t kSpareColumns = 4;

bool isNumericKind(CellKind kind)
{
    return kind == CellKind::Decimal || kind == CellKind::Integer;
}

// The cell's number, or nothing for a text cell or a text that does not parse. Integer cells are
// rounded here so that CellValue and NumericValue agree with the whole number the cell shows.
std::optional<DecimalText> cellNumber(const GridCell& cell)
{
    if (!isNumericKind(cell.kind))
        return std::nullopt;
    auto parsed = ParseDecimal(cell.text);
    if (parsed && cell.kind == CellKind::Integer)
        return RoundTo(*parsed, 0);
    return parsed;
}


// Empties first, then numbers by value, then texts by bytes: only a decimal or integer cell's value
// counts as a number here.
int rankOf(const GridCell& cell)
{
    // Used only when the key column is mixed. A text cell holding "304" then ranks with the texts
    // and sorts by its bytes, while a decimal cell holding 304 ranks before it.
    switch (cell.sortClass) {
    case SortClass::Empty: return 0;
    case SortClass::Value: return 1;
    case SortClass::Blank:
    case SortClass::NumberText:
    case SortClass::Text: break;
    }
    return 2;
}

// Wider than rank 0 of rankOf: a cell of spaces counts as empty when a column is judged numeric,
// but sorts as a text in keyLess.
bool isEmptyKey(const GridCell& cell)
{
    return cell.sortClass == SortClass::Empty || cell.sortClass == SortClass::Blank;
}

bool readsAsNumber(const GridCell& cell)
{
    return cell.sortClass == SortClass::Value || cell.sortClass == SortClass::NumberText;
}

// A column whose non-empty cells all read as numbers sorts by value, whatever kind its cells are:
// counts and rates are written as texts.
bool allNumbers(const std::vector<const GridCell*>& keys)
{
    // Stays false when every key is empty, so such a column goes through keyLess. One text such as
    // "n/a" among the numbers is enough to make the whole block sort that way.
    bool any = false;
    for (const GridCell* cell : keys) {
        if (isEmptyKey(*cell))
            continue;
        if (!readsAsNumber(*cell))
            return false;
        any = true;
    }
    return any;
}

bool keyLess(const GridCell& a, const GridCell& b)
{
    const int rankA = rankOf(a);
    const int rankB = rankOf(b);
    if (rankA != rankB)
        return rankA < rankB;
    // The ranks are equal here, so both cells have a sortNumber worth comparing. Two empty cells
    // fall through to the text comparison and come out equal, which leaves their rows in order.
    if (rankA == 1)
        return a.sortNumber < b.sortNumber;
    return a.text < b.text;
}

} // namespace

// Starts with the header row and the row-header column alone, so both counts are 0 and index 0
// exists from the beginning.
GridModel::GridModel()
    : m_rows(1, std::vector<GridCell>(1)), m_columns(1), m_slots(1, 0)
{
}

// Works out what the cell shows and how it sorts, from its text and settings. The shown text is
// written into the cell's own buffer, whose room stays from one write to the next.
void GridModel::refreshShown(GridCell& cell)
{
    // Cleared here so that a later write in the same batch can note the cell again after a flush.
    cell.stale = false;
    cell.shown.clear();
    cell.sortNumber = 0.0;
    if (cell.text.empty()) {
        cell.sortClass = SortClass::Empty;
        return;
    }
    if (isNumericKind(cell.kind)) {
        double value = 0.0;
        if (const std::optional<DecimalView> number = ReadDecimal(cell.text, &value)) {
            if (ShowsAsWritten(cell.text, *number, cell.kind == CellKind::Integer ? 0 : cell.decimals,
                               cell.kind == CellKind::Decimal && cell.showCurrency,
                               cell.kind == CellKind::Decimal && cell.showThousands,
                               cell.kind == CellKind::Decimal)) {
                // Most numbers the rules write: the shown text is the text, and so is its value.
                cell.sortNumber = value;
            } else if (cell.kind == CellKind::Integer) {
                AppendWhole(cell.shown, *number);
                // The shown whole number: a sign only when not zero, no leading zeros.
                const bool negative = cell.shown.front() == '-';
                // The key is the value of what is shown, not of what was written: "12.5" shows
                // "13" and sorts as 13. For "-3" the sign is cut off and passed separately,
                // leaving the digits "3".
                cell.sortNumber = ValueOf(DecimalView{negative, std::string_view(cell.shown).substr(negative ? 1 : 0), {}});
            } else {
                AppendFormatted(cell.shown, *number, cell.decimals, cell.showCurrency, cell.showThousands);
                cell.sortNumber = value;
            }
            // An empty shown text means "same as text" to shownText(), so an equal result is not
            // stored twice.
            if (cell.shown == cell.text)
                cell.shown.clear();
            cell.sortClass = SortClass::Value;
            return;
        }
    }
    // Decimal and integer cells whose text is not a plain number come here too, and are classed
    // like text cells. The empty text was dealt with above, so all_of cannot succeed here for want
    // of characters.
    if (std::all_of(cell.text.begin(), cell.text.end(), [](char c) { return c == ' ' || c == '\t'; })) {
        cell.sortClass = SortClass::Blank;
    } else if (auto shownNumber = ReadShownNumber(cell.text)) {
        cell.sortClass = SortClass::NumberText;
        cell.sortNumber = *shownNumber;
    } else {
        cell.sortClass = SortClass::Text;
    }
}

void GridModel::ColumnCount(int count)
{
    // The noted cells must be refreshed while their columns still exist; afterwards a noted
    // position could lie outside the grid.
    flushShown();
    // One more than the count, for the row-header column; a negative count is taken as 0.
    const auto size = static_cast<std::size_t>(std::max(count, 0)) + 1;
    // Example: inserting at column 2 of four leaves the slots 0, 1, 4, 2, 3. Cutting down to two
    // columns keeps 0, 1, 4, but the rows will keep only slots 0 to 2, so the cells are put in
    // column order first.
    if (size < m_slots.size()) {
        // The columns that stay must lie in the rows' first slots, which the rows keep.
        if (!std::all_of(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(size),
                         [size](std::size_t slot) { return slot < size; }))
            putSlotsInOrder();
        m_slots.resize(size);
    }
    // New columns take the new slots at the rows' ends.
    for (std::size_t slot = m_slots.size(); slot < size; ++slot)
        m_slots.push_back(slot);
    m_columns.resize(size);
    for (auto& row : m_rows) {
        // Growing past the capacity moves the row's cells to a new block, so room for further
        // columns is taken at the same time.
        if (row.capacity() < size)
            row.reserve(size + kSpareColumns);
        row.resize(size);
    }
    ++m_generation;
}

void GridModel::RowCount(int count)
{
    // Flushed before rows go, since a noted cell may lie in a row about to be dropped.
    flushShown();
    const std::size_t old = m_rows.size();
    m_rows.resize(static_cast<std::size_t>(std::max(count, 0)) + 1);
    for (std::size_t r = old; r < m_rows.size(); ++r) {
        m_rows[r].reserve(m_columns.size() + kSpareColumns);
        m_rows[r].resize(m_columns.size());
    }
    ++m_generation;
}

bool GridModel::validCell(int column, int row) const
{
    return column >= 0 && row >= 0 && column <= ColumnCount() && row <= RowCount();
}

GridCell& GridModel::cellAt(int column, int row)
{
    return m_rows[static_cast<std::size_t>(row)][m_slots[static_cast<std::size_t>(column)]];
}

void GridModel::PrefetchRow(int row) const
{
    if (row < 0 || row > RowCount())
        return;
    // Fetches the row's block of cells whole, so the slot order does not matter. Longer texts that
    // a string keeps outside the cell are not covered.
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    PrefetchRange(cells.data(), cells.size());
}

void GridModel::putSlotsInOrder()
{
    std::vector<GridCell> ordered;
    for (auto& row : m_rows) {
        ordered.clear();
        // The swap below hands each row's old block to the next round, and reserving the full
        // capacity keeps the spare room for later columns.
        ordered.reserve(row.capacity());
        for (const std::size_t slot : m_slots)
            ordered.push_back(std::move(row[slot]));
        row.swap(ordered);
    }
    // Only after the last row: each row is read through the old mapping, and resetting it earlier
    // would mix up the columns of the rows still to come.
    std::iota(m_slots.begin(), m_slots.end(), std::size_t{0});
}

const GridCell& GridModel::cursorCell() const
{
    return Cell(m_cursorColumn < 0 ? 1 : m_cursorColumn, m_cursorRow < 0 ? 1 : m_cursorRow);
}

// shownChanged calls this only for a cell not yet stale, so a cell stands in the list once however
// often it is written.
void GridModel::noteStale(GridCell& cell, int column, int row)
{
    cell.stale = true;
    m_staleCells.push_back({column, row});
}

void GridModel::BeginShownBatch()
{
    m_batchOpen = true;
}

void GridModel::EndShownBatch()
{
    // Batches do not nest: one call refreshes what was noted and closes the batch, however many
    // times it was opened.
    flushShown();
    m_batchOpen = false;
}

void GridModel::flushShown()
{
    for (const auto& [column, row] : m_staleCells)
        refreshShown(cellAt(column, row));
    m_staleCells.clear();
}

template <typename Apply>
void GridModel::forCursorColumns(Apply apply)
{
    // All columns means the data columns; the row-header column changes only when the cursor names
    // column 0.
    if (m_cursorColumn < 0) {
        for (std::size_t c = 1; c < m_columns.size(); ++c)
            apply(m_columns[c]);
    } else if (m_cursorColumn <= ColumnCount()) {
        apply(m_columns[static_cast<std::size_t>(m_cursorColumn)]);
    }
}

std::string GridModel::Text() const { return cursorCell().text; }
Colour GridModel::ForeColor() const { return cursorCell().fore; }
Colour GridModel::BackColor() const { return cursorCell().back; }
bool GridModel::CellBold() const { return cursorCell().bold; }

int GridModel::CellFontSize() const
{
    const auto size = cursorCell().fontSize;
    return size > 0 ? size : m_fontSize;
}

void GridModel::CellFontSize(int points)
{
    // Kept within the range of the cell's 16-bit field. A size of 0 makes the cell follow the
    // grid's size.
    const auto size = static_cast<std::int16_t>(std::clamp(points, 0, 32767));
    if (m_cursorColumn < 0 && m_cursorRow < 0) {
        // The whole grid, header row and row headers too: the cells follow the grid's size again.
        m_fontSize = size;
        // The flag spares a walk over every cell when none was ever given a size of its own.
        if (m_cellFontSizes) {
            for (auto& row : m_rows)
                for (auto& cell : row)
                    cell.fontSize = 0;
            m_cellFontSizes = false;
        }
        return;
    }
    // Set even if the cursor names no cell or the size is 0; it only says that the cells may need
    // clearing later.
    m_cellFontSizes = true;
    forCursorCells([&](GridCell& c) { c.fontSize = size; });
}

CellKind GridModel::CellKindOf() const { return cursorCell().kind; }
CellAlign GridModel::CellAlignOf() const { return cursorCell().align; }


int GridModel::DecimalCount() const { return cursorCell().decimals; }





std::string GridModel::CellValue() const
{
    const GridCell& cell = cursorCell();
    auto number = cellNumber(cell);
    return number ? PlainText(*number) : cell.text;
}

std::optional<std::string> GridModel::NumericValue(int column, int row) const
{
    auto number = cellNumber(Cell(column, row));
    if (!number)
        return std::nullopt;
    return PlainText(*number);
}

int GridModel::WidthOfColumn(int column) const
{
    if (column < 0 || column > ColumnCount())
        return 0;
    return m_columns[static_cast<std::size_t>(column)].width;
}

// WidthOfColumn of all columns (-1) or of one outside the grid (nothing).
void GridModel::widthOfColumns(int column, int twips)
{
    // The inline WidthOfColumn sets existing columns itself, so only a negative column has work
    // left here. The row-header column keeps its width.
    if (column >= 0)
        return;
    const int width = std::max(twips, 0);
    for (std::size_t c = 1; c < m_columns.size(); ++c)
        m_columns[c].width = width;
}

bool GridModel::ColumnHidden() const
{
    return IsColumnHidden(m_cursorColumn < 0 ? 1 : m_cursorColumn);
}

void GridModel::ColumnHidden(bool hidden)
{
    forCursorColumns([&](GridColumn& c) { c.hidden = hidden; });
}

bool GridModel::IsColumnHidden(int column) const
{
    return column >= 0 && column <= ColumnCount() && m_columns[static_cast<std::size_t>(column)].hidden;
}

bool GridModel::IsColumnShown(int column) const
{
    return column >= 0 && column <= ColumnCount() && !IsColumnHidden(column) && WidthOfColumn(column) > 0;
}

std::string GridModel::ReadCell(int column, int row) const
{
    return Cell(column, row).text;
}

void GridModel::WriteCell(int column, int row, const std::string& text)
{
    if (!validCell(column, row))
        return;
    GridCell& cell = cellAt(column, row);
    // An unchanged text needs no refresh, because the setters of kind, decimals, currency and
    // thousands refresh the cell on their own.
    if (cell.text == text)
        return;
    cell.text = text;
    shownChanged(cell, column, row);
}

void GridModel::WriteCell(int column, int row, std::string&& text)
{
    if (!validCell(column, row))
        return;
    GridCell& cell = cellAt(column, row);
    if (cell.text == text)
        return;
    cell.text = std::move(text);
    shownChanged(cell, column, row);
}

void GridModel::WriteCellColours(int column, int row, Colour fore, Colour back)
{
    if (!validCell(column, row))
        return;
    // Colours play no part in the shown text, the sort key or the generation, so the highlighter
    // can paint without making its own marks out of date.
    GridCell& cell = cellAt(column, row);
    cell.fore = fore;
    cell.back = back;
}

void GridModel::SortKeyColumn(int key, int column)
{
    if (key == 1)
        m_sortKeyColumn = column;
}

void GridModel::SortKeyDirection(int key, int direction)
{
    if (key == 1)
        m_sortKeyDirection = direction;
}

GridModel::Span GridModel::blockRows() const
{
    if (m_cursorRow < 0 || m_blockEndRow < 0)
        return {1, RowCount()};
    // Only the end is cut to the grid. Cursor row 8 and block end 3 in a grid of 5 rows give 3 to
    // 5; cursor row 8 and block end 7 give 7 to 5, an empty span. Row 0 is let through, and
    // sortBlock raises it to 1.
    return {std::min(m_cursorRow, m_blockEndRow), std::min(std::max(m_cursorRow, m_blockEndRow), RowCount())};
}

GridModel::Span GridModel::blockColumns() const
{
    if (m_cursorColumn < 0 || m_blockEndColumn < 0)
        return {1, ColumnCount()};
    return {std::min(m_cursorColumn, m_blockEndColumn),
            std::min(std::max(m_cursorColumn, m_blockEndColumn), ColumnCount())};
}

void GridModel::GridCommand(int command)
{
    switch (command) {
    case kGridSelectBlock: {
        // The selection is kept as plain numbers, so moving the cursor or the block end afterwards
        // does not change what a copy takes.
        const Span rows = blockRows();
        const Span columns = blockColumns();
        m_selected = true;
        m_selTop = rows.first;
        m_selBottom = rows.last;
        m_selLeft = columns.first;
        m_selRight = columns.last;
        break;
    }
    case kGridInsertColumn:
        flushShown();
        insertColumnAtCursor();
        break;
    case kGridClearSelection:
        m_selected = false;
        break;
    case kGridCopyBlock:
        flushShown();
        copySelection();
        break;
    case kGridSortBlock:
        flushShown();
        sortBlock();
        break;
    default:
        break;   // the program uses no other command
    }
}

void GridModel::insertColumnAtCursor()
{
    const int column = m_cursorColumn;
    if (column < 1 || column > ColumnCount())
        return;
    // Still a valid place after the pop_back below, since column is at most the old last index;
    // inserting at the last column puts the new one at the end.
    const auto at = static_cast<std::ptrdiff_t>(column);
    m_columns.pop_back();
    m_columns.insert(m_columns.begin() + at, GridColumn{});
    // The last column's slot, emptied, becomes the new column's: no cell moves.
    const std::size_t slot = m_slots.back();
    // Emptied in every row, the header row included, so nothing of the pushed-out column shows up
    // in the new one.
    for (auto& row : m_rows)
        row[slot] = GridCell{};
    m_slots.pop_back();
    // With four columns and the cursor on column 2, the slots 0, 1, 2, 3, 4 become 0, 1, 4, 2, 3:
    // old columns 2 and 3 are now 3 and 4, and the new column 2 uses slot 4.
    m_slots.insert(m_slots.begin() + at, slot);
    ++m_generation;
}

void GridModel::copySelection()
{
    const Span rows = m_selected ? Span{m_selTop, m_selBottom} : Span{m_cursorRow, m_cursorRow};
    const Span columns = m_selected ? Span{m_selLeft, m_selRight} : Span{m_cursorColumn, m_cursorColumn};
    m_clipboardText = GridBlockText(*this, columns.first, rows.first, columns.last, rows.last);
}

void GridModel::sortBlock()
{
    if (m_sortAxis != 0)
        return;
    Span rows = blockRows();
    rows.first = std::max(rows.first, 1);   // the header row never moves
    const Span columns = blockColumns();
    const int keyColumn = m_sortKeyColumn;
    // The key column may lie outside the block, or be the row-header column 0. With fewer than two
    // rows nothing happens, and the generation stays as it is.
    if (rows.first >= rows.last || columns.first > columns.last || keyColumn < 0
        || keyColumn > ColumnCount())
        return;

    const auto count = static_cast<std::size_t>(rows.last - rows.first + 1);
    // These point into the rows themselves, so the order must be fully worked out before the first
    // cell is moved.
    std::vector<const GridCell*> keys;
    keys.reserve(count);
    for (int r = rows.first; r <= rows.last; ++r)
        keys.push_back(&Cell(keyColumn, r));
    // Entry i will name the row, counted from the block's top, that ends up in place i. Keys 5, 2,
    // 9 ascending give 1, 0, 2.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const bool descending = m_sortKeyDirection == 2;
    if (allNumbers(keys)) {
        // Empty cells last in either direction: the numbers are what the user sorts for.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const GridCell& x = *keys[a];
            const GridCell& y = *keys[b];
            // Two empty cells must compare as equal, neither before the other, or the comparison
            // would break the ordering std::stable_sort requires.
            if (isEmptyKey(x) || isEmptyKey(y))
                return !isEmptyKey(x) && isEmptyKey(y);
            return descending ? y.sortNumber < x.sortNumber : x.sortNumber < y.sortNumber;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // Descending swaps the arguments instead of negating the result, so equal keys still
            // compare as equal and their rows keep their order.
            return descending ? keyLess(*keys[b], *keys[a]) : keyLess(*keys[a], *keys[b]);
        });
    }

    const auto top = static_cast<std::size_t>(rows.first);
    // A block over every column, row headers included, can move whole rows, which hands over their
    // buffers without touching the cells. A block set with -1 begins at column 1, so it takes the
    // other branch and the row headers stay in place.
    if (columns.first == 0 && columns.last == ColumnCount()) {
        std::vector<std::vector<GridCell>> sorted;
        sorted.reserve(count);
        for (auto i : order)
            sorted.push_back(std::move(m_rows[top + i]));
        std::move(sorted.begin(), sorted.end(), m_rows.begin() + static_cast<std::ptrdiff_t>(top));
    } else {
        // Only the block's columns move; cells outside it stay on their rows.
        std::vector<GridCell> sorted(count);
        for (int c = columns.first; c <= columns.last; ++c) {
            const std::size_t col = m_slots[static_cast<std::size_t>(c)];
            // The column is gathered in sorted first, because writing straight into the rows would
            // overwrite cells that later places still need.
            for (std::size_t i = 0; i < count; ++i)
                sorted[i] = std::move(m_rows[top + order[i]][col]);
            for (std::size_t i = 0; i < count; ++i)
                m_rows[top + i][col] = std::move(sorted[i]);
        }
    }
    // Raised even when the rows were already in order, so marks and indexes made before the sort
    // count as out of date in either case.
    ++m_generation;
}

} // namespace hx
