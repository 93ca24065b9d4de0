/*
 * Keeps a grid of cells in memory and works on it through a cursor, a block end and sort settings
 * that callers set beforehand. Row 0 and column 0 are headers, so the vectors are one longer than
 * the counts and data starts at 1. Setters write through the cursor, where a negative position
 * stands for all data rows or columns, while getters read a single cell. Numeric cells keep their
 * text as written; rounding and marks are applied when the cell is read for display. Resizing,
 * inserting a column and sorting raise m_generation, but plain cell writes do not.
 */
#include "platform/grid_model.h"

#include "platform/grid_text.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

namespace hx {

namespace {

// Cell returns a reference to this for positions outside the grid, so it has to outlive every
// call.
const GridCell kDefaultCell{};

// A number as written in a cell, kept as decimal digits so that rounding works on the text and
// not on a binary approximation of it.
struct DecimalText {
    bool negative = false;
    std::string whole;      // no leading zeros; "0" for none
    std::string fraction;   // as written, trailing zeros included
};

std::string trimSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool allDigits(const std::string& text)
{
    // An empty text passes, so parseDecimal tests separately that at least one digit exists.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// [+-]digits[.digits] with at least one digit, spaces around allowed.
std::optional<DecimalText> parseDecimal(const std::string& text)
{
    std::string t = trimSpaces(text);
    DecimalText number;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        number.negative = t[0] == '-';
        t.erase(0, 1);
    }
    const auto dot = t.find('.');
    std::string whole = dot == std::string::npos ? t : t.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : t.substr(dot + 1);
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // Leading zeros go, so "0012" becomes "12" and ".5" gets the whole part "0". isZero depends on
    // this.
    const auto firstNonZero = whole.find_first_not_of('0');
    number.whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    number.fraction = std::move(fraction);
    return number;
}

bool isZero(const DecimalText& number)
{
    return number.whole == "0" && number.fraction.find_first_not_of('0') == std::string::npos;
}

// Rounds to `decimals` places, halves away from zero; the fraction then has exactly that length.
DecimalText roundTo(DecimalText number, int decimals)
{
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    // A short fraction is only padded: "1.5" to 3 places gives "1.500".
    if (number.fraction.size() <= places) {
        number.fraction.append(places - number.fraction.size(), '0');
        return number;
    }
    const bool up = number.fraction[places] >= '5';
    // The digits are rounded as one string without the point, so a carry passes from fraction to
    // whole part. 0.95 to 1 place starts as "09"; the 9 turns to 0, the digit before it goes up,
    // and "10" splits into "1" and "0".
    std::string digits = number.whole + number.fraction.substr(0, places);
    if (up) {
        auto i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        // The digits were all nines (or none were kept), so the number grows by one: 99.5 to 0
        // places goes from "99" to "00" to "100".
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    number.fraction = digits.substr(digits.size() - places);
    number.whole = digits.substr(0, digits.size() - places);
    if (isZero(number))
        number.negative = false;
    return number;
}

std::string groupThousands(const std::string& whole)
{
    std::string out;
    const auto n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // i > 0 keeps a comma from leading the number: "123456" becomes "123,456".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += whole[i];
    }
    return out;
}

std::string formatDecimal(const GridCell& cell, const DecimalText& parsed)
{
    const DecimalText number = roundTo(parsed, cell.decimals);
    // The minus goes before the yen sign, so -1234.5 with 2 decimals and both marks reads
    // "-¥1,234.50".
    std::string out = number.negative ? "-" : "";
    if (cell.showCurrency)
        out += "\u00A5";
    out += cell.showThousands ? groupThousands(number.whole) : number.whole;
    if (!number.fraction.empty())
        out += "." + number.fraction;
    return out;
}

std::string plainText(DecimalText number)
{
    const auto lastDigit = number.fraction.find_last_not_of('0');
    number.fraction.erase(lastDigit == std::string::npos ? 0 : lastDigit + 1);
    if (isZero(number))
        number.negative = false;
    std::string out = number.negative ? "-" : "";
    out += number.whole;
    if (!number.fraction.empty())
        out += "." + number.fraction;
    return out;
}

bool isNumericKind(CellKind kind)
{
    return kind == CellKind::Decimal || kind == CellKind::Integer;
}

// The value of a numeric cell that holds a number, as plain text.
std::optional<std::string> numericValue(const GridCell& cell)
{
    if (!isNumericKind(cell.kind))
        return std::nullopt;
    auto parsed = parseDecimal(cell.text);
    if (!parsed)
        return std::nullopt;
    // An Integer cell holding "2.5" gives "3". A Decimal cell keeps its own digits, whatever its
    // decimals setting, apart from trailing zeros: "2.50" gives "2.5".
    return plainText(cell.kind == CellKind::Integer ? roundTo(*parsed, 0) : *parsed);
}

// Sort key of one cell: empties first, then numbers by value, then texts by bytes.
struct SortKey {
    int rank;          // 0 empty, 1 number, 2 text
    double number;
    // Points into the cell, so a key holds good only until the cell's text is changed or moved.
    const std::string* text;
};

SortKey sortKeyOf(const GridCell& cell)
{
    if (cell.text.empty())
        return {0, 0.0, &cell.text};
    // The cell's kind decides, not its looks: "12" in a cell of a non-numeric kind sorts as text,
    // and so does an unreadable text in a numeric cell.
    if (auto value = numericValue(cell)) {
        double number = 0.0;
        std::from_chars(value->data(), value->data() + value->size(), number);
        return {1, number, &cell.text};
    }
    return {2, 0.0, &cell.text};
}

bool keyLess(const SortKey& a, const SortKey& b)
{
    // Comparing ranks first means numbers meet only numbers and texts only texts, which keeps the
    // order consistent for the sort. Two empties compare as equal.
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.rank == 1)
        return a.number < b.number;
    return *a.text < *b.text;
}

} // namespace

