#include "views/favourites_query.h"

#include "db/schema_names.h"
#include "views/favourite_filter_conditions.h"
#include "views/query_fragments.h"
#include "views/view_builder.h"

#include <span>
#include <vector>

namespace hx {

namespace sc = schema;
namespace vc = view_columns;

namespace {

// A favourites column and the name it is shown under; an empty output name keeps the column's.
struct FavouriteColumn {
    const char* column;
    const char* output;
};

// The favourites' own columns, before the race name.
constexpr FavouriteColumn kLeadColumns[] = {
    {sc::kCourseName, sc::kCourse},
    {sc::kFavRaceNumber, nullptr},
    {sc::kRaceKey, nullptr},
};

// Between the race name and the jockey.
constexpr FavouriteColumn kHorseColumns[] = {
    {sc::kRegistrationNumber, nullptr},
    {sc::kHorseNumber, nullptr},
    {sc::kHorseName, nullptr},
};

// After the jockey. The statistics take the names of the statistics views' columns, so the same
// rules render them; being selected from T本日のお気に入り, their rates are shown as stored.
constexpr FavouriteColumn kTrailingColumns[] = {
    {sc::kFinishPosition, nullptr},
    {sc::kFavWinPayout, nullptr},
    {sc::kFavPlacePayout, nullptr},
    {sc::kGroupName, nullptr},
    {sc::kEntryName, nullptr},
    {sc::kFavTotalCount, vc::kRuns},
    {sc::kFavFirstCount, vc::kFirsts},
    {sc::kFavSecondCount, vc::kSeconds},
    {sc::kFavThirdCount, vc::kThirds},
    {sc::kFavOutCount, vc::kOthers},
    {sc::kFavWinRate, nullptr},
    {sc::kFavTopTwoRate, nullptr},
    {sc::kFavTopThreeRate, nullptr},
    {sc::kFavWinReturn, vc::kWinReturn},
    {sc::kFavPlaceReturn, vc::kPlaceReturn},
    {sc::kFavComment, nullptr},
    {sc::kOverallMark, nullptr},
    {sc::kIdmMark, nullptr},
    {sc::kInfoMark, nullptr},
    {sc::kJockeyMark, nullptr},
    {sc::kUpsetMark, nullptr},
    {sc::kBaseOdds, nullptr},
    {sc::kBasePopularity, nullptr},
    {sc::kFavOddsIndex, nullptr},
    {sc::kFavPaddockIndex, nullptr},
    {sc::kFavGearChange, nullptr},
};

void AddColumns(std::vector<std::string>& items, std::span<const FavouriteColumn> columns)
{
    for (const FavouriteColumn& c : columns)
        items.push_back(Qualified(sc::kFavourites, c.column) + " AS " + (c.output ? c.output : c.column));
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : ", ") + item;
    return list;
}

} // namespace

Query FavouritesQuery(const std::string& strTD, const std::string& strDate, const FavouriteFilters& filters)
{
    // The favourites table keeps its own name: the filter conditions name their columns by it.
    const std::string fav = sc::kFavourites;
    const std::string card = "rc";
    const std::string runners = "ru";

    std::vector<std::string> items;
    AddColumns(items, kLeadColumns);
    items.push_back(ComposedRaceNameColumn(card));
    AddColumns(items, kHorseColumns);
    items.push_back(Qualified(runners, sc::kJockeyName) + " AS " + sc::kJockeyName);
    AddColumns(items, kTrailingColumns);

    std::string sql = "SELECT " + Joined(items);
    sql += " FROM " + fav + " LEFT JOIN " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + card + " ON " +
           Qualified(card, sc::kRaceKey) + " = " + Qualified(fav, sc::kRaceKey) + " LEFT JOIN " +
           sc::DayTable(strTD, sc::kRunners) + " AS " + runners + " ON " + Qualified(runners, sc::kResultKey) +
           " = " + Qualified(fav, sc::kResultKey);
    sql += " WHERE " + Qualified(fav, sc::kDate) + " = ?";
    Query query{std::move(sql), {db::Value(strDate)}};

    Query conditions = FavouriteFilterConditions(filters);
    if (!conditions.sql.empty()) {
        query.sql += " AND " + conditions.sql;
        query.params.insert(query.params.end(), conditions.params.begin(), conditions.params.end());
    }
    query.sql += " ORDER BY " + Qualified(card, sc::kMeetingOrder) + ", " + Qualified(fav, sc::kRaceKey) + ", " +
                 Qualified(fav, sc::kHorseNumber);
    return query;
}

} // namespace hx
