#pragma once
// The queries of the program's own race view: one race, named by its race key, from the day tables
// of the set that holds it. Every query binds the race key; none reads more than the race's rows
// and their masters, except the pace average, which reads the races of the same surface, distance
// and class through their index.
#include "db/access.h"
#include "views/payouts_query.h"
#include "views/query.h"

#include <string>

namespace hx {

// 芝ダ障害コード, 距離 and 条件 of the race in the race card of the set strTD, and its race result's
// ハロンタイム: whether the set holds the race, what its pace is compared with, and its pace.
Query RaceOfKeyQuery(const std::string& strTD, const std::string& raceKey);

// The heading, one row: レースキー, 年月日, 場, R, 発走時間 (hh:mm), レース名 (composed), グレード (text),
// 芝ダ障害コード, 距離, 競走種別, 競走条件, 競走記号, チェック, ユーザ短評, ユーザメモ, and the memo again as
// 登録日 and 変更日 (its date items).
Query RaceHeadingQuery(const std::string& strTD, const std::string& raceKey);

// The runners in 馬番 order: レースキー, 血統登録番号, 馬名用馬記号, 馬番, 馬名, チェック (the horse's tag), 性別コード,
// 馬齢, 騎手コード, 騎手名, 調教師コード, 調教師名, 調教師所属, 基準オッズ, 基準人気順位 (the rank of the
// base odds among the race's runners that have them), 騎手ＢＢ印, 厩舎ＢＢ印, and from the results
// 着順, タイム, ＩＤＭ, 上昇度コード, 人気 (確定単勝人気順位).
Query RaceRunnersQuery(const std::string& strTD, const std::string& raceKey);

// The race's payout row: レースキー and the payout view's selection and amount columns.
Query RacePayoutsQuery(const std::string& strTD, const std::string& raceKey, const PayoutGroups& groups);

// The race result's furlong times (ハロンタイム18 … ハロンタイム01) and corner positions, one row each.
Query RaceFurlongTimesQuery(const std::string& strTD, const std::string& raceKey);
Query RaceCornerPositionsQuery(const std::string& strTD, const std::string& raceKey);

// The pace of the class and the distance: over the races of both sets with this surface (track),
// distance and class (condition) other than the race itself, whose race results hold a lap string,
// 度数 (how many races) and for each furlong slot ハロンタイム18 … ハロンタイム01 the average of its
// tenths of a second (NULL where no race ran that furlong). A race of both sets counts once.
Query AveragePaceQuery(const db::Value& track, const db::Value& distance, const db::Value& condition,
                       const std::string& raceKey);

} // namespace hx
