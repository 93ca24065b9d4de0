/*
 * Makes one race in three steps: PlanRace draws the card, PriceField numbers and prices the
 * runners, and RunRace produces finishing order, times, corner orders and payouts. The strength
 * drawn in PriceField ties them together: the odds come from it and so, with added noise, does the
 * result, which makes favourites win more often. PriceField must therefore run before RunRace,
 * which also reads its numbers, brackets and odds for the payouts. Runners are referred to by
 * their index in the field throughout, and turned into numbers only for text.
 */
#include "demo_race.h"

#include "demo_masters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace hx::demo {
namespace {

// The codes down to kJumpFourUp go into RacePlan::type and decide the ages; those from kDebut on
// go into RacePlan::condition.
constexpr const char* kTwo = "11";
constexpr const char* kThree = "12";
constexpr const char* kThreeUp = "13";
constexpr const char* kFourUp = "14";
constexpr const char* kJumpThreeUp = "18";
constexpr const char* kJumpFourUp = "19";
constexpr const char* kDebut = "A1";
constexpr const char* kMaiden = "A3";
constexpr const char* kClass1 = "05";
constexpr const char* kClass2 = "10";
constexpr const char* kClass3 = "16";
constexpr const char* kOpen = "OP";

// Start times of races 1 to 12 at the first course of the day; the others start 10 minutes apart.
constexpr int kStartMinutes[12] = {590, 620, 650, 680, 730, 760, 790, 820, 855, 890, 925, 965};

// Rounds to the nearest ten yen and never pays less than the 100 yen staked: 234 becomes 230, 87
// becomes 100.
int Round10(double yen) { return std::max(100, static_cast<int>(std::lround(yen / 10.0)) * 10); }

void SetAges(RacePlan& plan) {
    const std::string& t = plan.type;
    plan.youngestAge = t == kTwo ? 2 : t == kThree || t == kThreeUp || t == kJumpThreeUp ? 3 : 4;
    // Flat races for three-year-olds and up stop at seven; the four-and-up and jump types go to
    // eight.
    plan.oldestAge = t == kTwo ? 2 : t == kThree ? 3 : t == kThreeUp ? 7 : 8;
}

// Grade of a main race: G1 only at the day's first course, on the five courses that hold G1 races and
// outside January and the summer months; other courses run G2 and G3 races at most.
std::string Grade(Rng& rng, const Course& course, int month, bool mainCourse) {
    const std::string code = course.code;
    const bool g1Course = code == "05" || code == "06" || code == "07" || code == "08" || code == "09";
    const bool g1 = mainCourse && g1Course && month != 1 && month != 7 && month != 8;
    // The weights line up with grades below. A weight of 0 can't be drawn, which is how "1" is
    // ruled out when g1 is false.
    const auto i = g1 ? rng.Weighted({22, 14, 22, 16, 26})
                      : mainCourse ? rng.Weighted({0, 16, 30, 20, 34}) : rng.Weighted({0, 6, 22, 18, 54});
    static const char* const grades[] = {"1", "2", "3", "6", "5"};
    return grades[i];
}

// Seconds per 200 m (in tenths) of a good winning time, by distance: (distance, pace) points between
// which the pace is interpolated.
struct PacePoint {
    int distance;
    double pace;
};
constexpr PacePoint kTurfPace[] = {{1000, 110}, {1200, 115}, {1400, 116.5}, {1600, 118}, {2000, 120},
                                   {2400, 121.5}, {2600, 122.5}, {3000, 123.5}, {3600, 125.5}};
constexpr PacePoint kDirtPace[] = {{1000, 118}, {1200, 120}, {1400, 121}, {1600, 120.5}, {1800, 125},
                                   {2100, 126}, {2400, 127}};

// Distances outside the table take the pace of its nearest end. The points must be in strictly
// rising order, or the division below could be by zero. Turf 1800 m lies halfway between 118 and
// 120, so its pace is 119 tenths per 200 m.
template <std::size_t N>
double PaceAt(const PacePoint (&points)[N], int distance) {
    if (distance <= points[0].distance) {
        return points[0].pace;
    }
    for (std::size_t i = 1; i < N; ++i) {
        if (distance <= points[i].distance) {
            const PacePoint& a = points[i - 1];
            const PacePoint& b = points[i];
            return a.pace + (b.pace - a.pace) * (distance - a.distance) / (b.distance - a.distance);
        }
    }
    return points[N - 1].pace;
}

// Young horses and the lower classes run a little slower.
double ClassAllowance(const RacePlan& plan) {
    // The result is in tenths per 200 m, so it grows with the distance: a two-year-old debut adds
    // 2.8, which makes 22.4 tenths over 1600 m.
    const std::string& c = plan.condition;
    const double byClass = c == kDebut ? 2.0 : c == kMaiden ? 1.2 : c == kClass1 ? 0.8 : c == kClass2 ? 0.4
                         : c == kClass3 ? 0.2 : 0.0;
    return byClass + (plan.type == kTwo ? 0.8 : 0.0);
}

}  // namespace

