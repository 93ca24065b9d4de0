#pragma once
// The queries of the program's own history view: a horse, a jockey, a trainer, or a name of the horse
// master (sire, dam, dam's sire, owner, breeder), named as the history hand-off names it. The runs
// come from both table sets (a race that both hold counts once, from the current set); every value
// is bound, and every query finds its rows through an index on the subject.
#include "views/query.h"

#include <optional>
#include <string>

namespace hx {

// A subject as the history hand-off writes it: the field that names it ("Key"), its identifier
// ("Value") and the name shown where it was picked ("Name").
struct HistorySubject {
    std::string key;
    std::string value;
    std::string name;
};

enum class HistorySubjectKind { Horse, Jockey, Trainer, Sire, Dam, DamSire, Owner, Breeder };

// The subject that a hand-off "Key" names: "血統登録番号", "騎手コード", "調教師コード", "父馬名",
// "母馬名", "母父馬名", "馬主名", "生産者名"; nothing for any other key.
std::optional<HistorySubjectKind> SubjectKindOf(const std::string& key);
// The word the view uses for the subject: 馬, 騎手, 調教師, 父, 母, 母父, 馬主, 生産者.
const char* SubjectWord(HistorySubjectKind kind);

// The horse's master row: 血統登録番号, 馬名用馬記号, 馬名, 性別コード, 生年月日, 父馬名, 母馬名, 母父馬名,
// 馬主名, 生産者名, チェック, ユーザ短評, ユーザメモ, and the memo again as 登録日 and 変更日.
Query HorseMasterQuery(const std::string& registrationNumber);

// The code of a jockey or trainer by the name the master gives it: up to two rows, so that a name
// two people share can be told. Nothing for the other kinds.
std::optional<Query> PersonCodeQuery(HistorySubjectKind kind, const std::string& name);

// The master row of a jockey or a trainer: its code, name and 所属コード. Nothing for the other kinds.
std::optional<Query> PersonMasterQuery(HistorySubjectKind kind, const std::string& code);

// Every entry of the horse in both sets, newest first: レースキー, 年月日, 場, R, レース名 (composed),
// 芝ダ障害コード, 距離, 馬番, 着順, タイム, 騎手コード, 騎手名 (of the result, else of the entry), 人気,
// ＩＤＭ. Entries not yet run have no result columns.
Query HorseRunsQuery(const std::string& registrationNumber);

// The summary lines of the subject's runs with a finishing position in both sets: 区分 (the horse:
// 全体, then each surface 芝, ダ, 障, then each distance band; the others) or 年度 (the others:
// 通算, then each year, newest first), 度数, １着数, ２着数, ３着数, 着外数 (NULL when none), 勝率,
// 連対率, 複勝率 (0, completed by the rendering pass), 単勝回収率, 複勝回収率 (the win and place payout
// totals). Groups without runs give no line.
Query SummaryQuery(HistorySubjectKind kind, const std::string& value);

// The runs of the jockey, trainer or name on the day strDate in the set strTD, in race and horse-
// number order: レースキー, 場, R, 発走時間, レース名, 馬番, 血統登録番号, 馬名用馬記号, 馬名, 騎手コード,
// 騎手名, 調教師コード, 調教師名, 基準オッズ, 着順, タイム, 人気, ＩＤＭ. Nothing for a horse.
std::optional<Query> DayRunsQuery(HistorySubjectKind kind, const std::string& value, const std::string& strTD,
                                  const std::string& strDate);

} // namespace hx
