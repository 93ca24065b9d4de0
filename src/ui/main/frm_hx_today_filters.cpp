// The main window's favourites filters, tab strip and cancel button.
#include "ui/main/frm_hx_today.h"

#include "app/program_state.h"
#include "db/access.h"
#include "platform/log_service.h"
#include "views/day_lists.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include "ui/grid_view.h"

namespace hx {

// While flgNoRebuild is set, the choice stands in the list but starts no build.
void FrmHXToday::cmbJo_Click()
{
    if (!program().flgNoRebuild)
        ViewData();
}

void FrmHXToday::cmbName_Click()
{
    if (!program().flgNoRebuild)
        ViewData();
}

// The names depend on the group, so their list is emptied and refilled before the view is built;
// with 全て chosen it stays empty, and currentFilters then gives an empty name.
void FrmHXToday::cmbGroup_Click()
{
    auto db = openDatabase();
    m_cmbName->clear();
    const std::string group = m_cmbGroup->currentText().toStdString();
    if (group != "全て") {
        const ListResult names = FavouriteNames(db.get(), m_strDate, group);
        // A name list that cannot be read stays empty; the view still follows the chosen group.
        if (names.error)
            logService().WriteLog(*names.error, "cmbGroup_Click", false, false);
        if (!names.items.empty()) {
            m_cmbName->addItem("全て");
            for (const auto& name : names.items)
                m_cmbName->addItem(QString::fromStdString(name));
            // Choosing 全て may run cmbName_Click, which would build the view here and again below;
            // the raised flag holds it back. The previous value is restored, not false, so a hold
            // set by a caller lasts.
            const bool previous = program().flgNoRebuild;
            program().flgNoRebuild = true;
            selectListText(m_cmbName, "全て", &FrmHXToday::cmbName_Click);
            program().flgNoRebuild = previous;
        }
    }
    db.reset();
    if (!program().flgNoRebuild)
        ViewData();
}

void FrmHXToday::optRace_Click()
{
    ViewData();
}

void FrmHXToday::tabData_Click()
{
    const int index = m_tabData->currentIndex();
    if (index < 0)
        return;
    const std::string caption = m_tabData->tabText(index).toStdString();
    // Choosing the tab already shown ends here, so its view is not built again.
    if (caption == m_strTab)
        return;
    m_strTab = caption;
    m_sprData->hide();
    ViewData();
}

void FrmHXToday::cmdCancel_Click()
{
    program().flgCancel = true;
}

FavouriteFilters FrmHXToday::currentFilters() const
{
    FavouriteFilters filters;
    filters.course = m_cmbJo->currentText().toStdString();
    filters.group = m_cmbGroup->currentText().toStdString();
    filters.name = m_cmbName->currentText().toStdString();
    const int race = m_raceGroup->checkedId();
    // checkedId is -1 with no button checked, which becomes 0; an id of 3 stays 3.
    filters.race = race > 0 ? race : 0;
    return filters;
}

} // namespace hx
