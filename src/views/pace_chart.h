#pragma once
// The pace of a race as a line chart: one point per furlong it ran, in running order, beside the
// average pace of the races of its class and distance. Plain numbers; the window draws them.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace hx {

// The 18 slots of a lap string (ハロンタイム18 first, ハロンタイム01, the last furlong, last).
inline constexpr std::size_t kFurlongSlotCount = 18;
using FurlongSlots = std::array<std::optional<double>, kFurlongSlotCount>;

struct PacePoint {
    int furlong = 0;        // 1 for the first furlong run
    double seconds = 0.0;
    bool operator==(const PacePoint&) const = default;
};

struct PaceChart {
    std::vector<PacePoint> race;      // the race's furlongs
    std::vector<PacePoint> average;   // the class and distance average; empty when there is none
    int averageRaces = 0;             // how many races the average is taken over
    int furlongs = 0;                 // the x axis runs from 1 to furlongs
    double low = 0.0;                 // the y axis, in whole seconds around every point
    double high = 0.0;
    bool empty() const { return race.empty() && average.empty(); }
};

// The tenths of a second each slot of a 54-character lap string holds: characters 3 × k + 1 to
// 3 × k + 3 for slot k (0 = ハロンタイム18). A blank slot, a slot past the end of a shorter string or
// one that is not a number above 0 holds nothing.
FurlongSlots LapSlots(const std::string& laps);

// The chart of a race's slots and the average slots of its class and distance (in tenths of a
// second). Both lines are laid on the same furlongs, counted from the first slot either holds, so
// that races of one distance line up furlong for furlong and end together.
PaceChart MakePaceChart(const FurlongSlots& race, const FurlongSlots& average, int averageRaces);

} // namespace hx