// Starts with just the corner where header row and header column meet, so both counts are 0.
GridModel::GridModel()
    : m_rows(1, std::vector<GridCell>(1)), m_columns(1)
{
}

int GridModel::ColumnCount() const
{
    return static_cast<int>(m_columns.size()) - 1;
}

void GridModel::ColumnCount(int count)
{
    // One extra for the header column; a negative count is taken as 0.
    const auto size = static_cast<std::size_t>(std::max(count, 0)) + 1;
    m_columns.resize(size);
    // Every row must stay as long as m_columns, because cells are indexed after a check against
    // the column count alone.
    for (auto& row : m_rows)
        row.resize(size);
    ++m_generation;
}

int GridModel::RowCount() const
{
    return static_cast<int>(m_rows.size()) - 1;
}

void GridModel::RowCount(int count)
{
    // Rows that remain keep their cells, and added ones get default cells in the present number of
    // columns.
    m_rows.resize(static_cast<std::size_t>(std::max(count, 0)) + 1, std::vector<GridCell>(m_columns.size()));
    ++m_generation;
}

bool GridModel::validCell(int column, int row) const
{
    // A count is also the last valid index, since index 0 is the header; hence <= and not <.
    return column >= 0 && row >= 0 && column <= ColumnCount() && row <= RowCount();
}

