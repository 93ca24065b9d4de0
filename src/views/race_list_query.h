#pragma once
#include "views/query.h"

#include <string>

namespace hx {

// The race list レース一覧: every race of the day from the race card of the set strTD, with its
// code texts and the user's race annotation, in race-key order. Columns: レースキー, 場, R,
// 発走時間 (hh:mm), 芝ダ障害コード, 距離, 競走種別, 競走条件, 競走記号, グレード (the grade's text),
// 回数, レース名 (as stored), チェック, ユーザ短評, ユーザメモ.
Query RaceListQuery(const std::string& strTD, const std::string& strDate);

} // namespace hx
