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

// The load's day steps: the recorded day, the day tests, the list, the selection, the timer.
void FrmHXToday::loadDays(db::Connection* db)
{
    const std::string recorded = m_startDate ? ToSlashed(*m_startDate) : RecordedDay();
    if (recorded.empty())
        return;
    const auto digits = ToDigits(recorded);
    if (!digits) {
        LogFailure(kNotADate, "Form_Load");
        return;
    }
    m_strDate = *digits;

    ErrorRecord error;
    std::optional<bool> held;
    for (const char* prefix : {schema::kCurrentSet, schema::kArchiveSet}) {
        held = RaceCardHoldsDay(db, prefix, m_strDate, error);
        if (!held) {
            LogFailure(error, "Form_Load");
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
        return;
    }

    const ListResult days = MeetingDays(db);
    if (days.error) {
        LogFailure(*days.error, "Form_Load");
        return;
    }
    for (const auto& day : days.items)
        m_cmbDate->addItem(QString::fromStdString(ToSlashed(day)));
    if (m_cmbDate->count() > 0 &&
        !selectListText(m_cmbDate, QString::fromStdString(ToSlashed(m_strDate)), &FrmHXToday::cmbDate_Click)) {
        LogFailure(kNotInList, "Form_Load");
        return;
    }
    m_timToday->start();
}

void FrmHXToday::timToday_Timer()
{
    followImportSource();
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
    if (*digits == m_strDate)
        return;
    m_strDate = *digits;
    if (!selectListText(m_cmbDate, QString::fromStdString(recorded), &FrmHXToday::cmbDate_Click))
        LogFailure(kNotInList, "timToday_Timer");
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

    bool ok = false;
    auto db = db::DBOpn(program().strMdbPath, ok);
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
