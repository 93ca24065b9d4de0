#pragma once
// The find bar's searching in one grid view: the matches of the bar's text among the shown texts,
// the count beside the field, and the next or previous match from the current cell, wrapping
// around.
#include "grid/grid_find.h"
#include "grid/grid_model.h"

#include <functional>

class QTableView;

namespace hx {

class FindBar;
class GridItemModel;

class GridFindDriver {
public:
    // opened: the bar was opened by a step to the next match; shown: the matches changed and the
    // cells are to be painted again.
    GridFindDriver(GridFinder& finder, const GridModel& grid, GridItemModel& model, QTableView& view, FindBar& bar,
                   std::function<void()> opened, std::function<void()> shown);

    // The bar's text changed (or the grid did): the matches again; move: to the first match from the
    // current cell.
    void run(bool move);
    // The next (or previous) match; an empty or closed bar is opened first.
    void next(bool forward);

private:
    void goTo(std::size_t match);

    GridFinder& m_finder;
    const GridModel& m_grid;
    GridItemModel& m_model;
    QTableView& m_view;
    FindBar& m_bar;
    std::function<void()> m_opened;
    std::function<void()> m_shown;
};

} // namespace hx
