/*
 * Builds the payout query from column groups, some of which a set's payout table may lack.
 * BuildPayoutsQuery first probes the table's definition, then passes the outcome on to
 * PayoutsQuery, which names only the groups found. That order matters because SQL naming a column
 * the table does not have would fail as a whole.
 */
#include "views/payouts_query.h"

#include "db/schema_names.h"
#include "views/query_fragments.h"

#include <iterator>
#include <span>
#include <vector>

namespace hx {

namespace sc = schema;

namespace {

constexpr const char* kCardAlias = "rc";
constexpr const char* kPayoutAlias = "po";

// A bet group's selection and amount columns, in the order the view shows them: selection 1,
// amount 1, selection 2, amount 2, ...
struct BetColumns {
    // Both spans are read with one index, so amounts must hold at least as many names as
    // selections, in matching order.
    std::span<const char* const> selections;
    std::span<const char* const> amounts;
};

constexpr BetColumns kFixedBets[] = {
    {sc::kWinNumber, sc::kWinPayout},          {sc::kPlaceNumber, sc::kPlacePayout},
    {sc::kBracketCombo, sc::kBracketPayout},   {sc::kQuinellaCombo, sc::kQuinellaPayout},
    {sc::kWideCombo, sc::kWidePayout},
};
constexpr BetColumns kExactaTrioBets[] = {
    {sc::kExactaCombo, sc::kExactaPayout},
    {sc::kTrioCombo, sc::kTrioPayout},
};
constexpr BetColumns kTrifectaBets[] = {
    {sc::kTrifectaCombo, sc::kTrifectaPayout},
};

// Each column brings its own leading comma, so the text has to follow at least one column already
// in the SELECT list.
void AppendBets(std::string& sql, const std::string& alias, std::span<const BetColumns> bets)
{
    for (const BetColumns& bet : bets) {
        for (std::size_t i = 0; i < bet.selections.size(); ++i) {
            for (const char* column : {bet.selections[i], bet.amounts[i]})
                sql += ", " + Qualified(alias, column) + " AS " + column;
        }
    }
}

} // namespace

std::optional<bool> TableHasField(db::Connection& db, const std::string& table, const std::string& field,
                                  ErrorRecord& error)
{
    // A table that does not exist answers like a table without the field.
    return db.HasColumn(table, field, &error);
}

std::optional<PayoutGroups> ProbePayoutGroups(db::Connection& db, const std::string& strTD, ErrorRecord& error)
{
    const std::string table = sc::DayTable(strTD, sc::kPayouts);
    // One column answers for the whole group: the trio columns are not probed, and are taken to
    // exist whenever the first exacta column does.
    const auto exactaTrio = TableHasField(db, table, sc::kExactaCombo[0], error);
    // This tests whether there is an answer, not what it is. A held false means the group is
    // absent and the probe goes on; an empty optional means the definitions could not be read.
    if (!exactaTrio)
        return std::nullopt;
    const auto trifecta = TableHasField(db, table, sc::kTrifectaCombo[0], error);
    if (!trifecta)
        return std::nullopt;
    return PayoutGroups{*exactaTrio, *trifecta};
}

std::string PayoutColumns(const std::string& payoutAlias, const PayoutGroups& groups)
{
    std::string sql;
    AppendBets(sql, payoutAlias, kFixedBets);
    if (groups.exactaTrio)
        AppendBets(sql, payoutAlias, kExactaTrioBets);
    if (groups.trifecta)
        AppendBets(sql, payoutAlias, kTrifectaBets);
    return sql;
}

Query PayoutsQuery(const std::string& strTD, const std::string& strDate, const PayoutGroups& groups)
{
    const std::string key = Qualified(kCardAlias, sc::kRaceKey);
    std::string sql = "SELECT " + key + " AS " + sc::kRaceKey + ", " + CourseColumn(key) + ", " +
                      RaceNumberColumn(key) + ", " + ComposedRaceNameColumn(kCardAlias);
    sql += PayoutColumns(kPayoutAlias, groups);
    sql += " FROM " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + kCardAlias;
    // The left join keeps races that have no payout row yet; their payout columns come back as
    // NULL.
    sql += " LEFT JOIN " + sc::DayTable(strTD, sc::kPayouts) + " AS " + kPayoutAlias + " ON " + key + " = " +
           Qualified(kPayoutAlias, sc::kRaceKey);
    sql += " WHERE " + Qualified(kCardAlias, sc::kDate) + " = ? ORDER BY " + key;
    // The day fills the single ? above, while the table names are part of the text.
    return {sql, {db::Value(strDate)}};
}

std::optional<Query> BuildPayoutsQuery(const QueryContext& context, ErrorRecord& error)
{
    const auto groups = ProbePayoutGroups(context.db, context.strTD, error);
    if (!groups)
        return std::nullopt;
    return PayoutsQuery(context.strTD, context.strDate, *groups);
}

} // namespace hx
