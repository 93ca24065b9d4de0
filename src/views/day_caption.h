#pragma once
#include "platform/day.h"

#include <string>

namespace hx {

// The window's caption for a day: "今日の分析 - yyyy/mm/dd".
std::string DayCaption(const Day& day);

} // namespace hx
