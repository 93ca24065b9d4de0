/*
 * Decides which rule function lays out a column, from the column's header text. A constant table
 * pairs headers with rules, and several headers may share one rule. The first lookup builds a hash
 * index from that table, and later lookups use the index alone. The table itself can also be
 * walked in its written order. A rule works on the RenderPass it is handed, reading the cell's
 * text and setting its look through it; nothing here keeps state from one cell to the next. To
 * give a column a rule, add a row to the table: the index follows by itself.
 */
#include "render/column_rules.h"

#include "db/schema_names.h"
#include "render/numeric_text.h"
#include "render/view_column_names.h"

#include <unordered_map>

namespace hx {

namespace {

using namespace rules;

// Header → rule. Headers are compared exactly: full-width and half-width characters differ, and no
// header is named twice.
constexpr ColumnRule kColumnRules[] = {
    // Indices, marks and odds.
    {schema::kIdm, Idm},
    {view_columns::kIdmValue, IdmValue},
    {schema::kIdmMark, HiddenColumn},
    {schema::kOverallMark, HiddenColumn},
    {schema::kInfoMark, HiddenColumn},
    {schema::kJockeyMark, HiddenColumn},
    {schema::kUpsetMark, HiddenColumn},
    {view_columns::kOddsIndex, IndexText},
    {view_columns::kPaddockIndex, IndexText},
    {view_columns::kOddsIndexValue, OddsIndexValue},
    {view_columns::kPaddockIndexValue, PaddockIndexValue},
    {view_columns::kBaseWinOdds, BaseOdds},
    {view_columns::kBasePlaceOdds, BaseOdds},
    {schema::kHorseNumber, RankNumber},
    {schema::kBasePopularity, RankNumber},
    {view_columns::kPopularity, RankNumber},
    {schema::kStableBBTopTwoRate, BBRate},
    {schema::kStableBBWinReturn, BBRate},
    {schema::kJockeyBBTopTwoRate, BBRate},
    {schema::kJockeyBBWinReturn, BBRate},
    {schema::kRiseCode, RiseCode},

    // Horses, people and results.
    {schema::kFinishPosition, FinishPosition},
    {schema::kHorseName, HorseName},
    {view_columns::kHorseNameMark, HiddenColumn},
    {schema::kSireName, WideName},
    {schema::kDamName, WideName},
    {schema::kDamSireName, WideName},
    {schema::kOwnerName, WideName},
    {schema::kBreederName, WideName},
    {schema::kJockeyName, PersonName},
    {schema::kTrainerName, PersonName},
    {view_columns::kSex, Sex},
    {view_columns::kAge, Age},
    {schema::kTime, RaceTime},

    // Annotations, comments and corners.
    {schema::kCheck, Tag},
    {schema::kUserMemo, UserMemo},
    {schema::kUserReview, UserReview},
    {schema::kFavComment, FreeText},
    {schema::kGroupName, FreeText},
    {schema::kEntryName, FreeText},
    {schema::kCornerPosition[0], CornerPosition},
    {schema::kCornerPosition[1], CornerPosition},
    {schema::kCornerPosition[2], CornerPosition},
    {schema::kCornerPosition[3], CornerPosition},
    {view_columns::kAddedDate, AddedDate},
    {view_columns::kChangedDate, ChangedDate},

    // Races, keys and affiliations.
    {schema::kRaceKey, HiddenColumn},
    {schema::kRegistrationNumber, HiddenColumn},
    {schema::kJockeyCode, KeyCode},
    {schema::kTrainerCode, KeyCode},
    {schema::kCourse, Course},
    {view_columns::kRaceNumber, RaceNumber},
    {schema::kRaceName, RaceName},
    {schema::kDistance, Distance},
    {schema::kTrackCode, Track},
    {schema::kRaceCondition, RaceClass},
    {schema::kRaceType, RaceClass},
    {view_columns::kRaceSymbol, RaceClass},
    {schema::kMeetingNumber, MeetingNumber},
    {view_columns::kAffiliation, Affiliation},
    {schema::kTrainerArea, StableArea},
    {schema::kAffiliationArea, StableArea},
    {schema::kFavGearChange, GearChange},
    {schema::kStableBBMark, BBMark},
    {schema::kJockeyBBMark, BBMark},
    {schema::kDate, DayDate},
    {schema::kBirthDate, DayDate},

    // Statistics.
    {view_columns::kRuns, Runs},
    {view_columns::kFirsts, PlaceCount},
    {view_columns::kSeconds, PlaceCount},
    {view_columns::kThirds, PlaceCount},
    {view_columns::kOthers, OutCount},
    {view_columns::kSummaryGroup, SummaryGroup},
    {view_columns::kWinReturn, ReturnRate},
    {view_columns::kPlaceReturn, ReturnRate},
    {schema::kFavWinRate, PlacingRate},
    {schema::kFavTopTwoRate, PlacingRate},
    {schema::kFavTopThreeRate, PlacingRate},
    {view_columns::kWinPayout, WinPayout},
    {view_columns::kSecondWinPayout, HiddenColumn},

    // Payouts.
    {schema::kWinNumber[0], PayoutNumber},
    {schema::kWinNumber[1], PayoutNumber},
    {schema::kPlaceNumber[0], PayoutNumber},
    {schema::kPlaceNumber[1], PayoutNumber},
    {schema::kPlaceNumber[2], PayoutNumber},
    {schema::kPlaceNumber[3], PayoutNumber},
    {schema::kBracketCombo[0], BracketCombination},
    {schema::kBracketCombo[1], BracketCombination},
    {schema::kQuinellaCombo[0], PairCombination},
    {schema::kQuinellaCombo[1], PairCombination},
    {schema::kWideCombo[0], PairCombination},
    {schema::kWideCombo[1], PairCombination},
    {schema::kWideCombo[2], PairCombination},
    {schema::kWideCombo[3], PairCombination},
    {schema::kWideCombo[4], PairCombination},
    {schema::kExactaCombo[0], PairCombination},
    {schema::kExactaCombo[1], PairCombination},
    {schema::kTrioCombo[0], TrioCombination},
    {schema::kTrioCombo[1], TrioCombination},
    {schema::kTrifectaCombo[0], TrioCombination},
    {schema::kTrifectaCombo[1], TrioCombination},
    {schema::kWinPayout[0], Payout6},
    {schema::kWinPayout[1], Payout6},
    {schema::kPlacePayout[0], Payout6},
    {schema::kPlacePayout[1], Payout6},
    {schema::kPlacePayout[2], Payout6},
    {schema::kPlacePayout[3], Payout6},
    {schema::kBracketPayout[0], Payout6},
    {schema::kBracketPayout[1], Payout6},
    {schema::kQuinellaPayout[0], Payout6},
    {schema::kQuinellaPayout[1], Payout6},
    {schema::kWidePayout[0], Payout6},
    {schema::kWidePayout[1], Payout6},
    {schema::kWidePayout[2], Payout6},
    {schema::kWidePayout[3], Payout6},
    {schema::kWidePayout[4], Payout6},
    {schema::kExactaPayout[0], Payout7},
    {schema::kExactaPayout[1], Payout7},
    {schema::kTrioPayout[0], Payout7},
    {schema::kTrioPayout[1], Payout7},
    {schema::kTrifectaPayout[0], Payout7},
    {schema::kTrifectaPayout[1], Payout7},

    // Furlong times.
    {view_columns::kFurlongTime[0], FurlongTime},
    {view_columns::kFurlongTime[1], FurlongTime},
    {view_columns::kFurlongTime[2], FurlongTime},
    {view_columns::kFurlongTime[3], FurlongTime},
    {view_columns::kFurlongTime[4], FurlongTime},
    {view_columns::kFurlongTime[5], FurlongTime},
    {view_columns::kFurlongTime[6], FurlongTime},
    {view_columns::kFurlongTime[7], FurlongTime},
    {view_columns::kFurlongTime[8], FurlongTime},
    {view_columns::kFurlongTime[9], FurlongTime},
    {view_columns::kFurlongTime[10], FurlongTime},
    {view_columns::kFurlongTime[11], FurlongTime},
    {view_columns::kFurlongTime[12], FurlongTime},
    {view_columns::kFurlongTime[13], FurlongTime},
    {view_columns::kFurlongTime[14], FurlongTime},
    {view_columns::kFurlongTime[15], FurlongTime},
    {view_columns::kFurlongTime[16], FurlongTime},
    {view_columns::kFurlongTime[17], FurlongTime},
};

// The index from header to rule, made on the first call and kept until the program ends, so the
// reference returned stays good between calls. It is const and never changed once built. C++ runs
// the initialiser of a local static exactly once, even when two threads arrive together, so no
// lock is needed here.
const std::unordered_map<std::string_view, ColumnRuleFn>& RuleIndex()
{
    static const std::unordered_map<std::string_view, ColumnRuleFn> index = [] {
        // The keys are views and own no text. That holds because the table is constexpr, so the
        // header texts it points at must have static storage and outlive the map. A header
        // assembled at run time could not be put in this way.
        std::unordered_map<std::string_view, ColumnRuleFn> map;
        // emplace keeps the entry already there when a key comes again, so a header listed twice
        // would silently keep its first rule and the later row would have no effect.
        for (const ColumnRule& rule : kColumnRules)
            map.emplace(rule.header, rule.apply);
        return map;
    }();
    return index;
}

} // namespace

// A view of the table, not a copy. The array has static storage, so the span may be kept. Its
// order is that of the rows above, which the hash index does not preserve.
std::span<const ColumnRule> ColumnRuleList()
{
    return kColumnRules;
}

// Finds the rule by the header's characters, not by their address, so a key built at run time
// matches as well; it need live only for the call. A header that has no row gives null, so check
// the result before calling it. A column listed with HiddenColumn is not such a case: it has a row
// and returns that function. The text must match in full, with no trimming, so a header with a
// space added finds nothing.
ColumnRuleFn FindColumnRule(std::string_view key)
{
    const auto& index = RuleIndex();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// Has the same signature as the table's rules but belongs to no row, so FindColumnRule does not
// return it; a caller that gets null there has to name it itself.
void DefaultColumnRule(RenderPass& pass)
{
    // A blank cell asks for no width, so a column whose cells are all blank gets none from this
    // rule.
    if (IsNonBlank(pass.Text()))
        pass.Width(4);
}

} // namespace hx
