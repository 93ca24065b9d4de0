#pragma once
// One race of the demo database: its card, its field, its running and its payouts.

#include "demo_calendar.h"
#include "demo_random.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace hx::demo {

struct RacePlan {
    int number = 1;
    std::string startTime;  // hhmm
    std::string track;      // "1" turf, "2" dirt, "3" jump
    int distance = 0;
    std::string type, condition, symbolA, symbolB, symbolC, grade;
    std::string name;  // empty for ordinary races
    bool fillies = false;
    int youngestAge = 3, oldestAge = 3;
    int runners = 8;
};

RacePlan PlanRace(Rng& rng, const Course& course, int month, int race, int order);

struct Runner {
    int horse = 0;
    int jockey = 0;
    int number = 1;   // 馬番
    int bracket = 1;  // 枠番
    double strength = 0.0;
    double odds = 1.0;  // final win odds
    int popularity = 1;
    double baseOdds = 1.0;  // the odds forecast before the day (基準オッズ)
    int basePopularity = 1;  // rank of baseOdds in the field
};

// Gives every runner its number, bracket, strength, final and base odds and their ranks.
void PriceField(Rng& rng, std::vector<Runner>& field);

using Selections = std::vector<std::pair<std::string, int>>;  // selection text, amount in yen

struct Payout {
    Selections win, place, bracket, quinella, wide, exacta, trio, trifecta;
};

struct RaceOutcome {
    std::vector<int> finish;      // per runner, dead heats share a position
    std::vector<int> timeTenths;  // per runner
    std::string furlongs;         // 18 fields of 3 characters, unused leading fields blank
    std::array<std::string, 4> corners;
    Payout payout;
};

RaceOutcome RunRace(Rng& rng, const RacePlan& plan, const std::vector<Runner>& field);

// "1345" for 1:34.5.
std::string TimeText(int tenths);
std::string TwoDigits(int n);

}  // namespace hx::demo
