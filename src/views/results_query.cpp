/*
 * Composes the SQL of the day's result views: the winners, and per race the furlong times and the
 * corner positions. All start from the race card of the set strTD with the same leading columns
 * and bind the day as their one parameter. The furlong and corner views share one query and differ
 * only in the column fragment put into it; the race view uses the same fragments on its own query,
 * which is why they take the alias as an argument.
 */
#include "views/results_query.h"

#include "db/schema_names.h"
#include "render/view_column_names.h"
#include "views/query_fragments.h"

#include <cstddef>
#include <iterator>

namespace hx {

namespace sc = schema;

namespace {

constexpr const char* kCard = "rc";          // the race card
constexpr const char* kResult = "res";       // results
constexpr const char* kHorse = "hm";         // horse master
constexpr const char* kJockey = "jm";        // jockey master
constexpr const char* kTrainer = "tm";       // trainer master
constexpr const char* kRaceResult = "rr";    // race results
constexpr const char* kPayout = "po";        // payouts, per-row lookup

// The slot count follows the list of column names, so each slot cut from the lap string has a
// name.
constexpr std::size_t kFurlongSlots = std::size(view_columns::kFurlongTime);
constexpr int kFurlongSlotWidth = 3;

std::string As(const std::string& table, const char* column, const char* name)
{
    return Qualified(table, column) + " AS " + name;
}

// レースキー, 場, R, レース名: the columns every result view starts with.
std::string RaceColumns()
{
    // Course and race number are both derived from the race key. The query that uses these columns
    // must have the race card under the alias rc.
    const std::string key = Qualified(kCard, sc::kRaceKey);
    return As(kCard, sc::kRaceKey, sc::kRaceKey) + ", " + CourseColumn(key) + ", " + RaceNumberColumn(key) + ", " +
           ComposedRaceNameColumn(kCard);
}

// Joins on a column that has the same name in both tables. The table behind onTable must already
// stand in the query, so the order of the calls matters.
std::string LeftJoin(const std::string& table, const char* alias, const char* column, const char* onTable)
{
    return " LEFT JOIN " + table + " AS " + alias + " ON " + Qualified(alias, column) + " = " +
           Qualified(onTable, column);
}

// The payout of the race's win slot whose horse number is the winner's.
std::string WinPayoutLookup(const std::string& payouts, std::size_t slot, const char* name)
{
    // A subquery tied to the outer row through the race card and the result. It gives NULL when
    // the slot holds another horse. The slot counts from 0: in a dead heat of numbers 3 and 7 with
    // 3 in slot 0 and 7 in slot 1, the row of 3 has its payout in the first lookup and NULL in the
    // second, the row of 7 the reverse.
    return "(SELECT " + Qualified(kPayout, sc::kWinPayout[slot]) + " FROM " + payouts + " AS " + kPayout +
           " WHERE " + Qualified(kPayout, sc::kRaceKey) + " = " + Qualified(kCard, sc::kRaceKey) + " AND " +
           Qualified(kPayout, sc::kWinNumber[slot]) + " = " + Qualified(kResult, sc::kHorseNumber) + ") AS " + name;
}

// The day's races of the race card with their race results, in race-key order.
Query RaceResultsQuery(const std::string& strTD, const std::string& strDate, const std::string& columns)
{
    // The added columns come right after the race name, so the fragment must begin with a comma.
    // The left join keeps races without a race result, with NULL in those columns.
    std::string sql = "SELECT " + RaceColumns() + columns;
    sql += " FROM " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + kCard +
           LeftJoin(sc::DayTable(strTD, sc::kRaceResults), kRaceResult, sc::kRaceKey, kCard);
    sql += " WHERE " + Qualified(kCard, sc::kDate) + " = ? ORDER BY " + Qualified(kCard, sc::kRaceKey);
    return {sql, {db::Value(strDate)}};
}

} // namespace

Query WinnersQuery(const std::string& strTD, const std::string& strDate)
{
    const std::string payouts = sc::DayTable(strTD, sc::kPayouts);
    // The horse's name and registration number come from the horse master and are NULL without a
    // master row; the names of jockey and trainer come from the result itself and do not depend on
    // their masters.
    std::string sql = "SELECT " + RaceColumns() + ", " +
                      As(kHorse, sc::kRegistrationNumber, sc::kRegistrationNumber) + ", " +
                      As(kResult, sc::kHorseNumber, sc::kHorseNumber) + ", " +
                      As(kHorse, sc::kHorseName, sc::kHorseName) + ", " +
                      As(kHorse, sc::kHorseSymbolCode, view_columns::kHorseNameMark) + ", " +
                      As(kResult, sc::kJockeyName, sc::kJockeyName) + ", " +
                      As(kResult, sc::kJockeyCode, sc::kJockeyCode) + ", " +
                      As(kJockey, sc::kAffiliationCode, sc::kAffiliationCode) + ", " +
                      As(kResult, sc::kTrainerName, sc::kTrainerName) + ", " +
                      As(kTrainer, sc::kAffiliationArea, sc::kAffiliationArea) + ", " +
                      As(kResult, sc::kTrainerCode, sc::kTrainerCode) + ", " + As(kResult, sc::kTime, sc::kTime) +
                      ", " + As(kResult, sc::kIdm, sc::kIdm) + ", " + As(kResult, sc::kRiseCode, sc::kRiseCode) +
                      ", " + As(kResult, sc::kFinalPopularity, view_columns::kPopularity) + ", " +
                      WinPayoutLookup(payouts, 0, view_columns::kWinPayout) + ", " +
                      WinPayoutLookup(payouts, 1, view_columns::kSecondWinPayout);
    // Results are joined first because the three masters match on their columns. The masters are
    // left joins, so a missing master row does not lose the winner. A race without results does
    // get a row from its left join, but the condition on the finish position removes it, since
    // NULL is not 1.
    sql += " FROM " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + kCard +
           LeftJoin(sc::DayTable(strTD, sc::kResults), kResult, sc::kRaceKey, kCard) +
           LeftJoin(sc::kHorseMaster, kHorse, sc::kRegistrationNumber, kResult) +
           LeftJoin(sc::kJockeyMaster, kJockey, sc::kJockeyCode, kResult) +
           LeftJoin(sc::kTrainerMaster, kTrainer, sc::kTrainerCode, kResult);
    // The horse number orders the winners of a dead heat, so the rows come out the same every time.
    sql += " WHERE " + Qualified(kCard, sc::kDate) + " = ? AND " + Qualified(kResult, sc::kFinishPosition) +
           " = 1 ORDER BY " + Qualified(kCard, sc::kRaceKey) + ", " + Qualified(kResult, sc::kHorseNumber);
    return {sql, {db::Value(strDate)}};
}

std::string FurlongTimeColumns(const std::string& raceResultsAlias)
{
    // Slot NN (18 down to 01) holds characters 3 * (18 - NN) + 1 to 3 * (18 - NN) + 3 of the lap string.
    std::string columns;
    // The lap string starts with the highest furlong number while the names are indexed from the
    // lowest, so the name index runs backwards: with 18 slots, slot 0 takes characters 1 to 3
    // under name index 17, and slot 17 takes characters 52 to 54 under index 0.
    for (std::size_t slot = 0; slot < kFurlongSlots; ++slot) {
        const char* name = view_columns::kFurlongTime[kFurlongSlots - 1 - slot];
        // The piece stays text as stored, neither trimmed nor converted, so an unused slot comes
        // out as its blanks. Each column brings its leading comma, so another column must stand
        // before the fragment.
        columns += ", substr(" + Qualified(raceResultsAlias, sc::kFurlongTimes) + ", " +
                   std::to_string(slot * kFurlongSlotWidth + 1) + ", " + std::to_string(kFurlongSlotWidth) +
                   ") AS " + name;
    }
    return columns;
}

std::string CornerPositionColumns(const std::string& raceResultsAlias)
{
    std::string columns;
    // The columns keep their stored names and the order of the schema's list.
    for (const char* corner : sc::kCornerPosition)
        columns += ", " + As(raceResultsAlias, corner, corner);
    return columns;
}

Query FurlongTimeQuery(const std::string& strTD, const std::string& strDate)
{
    // The fragment must get the alias under which RaceResultsQuery joins the race results, or its
    // columns would refer to a table the query does not have.
    return RaceResultsQuery(strTD, strDate, FurlongTimeColumns(kRaceResult));
}

Query CornerPositionQuery(const std::string& strTD, const std::string& strDate)
{
    return RaceResultsQuery(strTD, strDate, CornerPositionColumns(kRaceResult));
}

} // namespace hx
