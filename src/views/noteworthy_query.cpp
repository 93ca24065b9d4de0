#include "views/noteworthy_query.h"

#include "db/schema_names.h"
#include "platform/local_time.h"
#include "views/query_fragments.h"


namespace hx {

namespace sc = schema;

namespace {

int ClockYear()
{
    return LocalYear();
}

} // namespace

Query NoteworthyQuery(const std::string& strTD, const std::string& strDate, int currentYear)
{
    const std::string horse = "hm";
    const std::string runner = "ru";
    const std::string card = "rc";
    const std::string result = "rs";
    const auto col = [](const std::string& table, const char* column, const char* as) {
        return Qualified(table, column) + " AS " + as;
    };
    const std::string key = Qualified(runner, sc::kRaceKey);

    std::string sql = "SELECT " + col(runner, sc::kRaceKey, sc::kRaceKey) + ", " +
                      col(runner, sc::kRegistrationNumber, sc::kRegistrationNumber) + ", " +
                      col(runner, sc::kHorseName, sc::kHorseName) + ", " +
                      col(horse, sc::kHorseSymbolCode, view_columns::kHorseNameMark) + ", " +
                      col(horse, sc::kSexCode, sc::kSexCode) + ", ? - CAST(substr(" +
                      Qualified(horse, sc::kBirthDate) + ", 1, 4) AS INTEGER) AS " + view_columns::kAge + ", " +
                      CourseColumn(key) + ", " + RaceNumberColumn(key) + ", " +
                      col(sc::kCodeRaceType, sc::kRaceType, sc::kRaceType) + ", " +
                      col(sc::kCodeRaceCondition, sc::kRaceCondition, sc::kRaceCondition) + ", " +
                      RaceSymbolColumn() + ", " + col(sc::kCodeGrade, sc::kGrade, sc::kGrade) + ", " +
                      col(card, sc::kMeetingNumber, sc::kMeetingNumber) + ", " +
                      col(card, sc::kRaceName, sc::kRaceName) + ", " +
                      col(result, sc::kFinishPosition, sc::kFinishPosition) + ", " +
                      col(horse, sc::kCheck, sc::kCheck) + ", " + col(horse, sc::kUserReview, sc::kUserReview) +
                      ", " + col(horse, sc::kUserMemo, sc::kUserMemo);
    // From the day's race card to its runners and on to the tagged horses among them: the card's
    // day index finds the few races, where starting from the horse master read all of it. CROSS
    // JOIN keeps that order whatever the statistics say, so that each runner is searched in the
    // small index of the tagged horses.
    sql += " FROM " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + card;
    sql += " CROSS JOIN " + sc::DayTable(strTD, sc::kRunners) + " AS " + runner + " ON " + key + " = " +
           Qualified(card, sc::kRaceKey);
    sql += std::string(" CROSS JOIN ") + sc::kHorseMaster + " AS " + horse + " ON " +
           Qualified(horse, sc::kRegistrationNumber) + " = " + Qualified(runner, sc::kRegistrationNumber);
    sql += " LEFT JOIN " + sc::DayTable(strTD, sc::kResults) + " AS " + result + " ON " +
           Qualified(result, sc::kHorseNumber) + " = " + Qualified(runner, sc::kHorseNumber) + " AND " +
           Qualified(result, sc::kRaceKey) + " = " + key;
    sql += RaceCardCodeJoins(card);
    // The card's key equals the runners' here; ordering by it lets the card's (day, key) index give
    // the order. Within a race the horses come in the master's order, as they did when the master
    // led.
    sql += " WHERE " + Qualified(card, sc::kDate) + " = ? AND " + Qualified(horse, sc::kCheck) +
           " IS NOT NULL ORDER BY " + Qualified(card, sc::kRaceKey) + ", " + Qualified(horse, "rowid");
    return {sql, {db::Value(currentYear), db::Value(strDate)}};
}

std::optional<Query> BuildNoteworthyQuery(const QueryContext& context, ErrorRecord&)
{
    return NoteworthyQuery(context.strTD, context.strDate, ClockYear());
}

} // namespace hx
