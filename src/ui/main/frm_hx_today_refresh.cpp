// The main window's side of a rebuild that keeps the user's place: where the grid is scrolled to,
// and whether something else holds the window.
#include "ui/main/frm_hx_today.h"

#include "ui/grid_view.h"

#include <QApplication>
#include <QScrollBar>

namespace hx {

bool FrmHXToday::busyElsewhere() const
{
    // A dialog or menu is open, or the export holds the window.
    return !isEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

ScrollPlace FrmHXToday::scrollPlace() const
{
    return {m_sprData->verticalScrollBar()->value(), m_sprData->horizontalScrollBar()->value()};
}

void FrmHXToday::restoreScroll(const ScrollPlace& place)
{
    m_sprData->verticalScrollBar()->setValue(place.vertical);
    m_sprData->horizontalScrollBar()->setValue(place.horizontal);
}

void FrmHXToday::showSorted()
{
    refreshGridView();
}

} // namespace hx