std::string TwoDigits(int n) {
    char buf[16];
    // The leading zero makes text order equal number order, which SortSelections relies on.
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string TimeText(int tenths) {
    char buf[16];
    // The minute is written even when it is zero: 583 tenths gives "0583".
    std::snprintf(buf, sizeof buf, "%d%02d%d", tenths / 600, tenths % 600 / 10, tenths % 10);
    return buf;
}

// race must be 1 to 12, as it indexes kStartMinutes; order is the course's place in the day,
// counted from 1.
RacePlan PlanRace(Rng& rng, const Course& course, int month, int race, int order) {
    RacePlan p;
    p.number = race;
    // Race 1 starts at minute 590, "0950", on the first course and at minute 610, "1010", on the
    // third.
    const int start = kStartMinutes[race - 1] + 10 * (order - 1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d", start / 60, start % 60);
    p.startTime = buf;

    const bool spring = month <= 5;  // older horses race as four-year-olds and up until May
    const char* older = spring ? kFourUp : kThreeUp;
    const char* jump = spring ? kJumpFourUp : kJumpThreeUp;
    bool isJump = false;
    // The month shifts the early races between age groups. Two-year-olds come in with race 5 in
    // June, races 1 and 6 in July and race 2 in September, while three-year-old maidens end after
    // August.
    switch (race) {
    case 1: p.type = month >= 7 ? kTwo : kThree; p.condition = kMaiden; break;
    case 2: p.type = month <= 8 ? kThree : kTwo; p.condition = kMaiden; break;
    case 3: p.type = month <= 8 ? kThree : older; p.condition = month <= 8 ? kMaiden : kClass1; break;
    case 4:
        // The emptiness test also protects the pick from course.jump below, because Pick on an
        // empty list takes a remainder by zero.
        isJump = !course.jump.empty() && rng.Chance(0.4);
        p.type = isJump ? jump : older;
        p.condition = isJump ? kMaiden : kClass1;
        break;
    case 5: p.type = month >= 6 ? kTwo : kThree; p.condition = month >= 6 ? kDebut : kClass1; break;
    case 6: p.type = month >= 7 ? kTwo : older; p.condition = month >= 7 ? kMaiden : kClass1; break;
    case 7: p.type = older; p.condition = kClass1; break;
    case 8:
        isJump = !course.jump.empty() && rng.Chance(0.25);
        p.type = isJump ? jump : older;
        p.condition = isJump ? kOpen : kClass2;
        break;
    case 9: p.type = older; p.condition = kClass2; break;
    case 10: p.type = older; p.condition = rng.Chance(0.5) ? kClass2 : kClass3; break;
    case 11: p.type = rng.Chance(0.2) ? kThree : older; p.condition = kOpen; break;
    default: p.type = older; p.condition = rng.Chance(0.6) ? kClass2 : kClass1; break;
    }
    SetAges(p);

    const bool special = race == 11 || ((race == 9 || race == 10) && rng.Chance(0.6));
    p.grade = race == 11 ? Grade(rng, course, month, order == 1) : special ? "5" : "";
    const bool graded = p.grade == "1" || p.grade == "2" || p.grade == "3";
    if (special) {
        // Race 11 is always kOpen and so takes the graded endings; races 9 and 10 take the special
        // ones.
        p.name = SpecialRaceName(rng, graded || p.grade == "6" || p.condition == kOpen);
    }

    // Symbols: A the eligibility, B the sex restriction, C the weight rule.
    const bool youngOnly = p.type == kTwo || p.type == kThree;
    if (graded) {
        p.symbolA = rng.Chance(0.6) ? "2" : "4";
    } else if (youngOnly) {
        p.symbolA = rng.Chance(0.3) ? "4" : "0";
    } else {
        p.symbolA = std::vector<std::string>{"0", "1", "3", "5"}[rng.Weighted({25, 45, 15, 15})];
    }
    if (rng.Chance(0.005)) {
        p.symbolA = "9";  // a code the code table does not know
    }
    p.fillies = !isJump && rng.Chance(0.1);
    p.symbolB = p.fillies ? "1" : "0";
    if (youngOnly && !special) {
        p.symbolC = "3";
    } else if (p.grade == "1") {
        p.symbolC = p.type == kTwo ? "3" : "4";  // G1 races are run at set weights, never as handicaps
    } else if (special) {
        // For older horses the third weight is 0, so "3" is drawn only for two- and three-year-old
        // races.
        p.symbolC = std::vector<std::string>{"1", "2", "3", "4"}[rng.Weighted({35, 35, youngOnly ? 20 : 0, 10})];
    } else {
        p.symbolC = "4";
    }

    if (isJump) {
        p.track = "3";
        p.distance = rng.Pick(course.jump);
    } else {
        const double turf = p.condition == kOpen ? 0.8 : special ? 0.6 : 0.45;
        const bool onTurf = rng.Chance(turf);
        p.track = onTurf ? "1" : "2";
        // Two-year-olds race up to 2000 m, the classes up to 2600 m; only special races go longer.
        const int cap = p.type == kTwo ? 2000 : special || p.condition == kOpen ? 3600 : 2600;
        std::vector<int> distances;
        for (int d : onTurf ? course.turf : course.dirt) {
            if (d <= cap) {
                distances.push_back(d);
            }
        }
        // When the cap removes each distance, the first listed one is used even though it is
        // longer. The list for the chosen surface must not be empty.
        p.distance = distances.empty() ? (onTurf ? course.turf : course.dirt).front() : rng.Pick(distances);
    }
    const int maxRunners = isJump ? 14 : course.maxRunners;
    // Taking the smaller of two draws favours full fields: with room for 18, draws of 7 and 3 give
    // 15 runners. At least eight always run.
    p.runners = std::max(8, maxRunners - std::min(rng.Int(0, 10), rng.Int(0, 10)));
    return p;
}

void PriceField(Rng& rng, std::vector<Runner>& field) {
    const int n = static_cast<int>(field.size());
    // Brackets: each of the eight gets n / 8 horses, the last n % 8 brackets one more.
    const int base = n / 8;
    const int extra = n % 8;
    int number = 1;
    for (int bracket = 1; bracket <= 8; ++bracket) {
        // With 14 runners base is 1 and extra is 6, so brackets 1 and 2 get one horse and 3 to 8
        // get two. Below eight runners the first brackets stay empty.
        const int size = base + (bracket > 8 - extra ? 1 : 0);
        for (int i = 0; i < size; ++i, ++number) {
            field[number - 1].number = number;
            field[number - 1].bracket = bracket;
        }
    }
    double total = 0.0;
    std::vector<double> weight(n);
    for (int i = 0; i < n; ++i) {
        field[i].strength = rng.Normal();
        // The exponential turns strength into a positive share of the betting; a larger factor
        // would widen the gap between favourites and outsiders.
        weight[i] = std::exp(1.4 * field[i].strength);
        total += weight[i];
    }
    for (int i = 0; i < n; ++i) {
        // weight / total acts as the chance to win, and 0.8 is the part of the stakes paid back. A
        // horse with a quarter of the total gets 0.8 * 4 = 3.2.
        const double odds = 0.8 * total / weight[i];
        field[i].odds = std::clamp(std::round(odds * 10.0) / 10.0, 1.1, 999.9);
    }
    for (int i = 0; i < n; ++i) {
        // The forecast strays from the final odds by a factor of 0.8 to 1.25, so 10.0 may have
        // been forecast as anything from 8.0 to 12.5.
        const double forecast = std::round(field[i].odds * (0.8 + 0.45 * rng.Unit()) * 10.0) / 10.0;
        field[i].baseOdds = std::clamp(forecast, 1.1, 999.9);
    }
    // Works for both kinds of odds through the two functions passed in. Ranks run from 1 to n
    // without sharing: the stable sort puts the lower number first when odds are equal.
    auto rank = [&field, n](auto oddsOf, auto setRank) {
        std::vector<int> byOdds(n);
        std::iota(byOdds.begin(), byOdds.end(), 0);
        std::stable_sort(byOdds.begin(), byOdds.end(), [&](int a, int b) { return oddsOf(field[a]) < oddsOf(field[b]); });
        for (int r = 0; r < n; ++r) {
            setRank(field[byOdds[r]], r + 1);
        }
    };
    rank([](const Runner& r) { return r.odds; }, [](Runner& r, int k) { r.popularity = k; });
    rank([](const Runner& r) { return r.baseOdds; }, [](Runner& r, int k) { r.basePopularity = k; });
}

namespace {

// Returns the lap text and sets totalTenths, which RunRace uses as the winner's time.
std::string Furlongs(Rng& rng, const RacePlan& plan, int& totalTenths) {
    std::string text;
    if (plan.track == "3") {  // no lap times for jump races
        // A 3000 m jump race with a draw of 0 takes 15 * 135 = 2025 tenths, or 3:22.5.
        totalTenths = static_cast<int>(plan.distance / 200.0 * (135 + rng.Int(-3, 5)));
        return std::string(54, ' ');
    }
    // Rounds up, so 1500 m has eight laps, the first of only 100 m. The text holds 18 laps, 3600
    // m; a longer flat race would make the padding length at the end wrap around.
    const int laps = (plan.distance + 199) / 200;
    const int partial = plan.distance % 200;
    const double base = plan.track == "1" ? PaceAt(kTurfPace, plan.distance) : PaceAt(kDirtPace, plan.distance);
    const double pace = base + ClassAllowance(plan) + rng.Int(-10, 10) / 10.0;
    totalTenths = 0;
    for (int i = 0; i < laps; ++i) {
        double lap = pace + rng.Int(-4, 4);
        if (i == 0) {
            // The standing start costs extra time. At a pace of 120, a first lap of 100 m takes 60
            // + 5 = 65 tenths. This replaces the lap drawn above.
            lap = partial ? pace * partial / 200.0 + 5 : pace + 6;
        } else if (i >= laps - 3 && i < laps - 1) {
            // The third- and second-last laps are half a second faster; the last one falls back to
            // the normal pace.
            lap -= 5;
        }
        // Each lap is rounded before it is added, so the printed laps add up exactly to the
        // winning time.
        const int tenths = static_cast<int>(std::lround(lap));
        totalTenths += tenths;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03d", tenths);
        text += buf;
    }
    return std::string(54 - text.size(), ' ') + text;
}

// Running order at a corner, as "3,5(2,4)1-6": "," close behind, "-" a gap, "=" a wide gap,
// brackets for horses abreast.
std::string CornerText(Rng& rng, std::vector<int> numbers) {
    std::string text;
    std::size_t i = 0;
    bool previousGroup = false;
    while (i < numbers.size()) {
        const bool group = i + 1 < numbers.size() && rng.Chance(0.2);
        std::string token;
        // The min keeps a group of three from reading past the end when only two horses are left.
        std::size_t take = group ? std::min<std::size_t>(numbers.size() - i, rng.Chance(0.7) ? 2 : 3) : 1;
        for (std::size_t k = 0; k < take; ++k) {
            token += (k ? "," : "") + std::to_string(numbers[i + k]);
        }
        if (group) {
            token = "(" + token + ")";
        }
        // Brackets already separate their neighbours, so a mark is written only between two single
        // horses: in "3,5(2,4)1-6" none stands around the group.
        if (!text.empty() && !group && !previousGroup) {
            text += std::vector<std::string>{",", "-", "="}[rng.Weighted({75, 20, 5})];
        }
        text += token;
        previousGroup = group;
        i += take;
    }
    return text;
}

std::string Pair(int a, int b) { return TwoDigits(std::min(a, b)) + TwoDigits(std::max(a, b)); }

// Payouts reaches the same selection from several orders, so a repeat is ignored and the first
// amount stays.
void AddUnique(Selections& list, const std::string& selection, int amount) {
    for (const auto& [s, a] : list) {
        if (s == selection) {
            return;
        }
    }
    list.emplace_back(selection, amount);
}

void SortSelections(Payout& p) {
    for (Selections* s : {&p.win, &p.place, &p.bracket, &p.quinella, &p.wide, &p.exacta, &p.trio, &p.trifecta}) {
        std::sort(s->begin(), s->end());
    }
}

// order lists runner indices from first to last, while finish is indexed by runner. At least three
// runners must be placed, since perm[2] is read below.
Payout Payouts(const std::vector<Runner>& field, const std::vector<int>& order, const std::vector<int>& finish) {
    // Every strict order of the placed horses that agrees with the finishing positions.
    std::vector<int> top;
    for (int r : order) {
        if (finish[r] <= 3) {
            top.push_back(r);
        }
    }
    Payout p;
    auto odds = [&](int r) { return field[r].odds; };
    auto num = [&](int r) { return field[r].number; };
    std::vector<int> perm = top;
    // next_permutation visits all orders only when it starts from the sorted one.
    std::sort(perm.begin(), perm.end());
    do {
        bool agrees = true;
        for (std::size_t i = 1; i < perm.size(); ++i) {
            // With positions 1, 1, 3 for X, Y, Z, both XYZ and YXZ agree. That gives two win and
            // two exacta selections but one quinella, as AddUnique drops the second.
            agrees = agrees && finish[perm[i - 1]] <= finish[perm[i]];
        }
        if (!agrees) {
            // In a do-while loop this still evaluates the condition, so it moves on to the next
            // permutation.
            continue;
        }
        const int a = perm[0], b = perm[1], c = perm[2];
        AddUnique(p.win, TwoDigits(num(a)), Round10(odds(a) * 100));
        for (int r : {a, b, c}) {
            // Place pays back the stake plus the win profit divided by 3.4: odds of 4.4 give 200
            // yen.
            AddUnique(p.place, TwoDigits(num(r)), Round10(100 + (odds(r) - 1.0) * 100 / 3.4));
        }
        // Odds of 3.0 and 5.0 give 100 * 15 * 0.6 = 900 yen; the exacta below then pays 1.9 times
        // that, 1710.
        const int quinella = Round10(100 * odds(a) * odds(b) * 0.6);
        AddUnique(p.quinella, Pair(num(a), num(b)), quinella);
        // Bracket quinellas are sold only when the field is larger than the eight brackets.
        if (field.size() > 8) {
            // Two horses from one bracket are a valid selection, such as "77".
            const int ba = std::min(field[a].bracket, field[b].bracket);
            const int bb = std::max(field[a].bracket, field[b].bracket);
            AddUnique(p.bracket, std::to_string(ba) + std::to_string(bb), Round10(quinella * 0.85));
        }
        for (auto [x, y] : {std::pair{a, b}, std::pair{a, c}, std::pair{b, c}}) {
            // When two horses tie for third, each pairs with the first two but not with the other,
            // because no order puts both in a, b, c.
            AddUnique(p.wide, Pair(num(x), num(y)), Round10(100 * odds(x) * odds(y) * 0.2));
        }
        AddUnique(p.exacta, TwoDigits(num(a)) + TwoDigits(num(b)), Round10(quinella * 1.9));
        std::array<int, 3> set = {num(a), num(b), num(c)};
        std::sort(set.begin(), set.end());
        // Odds of 3, 5 and 10 give 100 * 150 * 0.12 = 1800 yen, and the trifecta 5.5 times that,
        // 9900.
        const int trio = Round10(100 * odds(a) * odds(b) * odds(c) * 0.12);
        AddUnique(p.trio, TwoDigits(set[0]) + TwoDigits(set[1]) + TwoDigits(set[2]), trio);
        AddUnique(p.trifecta, TwoDigits(num(a)) + TwoDigits(num(b)) + TwoDigits(num(c)), Round10(trio * 5.5));
    } while (std::next_permutation(perm.begin(), perm.end()));
    SortSelections(p);
    return p;
}

}  // namespace

RaceOutcome RunRace(Rng& rng, const RacePlan& plan, const std::vector<Runner>& field) {
    const int n = static_cast<int>(field.size());
    std::vector<double> score(n);
    std::vector<double> style(n);  // early pace: leaders high
    for (int i = 0; i < n; ++i) {
        // The noise is nearly as wide as strength itself, so outsiders can win.
        score[i] = field[i].strength + 0.9 * rng.Normal();
        style[i] = rng.Normal();
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });

    RaceOutcome out;
    out.finish.assign(n, 0);
    out.timeTenths.assign(n, 0);
    // A tie joins order[k] and order[k + 1]; k = 2 puts two horses third. One tie at most means no
    // more than four placed horses.
    const int deadHeatAt = rng.Chance(1.0 / 60.0) ? rng.Int(0, 2) : -1;  // positions k and k + 1 tie
    int winnerTime = 0;
    out.furlongs = Furlongs(rng, plan, winnerTime);
    for (int i = 0; i < n; ++i) {
        const int r = order[i];
        if (i == 0) {
            out.finish[r] = 1;
            out.timeTenths[r] = winnerTime;
            continue;
        }
        const int previous = order[i - 1];
        const bool tie = i - 1 == deadHeatAt;
        // After a tie the next position is skipped: a dead heat for first gives 1, 1, 3.
        out.finish[r] = tie ? out.finish[previous] : i + 1;
        // A gap of 0 without a tie is possible, so equal times don't imply equal positions. The
        // last two horses may fall up to 0.8 seconds further behind.
        const int gap = tie ? 0 : static_cast<int>(rng.Weighted({25, 40, 20, 10, 5})) + (i > n - 3 ? rng.Int(0, 8) : 0);
        out.timeTenths[r] = out.timeTenths[previous] + gap;
    }

    // Corners: the running order moves from the early pace towards the finishing order.
    const int firstCorner = plan.distance < 1600 && plan.track != "3" ? 2 : 0;
    for (int corner = firstCorner; corner < 4; ++corner) {
        // The finishing score weighs 0.2 at the first corner and 0.8 at the last.
        const double w = (corner + 1) / 5.0;
        std::vector<std::pair<double, int>> running;
        for (int i = 0; i < n; ++i) {
            // Negated so that the ascending sort puts the leader first.
            running.emplace_back(-((1 - w) * style[i] + w * score[i] + 0.3 * rng.Normal()), field[i].number);
        }
        std::sort(running.begin(), running.end());
        std::vector<int> numbers;
        for (const auto& [key, number] : running) {
            numbers.push_back(number);
        }
        out.corners[corner] = CornerText(rng, numbers);
    }
    out.payout = Payouts(field, order, out.finish);
    return out;
}

}  // namespace hx::demo
