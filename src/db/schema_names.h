#pragma once
// Table and column names of HX.mdb. Every name is spelled here once; the rest of the program uses
// these constants. Full-width and half-width characters matter: the database names its columns
// exactly so (for example "競走記号Ａコード" with a full-width Ａ beside "競走記号A出力" with a
// half-width A, and the favourites' "Ｒ" beside the views' computed "R").
//
// A column name that several tables share (レースキー, 馬番, 年月日, ...) has one constant, listed with
// the first table that carries it; the comment of each later table names the shared ones it holds.

#include <string>

namespace hx::schema {

// ---- Table-set prefixes and day-table base names -------------------------------------------------
// The five day tables exist twice: the current set "T" and the archive set "D".
inline constexpr const char* kCurrentSet = "T";
inline constexpr const char* kArchiveSet = "D";

inline constexpr const char* kRaceCard = "番組データ";            // one row per race
inline constexpr const char* kRunners = "競走馬データ";           // one row per entered horse
inline constexpr const char* kResults = "成績データ";             // one row per runner of a run race
inline constexpr const char* kPayouts = "払戻情報データ";         // one row per race
inline constexpr const char* kRaceResults = "成績レースデータ";   // lap times and corner orders per race

inline constexpr const char* kDayTableBases[] = {kRaceCard, kRunners, kResults, kPayouts, kRaceResults};

// Full name of a day table: "D" + base for strTD == "D", otherwise "T" + base. Anything other than
// "D" falls back to the current set, so a table name is only ever built from the two fixed prefixes.
inline std::string DayTable(const std::string& strTD, const char* base) {
    return std::string(strTD == kArchiveSet ? kArchiveSet : kCurrentSet) + base;
}

// ---- Master and favourites tables (current set only) ---------------------------------------------
inline constexpr const char* kHorseMaster = "T馬基本データ";
inline constexpr const char* kJockeyMaster = "T騎手マスタ";
inline constexpr const char* kTrainerMaster = "T調教師マスタ";
inline constexpr const char* kFavourites = "T本日のお気に入り";

// ---- Code tables ---------------------------------------------------------------------------------
inline constexpr const char* kCodeCourse = "C場";
inline constexpr const char* kCodeRaceType = "C競走種別";
inline constexpr const char* kCodeRaceCondition = "C競走条件";
inline constexpr const char* kCodeRaceSymbolA = "C競走記号Ａ";
inline constexpr const char* kCodeRaceSymbolB = "C競走記号Ｂ";
inline constexpr const char* kCodeRaceSymbolC = "C競走記号Ｃ";
inline constexpr const char* kCodeGrade = "Cグレード";
inline constexpr const char* kCodeHorseSymbol = "C馬記号";

// ---- Columns shared by several tables ------------------------------------------------------------
inline constexpr const char* kRaceKey = "レースキー";                 // all day tables, favourites
inline constexpr const char* kDate = "年月日";                        // race card, results, favourites
inline constexpr const char* kHorseNumber = "馬番";                   // runners, results, favourites
inline constexpr const char* kRegistrationNumber = "血統登録番号";    // runners, results, horse master, favourites
inline constexpr const char* kResultKey = "競走成績キー";             // runners, results, favourites
inline constexpr const char* kHorseName = "馬名";                     // runners, horse master, favourites
inline constexpr const char* kJockeyCode = "騎手コード";              // runners, results, jockey master
inline constexpr const char* kJockeyName = "騎手名";                  // runners, results, jockey master
inline constexpr const char* kTrainerCode = "調教師コード";           // runners, results, trainer master
inline constexpr const char* kTrainerName = "調教師名";               // runners, results, trainer master
inline constexpr const char* kBaseOdds = "基準オッズ";                // runners, favourites
inline constexpr const char* kFinishPosition = "着順";                // results, favourites
// The user's annotation: race card, runners (review and memo only), horse master.
inline constexpr const char* kCheck = "チェック";
inline constexpr const char* kUserReview = "ユーザ短評";
inline constexpr const char* kUserMemo = "ユーザメモ";

// ---- 番組データ (race card): kRaceKey, kDate, kCheck, kUserReview, kUserMemo and ---------------------
inline constexpr const char* kStartTime = "発走時間";           // hhmm
inline constexpr const char* kTrackCode = "芝ダ障害コード";     // "1" turf, "2" dirt, "3" jump
inline constexpr const char* kDistance = "距離";
inline constexpr const char* kRaceTypeCode = "種別";            // -> C競走種別
inline constexpr const char* kRaceConditionCode = "条件";       // -> C競走条件
inline constexpr const char* kSymbolA = "記号A";                // -> C競走記号Ａ
inline constexpr const char* kSymbolB = "記号B";                // -> C競走記号Ｂ
inline constexpr const char* kSymbolC = "記号C";                // -> C競走記号Ｃ
inline constexpr const char* kGrade = "グレード";           // -> Cグレード; also Cグレード's text column
inline constexpr const char* kMeetingNumber = "回数";
inline constexpr const char* kRaceName = "レース名";
inline constexpr const char* kMeetingOrder = "開催区分";

// ---- 競走馬データ (runners): kRaceKey, kHorseNumber, kRegistrationNumber, kHorseName, kJockeyCode, ----
// kJockeyName, kTrainerCode, kTrainerName, kResultKey, kBaseOdds, kUserReview, kUserMemo and
inline constexpr const char* kTrainerArea = "調教師所属";
inline constexpr const char* kBasePlaceOdds = "基準複勝オッズ";
inline constexpr const char* kJockeyBBMark = "騎手ＢＢ印";       // "1" means marked
inline constexpr const char* kStableBBMark = "厩舎ＢＢ印";       // "1" means marked
inline constexpr const char* kJockeyBBWinReturn = "騎手ＢＢ◎単勝回収率";
inline constexpr const char* kJockeyBBTopTwoRate = "騎手ＢＢ◎連対率";
inline constexpr const char* kStableBBWinReturn = "厩舎ＢＢ◎単勝回収率";
inline constexpr const char* kStableBBTopTwoRate = "厩舎ＢＢ◎連対率";

// ---- 成績データ (results): kRaceKey, kDate, kHorseNumber, kRegistrationNumber, kResultKey, ----------
// kFinishPosition, kJockeyCode, kJockeyName, kTrainerCode, kTrainerName and
inline constexpr const char* kTime = "タイム";                   // digits, e.g. "1345" = 1:34.5
inline constexpr const char* kIdm = "ＩＤＭ";
inline constexpr const char* kRiseCode = "上昇度コード";
inline constexpr const char* kFinalPopularity = "確定単勝人気順位";

// ---- 払戻情報データ (payouts): kRaceKey and ------------------------------------------------------------
inline constexpr const char* kWinNumber[] = {"単勝馬番１", "単勝馬番２"};
inline constexpr const char* kWinPayout[] = {"単勝払戻１", "単勝払戻２"};
inline constexpr const char* kPlaceNumber[] = {"複勝馬番１", "複勝馬番２", "複勝馬番３", "複勝馬番４"};
inline constexpr const char* kPlacePayout[] = {"複勝払戻１", "複勝払戻２", "複勝払戻３", "複勝払戻４"};
inline constexpr const char* kBracketCombo[] = {"枠連組合せ１", "枠連組合せ２"};
inline constexpr const char* kBracketPayout[] = {"枠連払戻１", "枠連払戻２"};
inline constexpr const char* kQuinellaCombo[] = {"馬連組合せ１", "馬連組合せ２"};
inline constexpr const char* kQuinellaPayout[] = {"馬連払戻１", "馬連払戻２"};
inline constexpr const char* kWideCombo[] = {"ワイド組合せ１", "ワイド組合せ２", "ワイド組合せ３", "ワイド組合せ４",
                                             "ワイド組合せ５"};
inline constexpr const char* kWidePayout[] = {"ワイド払戻１", "ワイド払戻２", "ワイド払戻３", "ワイド払戻４",
                                              "ワイド払戻５"};
// Optional groups, only in newer payout tables. kExactaCombo[0] marks the exacta and trio group,
// kTrifectaCombo[0] the trifecta group.
inline constexpr const char* kExactaCombo[] = {"馬単組合せ１", "馬単組合せ２"};
inline constexpr const char* kExactaPayout[] = {"馬単払戻１", "馬単払戻２"};
inline constexpr const char* kTrioCombo[] = {"３連複組合せ１", "３連複組合せ２"};
inline constexpr const char* kTrioPayout[] = {"３連複払戻１", "３連複払戻２"};
inline constexpr const char* kTrifectaCombo[] = {"３連単組合せ１", "３連単組合せ２"};
inline constexpr const char* kTrifectaPayout[] = {"３連単払戻１", "３連単払戻２"};

// ---- 成績レースデータ (race results): kRaceKey and ----------------------------------------------------
inline constexpr const char* kFurlongTimes = "ハロンタイム";    // 54 characters: 18 fields of 3
inline constexpr const char* kCornerPosition[] = {"コーナー位置１", "コーナー位置２", "コーナー位置３",
                                                  "コーナー位置４"};

// ---- T馬基本データ (horses, key kRegistrationNumber): kHorseName, kCheck, kUserReview, kUserMemo and --
inline constexpr const char* kHorseSymbolCode = "馬記号コード";  // -> C馬記号; also C馬記号's code column
inline constexpr const char* kSexCode = "性別コード";
inline constexpr const char* kBirthDate = "生年月日";            // yyyymmdd
inline constexpr const char* kSireName = "父馬名";
inline constexpr const char* kDamName = "母馬名";
inline constexpr const char* kDamSireName = "母父馬名";
inline constexpr const char* kOwnerName = "馬主名";
inline constexpr const char* kBreederName = "生産者名";

// ---- T騎手マスタ (kJockeyCode, kJockeyName) and T調教師マスタ (kTrainerCode, kTrainerName): both ------
inline constexpr const char* kAffiliationCode = "所属コード";
inline constexpr const char* kAffiliationArea = "所属地域名";

// ---- T本日のお気に入り (favourites): kDate, kRaceKey, kResultKey, kRegistrationNumber, kHorseNumber, ---
// kHorseName, kBaseOdds, kFinishPosition and
inline constexpr const char* kCourseName = "開催場所";
inline constexpr const char* kGroupName = "グループ名";
inline constexpr const char* kEntryName = "名称";
inline constexpr const char* kOverallMark = "総合印";
inline constexpr const char* kIdmMark = "ＩＤＭ印";
inline constexpr const char* kInfoMark = "情報印";
inline constexpr const char* kJockeyMark = "騎手印";
inline constexpr const char* kUpsetMark = "激走印";
inline constexpr const char* kBasePopularity = "基準人気順位";
// The favourites view selects these by bare name; they are columns of T本日のお気に入り only (none of
// them occurs in the race card or the runner table).
inline constexpr const char* kFavRaceNumber = "Ｒ";             // full-width, two-digit text
inline constexpr const char* kFavWinPayout = "単勝払戻";
inline constexpr const char* kFavPlacePayout = "複勝払戻";
inline constexpr const char* kFavTotalCount = "総件数";
inline constexpr const char* kFavFirstCount = "１着件数";
inline constexpr const char* kFavSecondCount = "２着件数";
inline constexpr const char* kFavThirdCount = "３着件数";
inline constexpr const char* kFavOutCount = "着外件数";
inline constexpr const char* kFavWinRate = "勝率";
inline constexpr const char* kFavTopTwoRate = "連対率";
inline constexpr const char* kFavTopThreeRate = "複勝率";
inline constexpr const char* kFavWinReturn = "単回収率";
inline constexpr const char* kFavPlaceReturn = "複回収率";
inline constexpr const char* kFavComment = "コメント";
inline constexpr const char* kFavOddsIndex = "直前オッズ指数";
inline constexpr const char* kFavPaddockIndex = "直前パドック指数";
inline constexpr const char* kFavGearChange = "直前馬具変更情報";   // "1" or "2"

// ---- Code table columns (code column, then text column) ------------------------------------------
inline constexpr const char* kCourseCode = "場コード";              // C場
inline constexpr const char* kCourse = "場";
inline constexpr const char* kRaceTypeCodeCol = "競走種別コード";   // C競走種別
inline constexpr const char* kRaceType = "競走種別";
inline constexpr const char* kRaceConditionCodeCol = "競走条件コード";  // C競走条件
inline constexpr const char* kRaceCondition = "競走条件";
inline constexpr const char* kSymbolACodeCol = "競走記号Ａコード";     // C競走記号Ａ (full-width Ａ)
inline constexpr const char* kSymbolAText = "競走記号A出力";        // (half-width A)
inline constexpr const char* kSymbolBCodeCol = "競走記号Ｂコード";     // C競走記号Ｂ
inline constexpr const char* kSymbolBText = "競走記号B出力";
inline constexpr const char* kSymbolCCodeCol = "競走記号Ｃコード";     // C競走記号Ｃ
inline constexpr const char* kSymbolCText = "競走記号C出力";
inline constexpr const char* kGradeCodeCol = "グレードコード";      // Cグレード; its text column is kGrade
inline constexpr const char* kHorseSymbolBracket = "馬記号括弧";    // C馬記号; its code column is kHorseSymbolCode

}  // namespace hx::schema
