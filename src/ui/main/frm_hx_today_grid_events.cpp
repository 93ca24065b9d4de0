// The main window's grid events: clicks mark the current row, header clicks sort, right clicks on
// a horse or race name pop up the menu that opens the annotation dialogs.
#include "ui/main/frm_hx_today.h"

#include "ui/annotations/horse_annotation_dialog.h"
#include "ui/annotations/race_annotation_dialog.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace hx {

namespace {

// The cell under a point of the grid's viewport. The kept leading columns are painted by an
// overlay view: a point on it names the overlay's cell, not the scrolled-away one beneath it.
QModelIndex CellAt(const QTableView& grid, const QPoint& at)
{
    const auto* kept = grid.findChild<const QTableView*>("frozenColumns");
    if (kept && kept->isVisible()) {
        const QPoint onKept = kept->viewport()->mapFromGlobal(grid.viewport()->mapToGlobal(at));
        if (kept->viewport()->rect().contains(onKept))
            return kept->indexAt(onKept);
    }
    return grid.indexAt(at);
}

} // namespace

void FrmHXToday::connectGridEvents()
{
    // Model row r and column c are grid row r + 1 and column c + 1.
    connect(m_sprData, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { sprData_Click(index.column() + 1, index.row() + 1); });
    connect(m_sprData->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { sprData_Click(section + 1, 0); });
    m_sprData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sprData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = CellAt(*m_sprData, at);
        if (index.isValid())
            sprData_RightClick(index.column() + 1, index.row() + 1, m_sprData->viewport()->mapToGlobal(at));
    });
    connect(m_menus.mnuCheckUma, &QAction::triggered, this, &FrmHXToday::mnuCheckUma_Click);
    connect(m_menus.mnuEditCheck, &QAction::triggered, this, &FrmHXToday::mnuEditCheck_Click);
}

void FrmHXToday::sprData_Click(int column, int row)
{
    // A sort shows itself (showSorted, showSortArrow); a mark is repainted here.
    if (!m_session.sprData_Click(column, row))
        showMarks();
}

void FrmHXToday::sprData_RightClick(int column, int row, const QPoint& globalPos)
{
    const GridContextMenu menu = m_session.sprData_RightClick(column, row);
    if (row == 0)
        return;
    showMarks();
    PopUpNoteMenu(m_menus, menu, globalPos);
}

void FrmHXToday::mnuCheckUma_Click()
{
    m_session.annotationDialogClosed(FrmHXCheckUma::Open(this, m_highlighter, m_grid.CursorRow(), m_runDialog));
}

void FrmHXToday::mnuEditCheck_Click()
{
    m_session.annotationDialogClosed(
        FrmHXCheckRace::Open(this, m_highlighter, m_grid.CursorRow(), m_session.strTD(), m_runDialog));
}

void FrmHXToday::showSortArrow(int column, bool descending)
{
    m_sprData->showSortArrow(column - 1, descending);
}

void FrmHXToday::showCurrentCell(int column, int row)
{
    m_sprData->putCurrentCell(m_gridModel->index(row - 1, column - 1));
}

void FrmHXToday::showMarks()
{
    m_gridModel->marksChanged();
}

} // namespace hx
