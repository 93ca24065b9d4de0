#pragma once
#include "views/query.h"

#include <string>

namespace hx {

struct FavouriteFilters;

// Today's favourites 本日のお気に入り: the entries filed in T本日のお気に入り for the day, joined with
// the race card of the set strTD (race name) and its runners (jockey), narrowed by the filter
// frame's course, race number, group and name. Columns: 場 (開催場所), Ｒ, レースキー, レース名
// (composed), 血統登録番号, 馬番, 馬名, 騎手名, 着順, 単勝払戻, 複勝払戻, グループ名, 名称, 度数, １着数,
// ２着数, ３着数, 着外数, 勝率, 連対率, 複勝率, 単勝回収率, 複勝回収率, コメント, 総合印, ＩＤＭ印, 情報印,
// 騎手印, 激走印, 基準オッズ, 基準人気順位, 直前オッズ指数, 直前パドック指数, 直前馬具変更情報; ordered by the
// race card's 開催区分, then the race key and the horse number. The statistics and rates come
// straight from T本日のお気に入り, so the rendering pass shows them as stored.
Query FavouritesQuery(const std::string& strTD, const std::string& strDate, const FavouriteFilters& filters);

} // namespace hx
