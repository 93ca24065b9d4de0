#include "views/day_lists.h"

#include "db/schema_names.h"

namespace hx {

namespace {

namespace s = schema;

// What reading a result set that was never opened gives.
const ErrorRecord kQueryFailed{91, "the list query gave no result set"};

// Why a list query gave nothing: the engine's reason (a damaged file, a lock held past the wait)
// when there was a connection to ask.
ErrorRecord QueryFailure(db::Connection* db)
{
    return db ? db->LastError() : kQueryFailed;
}

// First column of every row, in query order.
ListResult FirstColumn(db::Connection* db, const std::string& sql, const db::Params& params)
{
    ListResult result;
    bool ok = false;
    auto rs = db::TBOpn(db, sql, params, ok);
    if (!ok || !rs) {
        result.error = QueryFailure(db);
        return result;
    }
    result.items.reserve(static_cast<std::size_t>(rs->RecordCount()));
    for (const auto& row : rs->Rows())
        result.items.push_back(row.empty() ? std::string() : row.front().ToText());
    return result;
}

} // namespace

std::optional<bool> RaceCardHoldsDay(db::Connection* db, const std::string& prefix, const Day& day,
                                     ErrorRecord& error)
{
    return TableHoldsDay(db, s::DayTable(prefix, s::kRaceCard), day, error);
}

std::optional<bool> TableHoldsDay(db::Connection* db, const std::string& table, const Day& day, ErrorRecord& error)
{
    if (!db) {
        error = kQueryFailed;
        return std::nullopt;
    }
    // Whether a row exists is all the test needs: the date index answers it without the table.
    const std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE " + s::kDate + " = ? LIMIT 1";
    bool ok = false;
    auto rs = db::TBOpn(db, sql, {day.digits()}, ok);
    if (!ok || !rs) {
        error = QueryFailure(db);
        return std::nullopt;
    }
    return rs->RecordCount() > 0;
}

ListResult MeetingDays(db::Connection* db)
{
    const std::string current = s::DayTable(s::kCurrentSet, s::kRaceCard);
    const std::string archive = s::DayTable(s::kArchiveSet, s::kRaceCard);
    const std::string sql = std::string("SELECT DISTINCT ") + s::kDate + " FROM " + current + " UNION SELECT DISTINCT " +
                            s::kDate + " FROM " + archive + " ORDER BY " + s::kDate + " DESC";
    return FirstColumn(db, sql, {});
}

ListResult FavouriteCourses(db::Connection* db, const Day& day)
{
    const std::string card = s::DayTable(s::kCurrentSet, s::kRaceCard);
    const std::string sql = std::string("SELECT DISTINCT F.") + s::kCourseName + ", B." + s::kMeetingOrder + " FROM " +
                            s::kFavourites + " AS F INNER JOIN " + card + " AS B ON F." + s::kRaceKey + " = B." +
                            s::kRaceKey + " WHERE F." + s::kDate + " = ? ORDER BY B." + s::kMeetingOrder;
    return FirstColumn(db, sql, {day.digits()});
}

ListResult FavouriteGroups(db::Connection* db, const Day& day)
{
    const std::string sql = std::string("SELECT DISTINCT ") + s::kGroupName + " FROM " + s::kFavourites + " WHERE " +
                            s::kDate + " = ? ORDER BY " + s::kGroupName;
    return FirstColumn(db, sql, {day.digits()});
}

ListResult FavouriteNames(db::Connection* db, const Day& day, const std::string& group)
{
    const std::string sql = std::string("SELECT DISTINCT ") + s::kEntryName + " FROM " + s::kFavourites + " WHERE " +
                            s::kDate + " = ? AND " + s::kGroupName + " = ? ORDER BY " + s::kEntryName;
    return FirstColumn(db, sql, {day.digits(), group});
}

} // namespace hx
