#pragma once
#include "views/query.h"

namespace hx {

struct FavouriteFilters;

// The favourites view's filter conditions, in the order course (開催場所), race number (Ｒ, two
// digits), group (グループ名), name (名称), joined with " AND ". A list text that is empty or "全て"
// and race 0 add no condition. Every compared value is a bound parameter; the SQL is empty when
// no filter is set. The favourites query appends it after its day condition.
Query FavouriteFilterConditions(const FavouriteFilters& filters);

} // namespace hx
