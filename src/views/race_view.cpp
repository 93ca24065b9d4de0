/*
 * Builds the view of a single race from its key and derives the heading texts from the rendered
 * heading grid. BuildRaceView first finds which table set holds the race, since the later table
 * queries depend on it, then probes the payout columns, fills the tables and finally adds the pace
 * chart. After each stage it checks the builder and returns early, so a failed view keeps the
 * caption made from the key. HeadingOf works on shown text, not on database values, and therefore
 * needs the heading grid to be filled already.
 */
#include "views/race_view.h"

#include "db/schema_names.h"
#include "render/view_column_names.h"
#include "views/payouts_query.h"
#include "views/race_view_query.h"
#include "views/results_query.h"

#include <algorithm>
#include <initializer_list>

namespace hx {

namespace sc = schema;
namespace vc = view_columns;

namespace {

constexpr const char* kProcedure = "RaceView";
constexpr const char* kCaptionPrefix = "レース - ";
constexpr const char* kResultsMissing = "成績データを取り込むまで表示されません";
constexpr const char* kNoRunners = "出走馬のデータがありません";
constexpr long kNoObject = 91;

// The shown text of the first row's cell under header, "" when the grid has no such column or row.
std::string Shown(const GridModel& grid, const std::string& header)
{
    if (grid.RowCount() < 1)
        return {};
    // Columns count from 1 and row 0 holds the headers, so the first row of data is row 1.
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        if (grid.ReadCell(column, 0) == header)
            return grid.DisplayText(column, 1);
    }
    return {};
}

const GridCell* CellOf(const GridModel& grid, const std::string& header)
{
    // The pointer refers into the grid, so it is good only while the grid lives and stays
    // unchanged.
    if (grid.RowCount() < 1)
        return nullptr;
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        if (grid.ReadCell(column, 0) == header)
            return &grid.Cell(column, 1);
    }
    return nullptr;
}

// The non-empty parts, trimmed, with the separator between them.
std::string Joined(std::initializer_list<std::string> parts, const char* separator = "  ")
{
    std::string text;
    // A part made only of spaces is skipped together with its separator, so missing values leave
    // no double gaps.
    for (const std::string& part : parts) {
        const auto first = part.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        const auto last = part.find_last_not_of(' ');
        text += (text.empty() ? "" : separator) + part.substr(first, last - first + 1);
    }
    return text;
}

// Which set holds the race, with what the pace is compared on and its lap string.
struct RaceOfKey {
    std::string strTD;
    db::Value track, distance, condition;
    std::string laps;
};

std::optional<RaceOfKey> FindRace(OwnViewBuilder& builder, const std::string& raceKey)
{
    // The current set is asked first, so a race held in both sets is shown from the current one.
    for (const char* set : {sc::kCurrentSet, sc::kArchiveSet}) {
        auto row = builder.Read(RaceOfKeyQuery(set, raceKey));
        // Read returns nullptr for a failure as well as for no rows. Without this check a broken
        // database would go on to the archive set and then look like a missing race.
        if (builder.failed())
            return std::nullopt;
        // The fields are taken by position: track, distance, condition and lap string must stay in
        // this order in RaceOfKeyQuery.
        if (row)
            return RaceOfKey{set, row->Field(0, 0), row->Field(0, 1), row->Field(0, 2), row->Field(0, 3).ToText()};
    }
    return std::nullopt;
}

void AddPace(OwnView& view, OwnViewBuilder& builder, const RaceOfKey& race, const std::string& raceKey)
{
    FurlongSlots average{};
    int races = 0;
    if (auto row = builder.Read(AveragePaceQuery(race.track, race.distance, race.condition, raceKey))) {
        races = static_cast<int>(row->Field(0, 0).AsInteger());
        for (std::size_t slot = 0; slot < kFurlongSlotCount; ++slot) {
            // Column 0 is the number of races, so slot 0 is in column 1 and slot 17 in column 18.
            const db::Value& value = row->Field(0, static_cast<int>(slot) + 1);
            // With no races to average, the slots stay empty and the chart has no average line.
            if (races > 0 && !value.IsNull())
                average[slot] = value.AsReal();
        }
    }
    // Runs even when the average query found nothing, so the race's own line is still drawn.
    view.pace = MakePaceChart(LapSlots(race.laps), average, races);
}

} // namespace

