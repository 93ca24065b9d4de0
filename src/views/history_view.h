#pragma once
// The program's own history view: what the family's history viewer would show of a subject the
// hand-off names, from both table sets, rendered by the tabs' rules.
#include "platform/day.h"
#include "views/history_query.h"
#include "views/own_view.h"

#include <optional>
#include <string>

namespace hx {

// The tables of the history view. A horse: its master row, the summary lines and every run. A
// jockey or trainer: the master row, the summary by year and the runs of the chosen day; a name of
// the horse master: the summary by year and the runs of the chosen day.
inline constexpr const char* kHistorySummaryTable = "成績";
inline constexpr const char* kHistoryRunsTable = "出走歴";
inline constexpr const char* kHistoryYearsTable = "年度別成績";
inline constexpr const char* kHistoryDayTable = "当日の出走";

// The subject's history; day (none when no day is chosen) is the day whose runs a person's or
// name's view lists. A key the hand-off never writes, an empty value, or a subject
// without a master row or a run gives NoData with the key and value named.
OwnView BuildHistoryView(const HistorySubject& subject, const std::optional<Day>& day, const ViewContext& context);

} // namespace hx
