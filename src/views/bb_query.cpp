/*
 * Builds the SQL for a day's runners whose jockey or stable carries the BB mark, and returns it
 * with its bound value without running it. The runners table leads; horse master, race card and
 * results are joined to it by registration number, race key and result key.
 */
#include "views/bb_query.h"

#include "db/schema_names.h"
#include "render/view_column_names.h"
#include "views/query_fragments.h"

namespace hx {

namespace sc = schema;

namespace {

constexpr const char* kRunnersAlias = "rn";
constexpr const char* kHorseAlias = "hm";
constexpr const char* kCardAlias = "rc";
constexpr const char* kResultsAlias = "rs";

// The year (first four characters) of a yyyymmdd text as an integer.
std::string YearOf(const std::string& dateExpr)
{
    // Age is the difference of two such years: a horse born 20210314 is 5 in a race on 20261220,
    // whatever the month.
    return "CAST(substr(" + dateExpr + ", 1, 4) AS INTEGER)";
}

} // namespace

Query BBQuery(const std::string& strTD, const std::string& strDate)
{
    // The alias gives the output column its bare name, without the rn prefix.
    const auto runner = [](const char* column) { return Qualified(kRunnersAlias, column) + " AS " + column; };
    const std::string key = Qualified(kRunnersAlias, sc::kRaceKey);

    std::string sql = "SELECT " + runner(sc::kRaceKey) + ", " + runner(sc::kRegistrationNumber) + ", " +
                      Qualified(kHorseAlias, sc::kHorseSymbolCode) + " AS " + view_columns::kHorseNameMark + ", " +
                      CourseColumn(key) + ", " + RaceNumberColumn(key) + ", " + ComposedRaceNameColumn(kCardAlias) +
                      ", " + runner(sc::kHorseNumber) + ", " + runner(sc::kHorseName) + ", " +
                      Qualified(kResultsAlias, sc::kFinishPosition) + " AS " + sc::kFinishPosition + ", " +
                      Qualified(kHorseAlias, sc::kSexCode) + " AS " + sc::kSexCode + ", " +
                      YearOf(Qualified(kCardAlias, sc::kDate)) + " - " +
                      YearOf(Qualified(kHorseAlias, sc::kBirthDate)) + " AS " + view_columns::kAge;
    for (const char* column : {sc::kJockeyName, sc::kBaseOdds, sc::kBasePlaceOdds, sc::kJockeyBBMark,
                               sc::kJockeyBBWinReturn, sc::kJockeyBBTopTwoRate, sc::kTrainerName, sc::kTrainerArea,
                               sc::kStableBBMark, sc::kStableBBWinReturn, sc::kStableBBTopTwoRate, sc::kUserReview,
                               sc::kUserMemo})
        sql += ", " + runner(column);

    sql += " FROM " + sc::DayTable(strTD, sc::kRunners) + " AS " + kRunnersAlias;
    // A runner without a horse master row stays in the list, with name mark, sex and age NULL.
    sql += " LEFT JOIN " + std::string(sc::kHorseMaster) + " AS " + kHorseAlias + " ON " +
           Qualified(kRunnersAlias, sc::kRegistrationNumber) + " = " + Qualified(kHorseAlias, sc::kRegistrationNumber);
    // The date condition below reads this table, and NULL equals nothing there, so a runner
    // without a card row drops out in spite of the left join.
    sql += " LEFT JOIN " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + kCardAlias + " ON " + key + " = " +
           Qualified(kCardAlias, sc::kRaceKey);
    // A runner without a results row still shows, with its finishing position NULL.
    sql += " LEFT JOIN " + sc::DayTable(strTD, sc::kResults) + " AS " + kResultsAlias + " ON " +
           Qualified(kRunnersAlias, sc::kResultKey) + " = " + Qualified(kResultsAlias, sc::kResultKey);
    // Only the mark "1" counts; each runner row is one output row, so a runner with both marks
    // is listed once.
    sql += " WHERE (" + Qualified(kRunnersAlias, sc::kJockeyBBMark) + " = '1' OR " +
           Qualified(kRunnersAlias, sc::kStableBBMark) + " = '1') AND " + Qualified(kCardAlias, sc::kDate) + " = ?";
    sql += " ORDER BY " + key + ", " + Qualified(kRunnersAlias, sc::kHorseNumber);
    // The day is the only placeholder. strTD becomes part of the table names, which cannot be
    // bound, so it must be the prefix of a table set.
    return {sql, {db::Value(strDate)}};
}

} // namespace hx
