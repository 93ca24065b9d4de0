/*
 * Turns fixed-width lap strings into two lines of points on one shared furlong axis. LapSlots
 * reads tenths of a second into slots whose last one is the final furlong; MakePaceChart finds the
 * first slot in use, numbers the points from there and converts them to seconds.
 */
#include "views/pace_chart.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

constexpr std::size_t kSlotWidth = 3;
constexpr double kTenths = 10.0;

std::vector<PacePoint> PointsOf(const FurlongSlots& slots, std::size_t first)
{
    std::vector<PacePoint> points;
    for (std::size_t slot = first; slot < slots.size(); ++slot) {
        // An empty slot gives no point but still uses up its number, so the points after a gap
        // keep their true furlong.
        if (slots[slot])
            points.push_back({static_cast<int>(slot - first) + 1, *slots[slot] / kTenths});
    }
    return points;
}

std::optional<std::size_t> FirstHeld(const FurlongSlots& slots)
{
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot])
            return slot;
    }
    return std::nullopt;
}

} // namespace

FurlongSlots LapSlots(const std::string& laps)
{
    FurlongSlots slots{};
    for (std::size_t slot = 0; slot < kFurlongSlotCount; ++slot) {
        const std::size_t at = slot * kSlotWidth;
        if (at >= laps.size())
            break;
        const std::string_view text = TrimSpaces(std::string_view(laps).substr(at, kSlotWidth));
        if (auto tenths = ReadDigits(text, kSlotWidth); tenths && *tenths > 0)
            slots[slot] = static_cast<double>(*tenths);
    }
    return slots;
}

PaceChart MakePaceChart(const FurlongSlots& race, const FurlongSlots& average, int averageRaces)
{
    PaceChart chart;
    const auto raceFirst = FirstHeld(race);
    const auto averageFirst = FirstHeld(average);
    if (!raceFirst && !averageFirst)
        return chart;
    // A line without slots counts as 18 and loses the minimum. With slots 12 to 17 filled, first
    // is 12, slot 12 becomes furlong 1 and furlongs is 6.
    const std::size_t first = std::min(raceFirst.value_or(kFurlongSlotCount), averageFirst.value_or(kFurlongSlotCount));
    chart.race = PointsOf(race, first);
    if (averageFirst) {
        chart.average = PointsOf(average, first);
        chart.averageRaces = averageRaces;
    }
    chart.furlongs = static_cast<int>(kFurlongSlotCount - first);
    double low = INFINITY, high = -INFINITY;
    for (const auto* line : {&chart.race, &chart.average}) {
        for (const PacePoint& point : *line) {
            low = std::min(low, point.seconds);
            high = std::max(high, point.seconds);
        }
    }
    chart.low = std::floor(low);
    chart.high = std::ceil(high);
    // Equal bounds would leave an axis of no height: if all points are 12.0, low and high are both
    // 12, and high becomes 13.
    if (chart.high <= chart.low)
        chart.high = chart.low + 1.0;
    return chart;
}

} // namespace hx
