// The main window's followed source: when the file HX.INI's "ImportFrom" names has changed and
// stays still, it is imported into HX.mdb between builds, with the progress in the status bar, and
// the shown view is rebuilt where the user was (tab, filters, sort, marked row, scroll position).
#include "ui/main/frm_hx_today.h"

#include "annotations/grid_events.h"
#include "app/database_import.h"
#include "app/followed_source.h"
#include "app/program_state.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QLabel>
#include <QScrollBar>

namespace hx {

namespace {

// A row told apart by all of its cells (the hidden key columns among them).
std::string rowText(GridModel& grid, int row)
{
    std::string text;
    for (int column = 1; column <= grid.ColumnCount(); ++column)
        text += grid.ReadCell(column, row) + '\x1f';
    return text;
}

} // namespace

void FrmHXToday::followImportSource()
{
    if (!m_followedSource)
        m_followedSource = std::make_unique<FollowedSource>(ImportFromSetting(program().strAppPath));
    if (m_followedSource->path().empty() || m_building || !m_followedSource->Poll())
        return;

    // The place in the view, to come back to after the rebuild. The tab and the filters stay in
    // their controls; the sort and the mark are applied again to the new rows.
    const SortState sort = m_sort;
    const int cursor = m_grid.CursorRow();
    const std::string marked = cursor > 0 && cursor <= m_grid.RowCount() ? rowText(m_grid, cursor) : std::string();
    const int vertical = m_sprData->verticalScrollBar()->value();
    const int horizontal = m_sprData->horizontalScrollBar()->value();

    m_building = true;   // no build and no second import while this one runs
    ImportRequest request;
    request.source = m_followedSource->path();
    request.target = program().strMdbPath;
    request.progress = [this](const std::string& table, int done, int total) {
        m_panels[0]->setText(QString::fromStdString("取り込み中 " + std::to_string(done + 1) + "/" +
                                                    std::to_string(total) + " " + table));
        application().Yield();
    };
    request.sourceUnchanged = [this] { return m_followedSource->StillAsPolled(); };
    const ImportOutcome outcome = ImportDatabase(request);
    m_followedSource->Finished();
    m_building = false;

    if (outcome.status == ImportStatus::Imported) {
        m_sort = SortState {};
        ViewData();
        if (sort.intSortColumn > 0 && sort.intSortColumn <= m_grid.ColumnCount()) {
            // A header click toggles a repeated column's direction: start from the other one.
            m_sort = {sort.intSortColumn, sort.intSortOrder == 1 ? 2 : 1};
            GridClick(m_grid, m_highlighter, m_sort, sort.intSortColumn, 0);
            refreshGridView();
        }
        for (int row = 1; !marked.empty() && row <= m_grid.RowCount(); ++row) {
            if (rowText(m_grid, row) != marked)
                continue;
            int column = 1;
            while (column < m_grid.ColumnCount() && IsNameColumn(m_grid.ReadCell(column, 0)))
                ++column;
            GridClick(m_grid, m_highlighter, m_sort, column, row);
            showMarks();
            break;
        }
        m_sprData->verticalScrollBar()->setValue(vertical);
        m_sprData->horizontalScrollBar()->setValue(horizontal);
    }
    m_panels[0]->setText(QString::fromStdString(outcome.reason));
}

} // namespace hx
