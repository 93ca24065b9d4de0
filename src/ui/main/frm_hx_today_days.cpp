// The main window's date list, day timer, favourites filters, tab strip and cancel button: their
// events go to the session, and the lists show what it holds.
#include "ui/main/frm_hx_today.h"

#include "platform/day.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QListView>
#include <QStringListModel>
#include <QTabBar>
#include <QTimer>

namespace hx {

// The list is a model filled in one step: two thousand days are not added and measured one by one.
void FrmHXToday::showDateList(const std::vector<std::string>& days)
{
    if (!m_dateModel) {
        m_dateModel = new QStringListModel(this);
        m_cmbDate->setModel(m_dateModel);
        m_cmbDate->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (auto* view = qobject_cast<QListView*>(m_cmbDate->view()))
            view->setUniformItemSizes(true);
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(days.size()));
    for (const auto& day : days)
        texts.push_back(QString::fromStdString(ToSlashed(day)));
    m_dateModel->setStringList(texts);
}

void FrmHXToday::showChosenDay(std::optional<std::size_t> index)
{
    m_cmbDate->setCurrentIndex(index ? static_cast<int>(*index) : -1);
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
    m_session.cmbDate_Click(m_cmbDate->currentText().toStdString());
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
