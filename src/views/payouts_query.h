#pragma once
#include "db/access.h"
#include "views/query.h"

#include <optional>
#include <string>

namespace hx {

// Which optional bet groups the payout table of a set holds.
struct PayoutGroups {
    bool exactaTrio = false;   // 馬単 and ３連複, named together
    bool trifecta = false;     // ３連単
};

// Whether the table has the field: true or false (a missing table counts as a missing field);
// nothing when the table definitions cannot be read, with error filled.
std::optional<bool> TableHasField(db::Connection& db, const std::string& table, const std::string& field,
                                  ErrorRecord& error);

// Looks at the payout table of the set strTD for 馬単組合せ１ and ３連単組合せ１, each on its own.
// Nothing when the definitions cannot be read, with error filled.
std::optional<PayoutGroups> ProbePayoutGroups(db::Connection& db, const std::string& strTD, ErrorRecord& error);

// The payout columns of the view, after its leading columns: ", <alias>.単勝馬番１ AS 単勝馬番１, ..."
// for the fixed groups and the optional groups the table holds, read from the payout table of that
// alias.
std::string PayoutColumns(const std::string& payoutAlias, const PayoutGroups& groups);

// The payout view: every race of the day from the race card of the set strTD, left-joined with its
// payouts, in race-key order. Columns: レースキー, 場, R, レース名 (composed), then the win, place,
// bracket quinella, quinella and quinella-place selections and payouts (34 columns in all), then the
// exacta and trio group and the trifecta group when the table has them.
Query PayoutsQuery(const std::string& strTD, const std::string& strDate, const PayoutGroups& groups);

// The tab's query builder: probes the chosen set's payout table, then builds the query. Nothing
// when the probe fails for another reason than a missing field.
std::optional<Query> BuildPayoutsQuery(const QueryContext& context, ErrorRecord& error);

} // namespace hx
