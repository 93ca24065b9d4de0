/*
 * Puts the day's slashed form after a fixed heading.
 */
#include "views/day_caption.h"

namespace hx {

std::string DayCaption(const Day& day)
{
    return "今日の分析 - " + day.slashed();
}

} // namespace hx
