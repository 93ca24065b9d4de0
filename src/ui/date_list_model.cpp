/*
 * Keeps two lists side by side, the raw days and their display texts, filled together by setDays
 * so that data() formats no text while the view paints. The colour is worked out from the raw
 * digits at each request.
 */
#include "ui/date_list_model.h"

#include "platform/day.h"

namespace hx {

const QColor DateListModel::kSaturday(0, 0, 255);
const QColor DateListModel::kSunday(255, 0, 0);

void DateListModel::setDays(const std::vector<std::string>& days)
{
    beginResetModel();
    m_days = days;
    m_shown.clear();
    m_shown.reserve(days.size());
    for (const std::string& digits : days) {
        const auto day = Day::FromDigits(digits);
        // Digits that FromDigits does not accept still get a row, so both lists keep the same row
        // numbers.
        m_shown.push_back(QString::fromStdString(day ? WithWeekday(*day) : ToSlashed(digits)));
    }
    endResetModel();
}

QColor DateListModel::colourOf(const std::string& yyyymmdd)
{
    const auto day = Day::FromDigits(yyyymmdd);
    if (!day)
        return {};
    // Weekday runs from 0 for Sunday to 6 for Saturday: 20261220 gives 0 and is shown in red.
    switch (Weekday(*day)) {
    case 0: return kSunday;
    case 6: return kSaturday;
    default: return {};
    }
}

int DateListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_days.size());
}

QVariant DateListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_days.size()))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole: return m_shown[row];
    case Qt::ForegroundRole: {
        const QColor colour = colourOf(m_days[row]);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default: return {};
    }
}

} // namespace hx
