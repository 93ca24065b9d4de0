#pragma once
// Column names the views give their output and the header pass gives its renamed and inserted
// columns, as the column rules know them. They are not names of HX.mdb (those are in
// db/schema_names.h); each is spelled here once, and the views' queries name their output with them.

namespace hx::view_columns {

// Renamed and inserted by the header pass.
inline constexpr const char* kIdmValue = "ＩＤＭ値";                  // inserted after ＩＤＭ
inline constexpr const char* kOddsIndex = "オ指";                     // 直前オッズ指数, renamed
inline constexpr const char* kOddsIndexValue = "直前オッズ指数値";    // inserted after it
inline constexpr const char* kPaddockIndex = "パ指";                  // 直前パドック指数, renamed
inline constexpr const char* kPaddockIndexValue = "直前パドック指数値";  // inserted after it
inline constexpr const char* kBaseWinOdds = "基単";                   // 基準オッズ, renamed
inline constexpr const char* kBasePlaceOdds = "基複";                 // 基準複勝オッズ, renamed
inline constexpr const char* kSex = "性別";                           // 性別コード, renamed
inline constexpr const char* kAffiliation = "所属";                   // 所属コード, renamed

// Output names of the views.
inline constexpr const char* kRaceNumber = "R";          // half-width, unlike the favourites' Ｒ
inline constexpr const char* kRaceSymbol = "競走記号";
inline constexpr const char* kPopularity = "人気";
inline constexpr const char* kHorseNameMark = "馬名用馬記号";   // T馬基本データ.馬記号コード
inline constexpr const char* kAge = "馬齢";

// The statistics views.
inline constexpr const char* kRuns = "度数";
inline constexpr const char* kFirsts = "１着数";
inline constexpr const char* kSeconds = "２着数";
inline constexpr const char* kThirds = "３着数";
inline constexpr const char* kOthers = "着外数";
inline constexpr const char* kWinReturn = "単勝回収率";
inline constexpr const char* kPlaceReturn = "複勝回収率";
inline constexpr const char* kWinPayout = "単勝";
inline constexpr const char* kSecondWinPayout = "単勝２";   // the second winner's payout of a dead heat

// The program's own race and history views.
inline constexpr const char* kAddedDate = "登録日";     // the memo's AD item, of the memo selected under this name
inline constexpr const char* kChangedDate = "変更日";   // its ED item
inline constexpr const char* kSummaryGroup = "区分";    // a summary line's group: 全体, a surface, a distance band
inline constexpr const char* kYear = "年度";            // a summary line's year, or 通算

// The furlong-time view: ハロンタイム split into its 18 fields of 3 characters.
inline constexpr const char* kFurlongTime[] = {
    "ハロンタイム01", "ハロンタイム02", "ハロンタイム03", "ハロンタイム04", "ハロンタイム05", "ハロンタイム06",
    "ハロンタイム07", "ハロンタイム08", "ハロンタイム09", "ハロンタイム10", "ハロンタイム11", "ハロンタイム12",
    "ハロンタイム13", "ハロンタイム14", "ハロンタイム15", "ハロンタイム16", "ハロンタイム17", "ハロンタイム18",
};

} // namespace hx::view_columns