const GridCell& GridModel::Cell(int column, int row) const
{
    if (!validCell(column, row))
        return kDefaultCell;
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const GridCell& GridModel::cursorCell() const
{
    // A cursor on all rows or columns is read at the first data one. In a grid without data that
    // position is invalid and the default cell answers.
    return Cell(m_cursorColumn < 0 ? 1 : m_cursorColumn, m_cursorRow < 0 ? 1 : m_cursorRow);
}

// Calls apply(cell) for the cursor cell, or for all data rows / columns where the cursor says -1.
template <typename Apply>
void GridModel::forCursorCells(Apply apply)
{
    // A negative cursor covers data from 1 on, so headers are written only when the cursor stands
    // exactly on 0.
    const Span rows = m_cursorRow < 0 ? Span{1, RowCount()} : Span{m_cursorRow, m_cursorRow};
    const Span columns = m_cursorColumn < 0 ? Span{1, ColumnCount()} : Span{m_cursorColumn, m_cursorColumn};
    // Drops writes for a cursor beyond the grid, and for a grid with no data rows or columns,
    // where the span would be 1 to 0.
    if (rows.first > RowCount() || columns.first > ColumnCount())
        return;
    for (int r = rows.first; r <= rows.last; ++r) {
        auto& row = m_rows[static_cast<std::size_t>(r)];
        for (int c = columns.first; c <= columns.last; ++c)
            apply(row[static_cast<std::size_t>(c)]);
    }
}

template <typename Apply>
void GridModel::forCursorColumns(Apply apply)
{
    // Column settings ignore the cursor's row. As with cells, a negative column leaves the header
    // column alone, and a column past the end changes nothing.
    if (m_cursorColumn < 0) {
        for (std::size_t c = 1; c < m_columns.size(); ++c)
            apply(m_columns[c]);
    } else if (m_cursorColumn <= ColumnCount()) {
        apply(m_columns[static_cast<std::size_t>(m_cursorColumn)]);
    }
}

std::string GridModel::Text() const { return cursorCell().text; }
void GridModel::Text(const std::string& text) { forCursorCells([&](GridCell& c) { c.text = text; }); }
Colour GridModel::ForeColor() const { return cursorCell().fore; }
void GridModel::ForeColor(Colour colour) { forCursorCells([&](GridCell& c) { c.fore = colour; }); }
Colour GridModel::BackColor() const { return cursorCell().back; }
void GridModel::BackColor(Colour colour) { forCursorCells([&](GridCell& c) { c.back = colour; }); }
bool GridModel::CellBold() const { return cursorCell().bold; }
void GridModel::CellBold(bool bold) { forCursorCells([&](GridCell& c) { c.bold = bold; }); }

int GridModel::CellFontSize() const
{
    const auto size = cursorCell().fontSize;
    // 0 in a cell means that it follows the grid's own size.
    return size > 0 ? size : m_fontSize;
}

void GridModel::CellFontSize(int points)
{
    // Clamped before the cast so that the value fits 16 bits.
    const auto size = static_cast<std::int16_t>(std::clamp(points, 0, 32767));
    if (m_cursorColumn < 0 && m_cursorRow < 0) {
        // The whole grid, header row and row headers too: the cells follow the grid's size again.
        m_fontSize = size;
        for (auto& row : m_rows)
            for (auto& cell : row)
                cell.fontSize = 0;
        return;
    }
    // Setting 0 here makes the cells follow the grid's size again.
    forCursorCells([&](GridCell& c) { c.fontSize = size; });
}

CellKind GridModel::CellKindOf() const { return cursorCell().kind; }
void GridModel::SetCellKind(CellKind kind) { forCursorCells([&](GridCell& c) { c.kind = kind; }); }
CellAlign GridModel::CellAlignOf() const { return cursorCell().align; }
void GridModel::SetCellAlign(CellAlign align) { forCursorCells([&](GridCell& c) { c.align = align; }); }

void GridModel::NumberMin(const std::string&) {}
void GridModel::NumberMax(const std::string&) {}

int GridModel::DecimalCount() const { return cursorCell().decimals; }

void GridModel::DecimalCount(int decimals)
{
    const auto places = static_cast<std::int8_t>(std::clamp(decimals, 0, 15));
    forCursorCells([&](GridCell& c) { c.decimals = places; });
}

void GridModel::ShowCurrency(bool on) { forCursorCells([&](GridCell& c) { c.showCurrency = on; }); }
void GridModel::ShowThousands(bool on) { forCursorCells([&](GridCell& c) { c.showThousands = on; }); }

// The program only ever asks for the backslash (shown as the yen sign), the comma and the full
// stop, which are what the display uses; no other marks are offered.
void GridModel::CurrencyCharCode(int) {}
void GridModel::ThousandsCharCode(int) {}
void GridModel::DecimalCharCode(int) {}

std::string GridModel::CellValue() const
{
    const GridCell& cell = cursorCell();
    // Gives the value without yen sign, commas or padded decimals; a cell that holds no number
    // gives its text unchanged.
    auto value = numericValue(cell);
    return value ? *value : cell.text;
}

std::optional<std::string> GridModel::NumericValue(int column, int row) const
{
    return numericValue(Cell(column, row));
}

int GridModel::WidthOfColumn(int column) const
{
    if (column < 0 || column > ColumnCount())
        return 0;
    return m_columns[static_cast<std::size_t>(column)].width;
}

void GridModel::WidthOfColumn(int column, int twips)
{
    const int width = std::max(twips, 0);
    if (column < 0) {
        // A negative column sets all data columns and leaves the header column's width as it was.
        for (std::size_t c = 1; c < m_columns.size(); ++c)
            m_columns[c].width = width;
    } else if (column <= ColumnCount()) {
        m_columns[static_cast<std::size_t>(column)].width = width;
    }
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
    // Width 0 hides a column as well as the flag does, so both are tested.
    return column >= 0 && column <= ColumnCount() && !IsColumnHidden(column) && WidthOfColumn(column) > 0;
}

std::string GridModel::ReadCell(int column, int row) const
{
    return Cell(column, row).text;
}

void GridModel::WriteCell(int column, int row, const std::string& text)
{
    // A write outside the grid is dropped silently, matching reads there, which give the default
    // cell.
    if (validCell(column, row))
        m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text = text;
}

void GridModel::WriteCellColours(int column, int row, Colour fore, Colour back)
{
    if (!validCell(column, row))
        return;
    GridCell& cell = m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    cell.fore = fore;
    cell.back = back;
}

std::string GridModel::DisplayText(int column, int row) const
{
    const GridCell& cell = Cell(column, row);
    if (!isNumericKind(cell.kind))
        return cell.text;
    auto parsed = parseDecimal(cell.text);
    if (!parsed)
        return cell.text;
    // An Integer cell ignores the currency, comma and decimals settings: "1234.5" shows as "1235".
    // The same text in a Decimal cell with commas and 2 decimals shows as "1,234.50".
    if (cell.kind == CellKind::Integer)
        return plainText(roundTo(*parsed, 0));
    return formatDecimal(cell, *parsed);
}

void GridModel::SortKeyColumn(int key, int column)
{
    // Only the first sort key is kept; settings for other keys have no effect.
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
    // If either end is negative, the block takes all data rows.
    if (m_cursorRow < 0 || m_blockEndRow < 0)
        return {1, RowCount()};
    // The two ends may come in either order and the far one is cut to the grid: cursor 8 and end 3
    // in 5 rows give 3 to 5. With both ends past the last row, first comes out greater than last,
    // which sortBlock tests for.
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
    // The block is stored as it is now, so moving the cursor afterwards does not change what
    // command 22 copies.
    case 2: {
        const Span rows = blockRows();
        const Span columns = blockColumns();
        m_selected = true;
        m_selTop = rows.first;
        m_selBottom = rows.last;
        m_selLeft = columns.first;
        m_selRight = columns.last;
        break;
    }
    case 6:
        insertColumnAtCursor();
        break;
    case 14:
        m_selected = false;
        break;
    case 22:
        copySelection();
        break;
    case 25:
        sortBlock();
        break;
    default:
        break;   // the program uses no other command
    }
}

