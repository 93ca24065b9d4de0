/*
 * Holds the table of the tabs and the lookups on it. Each entry ties a caption to the function
 * that builds its query, to the text for a day without rows and to the columns that identify a
 * row. FindTab gets an entry by its caption, and NothingText chooses the message for an entry.
 */
#include "views/tab_specs.h"

#include "db/schema_names.h"
#include "views/bb_query.h"
#include "views/favourites_query.h"
#include "views/noteworthy_query.h"
#include "views/payouts_query.h"
#include "views/race_list_query.h"
#include "views/results_query.h"
#include "views/statistics_query.h"

namespace hx {

namespace {

// Passes on the filters along with the set and the day. It gives a query in every case and leaves
// the error record untouched.
std::optional<Query> BuildFavourites(const QueryContext& context, ErrorRecord&)
{
    return FavouritesQuery(context.strTD, context.strDate, context.filters);
}

// The noteworthy-horse text shows the day as stored, the BB text as yyyy/mm/dd.
std::string NoteworthyNothing(const std::string& strDate)
{
    return "今日（" + strDate + "）の注目馬はありません";
}

std::string BbNothing(const std::string& strDate)
{
    return "今日（" + ToSlashed(strDate) + "）のBBはありません";
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to it and
// pointers to its entries stay valid.
const std::vector<TabSpec>& TabSpecs()
{
    // A race is told by its key, a runner by its race and its horse; the statistics rows by their
    // member (a jockey once per course).
    constexpr const char* kRaceKey = schema::kRaceKey;
    constexpr const char* kHorse = schema::kRegistrationNumber;
    // The key columns must be among those the entry's query returns and must tell its rows apart.
    // The winners need the horse beside the race because a dead heat gives two rows for one race;
    // the jockeys need the course because their query groups by it. An entry may leave both its
    // fixed text and its text function null and then gets the general text.
    static const std::vector<TabSpec> tabs = {
        {"レース一覧", FromSetAndDay<RaceListQuery>, nullptr, nullptr, false, {kRaceKey}, DayRowsOf::RaceCard},
        {"注目馬", BuildNoteworthyQuery, nullptr, NoteworthyNothing, false, {kRaceKey, kHorse}, DayRowsOf::RaceCard},
        {"本日のお気に入り", BuildFavourites, "本日のお気に入りの該当馬はありません", nullptr, true,
         {kRaceKey, kHorse, schema::kGroupName, schema::kEntryName}, DayRowsOf::Favourites},
        {"騎手", StatisticsOf<StatisticsMember::Jockey>, nullptr, nullptr, false, {schema::kJockeyCode, schema::kCourse}, DayRowsOf::RaceCard},
        {"調教師", StatisticsOf<StatisticsMember::Trainer>, nullptr, nullptr, false, {schema::kTrainerCode}, DayRowsOf::RaceCard},
        {"父", StatisticsOf<StatisticsMember::Sire>, nullptr, nullptr, false, {schema::kSireName}, DayRowsOf::RaceCard},
        {"母", StatisticsOf<StatisticsMember::Dam>, nullptr, nullptr, false, {schema::kDamName}, DayRowsOf::RaceCard},
        {"母父", StatisticsOf<StatisticsMember::DamSire>, nullptr, nullptr, false, {schema::kDamSireName}, DayRowsOf::RaceCard},
        {"馬主", StatisticsOf<StatisticsMember::Owner>, "馬主情報が整備されていません", nullptr, false,
         {schema::kOwnerName}, DayRowsOf::RaceCard},
        {"生産者", StatisticsOf<StatisticsMember::Breeder>, "生産者情報が整備されていません", nullptr, false,
         {schema::kBreederName}, DayRowsOf::RaceCard},
        {"BB", FromSetAndDay<BBQuery>, nullptr, BbNothing, false, {kRaceKey, kHorse}, DayRowsOf::RaceCard},
        {"払戻情報", BuildPayoutsQuery, nullptr, nullptr, false, {kRaceKey}, DayRowsOf::RaceCard},
        {"優勝馬", FromSetAndDay<WinnersQuery>, "成績データ（速報版可）を取り込むまで表示されません", nullptr, false,
         {kRaceKey, kHorse}, DayRowsOf::RaceCard},
        {"ハロンタイム", FromSetAndDay<FurlongTimeQuery>, "成績データを取り込むまで表示されません", nullptr, false,
         {kRaceKey}, DayRowsOf::RaceCard},
        {"コーナー位置", FromSetAndDay<CornerPositionQuery>, "成績データを取り込むまで表示されません", nullptr, false,
         {kRaceKey}, DayRowsOf::RaceCard},
    };
    return tabs;
}

const TabSpec* FindTab(const std::string& caption)
{
    // The caption has to match exactly, and the text is compared, not the pointer. An unknown
    // caption gives a null pointer, which the caller must check for.
    for (const auto& tab : TabSpecs()) {
        if (caption == tab.caption)
            return &tab;
    }
    return nullptr;
}

std::string NothingText(const TabSpec& tab, const std::string& strDate)
{
    // The function of the day comes before the fixed text: BB names the day, 馬主 has its fixed
    // sentence, and 騎手, with neither, falls through to the general text.
    if (tab.nothingTextOfDay)
        return tab.nothingTextOfDay(strDate);
    // The null check is needed because a std::string must not be built from a null pointer.
    return tab.nothingText ? tab.nothingText : kNoDataText;
}

} // namespace hx
