#pragma once
// The column widths a user set, kept per tab and header text in the per-user settings store
// (application "HX 今日の分析", section "frmHXToday_ColumnWidths_" + the tab's caption, key the
// header text, value the width in twips).
#include "grid/grid_model.h"

#include <optional>
#include <string>
#include <vector>

namespace hx {

// The widest width kept: 14400 twips, ten inches.
inline constexpr int kMaxKeptColumnWidth = 14400;

// A stored width: whole twips from 1 to kMaxKeptColumnWidth; none for anything else (an empty
// text, not a number, negative, zero, huge), so that the designed width is used.
std::optional<int> ReadKeptColumnWidth(const std::string& text);

// The kept widths of a tab's columns, one per header, from one read of the store.
std::vector<std::optional<int>> KeptColumnWidths(const std::string& tabCaption, const std::vector<std::string>& headers);
// The width each column of the grid shows with on that tab (element 0 is column 1), twips: the
// kept width, else the designed one; 0 for a hidden or zero-width column.
std::vector<int> ShownColumnWidths(const GridModel& grid, const std::string& tabCaption);
void KeepColumnWidth(const std::string& tabCaption, const std::string& header, int twips);
// Forgets a kept width (the designed width applies again).
void ForgetColumnWidth(const std::string& tabCaption, const std::string& header);

} // namespace hx
