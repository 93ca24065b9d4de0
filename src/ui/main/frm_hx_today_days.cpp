// The main window's date list, day timer, favourites filters, tab strip and cancel button: their
// events go to the session, and the lists show what it holds.
#include "ui/main/frm_hx_today.h"

#include "platform/day.h"
#include "ui/date_list_model.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QListView>
#include <QApplication>
#include <QTabBar>
#include <QTimer>

namespace hx {

void FrmHXToday::showDateList(const std::vector<std::string>& days)
{
    if (!m_dateModel) {
        m_dateModel = new DateListModel(this);
        m_cmbDate->setModel(m_dateModel);
        m_cmbDate->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (auto* view = qobject_cast<QListView*>(m_cmbDate->view()))
            view->setUniformItemSizes(true);
    }
    m_shownDays = days;
    m_dateModel->setDays(days);
    showDayColour();
}

void FrmHXToday::showChosenDay(std::optional<std::size_t> index)
{
    m_cmbDate->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    showDayColour();
}

// The chosen day in the closed list takes its weekday's colour, as in the open one.
void FrmHXToday::showDayColour()
{
    const int index = m_cmbDate->currentIndex();
    const QColor colour = index >= 0 && index < static_cast<int>(m_shownDays.size())
                              ? DateListModel::colourOf(m_shownDays[static_cast<std::size_t>(index)])
                              : QColor();
    QPalette palette = QApplication::palette(m_cmbDate);
    if (colour.isValid()) {
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::ButtonText, colour);
    }
    m_cmbDate->setPalette(palette);
}

void FrmHXToday::startDayTimer()
{
    m_timToday->start();
}

QComboBox* FrmHXToday::filterList(FilterList list) const
{
    switch (list) {
    case FilterList::Course:
        return m_cmbJo;
    case FilterList::Group:
        return m_cmbGroup;
    case FilterList::Name:
        return m_cmbName;
    }
    return m_cmbJo;
}

void FrmHXToday::showFilterList(FilterList which, const std::vector<std::string>& items)
{
    QComboBox* list = filterList(which);
    list->clear();
    if (items.empty())
        return;
    list->addItem("全て");
    for (const auto& item : items)
        list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(0);
}

void FrmHXToday::cmbDate_Click()
{
    // The shown text carries the weekday; the session takes the day from it as yyyy/mm/dd.
    m_session.cmbDate_Click(m_cmbDate->currentText().toStdString());
    showDayColour();
}

void FrmHXToday::cmbJo_Click()
{
    m_session.cmbJo_Click(m_cmbJo->currentText().toStdString());
}

void FrmHXToday::cmbGroup_Click()
{
    m_session.cmbGroup_Click(m_cmbGroup->currentText().toStdString());
}

void FrmHXToday::cmbName_Click()
{
    m_session.cmbName_Click(m_cmbName->currentText().toStdString());
}

void FrmHXToday::optRace_Click()
{
    m_session.optRace_Click(m_raceGroup->checkedId());
}

void FrmHXToday::tabData_Click()
{
    const int index = m_tabData->currentIndex();
    if (index >= 0)
        m_session.tabData_Click(m_tabData->tabText(index).toStdString());
}

void FrmHXToday::cmdCancel_Click()
{
    m_session.cmdCancel_Click();
}

void FrmHXToday::timToday_Timer()
{
    m_session.timToday_Timer();
}

} // namespace hx
