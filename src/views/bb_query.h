#pragma once
#include "views/query.h"

#include <optional>
#include <string>

namespace hx {

// The BB view: the day's runners of the set strTD whose jockey or stable carries the BB mark
// ("1"), once each, with the statistics beside each mark, the base odds, the finishing position
// once results exist and the notes on the runner row; in race-key, then horse-number order.
// Columns: レースキー, 血統登録番号, 馬名用馬記号, 場, R, レース名, 馬番, 馬名, 着順, 性別コード, 馬齢,
// 騎手名, 基準オッズ, 基準複勝オッズ, 騎手ＢＢ印, 騎手ＢＢ◎単勝回収率, 騎手ＢＢ◎連対率, 調教師名,
// 調教師所属, 厩舎ＢＢ印, 厩舎ＢＢ◎単勝回収率, 厩舎ＢＢ◎連対率, ユーザ短評, ユーザメモ.
// 馬齢 counts from the year of the chosen day.
Query BBQuery(const std::string& strTD, const std::string& strDate);

} // namespace hx
