#pragma once
// A small meeting for the tests of the program's own race and history views, written into a
// database that already has the program's tables: two horses, two jockeys, races of both sets
// (one race held by both), results, payouts and lap strings, two races of one class and distance
// for the pace average, and a sire whose name holds a quote.
#include "support/test_rows.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace hx::test {

namespace own_view {

// The day the current set holds, and the races.
inline constexpr const char* kToday = "20261220";
inline constexpr const char* kTodayRace = "05265611";       // 東京 11R of kToday, current set, not run yet
inline constexpr const char* kPastRace = "05265505";        // 東京 5R of 20261213, archive, run
inline constexpr const char* kOlderRace = "06254401";       // 中山 1R of 20251115, archive, run (dirt 1200)
inline constexpr const char* kSameClassRace = "05254302";   // 東京 2R of 20251120, archive: the average
inline constexpr const char* kBothSetsRace = "05265601";    // 20261219, in both sets
// Horses, people.
inline constexpr const char* kHorse = "2022100001";          // サクラボンバー
inline constexpr const char* kOtherHorse = "2022100002";     // ミツバチクイーン
inline constexpr const char* kJockey = "00666";              // 武田豊
inline constexpr const char* kOtherJockey = "01122";         // 川田優
inline constexpr const char* kSire = "サンデー'S; DROP TABLE T馬基本データ--";

inline void Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "";
        sqlite3_free(message);
        throw std::runtime_error(text + ": " + sql);
    }
}

inline void Race(sqlite3* db, const char* set, const char* key, const char* day, const char* track, int distance,
                 const char* name, const Field& check = std::nullopt, const Field& memo = std::nullopt)
{
    RaceRow race = RaceRow::NoRaceDetails(key, day);
    race.start = "1540";
    race.track = track;
    race.distance = distance;
    race.type = "11";
    race.condition = "A3";
    race.grade = "";
    race.name = name;
    race.check = check;
    race.memo = memo;
    InsertRow(db, race.Row(set));
}

// A runner with its result (pos 0: not run yet).
struct Run {
    const char* set;
    const char* race;
    const char* day;
    const char* number;
    const char* horse;
    const char* horseName;
    const char* jockey;
    const char* jockeyName;
    double odds;
    int pos;
    const char* time;
    double idm;
    const char* popularity;
};

inline void AddRun(sqlite3* db, const Run& r)
{
    const std::string resultKey = std::string(r.race) + r.number;
    TableRow runner(std::string(r.set) + "競走馬データ");
    runner.Set("レースキー", r.race).Set("馬番", r.number).Set("血統登録番号", r.horse).Set("馬名", r.horseName)
        .Set("騎手コード", r.jockey).Set("騎手名", r.jockeyName).Set("調教師コード", "01061").Set("調教師名", "友道康夫")
        .Set("調教師所属", "栗東").Set("競走成績キー", resultKey)
        .Set("基準オッズ", r.odds > 0 ? Field(r.odds) : Field(std::nullopt))
        .Set("騎手ＢＢ印", std::string(r.number) == "01" ? "1" : "0").Set("厩舎ＢＢ印", "0");
    InsertRow(db, runner);
    if (r.pos == 0)
        return;
    TableRow result(std::string(r.set) + "成績データ");
    result.Set("レースキー", r.race).Set("年月日", r.day).Set("馬番", r.number).Set("血統登録番号", r.horse)
        .Set("競走成績キー", resultKey).Set("着順", r.pos).Set("騎手コード", r.jockey).Set("騎手名", r.jockeyName)
        .Set("調教師コード", "01061").Set("調教師名", "友道康夫").Set("タイム", r.time).Set("ＩＤＭ", r.idm)
        .Set("上昇度コード", "2").Set("確定単勝人気順位", r.popularity);
    InsertRow(db, result);
}

// A win and place payout of the winner (horse number) and the place of the second.
inline void Payout(sqlite3* db, const char* set, const char* race, const char* winner, int win, const char* second,
                   int place)
{
    TableRow row(std::string(set) + "払戻情報データ");
    row.Set("レースキー", race).Set("単勝馬番１", winner).Set("単勝払戻１", win).Set("単勝馬番２", "00")
        .Set("単勝払戻２", 0).Set("複勝馬番１", winner).Set("複勝払戻１", place).Set("複勝馬番２", second)
        .Set("複勝払戻２", place * 2).Set("馬連組合せ１", std::string(winner) + second).Set("馬連払戻１", 1230);
    InsertRow(db, row);
}

