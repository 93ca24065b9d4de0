#pragma once
#include "views/query.h"

#include <string>

namespace hx {

// The seven statistics tabs: the day's record of the people and bloodlines behind the runners.
enum class StatisticsMember { Jockey, Trainer, Sire, Dam, DamSire, Owner, Breeder };

// One statistics view of the day strDate from the day tables of the set strTD: one row per jockey and
// course (騎手), per trainer (調教師) or per name of the horse master (父, 母, 母父, 馬主, 生産者), with
// its leading columns (騎手コード, 騎手名, 所属コード, 場 / 調教師コード, 調教師名, 所属コード / the
// name), then 度数 (runners of the day), １着数, ２着数, ３着数, 着外数 (the day's placings of the
// jockey, trainer or name; NULL when none), 勝率, 連対率, 複勝率 (0, completed by the rendering pass)
// and 単勝回収率, 複勝回収率 (the day's win and place payout totals; NULL when none won or placed),
// ordered by 度数 descending and, for the names, the name. 馬主 and 生産者 leave out empty names.
Query StatisticsQuery(StatisticsMember member, const std::string& strTD, const std::string& strDate);

// The win and the place payout that a result row (alias results) earns from its race's payout row
// (alias payouts): the sum of the slots whose horse number is the result's, 0 when none is (a
// missing payout row too). Whether the row won or placed is the caller's condition.
std::string WinPayoutOfResult(const std::string& results, const std::string& payouts);
std::string PlacePayoutOfResult(const std::string& results, const std::string& payouts);

// The tabs' query builders: StatisticsOf<StatisticsMember::Jockey> for 騎手 and so on.
template <StatisticsMember Member>
std::optional<Query> StatisticsOf(const QueryContext& context, ErrorRecord&)
{
    return StatisticsQuery(Member, context.strTD, context.strDate);
}

} // namespace hx
