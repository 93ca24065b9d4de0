#pragma once
// The day queries: which table set holds a day (asked by the view builder and the window's load),
// the date list and the favourites filter lists. Every value is a bound parameter.
#include "db/access.h"
#include "platform/day.h"
#include "platform/error_record.h"

#include <optional>
#include <string>
#include <vector>

namespace hx {

// A list query's rows, or the failure the caller reports under its own procedure name (the access
// layer has already logged what it could not run).
struct ListResult {
    std::vector<std::string> items;
    std::optional<ErrorRecord> error;
};

// Whether the race card of the set (prefix "T" or "D") holds any race on the day (yyyymmdd).
// Nothing when the query could not run (also without a connection).
std::optional<bool> RaceCardHoldsDay(db::Connection* db, const std::string& prefix, const Day& day,
                                     ErrorRecord& error);
// Whether the table (a name of the program's own) has a row of the day; nothing when it cannot be
// read (error says why).
std::optional<bool> TableHoldsDay(db::Connection* db, const std::string& table, const Day& day, ErrorRecord& error);

// Every day of both race cards, once each, newest first, as yyyymmdd.
ListResult MeetingDays(db::Connection* db);

// The day's favourite courses in the order of their meeting (開催区分).
ListResult FavouriteCourses(db::Connection* db, const Day& day);

// The day's favourite groups, ordered by name.
ListResult FavouriteGroups(db::Connection* db, const Day& day);

// The names of one group of the day's favourites, ordered.
ListResult FavouriteNames(db::Connection* db, const Day& day, const std::string& group);

} // namespace hx
