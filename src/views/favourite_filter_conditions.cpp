/*
 * Turns the chosen filters into one SQL condition with its bound values. The add helper appends
 * text and value together, so placeholders and parameters keep the same order.
 */
#include "views/favourite_filter_conditions.h"

#include "db/schema_names.h"
#include "views/query_fragments.h"
#include "views/view_builder.h"

namespace hx {

namespace {

constexpr const char* kAll = "全て";
constexpr int kLastRace = 12;

bool IsListValue(const std::string& text)
{
    return !text.empty() && text != kAll;
}

std::string TwoDigits(int number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

} // namespace

Query FavouriteFilterConditions(const FavouriteFilters& filters)
{
    Query conditions;
    const auto add = [&](const char* column, const std::string& value) {
        if (!conditions.sql.empty())
            conditions.sql += " AND ";
        // Uses the favourites table's own name, so a query taking these conditions must not give
        // that table an alias.
        conditions.sql += Qualified(schema::kFavourites, column) + " = ?";
        conditions.params.emplace_back(value);
    };
    if (IsListValue(filters.course))
        add(schema::kCourseName, filters.course);
    // Race 3 is compared as the text 03; a number outside 1 to 12 adds no condition.
    if (filters.race >= 1 && filters.race <= kLastRace)
        add(schema::kFavRaceNumber, TwoDigits(filters.race));
    if (IsListValue(filters.group))
        add(schema::kGroupName, filters.group);
    if (IsListValue(filters.name))
        add(schema::kEntryName, filters.name);
    return conditions;
}

} // namespace hx
