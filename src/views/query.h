#pragma once
#include "db/access.h"
#include "platform/error_record.h"

#include <optional>
#include <string>

namespace hx {

struct FavouriteFilters;

// One view's query: SQL text assembled from fixed fragments, every outside value bound.
struct Query {
    std::string sql;
    db::Params params;
};

// What a tab's query builder may use.
struct QueryContext {
    const std::string& strDate;        // the day, yyyymmdd
    const std::string& strTD;          // "T" or "D": the set that holds the day
    const FavouriteFilters& filters;   // the favourites tab's filter frame
    db::Connection& db;                // the open main database (for builders that probe a table)
};

// Builds a tab's query; nothing after a failure, which is described in error.
using QueryBuilder = std::optional<Query> (*)(const QueryContext& context, ErrorRecord& error);

// The builder of a query that needs only the table set and the day.
template <Query (*Build)(const std::string& strTD, const std::string& strDate)>
std::optional<Query> FromSetAndDay(const QueryContext& context, ErrorRecord&)
{
    return Build(context.strTD, context.strDate);
}

} // namespace hx