OwnView BuildRaceView(const std::string& raceKey, const ViewContext& context)
{
    OwnView view;
    view.caption = kCaptionPrefix + raceKey;
    OwnViewBuilder builder(view, context, kProcedure);
    if (builder.failed())
        return view;
    const std::string what = std::string(sc::kRaceKey) + "：" + raceKey;
    // An empty or blank key is not looked up at all and ends as NoData, like a key that neither
    // set holds.
    const auto race = raceKey.find_first_not_of(' ') == std::string::npos ? std::nullopt : FindRace(builder, raceKey);
    if (builder.failed())
        return view;
    if (!race) {
        // The builder has already set Shown, so the status has to be replaced here.
        view.status = OwnViewStatus::NoData;
        view.nodata = NoSuchDataText(what);
        return view;
    }
    view.strTD = race->strTD;

    ErrorRecord error;
    // db() may be dereferenced because failed() was checked just above.
    const auto groups = ProbePayoutGroups(*builder.db(), race->strTD, error);
    if (!groups) {
        // An error record without a number gets a general message, so the failed view still says
        // what went wrong.
        builder.Fail(error.number ? error : ErrorRecord{kNoObject, "払戻情報データの定義を読めません"});
        return view;
    }
    // The chain stops at the first table that fails, and its order is the order of the tables in
    // the view. Its result is not needed, because the builder remembers the failure.
    builder.AddTable(kRaceHeadingTable, RaceHeadingQuery(race->strTD, raceKey), NoSuchDataText(what)) &&
        builder.AddTable(kRaceRunnersTable, RaceRunnersQuery(race->strTD, raceKey), kNoRunners) &&
        builder.AddTable(kRacePayoutsTable, RacePayoutsQuery(race->strTD, raceKey, *groups), kResultsMissing) &&
        builder.AddTable(kRaceFurlongTable, RaceFurlongTimesQuery(race->strTD, raceKey), kResultsMissing) &&
        builder.AddTable(kRaceCornerTable, RaceCornerPositionsQuery(race->strTD, raceKey), kResultsMissing);
    if (builder.failed())
        return view;
    // The pace comes last, but an engine failure here still clears the tables already filled,
    // hence the second check.
    AddPace(view, builder, *race, raceKey);
    if (builder.failed())
        return view;
    // Table() cannot return nullptr here: reaching this line means that the heading table was
    // added.
    view.caption = kCaptionPrefix + HeadingOf(view.Table(kRaceHeadingTable)->grid).title;
    return view;
}

// Opens its own connection and builds no view. Nothing comes back both when neither set holds the
// race and when the database cannot be opened or read, so the caller cannot tell these cases
// apart.
std::optional<std::string> SetHoldingRace(const std::string& mdbPath, const std::string& raceKey)
{
    bool opened = false;
    auto db = db::DBOpn(mdbPath, opened);
    if (!db)
        return std::nullopt;
    for (const char* set : {sc::kCurrentSet, sc::kArchiveSet}) {
        const Query query = RaceOfKeyQuery(set, raceKey);
        bool ran = false;
        auto row = db::TBOpn(db.get(), query.sql, query.params, ran);
        // A failed query ends the search instead of trying the next set, so the archive is not
        // named when the current set could not be asked.
        if (!ran)
            return std::nullopt;
        if (row && row->RecordCount() > 0)
            return std::string(set);
    }
    return std::nullopt;
}

RaceHeading HeadingOf(const GridModel& heading)
{
    RaceHeading result;
    // "05" reads "5R" in a heading.
    std::string number = Shown(heading, vc::kRaceNumber);
    // Erases leading zeros but keeps at least one character: "05" becomes "5", "10" stays, and
    // "00" becomes "0". For empty text the second bound is 0, which also avoids subtracting 1 from
    // a size of 0.
    number.erase(0, std::min(number.find_first_not_of('0'), number.empty() ? 0 : number.size() - 1));
    result.title = Joined({Shown(heading, sc::kDate), Shown(heading, sc::kCourse),
                           number.empty() ? number : number + "R", Shown(heading, sc::kRaceName)},
                          " ");
    const std::string distance = Shown(heading, sc::kDistance);
    const std::string start = Shown(heading, sc::kStartTime);
    // The unit is added only to a distance that exists, and a start text without a digit, such as
    // a lone ":", is left out along with its label.
    result.detail = Joined({Shown(heading, sc::kTrackCode) + (distance.empty() ? "" : distance + "m"),
                            start.find_first_of("0123456789") == std::string::npos ? "" : "発走 " + start,
                            Shown(heading, sc::kRaceType), Shown(heading, sc::kRaceCondition),
                            Shown(heading, vc::kRaceSymbol), Shown(heading, sc::kGrade)});
    // The tag is read from the cell itself because its colours are needed as well as its text;
    // without a cell the result keeps its defaults.
    if (const GridCell* tag = CellOf(heading, sc::kCheck)) {
        result.tag = tag->shownText();
        result.tagFore = tag->fore;
        result.tagBack = tag->back;
    }
    result.review = Shown(heading, sc::kUserReview);
    result.memo = Shown(heading, sc::kUserMemo);
    const std::string added = Shown(heading, vc::kAddedDate);
    const std::string changed = Shown(heading, vc::kChangedDate);
    // A date that is missing drops its label too, since Joined skips the empty part.
    result.dates = Joined({added.empty() ? "" : "登録日 " + added, changed.empty() ? "" : "変更日 " + changed});
    return result;
}

} // namespace hx
