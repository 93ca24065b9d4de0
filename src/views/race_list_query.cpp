/*
 * Assembles the day's race list as one statement over the race card and its code tables, with the
 * day bound as the only parameter. The shared fragments supply the computed columns.
 */
#include "views/race_list_query.h"

#include "db/schema_names.h"
#include "views/query_fragments.h"

namespace hx {

namespace sc = schema;

Query RaceListQuery(const std::string& strTD, const std::string& strDate)
{
    const std::string card = "rc";
    // Keeps the stored column name as the output name, so the result is not headed by the "rc."
    // prefix.
    const auto col = [&](const char* column) { return Qualified(card, column) + " AS " + column; };
    const std::string key = Qualified(card, sc::kRaceKey);

    std::string sql = "SELECT " + col(sc::kRaceKey) + ", " + CourseColumn(key) + ", " + RaceNumberColumn(key) +
                      ", " + StartTimeColumn(card) + ", " + col(sc::kTrackCode) + ", " + col(sc::kDistance) + ", " +
                      Qualified(sc::kCodeRaceType, sc::kRaceType) + " AS " + sc::kRaceType + ", " +
                      Qualified(sc::kCodeRaceCondition, sc::kRaceCondition) + " AS " + sc::kRaceCondition + ", " +
                      RaceSymbolColumn() + ", " + Qualified(sc::kCodeGrade, sc::kGrade) + " AS " + sc::kGrade +
                      ", " + col(sc::kMeetingNumber) + ", " + col(sc::kRaceName) + ", " + col(sc::kCheck) + ", " +
                      col(sc::kUserReview) + ", " + col(sc::kUserMemo);
    // The type, condition, symbol and grade columns above read the code tables by name, so these
    // joins must be present and use the same alias.
    sql += " FROM " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + card + RaceCardCodeJoins(card);
    sql += " WHERE " + Qualified(card, sc::kDate) + " = ? ORDER BY " + key;
    return {sql, {db::Value(strDate)}};
}

} // namespace hx
