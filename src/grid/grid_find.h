#pragma once
// Finding a text in what a grid shows. Texts are compared folded: full-width Latin letters, digits
// and signs match their half-width forms, half-width katakana their full-width forms (a kana and the
// sound mark after it as one character: ｶﾞ is ガ), katakana match hiragana, and Latin letters match
// without regard to case. The grid's shown texts are folded once into an index, so that a search over the
// largest view is one scan of one buffer.
#include "grid/grid_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

// The text as find compares it.
std::string FoldForFind(std::string_view text);

struct GridPosition {
    int column = 0;
    int row = 0;
    friend bool operator==(const GridPosition&, const GridPosition&) = default;
};

class GridFinder {
public:
    // Folds the shown texts of the data rows of the grid's shown columns.
    void Index(const GridModel& grid);
    // True when the grid changed since Index (a rebuild or a sort).
    bool IsStale(const GridModel& grid) const;
    void Clear();

    // The cells whose shown text holds the needle, in reading order (row by row, left to right).
    // An empty needle finds nothing.
    const std::vector<GridPosition>& Find(std::string_view needle);
    const std::vector<GridPosition>& matches() const { return m_matches; }
    bool IsMatch(int column, int row) const;

    // The match to go to from `from`: the first one after it (forward) or before it, wrapping
    // around the ends; with includeFrom, `from` itself counts when it matches. None without matches.
    std::optional<std::size_t> NextMatch(GridPosition from, bool forward, bool includeFrom) const;

private:
    std::string m_folded;                  // every cell's folded text, each followed by a '\0'
    std::vector<std::uint32_t> m_starts;   // offset of each indexed cell in m_folded
    std::vector<GridPosition> m_cells;     // the indexed cells, in reading order
    std::vector<std::uint8_t> m_isMatch;   // per grid cell (row - 1) * columns + column - 1
    std::vector<GridPosition> m_matches;
    int m_columns = 0;
    int m_rows = 0;
    std::uint64_t m_generation = 0;
    bool m_indexed = false;
};

} // namespace hx
