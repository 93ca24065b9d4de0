#pragma once
#include "views/query.h"

#include <optional>
#include <string>

namespace hx {

// The noteworthy horses 注目馬: every entry on the day of a horse whose tag (T馬基本データ.チェック)
// is not NULL, from the runners, race card and results of the set strTD, in race-key order.
// Columns: レースキー, 血統登録番号, 馬名 (the runner's), 馬名用馬記号, 性別コード, 馬齢 (currentYear
// minus the birth year), 場, R, 競走種別, 競走条件, 競走記号, グレード (the grade's text), 回数,
// レース名 (as stored), 着順 (empty before the results), チェック, ユーザ短評, ユーザメモ (the horse's).
Query NoteworthyQuery(const std::string& strTD, const std::string& strDate, int currentYear);

// The tab's query builder: the age counts from the calendar year of the computer's clock, not from
// the year of the chosen day.
std::optional<Query> BuildNoteworthyQuery(const QueryContext& context, ErrorRecord& error);

} // namespace hx
