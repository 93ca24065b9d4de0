// The main window's date list, the day timer and the day handler.
#include "ui/main/frm_hx_today.h"

#include "views/day_forms.h"
#include "app/program_state.h"
#include "db/access.h"
#include "db/schema_names.h"
#include "platform/log_service.h"
#include "platform/settings_store.h"
#include "views/day_lists.h"

#include <QComboBox>
#include <QListView>
#include <QStringListModel>
#include <QTimer>

namespace hx {

namespace {

// The recorded day: the day the user last chose, shared with the sibling programs.
constexpr const char* kDayApp = "HXToday";
constexpr const char* kDaySection = "Today";
constexpr const char* kDayKey = "Date";

std::string RecordedDay()
{
    return GetSetting(kDayApp, kDaySection, kDayKey, "");
}

constexpr const char* kChooseDayText = "日付を選んでください";

const ErrorRecord kNotADate{13, "the recorded day is not a date"};
const ErrorRecord kNotInList{383, "the date list holds no such day"};

void LogFailure(const ErrorRecord& error, const char* procedure)
{
    logService().WriteLog(error, procedure, false, false);
}

} // namespace

bool FrmHXToday::selectListText(QComboBox* list, const QString& text, void (FrmHXToday::*handler)())
{
    const int index = list->findText(text, Qt::MatchExactly);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    (this->*handler)();
    return true;
}

// The load's day steps: the date list, the recorded day and its tests, the selection, the timer.
// Without a usable recorded day the list is filled all the same and the user picks a day; the
// timer runs in every case, so that a day a sibling records later is followed.
void FrmHXToday::loadDays(db::Connection* db)
{
    readRefreshSetting();
    const ListResult days = MeetingDays(db);
    if (days.error)
        LogFailure(*days.error, "Form_Load");
    setDateList(days.items);
    m_cmbDate->setCurrentIndex(-1);
    m_timToday->start();

    const std::string recorded = m_startDate ? ToSlashed(*m_startDate) : RecordedDay();
    const auto digits = recorded.empty() ? std::nullopt : ToDigits(recorded);
    if (!recorded.empty() && !digits)
        LogFailure(kNotADate, "Form_Load");
    if (!digits || days.items.empty()) {
        showNoDayMessage();
        return;
    }
    m_strDate = *digits;

    ErrorRecord error;
    std::optional<bool> held;
    for (const char* prefix : {schema::kCurrentSet, schema::kArchiveSet}) {
        held = RaceCardHoldsDay(db, prefix, m_strDate, error);
        if (!held) {
            LogFailure(error, "Form_Load");
            showNoDayMessage();
            return;
        }
        if (*held) {
            m_strTD = prefix;
            break;
        }
    }
    if (!*held) {
        m_grid.RowCount(0);
        m_grid.PaintEnabled(true);
        application().MessageBox("データ不整合発生", kApplicationTitle, MessageIcon::None);
        showNoDayMessage();
        return;
    }
    if (!selectListText(m_cmbDate, QString::fromStdString(ToSlashed(m_strDate)), &FrmHXToday::cmbDate_Click)) {
        LogFailure(kNotInList, "Form_Load");
        showNoDayMessage();
    }
}

// The list is a model filled in one step: two thousand days are not added and measured one by one.
void FrmHXToday::setDateList(const std::vector<std::string>& days)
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
    if (texts == m_dateModel->stringList())
        return;
    const QString chosen = dayChosen() ? m_cmbDate->currentText() : QString();
    m_dateModel->setStringList(texts);
    m_cmbDate->setCurrentIndex(chosen.isEmpty() ? -1 : m_cmbDate->findText(chosen, Qt::MatchExactly));
}

bool FrmHXToday::refreshDateList()
{
    auto db = openDatabase();
    const ListResult days = MeetingDays(db.get());
    if (days.error) {
        LogFailure(*days.error, "timToday_Timer");
        return false;
    }
    setDateList(days.items);
    if (!dayChosen())
        showNoDayMessage();
    return true;
}

bool FrmHXToday::dayChosen() const
{
    return m_cmbDate->currentIndex() >= 0;
}

void FrmHXToday::showNoDayMessage()
{
    if (m_cmbDate->count() == 0)
        showGridAreaMessage(QString::fromUtf8("データがありません（HX.mdb: ") +
                            QString::fromStdString(program().strMdbPath) + QString::fromUtf8("）"));
    else
        showGridAreaMessage(QString::fromUtf8(kChooseDayText));
}

void FrmHXToday::timToday_Timer()
{
    followImportSource();
    followRecordedDay();
    refreshIfDatabaseChanged();
}

void FrmHXToday::followRecordedDay()
{
    const std::string recorded = RecordedDay();
    if (recorded.empty())
        return;
    const auto digits = ToDigits(recorded);
    if (!digits) {
        // Reported once per text: the next ticks read the same text again.
        if (recorded != m_lastUnreadableDay) {
            m_lastUnreadableDay = recorded;
            LogFailure(kNotADate, "timToday_Timer");
        }
        return;
    }
    m_lastUnreadableDay.clear();
    if (*digits != m_strDate) {
        m_strDate = *digits;
        const QString text = QString::fromStdString(recorded);
        // A day added to the database since the list was read is looked for once more.
        if (!selectListText(m_cmbDate, text, &FrmHXToday::cmbDate_Click) &&
            !(refreshDateList() && selectListText(m_cmbDate, text, &FrmHXToday::cmbDate_Click)))
            LogFailure(kNotInList, "timToday_Timer");
    }
}

void FrmHXToday::fillFilterList(QComboBox* list, const std::vector<std::string>& items,
                                void (FrmHXToday::*handler)())
{
    list->clear();
    if (items.empty())
        return;
    list->addItem("全て");
    for (const auto& item : items)
        list->addItem(QString::fromStdString(item));
    selectListText(list, "全て", handler);
}

void FrmHXToday::cmbDate_Click()
{
    const std::string text = m_cmbDate->currentText().toStdString();
    const auto digits = ToDigits(text);
    if (!digits) {
        LogFailure(kNotADate, "cmbDate_Click");
        return;
    }
    m_strDate = *digits;
    if (!m_keepRecordedDay)
        SaveSetting(kDayApp, kDaySection, kDayKey, text);

    auto db = openDatabase();
    {
        // The course and group selections below would each rebuild; this handler's own build at
        // its end shows the final state, so theirs are left out.
        struct ChangingDay {
            bool& flag;
            bool previous;
            explicit ChangingDay(bool& f) : flag(f), previous(f) { flag = true; }
            ~ChangingDay() { flag = previous; }
        } changing(m_changingDay);

        const ListResult courses = FavouriteCourses(db.get(), m_strDate);
        if (courses.error) {
            m_cmbJo->clear();
            LogFailure(*courses.error, "cmbDate_Click");
            return;
        }
        fillFilterList(m_cmbJo, courses.items, &FrmHXToday::cmbJo_Click);

        const ListResult groups = FavouriteGroups(db.get(), m_strDate);
        if (groups.error) {
            m_cmbGroup->clear();
            LogFailure(*groups.error, "cmbDate_Click");
            return;
        }
        fillFilterList(m_cmbGroup, groups.items, &FrmHXToday::cmbGroup_Click);
    }
    db.reset();
    ViewData();
}

} // namespace hx
