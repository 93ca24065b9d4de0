// The main window's live refresh: a change of HX.mdb, seen by the day timer through the file's
// change counter (four bytes of its header, no query), rebuilds the shown view keeping the user's
// place.
#include "ui/main/frm_hx_today.h"

#include "app/config.h"
#include "app/program_state.h"
#include "platform/profile_file.h"
#include "ui/grid_view.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <string_view>

namespace hx {

namespace {

constexpr const char* kRefreshSection = "HXToday";
constexpr const char* kRefreshKey = "AutoRefresh";

// The columns that say what a row is about (keys and names, not odds or results, which a refresh
// may change): a row is found again after a rebuild by their texts.
constexpr std::array<std::string_view, 13> kIdentityHeaders = {
    "レースキー", "血統登録番号", "競走成績キー", "馬番",   "馬名",     "レース名", "騎手名",
    "調教師名",   "馬主名",       "生産者名",     "父馬名", "母馬名", "母父馬名"};

bool IsIdentityHeader(const std::string& header)
{
    return std::find(kIdentityHeaders.begin(), kIdentityHeaders.end(), header) != kIdentityHeaders.end();
}

// Marks a refresh for the build it runs: the window is neither brought to the front nor is the
// keyboard focus moved.
struct RefreshScope {
    bool& flag;
    explicit RefreshScope(bool& f) : flag(f) { flag = true; }
    ~RefreshScope() { flag = false; }
};

} // namespace

void FrmHXToday::readRefreshSetting()
{
    m_autoRefresh = readProfileFlag(program().strAppPath + kHxIniName, kRefreshSection, kRefreshKey, "ON");
}

bool FrmHXToday::busyElsewhere() const
{
    // A dialog or menu is open, the export holds the window, or a build or a change of day runs.
    return m_building || m_changingDay || !isEnabled() || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget();
}

void FrmHXToday::refreshIfDatabaseChanged()
{
    if (busyElsewhere())
        return;
    if (m_refreshPending) {
        rebuildKeepingPlace();
        return;
    }
    if (!m_autoRefresh)
        return;
    const auto stamp = db::ReadDatabaseStamp(program().strMdbPath);
    if (!stamp || stamp == m_seenStamp)
        return;
    m_seenStamp = stamp;
    rebuildKeepingPlace();
}

void FrmHXToday::rebuildKeepingPlace()
{
    if (busyElsewhere()) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    ++m_refreshesRun;
    RefreshScope refreshing(m_refreshing);
    if (!dayChosen()) {
        refreshDateList();
        return;
    }
    const ViewPlace place = currentPlace();
    refreshDateList();
    ViewData();
    restorePlace(place);
}

std::string FrmHXToday::rowKey(int row) const
{
    std::string key;
    for (int column = 1; column <= m_grid.ColumnCount(); ++column) {
        const std::string header = m_grid.ReadCell(column, 0);
        if (IsIdentityHeader(header))
            key += header + '\x1f' + m_grid.ReadCell(column, row) + '\x1e';
    }
    if (!key.empty())
        return key;
    // A view without keys or names: the whole row.
    for (int column = 1; column <= m_grid.ColumnCount(); ++column)
        key += m_grid.ReadCell(column, row) + '\x1e';
    return key;
}

FrmHXToday::ViewPlace FrmHXToday::currentPlace() const
{
    ViewPlace place;
    place.sort = m_sort;
    // A sort changes the grid's generation; a build leaves the rows in the query's order.
    place.sorted = m_sort.intSortOrder != 0 && m_grid.generation() != m_builtGeneration;
    if (const auto row = m_highlighter.MarkedRow()) {
        place.markedRowKey = rowKey(*row);
        place.markedCellColumn = m_highlighter.MarkedCellColumn();
    }
    place.verticalScroll = m_sprData->verticalScrollBar()->value();
    place.horizontalScroll = m_sprData->horizontalScrollBar()->value();
    return place;
}

void FrmHXToday::restorePlace(const ViewPlace& place)
{
    if (m_grid.RowCount() == 0 || !m_grid.Visible())
        return;
    if (place.sorted) {
        ReapplySort(m_grid, place.sort);
        refreshGridView();
    }
    if (place.markedRowKey) {
        for (int row = 1; row <= m_grid.RowCount(); ++row) {
            if (rowKey(row) != *place.markedRowKey)
                continue;
            if (place.markedCellColumn)
                m_highlighter.MarkCell(*place.markedCellColumn, row, true, 0);
            m_highlighter.MarkRow(row, true, kMarkColour);
            showMarks();
            break;
        }
    }
    m_sprData->verticalScrollBar()->setValue(place.verticalScroll);
    m_sprData->horizontalScrollBar()->setValue(place.horizontalScroll);
}

} // namespace hx
