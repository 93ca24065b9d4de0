#pragma once
#include "platform/day.h"
#include "views/query.h"

#include <string>
#include <vector>

namespace hx {

// The day's rows a view shows: the set's race cards, the favourites, or rows of no one table.
enum class DayRowsOf { Other, RaceCard, Favourites };

// What the view builder does for one tab: the query it runs and the settings it makes while it
// builds it.
struct TabSpec {
    const char* caption;
    QueryBuilder query;
    const char* nothingText;                            // nullptr: kNoDataText or nothingTextOfDay
    std::string (*nothingTextOfDay)(const std::string& strDate);  // texts that name the day
    bool favouritesLayout;                              // FrozenColumns 8 and the filter frame
    // The columns whose texts tell one row of the view from the others and stay the same when the
    // data is written again (keys and names, never odds or results): a refresh finds the marked
    // row again by them.
    std::vector<std::string> identityColumns;
    // The table whose rows of the day every row of the view is (the query's WHERE asks for that
    // table's 年月日 on a table it reads or joins to every row): a day the table does not hold
    // shows nothing, and the query need not run.
    DayRowsOf rowsOf = DayRowsOf::Other;
};

// The no-data text of the tabs that have none of their own.
inline constexpr const char* kNoDataText = "該当するデータはありません";
inline constexpr int kFavouritesFrozenColumns = 8;

// The fifteen tabs, in the order of the tab strip.
const std::vector<TabSpec>& TabSpecs();
// The tab with that caption, or nullptr.
const TabSpec* FindTab(const std::string& caption);
// The text of the tab's no-data panel for the day strDate (yyyymmdd).
std::string NothingText(const TabSpec& tab, const std::string& strDate);

} // namespace hx
