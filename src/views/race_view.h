#pragma once
// The program's own race view: what the family's race viewer would show of a race key, built from
// the day tables of the set that holds the race and rendered by the tabs' rules.
#include "views/own_view.h"

#include <optional>
#include <string>

namespace hx {

// The tables of the race view, in this order.
inline constexpr const char* kRaceHeadingTable = "レース";
inline constexpr const char* kRaceRunnersTable = "出走馬";
inline constexpr const char* kRacePayoutsTable = "払戻";
inline constexpr const char* kRaceFurlongTable = "ハロンタイム";
inline constexpr const char* kRaceCornerTable = "コーナー位置";

// The race's key, from the current set when it holds the race, else from the archive set. A key
// that neither holds gives NoData with the key named. The view's caption and its pace chart (the
// race's furlong times beside the average of its surface, distance and class over both sets) come
// with it.
OwnView BuildRaceView(const std::string& raceKey, const ViewContext& context);

// The set ("T" or "D") whose race card holds the race: the current set when both do. Nothing when
// neither does or the database cannot be read (logged by the access layer).
std::optional<std::string> SetHoldingRace(const std::string& mdbPath, const std::string& raceKey);

// The heading of the race as its rendered heading table shows it.
struct RaceHeading {
    std::string title;    // day, course, race number, race name: "2026/12/20 東京 11R ジャパンカップ G1"
    std::string detail;   // surface and distance, start time, type, condition, symbols, grade
    std::string tag;      // the race's tag, in its colours
    Colour tagFore = kWhite;
    Colour tagBack = kRed;
    std::string review;
    std::string memo;     // without its items
    std::string dates;    // "登録日 yyyy/mm/dd  変更日 yyyy/mm/dd" when the note has them
};

RaceHeading HeadingOf(const GridModel& heading);

} // namespace hx
