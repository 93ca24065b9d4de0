#include "views/statistics_query.h"

#include "db/schema_names.h"
#include "render/view_column_names.h"
#include "views/query_fragments.h"

#include <span>

namespace hx {

namespace sc = schema;
namespace vc = view_columns;

namespace {

// How one statistics view differs from the others.
struct MemberShape {
    StatisticsMember member;
    const char* master;     // table of the leading columns
    const char* key;        // the master's column that identifies the row and matches the results
    const char* person;     // the person's name column; nullptr for the horse master's names
    bool byCourse;          // one row per course of the day
    bool dropEmptyName;     // leave out an empty or NULL name
};

constexpr MemberShape kMembers[] = {
    {StatisticsMember::Jockey, sc::kJockeyMaster, sc::kJockeyCode, sc::kJockeyName, true, false},
    {StatisticsMember::Trainer, sc::kTrainerMaster, sc::kTrainerCode, sc::kTrainerName, false, false},
    {StatisticsMember::Sire, sc::kHorseMaster, sc::kSireName, nullptr, false, false},
    {StatisticsMember::Dam, sc::kHorseMaster, sc::kDamName, nullptr, false, false},
    {StatisticsMember::DamSire, sc::kHorseMaster, sc::kDamSireName, nullptr, false, false},
    {StatisticsMember::Owner, sc::kHorseMaster, sc::kOwnerName, nullptr, false, true},
    {StatisticsMember::Breeder, sc::kHorseMaster, sc::kBreederName, nullptr, false, true},
};

const MemberShape& ShapeOf(StatisticsMember member)
{
    for (const MemberShape& shape : kMembers) {
        if (shape.member == member)
            return shape;
    }
    return kMembers[0];
}

// Aliases of the tables the query reads.
const std::string kRunnersAlias = "ru";
const std::string kCardAlias = "rc";
const std::string kMasterAlias = "m";
const std::string kStatsAlias = "st";
const std::string kResultsAlias = "r";
const std::string kResultHorseAlias = "h";
const std::string kPayoutAlias = "p";
const std::string kMatchColumn = "match_key";

// The payout of a result row from the slots of its race's payout row whose horse number is the
// result's: a slot that holds another horse, or a missing payout row, adds 0.
std::string SlotPayout(std::span<const char* const> numbers, std::span<const char* const> payouts,
                       const std::string& resultsAlias, const std::string& payoutAlias)
{
    std::string sum;
    for (std::size_t slot = 0; slot < numbers.size(); ++slot) {
        if (!sum.empty())
            sum += " + ";
        sum += "coalesce(CASE WHEN " + Qualified(payoutAlias, numbers[slot]) + " = " +
               Qualified(resultsAlias, sc::kHorseNumber) + " THEN " + Qualified(payoutAlias, payouts[slot]) +
               " END, 0)";
    }
    return sum;
}

// A sum over the day's results that meet the placing condition: NULL when none does.
std::string SumWhere(const std::string& placing, const std::string& value, const char* name)
{
    return "sum(CASE WHEN " + Qualified(kResultsAlias, sc::kFinishPosition) + placing + " THEN " + value +
           " END) AS " + name;
}

// The day's results summed once per jockey, trainer or name: the placing counts and the win and
// place payout totals of the whole day. Joined to each row by its master key, so the counts of a
// jockey cover all its courses of the day, and a row without a key (no master row, NULL name)
// finds nothing.
std::string DayResults(const MemberShape& shape, const std::string& strTD)
{
    const bool person = shape.person != nullptr;
    const std::string results = Qualified(kResultsAlias, sc::kRegistrationNumber);
    const std::string matchExpr = person ? Qualified(kResultsAlias, shape.key) : Qualified(kResultHorseAlias, shape.key);
    std::string sql = "SELECT " + matchExpr + " AS " + kMatchColumn + ", " + SumWhere(" = 1", "1", vc::kFirsts) +
                      ", " + SumWhere(" = 2", "1", vc::kSeconds) + ", " + SumWhere(" = 3", "1", vc::kThirds) + ", " +
                      SumWhere(" > 3", "1", vc::kOthers) + ", " +
                      SumWhere(" = 1", WinPayoutOfResult(kResultsAlias, kPayoutAlias), vc::kWinReturn) + ", " +
                      SumWhere(" IN (1, 2, 3)", PlacePayoutOfResult(kResultsAlias, kPayoutAlias), vc::kPlaceReturn);
    sql += " FROM " + sc::DayTable(strTD, sc::kResults) + " AS " + kResultsAlias;
    if (!person)
        sql += " LEFT JOIN " + std::string(sc::kHorseMaster) + " AS " + kResultHorseAlias + " ON " +
               Qualified(kResultHorseAlias, sc::kRegistrationNumber) + " = " + results;
    sql += " LEFT JOIN " + sc::DayTable(strTD, sc::kPayouts) + " AS " + kPayoutAlias + " ON " +
           Qualified(kPayoutAlias, sc::kRaceKey) + " = " + Qualified(kResultsAlias, sc::kRaceKey);
    sql += " WHERE " + Qualified(kResultsAlias, sc::kDate) + " = ? GROUP BY " + matchExpr;
    return sql;
}

std::string MasterColumn(const char* column)
{
    return Qualified(kMasterAlias, column) + " AS " + column;
}

std::string StatsColumn(const char* column)
{
    return Qualified(kStatsAlias, column) + " AS " + column;
}

std::string LeadingColumns(const MemberShape& shape)
{
    std::string columns = MasterColumn(shape.key);
    if (shape.person)
        columns += ", " + MasterColumn(shape.person) + ", " + MasterColumn(sc::kAffiliationCode);
    if (shape.byCourse)
        columns += ", " + CourseColumn(Qualified(kRunnersAlias, sc::kRaceKey));
    return columns;
}

std::string Grouping(const MemberShape& shape)
{
    std::string groups = Qualified(kMasterAlias, shape.key);
    if (shape.person) {
        // The runners' code keeps a jockey or trainer without a master row apart from the others.
        groups += ", " + Qualified(kRunnersAlias, shape.key);
        if (shape.byCourse)
            groups += ", substr(" + Qualified(kRunnersAlias, sc::kRaceKey) + ", 1, 2)";
        groups += ", " + Qualified(kMasterAlias, shape.person) + ", " + Qualified(kMasterAlias, sc::kAffiliationCode);
    }
    return groups + ", " + Qualified(kCardAlias, sc::kDate);
}

// The runners of the day with their master rows. People keep runners whose code has no master row;
// the names count only runners found in the horse master.
std::string MainRows(const MemberShape& shape, const std::string& strTD)
{
    const std::string runnerKey = Qualified(kRunnersAlias, sc::kRaceKey);
    std::string sql = " FROM " + sc::DayTable(strTD, sc::kRunners) + " AS " + kRunnersAlias + " JOIN " +
                      sc::DayTable(strTD, sc::kRaceCard) + " AS " + kCardAlias + " ON " +
                      Qualified(kCardAlias, sc::kRaceKey) + " = " + runnerKey;
    if (shape.person)
        sql += " LEFT JOIN " + std::string(shape.master) + " AS " + kMasterAlias + " ON " +
               Qualified(kMasterAlias, shape.key) + " = " + Qualified(kRunnersAlias, shape.key);
    else
        sql += " JOIN " + std::string(shape.master) + " AS " + kMasterAlias + " ON " +
               Qualified(kMasterAlias, sc::kRegistrationNumber) + " = " +
               Qualified(kRunnersAlias, sc::kRegistrationNumber);
    return sql;
}

} // namespace

std::string WinPayoutOfResult(const std::string& results, const std::string& payouts)
{
    return SlotPayout(sc::kWinNumber, sc::kWinPayout, results, payouts);
}

std::string PlacePayoutOfResult(const std::string& results, const std::string& payouts)
{
    return SlotPayout(sc::kPlaceNumber, sc::kPlacePayout, results, payouts);
}

Query StatisticsQuery(StatisticsMember member, const std::string& strTD, const std::string& strDate)
{
    const MemberShape& shape = ShapeOf(member);
    const std::string masterKey = Qualified(kMasterAlias, shape.key);

    std::string sql = "SELECT " + LeadingColumns(shape) + ", count(" + Qualified(kRunnersAlias, sc::kRaceKey) +
                      ") AS " + vc::kRuns + ", " + StatsColumn(vc::kFirsts) + ", " + StatsColumn(vc::kSeconds) +
                      ", " + StatsColumn(vc::kThirds) + ", " + StatsColumn(vc::kOthers) + ", 0 AS " +
                      sc::kFavWinRate + ", 0 AS " + sc::kFavTopTwoRate + ", 0 AS " + sc::kFavTopThreeRate + ", " +
                      StatsColumn(vc::kWinReturn) + ", " + StatsColumn(vc::kPlaceReturn);
    sql += MainRows(shape, strTD);
    sql += " LEFT JOIN (" + DayResults(shape, strTD) + ") AS " + kStatsAlias + " ON " +
           Qualified(kStatsAlias, kMatchColumn) + " = " + masterKey;
    sql += " WHERE " + Qualified(kCardAlias, sc::kDate) + " = ?";
    if (shape.dropEmptyName)
        sql += " AND " + masterKey + " IS NOT NULL AND " + masterKey + " <> ''";
    sql += " GROUP BY " + Grouping(shape);
    sql += " ORDER BY " + std::string(vc::kRuns) + " DESC";
    if (!shape.person)
        sql += ", " + std::string(shape.key);
    return {sql, {db::Value(strDate), db::Value(strDate)}};
}

} // namespace hx
