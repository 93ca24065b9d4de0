#include "render/column_rules.h"

#include "render/numeric_text.h"

#include <unordered_map>

namespace hx {

namespace {

using namespace rules;

// Header → rule. Headers are compared exactly: full-width and half-width characters differ, and no
// header is named twice.
constexpr ColumnRule kColumnRules[] = {
    // Indices, marks and odds.
    {"ＩＤＭ", Idm},
    {"ＩＤＭ値", IdmValue},
    {"ＩＤＭ印", HiddenColumn},
    {"総合印", HiddenColumn},
    {"情報印", HiddenColumn},
    {"騎手印", HiddenColumn},
    {"激走印", HiddenColumn},
    {"オ指", IndexText},
    {"パ指", IndexText},
    {"直前オッズ指数値", OddsIndexValue},
    {"直前パドック指数値", PaddockIndexValue},
    {"基単", BaseOdds},
    {"基複", BaseOdds},
    {"馬番", RankNumber},
    {"基準人気順位", RankNumber},
    {"人気", RankNumber},
    {"厩舎ＢＢ◎連対率", BBRate},
    {"厩舎ＢＢ◎単勝回収率", BBRate},
    {"騎手ＢＢ◎連対率", BBRate},
    {"騎手ＢＢ◎単勝回収率", BBRate},
    {"上昇度コード", RiseCode},

    // Horses, people and results.
    {"着順", FinishPosition},
    {"馬名", HorseName},
    {"馬名用馬記号", HiddenColumn},
    {"父馬名", WideName},
    {"母馬名", WideName},
    {"母父馬名", WideName},
    {"馬主名", WideName},
    {"生産者名", WideName},
    {"騎手名", PersonName},
    {"調教師名", PersonName},
    {"性別", Sex},
    {"馬齢", Age},
    {"タイム", RaceTime},

    // Annotations, comments and corners.
    {"チェック", Tag},
    {"ユーザメモ", UserMemo},
    {"ユーザ短評", UserReview},
    {"コメント", FreeText},
    {"グループ名", FreeText},
    {"名称", FreeText},
    {"コーナー位置１", CornerPosition},
    {"コーナー位置２", CornerPosition},
    {"コーナー位置３", CornerPosition},
    {"コーナー位置４", CornerPosition},

    // Races, keys and affiliations.
    {"レースキー", HiddenColumn},
    {"血統登録番号", HiddenColumn},
    {"騎手コード", KeyCode},
    {"調教師コード", KeyCode},
    {"場", Course},
    {"R", RaceNumber},
    {"レース名", RaceName},
    {"距離", Distance},
    {"芝ダ障害コード", Track},
    {"競走条件", RaceClass},
    {"競走種別", RaceClass},
    {"競走記号", RaceClass},
    {"回数", MeetingNumber},
    {"所属", Affiliation},
    {"調教師所属", StableArea},
    {"所属地域名", StableArea},
    {"直前馬具変更情報", GearChange},
    {"厩舎ＢＢ印", BBMark},
    {"騎手ＢＢ印", BBMark},

    // Statistics.
    {"度数", Runs},
    {"１着数", PlaceCount},
    {"２着数", PlaceCount},
    {"３着数", PlaceCount},
    {"着外数", OutCount},
    {"単勝回収率", ReturnRate},
    {"複勝回収率", ReturnRate},
    {"勝率", PlacingRate},
    {"連対率", PlacingRate},
    {"複勝率", PlacingRate},
    {"単勝", WinPayout},
    {"単勝２", HiddenColumn},

    // Payouts.
    {"単勝馬番１", PayoutNumber},
    {"単勝馬番２", PayoutNumber},
    {"複勝馬番１", PayoutNumber},
    {"複勝馬番２", PayoutNumber},
    {"複勝馬番３", PayoutNumber},
    {"複勝馬番４", PayoutNumber},
    {"枠連組合せ１", BracketCombination},
    {"枠連組合せ２", BracketCombination},
    {"馬連組合せ１", PairCombination},
    {"馬連組合せ２", PairCombination},
    {"ワイド組合せ１", PairCombination},
    {"ワイド組合せ２", PairCombination},
    {"ワイド組合せ３", PairCombination},
    {"ワイド組合せ４", PairCombination},
    {"ワイド組合せ５", PairCombination},
    {"馬単組合せ１", PairCombination},
    {"馬単組合せ２", PairCombination},
    {"３連複組合せ１", TrioCombination},
    {"３連複組合せ２", TrioCombination},
    {"３連単組合せ１", TrioCombination},
    {"３連単組合せ２", TrioCombination},
    {"単勝払戻１", Payout6},
    {"単勝払戻２", Payout6},
    {"複勝払戻１", Payout6},
    {"複勝払戻２", Payout6},
    {"複勝払戻３", Payout6},
    {"複勝払戻４", Payout6},
    {"枠連払戻１", Payout6},
    {"枠連払戻２", Payout6},
    {"馬連払戻１", Payout6},
    {"馬連払戻２", Payout6},
    {"ワイド払戻１", Payout6},
    {"ワイド払戻２", Payout6},
    {"ワイド払戻３", Payout6},
    {"ワイド払戻４", Payout6},
    {"ワイド払戻５", Payout6},
    {"馬単払戻１", Payout7},
    {"馬単払戻２", Payout7},
    {"３連複払戻１", Payout7},
    {"３連複払戻２", Payout7},
    {"３連単払戻１", Payout7},
    {"３連単払戻２", Payout7},

    // Furlong times.
    {"ハロンタイム01", FurlongTime},
    {"ハロンタイム02", FurlongTime},
    {"ハロンタイム03", FurlongTime},
    {"ハロンタイム04", FurlongTime},
    {"ハロンタイム05", FurlongTime},
    {"ハロンタイム06", FurlongTime},
    {"ハロンタイム07", FurlongTime},
    {"ハロンタイム08", FurlongTime},
    {"ハロンタイム09", FurlongTime},
    {"ハロンタイム10", FurlongTime},
    {"ハロンタイム11", FurlongTime},
    {"ハロンタイム12", FurlongTime},
    {"ハロンタイム13", FurlongTime},
    {"ハロンタイム14", FurlongTime},
    {"ハロンタイム15", FurlongTime},
    {"ハロンタイム16", FurlongTime},
    {"ハロンタイム17", FurlongTime},
    {"ハロンタイム18", FurlongTime},
};

const std::unordered_map<std::string_view, ColumnRuleFn>& RuleIndex()
{
    static const std::unordered_map<std::string_view, ColumnRuleFn> index = [] {
        std::unordered_map<std::string_view, ColumnRuleFn> map;
        for (const ColumnRule& rule : kColumnRules)
            map.emplace(rule.header, rule.apply);
        return map;
    }();
    return index;
}

} // namespace

std::span<const ColumnRule> ColumnRuleList()
{
    return kColumnRules;
}

ColumnRuleFn FindColumnRule(std::string_view key)
{
    const auto& index = RuleIndex();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

void DefaultColumnRule(RenderPass& pass)
{
    if (IsNonBlank(pass.Text()))
        pass.Width(4);
}

} // namespace hx
