#pragma once
// The grid's block copy: the block a selection covers, and the clipboard that takes the text and
// the HTML table of the cells.
#include "grid/grid_model.h"

#include <QItemSelection>

#include <optional>
#include <string>

namespace hx {

// A block of model rows and columns, bounds included.
struct ModelBlock {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The block the selection covers; nothing when it is empty or a single cell.
std::optional<ModelBlock> SelectedBlock(const QItemSelection& selection);

// Puts the text and the HTML on the clipboard; false, logged under procedure, when there is none.
bool SetClipboard(const std::string& text, const std::string& html, const char* procedure);

// The grid's cells of the block the selection covers (the shown columns, with their colours) as
// text and HTML on the clipboard; false when the selection is no block.
bool CopySelectedBlock(const GridModel& grid, const QItemSelection& selection, const char* procedure);

} // namespace hx
