#include "views/tab_specs.h"

#include "app/day_forms.h"
#include "views/bb_query.h"
#include "views/favourites_query.h"
#include "views/noteworthy_query.h"
#include "views/payouts_query.h"
#include "views/race_list_query.h"
#include "views/results_query.h"
#include "views/statistics_query.h"

namespace hx {

namespace {

std::optional<Query> BuildRaceList(const QueryContext& context, ErrorRecord&)
{
    return RaceListQuery(context.strTD, context.strDate);
}

std::optional<Query> BuildFavourites(const QueryContext& context, ErrorRecord&)
{
    return FavouritesQuery(context.strTD, context.strDate, context.filters);
}

std::optional<Query> BuildWinners(const QueryContext& context, ErrorRecord&)
{
    return WinnersQuery(context.strTD, context.strDate);
}

std::optional<Query> BuildFurlongTimes(const QueryContext& context, ErrorRecord&)
{
    return FurlongTimeQuery(context.strTD, context.strDate);
}

std::optional<Query> BuildCornerPositions(const QueryContext& context, ErrorRecord&)
{
    return CornerPositionQuery(context.strTD, context.strDate);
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

const std::vector<TabSpec>& TabSpecs()
{
    static const std::vector<TabSpec> tabs = {
        {"レース一覧", BuildRaceList, nullptr, nullptr, false},
        {"注目馬", BuildNoteworthyQuery, nullptr, NoteworthyNothing, false},
        {"本日のお気に入り", BuildFavourites, "本日のお気に入りの該当馬はありません", nullptr, true},
        {"騎手", JockeyStatisticsQuery, nullptr, nullptr, false},
        {"調教師", TrainerStatisticsQuery, nullptr, nullptr, false},
        {"父", SireStatisticsQuery, nullptr, nullptr, false},
        {"母", DamStatisticsQuery, nullptr, nullptr, false},
        {"母父", DamSireStatisticsQuery, nullptr, nullptr, false},
        {"馬主", OwnerStatisticsQuery, "馬主情報が整備されていません", nullptr, false},
        {"生産者", BreederStatisticsQuery, "生産者情報が整備されていません", nullptr, false},
        {"BB", BuildBBQuery, nullptr, BbNothing, false},
        {"払戻情報", BuildPayoutsQuery, nullptr, nullptr, false},
        {"優勝馬", BuildWinners, "成績データ（速報版可）を取り込むまで表示されません", nullptr, false},
        {"ハロンタイム", BuildFurlongTimes, "成績データを取り込むまで表示されません", nullptr, false},
        {"コーナー位置", BuildCornerPositions, "成績データを取り込むまで表示されません", nullptr, false},
    };
    return tabs;
}

const TabSpec* FindTab(const std::string& caption)
{
    for (const auto& tab : TabSpecs()) {
        if (caption == tab.caption)
            return &tab;
    }
    return nullptr;
}

std::string NothingText(const TabSpec& tab, const std::string& strDate)
{
    if (tab.nothingTextOfDay)
        return tab.nothingTextOfDay(strDate);
    return tab.nothingText ? tab.nothingText : kNoDataText;
}

} // namespace hx
