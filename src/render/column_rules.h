#pragma once
// The column rules of the rendering pass: one function per rule, chosen by the rule key of the
// column's header (the header's text after its first ".", if that stands at the second character
// or later). Each rule works on the grid's cursor cell in the row being rendered.
#include "render/render_pass.h"

#include <span>
#include <string_view>

namespace hx {

using ColumnRuleFn = void (*)(RenderPass& pass);

struct ColumnRule {
    std::string_view header;
    ColumnRuleFn apply;
};

// Every header a rule names, with its rule, in the table's order.
std::span<const ColumnRule> ColumnRuleList();
// The rule of a rule key, or nullptr when no rule names it (the default rule applies).
ColumnRuleFn FindColumnRule(std::string_view key);

// The default rule: a non-blank cell gives its column 4 units.
void DefaultColumnRule(RenderPass& pass);

namespace rules {

// Indices, marks and odds.
void Idm(RenderPass& pass);
void IdmValue(RenderPass& pass);
void HiddenColumn(RenderPass& pass);
void IndexText(RenderPass& pass);
void OddsIndexValue(RenderPass& pass);
void PaddockIndexValue(RenderPass& pass);
void BaseOdds(RenderPass& pass);
void RankNumber(RenderPass& pass);
void BBRate(RenderPass& pass);
void RiseCode(RenderPass& pass);

// Horses, people and results.
void FinishPosition(RenderPass& pass);
void HorseName(RenderPass& pass);
void WideName(RenderPass& pass);
void PersonName(RenderPass& pass);
void Sex(RenderPass& pass);
void Age(RenderPass& pass);
void RaceTime(RenderPass& pass);

// Annotations, comments and corners.
void Tag(RenderPass& pass);
void UserMemo(RenderPass& pass);
void UserReview(RenderPass& pass);
void FreeText(RenderPass& pass);
void CornerPosition(RenderPass& pass);
void AddedDate(RenderPass& pass);
void ChangedDate(RenderPass& pass);

// Races, keys and affiliations.
void KeyCode(RenderPass& pass);
void Course(RenderPass& pass);
void RaceNumber(RenderPass& pass);
void RaceName(RenderPass& pass);
void Distance(RenderPass& pass);
void Track(RenderPass& pass);
void RaceClass(RenderPass& pass);
void MeetingNumber(RenderPass& pass);
void Affiliation(RenderPass& pass);
void StableArea(RenderPass& pass);
void GearChange(RenderPass& pass);
void BBMark(RenderPass& pass);
void DayDate(RenderPass& pass);

// Statistics, payouts and furlong times.
void Runs(RenderPass& pass);
void PlaceCount(RenderPass& pass);
void OutCount(RenderPass& pass);
void SummaryGroup(RenderPass& pass);
void ReturnRate(RenderPass& pass);
void PlacingRate(RenderPass& pass);
void WinPayout(RenderPass& pass);
void PayoutNumber(RenderPass& pass);
void BracketCombination(RenderPass& pass);
void PairCombination(RenderPass& pass);
void TrioCombination(RenderPass& pass);
void Payout6(RenderPass& pass);
void Payout7(RenderPass& pass);
void FurlongTime(RenderPass& pass);

} // namespace rules
} // namespace hx
