/*
 * Turns a view's selection into one rectangle and puts that part of the grid on the clipboard as
 * plain text and as HTML together, so the program pasting it can take the form it handles.
 * SelectedBlock finds the rectangle, CopySelectedBlock shifts it to grid numbers and SetClipboard
 * stores both forms.
 */
#include "ui/grid_clipboard.h"

#include "grid/grid_text.h"
#include "output/clipboard_html.h"
#include "platform/log_service.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

namespace hx {

std::optional<ModelBlock> SelectedBlock(const QItemSelection& selection)
{
    if (selection.isEmpty())
        return std::nullopt;
    ModelBlock block{selection.first().top(), selection.first().left(), selection.first().bottom(),
                     selection.first().right()};
    // Separate ranges grow into the rectangle around them: rows 2 to 3 and 6 to 7 give 2 to 7,
    // with the unselected rows between.
    for (const QItemSelectionRange& range : selection) {
        block.top = std::min(block.top, range.top());
        block.bottom = std::max(block.bottom, range.bottom());
        block.left = std::min(block.left, range.left());
        block.right = std::max(block.right, range.right());
    }
    // A single cell is no block, so CopySelectedBlock then returns false and leaves the clipboard
    // as it was.
    if (block.top == block.bottom && block.left == block.right)
        return std::nullopt;
    return block;
}

bool SetClipboard(const std::string& text, const std::string& html, const char* procedure)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) {
        logService().WriteLog(ErrorRecord{13, "no clipboard"}, procedure, false, false);
        return false;
    }
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    data->setHtml(QString::fromStdString(html));
    // The clipboard takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data);
    return true;
}

bool CopySelectedBlock(const GridModel& grid, const QItemSelection& selection, const char* procedure)
{
    const auto block = SelectedBlock(selection);
    if (!block)
        return false;
    // Model rows and columns are grid rows and columns less one.
    SetClipboard(GridBlockText(grid, block->left + 1, block->top + 1, block->right + 1, block->bottom + 1),
                 ClipboardHtml(grid, block->left + 1, block->top + 1, block->right + 1, block->bottom + 1), procedure);
    return true;
}

} // namespace hx
