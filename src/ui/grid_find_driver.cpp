/*
 * Joins the find bar, the finder and the table view. run() searches for the bar's text and shows
 * the count, next() steps from the view's current cell, and both hand a match they find to goTo(),
 * which selects its cell and shows its number. Matches are named by their place in the finder's
 * last result, so next() renews a stale index before it steps.
 */
#include "ui/grid_find_driver.h"

#include "ui/find_bar.h"
#include "ui/grid_item_model.h"

#include <QTableView>

namespace hx {

namespace {

GridPosition CurrentPosition(const QTableView& view)
{
    const QModelIndex current = view.currentIndex();
    // Model row r and column c are grid row r + 1 and column c + 1.
    return current.isValid() ? GridPosition{current.column() + 1, current.row() + 1} : GridPosition{};
}

} // namespace

GridFindDriver::GridFindDriver(GridFinder& finder, const GridModel& grid, GridItemModel& model, QTableView& view,
                               FindBar& bar, std::function<void()> opened, std::function<void()> shown)
    : m_finder(finder), m_grid(grid), m_model(model), m_view(view), m_bar(bar), m_opened(std::move(opened)),
      m_shown(std::move(shown))
{
}

void GridFindDriver::run(bool move)
{
    if (m_model.rebuilding())
        return;
    if (m_finder.IsStale(m_grid))
        m_finder.Index(m_grid);
    const auto& matches = m_finder.Find(m_bar.text().toStdString());
    m_bar.setCount(0, static_cast<int>(matches.size()));
    if (move) {
        if (auto next = m_finder.NextMatch(CurrentPosition(m_view), true, true))
            goTo(*next);
    }
    if (m_shown)
        m_shown();
}

void GridFindDriver::next(bool forward)
{
    if (m_bar.isHidden() || m_bar.text().isEmpty()) {
        m_bar.open();
        if (m_opened)
            m_opened();
        // A text left in the field from before lets the step go on at once; with an empty field
        // there is nothing to step to.
        if (m_bar.text().isEmpty())
            return;
    }
    if (m_finder.IsStale(m_grid))
        run(false);
    if (auto next = m_finder.NextMatch(CurrentPosition(m_view), forward, false))
        goTo(*next);
}

void GridFindDriver::goTo(std::size_t match)
{
    const GridPosition at = m_finder.matches().at(match);
    const QModelIndex index = m_model.index(at.row - 1, at.column - 1);
    m_view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view.scrollTo(index);
    // Counted from 1: match 0 of 5 shows as 1 of 5, over the 0 that run() had set.
    m_bar.setCount(static_cast<int>(match) + 1, static_cast<int>(m_finder.matches().size()));
}

} // namespace hx
