/*
 * Composes the SQL and the bound values for one race: a lookup row, the heading, the runners, the
 * payouts, the furlong times, the corner positions and the average pace of comparable races. The
 * queries are text put together from schema names, where strTD picks the day tables and values go
 * in as placeholders, so the order of the parameters must follow the order of the question marks.
 * The small helpers return pieces with their own leading space, to be appended as they are.
 * Nothing is run here; the caller gets a Query.
 */
#include "views/race_view_query.h"

#include "db/schema_names.h"
#include "render/view_column_names.h"
#include "views/query_fragments.h"
#include "views/results_query.h"

#include <cstddef>
#include <iterator>

namespace hx {

namespace sc = schema;
namespace vc = view_columns;

namespace {

// Select lists, joins and conditions refer to the tables by these aliases, and the shared column
// fragments get them as arguments, so a query must introduce an alias in its FROM part before a
// fragment can use it.
constexpr const char* kCard = "rc";
constexpr const char* kRunners = "ru";
constexpr const char* kHorse = "hm";
constexpr const char* kResult = "res";
constexpr const char* kPayout = "po";
constexpr const char* kRaceResult = "rr";

// Taken from the list of column names, so that the number of slots cut and the number of names
// given to them cannot drift apart.
constexpr std::size_t kFurlongSlots = std::size(vc::kFurlongTime);
constexpr int kFurlongSlotWidth = 3;

std::string As(const std::string& table, const char* column, const char* name)
{
    return Qualified(table, column) + " AS " + name;
}

std::string As(const std::string& table, const char* column)
{
    return As(table, column, column);
}

std::string From(const std::string& strTD, const char* base, const char* alias)
{
    return " FROM " + sc::DayTable(strTD, base) + " AS " + alias;
}

// Leaves one placeholder open, for which the caller binds the race key. It starts the WHERE
// clause, so joins have to be appended before it.
std::string WhereKey(const char* alias)
{
    return " WHERE " + Qualified(alias, sc::kRaceKey) + " = ?";
}

// The race results of one set with this surface, distance and class, other than the race itself:
// their lap strings as lap. The archive leaves out a race the current set holds too.
std::string SameClassLaps(const char* set, const char* card, const char* raceResult)
{
    // The inner join drops races without a race result, and the trim over coalesce drops NULL and
    // blank lap strings alike, so every row returned counts as a run. The four placeholders stand
    // in the order condition, distance, track, race key; AveragePaceQuery binds by that order.
    std::string sql = "SELECT " + Qualified(raceResult, sc::kFurlongTimes) + " AS lap FROM " +
                      sc::DayTable(set, sc::kRaceCard) + " AS " + card + " JOIN " +
                      sc::DayTable(set, sc::kRaceResults) + " AS " + raceResult + " ON " +
                      Qualified(raceResult, sc::kRaceKey) + " = " + Qualified(card, sc::kRaceKey) + " WHERE " +
                      Qualified(card, sc::kRaceConditionCode) + " = ? AND " + Qualified(card, sc::kDistance) +
                      " = ? AND " + Qualified(card, sc::kTrackCode) + " = ? AND " + Qualified(card, sc::kRaceKey) +
                      " <> ? AND trim(coalesce(" + Qualified(raceResult, sc::kFurlongTimes) + ", '')) <> ''";
    // The comparison goes through std::string because set is a C string and must be compared by
    // its text, not its address.
    if (std::string(set) == sc::kArchiveSet)
        sql += " AND NOT EXISTS (SELECT 1 FROM " + sc::DayTable(sc::kCurrentSet, sc::kRaceCard) + " AS tk WHERE tk." +
               sc::kRaceKey + " = " + Qualified(card, sc::kRaceKey) + ")";
    return sql;
}

} // namespace

Query RaceOfKeyQuery(const std::string& strTD, const std::string& raceKey)
{
    // The left join keeps the row of a race that has no race result yet: its lap string is then
    // NULL, while no row at all means that the set's race card lacks the race.
    const std::string sql = "SELECT " + As(kCard, sc::kTrackCode) + ", " + As(kCard, sc::kDistance) + ", " +
                            As(kCard, sc::kRaceConditionCode) + ", " + As(kRaceResult, sc::kFurlongTimes) +
                            From(strTD, sc::kRaceCard, kCard) + " LEFT JOIN " + sc::DayTable(strTD, sc::kRaceResults) +
                            " AS " + kRaceResult + " ON " + Qualified(kRaceResult, sc::kRaceKey) + " = " +
                            Qualified(kCard, sc::kRaceKey) + WhereKey(kCard) + " LIMIT 1";
    return {sql, {db::Value(raceKey)}};
}

Query RaceHeadingQuery(const std::string& strTD, const std::string& raceKey)
{
    const std::string key = Qualified(kCard, sc::kRaceKey);
    // The memo is selected three times. The two date columns carry the whole memo text under
    // another name; no date is cut out of it in SQL.
    std::string sql = "SELECT " + As(kCard, sc::kRaceKey) + ", " + As(kCard, sc::kDate) + ", " + CourseColumn(key) +
                      ", " + RaceNumberColumn(key) + ", " + StartTimeColumn(kCard) + ", " +
                      ComposedRaceNameColumn(kCard) + ", " + As(sc::kCodeGrade, sc::kGrade) + ", " +
                      As(kCard, sc::kTrackCode) + ", " + As(kCard, sc::kDistance) + ", " +
                      As(sc::kCodeRaceType, sc::kRaceType) + ", " + As(sc::kCodeRaceCondition, sc::kRaceCondition) +
                      ", " + RaceSymbolColumn() + ", " + As(kCard, sc::kCheck) + ", " + As(kCard, sc::kUserReview) +
                      ", " + As(kCard, sc::kUserMemo) + ", " + As(kCard, sc::kUserMemo, vc::kAddedDate) + ", " +
                      As(kCard, sc::kUserMemo, vc::kChangedDate);
    // The select list already names the code tables for grade, type and condition, so their joins
    // must stand between the race card and the WHERE clause.
    sql += From(strTD, sc::kRaceCard, kCard) + RaceCardCodeJoins(kCard) + WhereKey(kCard);
    return {sql, {db::Value(raceKey)}};
}

Query RaceRunnersQuery(const std::string& strTD, const std::string& raceKey)
{
    // Ranks are shared on equal odds: 2.4, 2.4, 5.0 and 0 give 1, 1, 3 and NULL. The window is
    // computed after the WHERE clause, so it covers the runners of this race only.
    const std::string odds = Qualified(kRunners, sc::kBaseOdds);
    // The age is the race's year minus the birth year, whatever the month: a horse born in 2023 is
    // 3 in all of 2026. It is NULL for a runner without a horse master row.
    std::string sql =
        "SELECT " + As(kRunners, sc::kRaceKey) + ", " + As(kRunners, sc::kRegistrationNumber) + ", " +
        As(kHorse, sc::kHorseSymbolCode, vc::kHorseNameMark) + ", " + As(kRunners, sc::kHorseNumber) + ", " +
        As(kRunners, sc::kHorseName) + ", " + As(kHorse, sc::kCheck) + ", " + As(kHorse, sc::kSexCode) + ", " +
        "CAST(substr(" + Qualified(kCard, sc::kDate) + ", 1, 4) AS INTEGER) - CAST(substr(" +
        Qualified(kHorse, sc::kBirthDate) + ", 1, 4) AS INTEGER) AS " + vc::kAge + ", " +
        As(kRunners, sc::kJockeyCode) + ", " + As(kRunners, sc::kJockeyName) + ", " + As(kRunners, sc::kTrainerCode) +
        ", " + As(kRunners, sc::kTrainerName) + ", " + As(kRunners, sc::kTrainerArea) + ", " + As(kRunners, sc::kBaseOdds) +
        // Runners without base odds take no rank and do not push the others down.
        ", CASE WHEN " + odds + " > 0 THEN rank() OVER (PARTITION BY " + odds + " > 0 ORDER BY " + odds +
        ") END AS " + sc::kBasePopularity + ", " + As(kRunners, sc::kJockeyBBMark) + ", " +
        As(kRunners, sc::kStableBBMark) + ", " + As(kResult, sc::kFinishPosition) + ", " + As(kResult, sc::kTime) +
        ", " + As(kResult, sc::kIdm) + ", " + As(kResult, sc::kRiseCode) + ", " +
        As(kResult, sc::kFinalPopularity, vc::kPopularity);
    // The race card is joined for the date that the age needs, and a runner without it drops out.
    // Horse master and results are left joins, so runners show before the race is run. Results
    // match on the result key, one runner's own, since the race key would pair each runner with
    // every result of the race.
    sql += From(strTD, sc::kRunners, kRunners) + " JOIN " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + kCard +
           " ON " + Qualified(kCard, sc::kRaceKey) + " = " + Qualified(kRunners, sc::kRaceKey) + " LEFT JOIN " +
           sc::kHorseMaster + " AS " + kHorse + " ON " + Qualified(kHorse, sc::kRegistrationNumber) + " = " +
           Qualified(kRunners, sc::kRegistrationNumber) + " LEFT JOIN " + sc::DayTable(strTD, sc::kResults) + " AS " +
           kResult + " ON " + Qualified(kResult, sc::kResultKey) + " = " + Qualified(kRunners, sc::kResultKey);
    sql += WhereKey(kRunners) + " ORDER BY " + Qualified(kRunners, sc::kHorseNumber);
    return {sql, {db::Value(raceKey)}};
}

Query RacePayoutsQuery(const std::string& strTD, const std::string& raceKey, const PayoutGroups& groups)
{
    // The payout columns follow the race key without a separator here, because the fragment has to
    // bring its own leading comma.
    const std::string sql = "SELECT " + As(kPayout, sc::kRaceKey) + PayoutColumns(kPayout, groups) +
                            From(strTD, sc::kPayouts, kPayout) + WhereKey(kPayout) + " LIMIT 1";
    return {sql, {db::Value(raceKey)}};
}

Query RaceFurlongTimesQuery(const std::string& strTD, const std::string& raceKey)
{
    // Reads from the race results alone, so a race without one gives no row, unlike the day's tab,
    // which starts from the race card and keeps it.
    const std::string sql = "SELECT " + As(kRaceResult, sc::kRaceKey) + FurlongTimeColumns(kRaceResult) +
                            From(strTD, sc::kRaceResults, kRaceResult) + WhereKey(kRaceResult) + " LIMIT 1";
    return {sql, {db::Value(raceKey)}};
}

Query RaceCornerPositionsQuery(const std::string& strTD, const std::string& raceKey)
{
    const std::string sql = "SELECT " + As(kRaceResult, sc::kRaceKey) + CornerPositionColumns(kRaceResult) +
                            From(strTD, sc::kRaceResults, kRaceResult) + WhereKey(kRaceResult) + " LIMIT 1";
    return {sql, {db::Value(raceKey)}};
}

Query AveragePaceQuery(const db::Value& track, const db::Value& distance, const db::Value& condition,
                       const std::string& raceKey)
{
    // An aggregate without GROUP BY gives exactly one row: with no matching race the count is 0
    // and the averages are NULL. That is also the outcome when a bound value is NULL, as nothing
    // equals NULL.
    std::string sql = std::string("SELECT count(*) AS ") + vc::kRuns;
    for (std::size_t slot = 0; slot < kFurlongSlots; ++slot) {
        // A blank slot becomes NULL, which avg skips. Slots of 120, blank and 124 average 122;
        // cast directly, the blank would count as 0 and pull the average down to about 81.
        sql += ", avg(CAST(NULLIF(trim(substr(lap, " + std::to_string(slot * kFurlongSlotWidth + 1) + ", " +
               std::to_string(kFurlongSlotWidth) + ")), '') AS REAL)) AS " +
               vc::kFurlongTime[kFurlongSlots - 1 - slot];
    }
    // UNION ALL is needed because only the lap strings come out: a plain UNION would merge two
    // different races that ran identical laps.
    sql += " FROM (" + SameClassLaps(sc::kCurrentSet, "tc", "tr") + " UNION ALL " +
           SameClassLaps(sc::kArchiveSet, "dc", "dr") + ")";
    // This is the placeholder order of SameClassLaps, not the order of this function's arguments.
    // Both halves of the union ask for the same four values, so the list is bound twice, eight
    // values in all.
    const db::Params one = {condition, distance, track, db::Value(raceKey)};
    db::Params params = one;
    params.insert(params.end(), one.begin(), one.end());
    return {sql, params};
}

} // namespace hx