void GridModel::insertColumnAtCursor()
{
    const int column = m_cursorColumn;
    // The header column stays in place, and a cursor on all columns gives no single place to
    // insert.
    if (column < 1 || column > ColumnCount())
        return;
    const auto at = static_cast<std::ptrdiff_t>(column);
    // The last column is dropped first, so the count stays the same. Inserting at 2 in a grid of 4
    // moves the old 2 and 3 to 3 and 4, and the old 4 is lost. The cells below go through the same
    // two steps to stay in line with their columns.
    m_columns.pop_back();
    m_columns.insert(m_columns.begin() + at, GridColumn{});
    for (auto& row : m_rows) {
        row.pop_back();
        row.insert(row.begin() + at, GridCell{});
    }
    ++m_generation;
}

void GridModel::copySelection()
{
    // Without a selection the copy covers only the cursor's position.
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
    // A single row needs no sorting. The key column must exist but may lie outside the block or be
    // the header column.
    if (rows.first >= rows.last || columns.first > columns.last || keyColumn < 0
        || keyColumn > ColumnCount())
        return;

    const auto count = static_cast<std::size_t>(rows.last - rows.first + 1);
    std::vector<SortKey> keys;
    keys.reserve(count);
    for (int r = rows.first; r <= rows.last; ++r)
        keys.push_back(sortKeyOf(Cell(keyColumn, r)));
    std::vector<std::size_t> order(count);
    // Positions are sorted instead of rows, because the keys point into cells that must not move
    // until the order is known. order[i] is the old offset of the row that ends up at i: values
    // 30, 10, 20 ascending give 1, 2, 0.
    std::iota(order.begin(), order.end(), std::size_t{0});
    const bool descending = m_sortKeyDirection == 2;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Descending swaps the arguments instead of reversing the result, so rows with equal keys
        // keep their order in both directions. Ranks are reversed too, which puts empties last.
        return descending ? keyLess(keys[b], keys[a]) : keyLess(keys[a], keys[b]);
    });

    const auto top = static_cast<std::size_t>(rows.first);
    // When the block spans the full width, header column included, whole rows can be moved without
    // touching single cells.
    if (columns.first == 0 && columns.last == ColumnCount()) {
        std::vector<std::vector<GridCell>> sorted;
        sorted.reserve(count);
        for (auto i : order)
            sorted.push_back(std::move(m_rows[top + i]));
        std::move(sorted.begin(), sorted.end(), m_rows.begin() + static_cast<std::ptrdiff_t>(top));
    } else {
        // Only the block's columns move; cells outside it stay on their rows.
        std::vector<GridCell> sorted(count);
        // Each column passes through a scratch vector, since writing straight back would overwrite
        // cells still to be read.
        for (int c = columns.first; c <= columns.last; ++c) {
            const auto col = static_cast<std::size_t>(c);
            for (std::size_t i = 0; i < count; ++i)
                sorted[i] = std::move(m_rows[top + order[i]][col]);
            for (std::size_t i = 0; i < count; ++i)
                m_rows[top + i][col] = std::move(sorted[i]);
        }
    }
    ++m_generation;
}

} // namespace hx
