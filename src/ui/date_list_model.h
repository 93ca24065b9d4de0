#pragma once
#include <QAbstractListModel>
#include <QColor>

#include <string>
#include <vector>

namespace hx {

// The date list's entries: each meeting day shown with its weekday, 「2026/12/20 (日)」, Saturdays
// and Sundays in the colours calendars give them. The text is for the eye only: the list's choice
// reaches the session, the recorded day and the caption as yyyy/mm/dd. Filled in one step: two
// thousand days are not added and measured one by one.
class DateListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    static const QColor kSaturday;
    static const QColor kSunday;

    using QAbstractListModel::QAbstractListModel;

    // Days as yyyymmdd, newest first.
    void setDays(const std::vector<std::string>& days);
    // The colour a day's text is shown in (an invalid colour for a weekday: the list's own).
    static QColor colourOf(const std::string& yyyymmdd);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> m_days;
    std::vector<QString> m_shown;
};

} // namespace hx