// Lap string: the given furlongs (tenths, three digits each) laid at the end of 54 characters.
inline void Laps(sqlite3* db, const char* set, const char* race, const std::string& furlongs, const char* corner4)
{
    TableRow row(std::string(set) + "成績レースデータ");
    row.Set("レースキー", race).Set("ハロンタイム", std::string(54 - furlongs.size(), ' ') + furlongs)
        .Set("コーナー位置１", "1,2").Set("コーナー位置４", corner4);
    InsertRow(db, row);
}

} // namespace own_view

// Writes the meeting into db (the program's tables must exist).
inline void WriteOwnViewData(sqlite3* db)
{
    using namespace own_view;
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO C場 (場コード, 場) VALUES ('05', '東京'), ('06', '中山')");
    Exec(db, "INSERT INTO C競走種別 (競走種別コード, 競走種別) VALUES ('11', 'サラ系３歳以上')");
    Exec(db, "INSERT INTO C競走条件 (競走条件コード, 競走条件) VALUES ('A3', '未勝利')");
    Exec(db, "INSERT INTO C馬記号 (馬記号コード, 馬記号括弧) VALUES ('01', '(外)')");
    Exec(db, "INSERT INTO T騎手マスタ (騎手コード, 騎手名, 所属コード) VALUES ('00666', '武田豊', '2'), "
             "('01122', '川田優', '1')");

    TableRow horse("T馬基本データ");
    horse.Set("血統登録番号", kHorse).Set("馬名", "サクラボンバー").Set("馬記号コード", "01").Set("性別コード", "1")
        .Set("生年月日", "20220415").Set("父馬名", kSire).Set("母馬名", "サクラハナ").Set("母父馬名", "ハナオー")
        .Set("馬主名", "さくらコマース").Set("生産者名", "谷岡牧場").Set("チェック", "注目").Set("ユーザ短評", "先行力")
        .Set("ユーザメモ", "%FC{16711680}%BC{65535}%AD{20261101}%ED{20261210}叩き良化");
    InsertRow(db, horse);
    TableRow other("T馬基本データ");
    other.Set("血統登録番号", kOtherHorse).Set("馬名", "ミツバチクイーン").Set("性別コード", "2")
        .Set("生年月日", "20220301").Set("父馬名", kSire).Set("母馬名", "ハチミツ").Set("馬主名", "").Set("生産者名", "");
    InsertRow(db, other);

    Race(db, "T", kTodayRace, kToday, "1", 1600, "テスト記念", "本命",
         "%FC{16711680}%BC{65535}%AD{20261201}%ED{20261215}逃げ馬多い");
    AddRun(db, {"T", kTodayRace, kToday, "01", kHorse, "サクラボンバー", kJockey, "武田豊", 3.4, 0, "", 0, ""});
    AddRun(db, {"T", kTodayRace, kToday, "02", kOtherHorse, "ミツバチクイーン", kOtherJockey, "川田優", 0, 0, "", 0, ""});
    AddRun(db, {"T", kTodayRace, kToday, "03", "2022100003", "ナナシノゴンベ", kJockey, "武田豊", 1.8, 0, "", 0, ""});

    Race(db, "D", kPastRace, "20261213", "1", 1600, "");
    AddRun(db, {"D", kPastRace, "20261213", "01", kHorse, "サクラボンバー", kJockey, "武田豊", 2.5, 1, "1345", 54.5, "1"});
    AddRun(db, {"D", kPastRace, "20261213", "02", kOtherHorse, "ミツバチクイーン", kOtherJockey, "川田優", 5.0, 2, "1350",
                48.0, "2"});
    Payout(db, "D", kPastRace, "01", 250, "02", 120);
    Laps(db, "D", kPastRace, "125110115118120121119120", "2,1");

    Race(db, "D", kSameClassRace, "20251120", "1", 1600, "");
    Laps(db, "D", kSameClassRace, "127112117120122121121122", "1");
    // Another distance: not part of the average.
    Race(db, "D", "05254303", "20251120", "1", 1800, "");
    Laps(db, "D", "05254303", "100100100100100100100100100", "1");

    Race(db, "D", kOlderRace, "20251115", "2", 1200, "");
    AddRun(db, {"D", kOlderRace, "20251115", "05", kHorse, "サクラボンバー", kOtherJockey, "川田優", 12.0, 4, "1120",
                40.0, "6"});

    Race(db, "T", kBothSetsRace, "20261219", "2", 1400, "");
    Race(db, "D", kBothSetsRace, "20261219", "2", 1400, "");
    AddRun(db, {"T", kBothSetsRace, "20261219", "03", kHorse, "サクラボンバー", kJockey, "武田豊", 4.0, 3, "1240", 50.0, "3"});
    AddRun(db, {"D", kBothSetsRace, "20261219", "03", kHorse, "サクラボンバー", kJockey, "武田豊", 4.0, 3, "1240", 50.0, "3"});
    Exec(db, "COMMIT");
}

} // namespace hx::test
