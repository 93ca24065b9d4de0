#pragma once
#include "views/query.h"

#include <string>

namespace hx {

// The three result views of the day, each over the race card of the set strTD (bound day strDate),
// in race-key order, each starting with レースキー, 場, R and the composed レース名.

// 優勝馬: the winner of each race (着順 1; a dead heat gives two rows, races without results none),
// then 血統登録番号, 馬番, 馬名, 馬名用馬記号, 騎手名, 騎手コード, 所属コード (of the jockey), 調教師名,
// 所属地域名 (of the trainer), 調教師コード, タイム, ＩＤＭ, 上昇度コード, 人気 and the win payouts
// 単勝 (slot 1 of the race's payouts when its horse number is the winner's) and 単勝２ (slot 2 likewise).
Query WinnersQuery(const std::string& strTD, const std::string& strDate);

// ハロンタイム: every race, then ハロンタイム18 … ハロンタイム01, the race result's 54-character lap
// string cut into 18 slots of three characters (ハロンタイム18 the first); empty for a race without one.
Query FurlongTimeQuery(const std::string& strTD, const std::string& strDate);

// The columns the two views add, after their leading columns, read from the race results of that
// alias: ", substr(...) AS ハロンタイム18, ..." and ", <alias>.コーナー位置１ AS コーナー位置１, ...".
std::string FurlongTimeColumns(const std::string& raceResultsAlias);
std::string CornerPositionColumns(const std::string& raceResultsAlias);

// コーナー位置: every race, then the race result's コーナー位置１ … コーナー位置４ (empty for a race without
// a race result).
Query CornerPositionQuery(const std::string& strTD, const std::string& strDate);

} // namespace hx
