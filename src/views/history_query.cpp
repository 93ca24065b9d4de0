/*
 * Builds the SQL text and bound values for a subject's history and leaves running them to the
 * caller. The rows of kSubjects tell the builders which column identifies a subject and whether
 * the horse master must be joined to reach it. The summary is nested: RunsOfSet yields one row per
 * run from each table set, HorseLines or YearLines groups those rows with the sums of LineSums,
 * and LineColumns picks what the outer select returns. Placeholders are positional, so the values
 * in each Query must follow the order of the question marks in its text.
 */
#include "views/history_query.h"

#include "db/schema_names.h"
#include "render/view_column_names.h"
#include "views/query_fragments.h"
#include "views/statistics_query.h"

namespace hx {

namespace sc = schema;
namespace vc = view_columns;

namespace {

// How a subject is found: the hand-off's key, the view's word for it, and the column that holds its
// identifier, in the results (and runners) or in the horse master.
struct SubjectShape {
    HistorySubjectKind kind;
    const char* key;
    const char* word;
    const char* column;
    // True when the column belongs to the horse master, so a query has to join hm before it can
    // filter; false when results and runners carry the column themselves.
    bool inHorseMaster;
};

// Each enumerator of HistorySubjectKind has its row here. A kind added to the enum without a row
// would be treated as a horse, because ShapeOf falls back to the first row; Horse therefore stays
// first.
constexpr SubjectShape kSubjects[] = {
    {HistorySubjectKind::Horse, sc::kRegistrationNumber, "馬", sc::kRegistrationNumber, false},
    {HistorySubjectKind::Jockey, sc::kJockeyCode, "騎手", sc::kJockeyCode, false},
    {HistorySubjectKind::Trainer, sc::kTrainerCode, "調教師", sc::kTrainerCode, false},
    {HistorySubjectKind::Sire, sc::kSireName, "父", sc::kSireName, true},
    {HistorySubjectKind::Dam, sc::kDamName, "母", sc::kDamName, true},
    {HistorySubjectKind::DamSire, sc::kDamSireName, "母父", sc::kDamSireName, true},
    {HistorySubjectKind::Owner, sc::kOwnerName, "馬主", sc::kOwnerName, true},
    {HistorySubjectKind::Breeder, sc::kBreederName, "生産者", sc::kBreederName, true},
};

// The reference points into the constexpr table, so callers may keep it for as long as they like.
const SubjectShape& ShapeOf(HistorySubjectKind kind)
{
    for (const SubjectShape& shape : kSubjects) {
        if (shape.kind == kind)
            return shape;
    }
    return kSubjects[0];
}

// Each set's tables get aliases of their own ("tres", "dres"), so a plan names the table it reads.
std::string Alias(const char* set, const char* name)
{
    // set is wrapped in a std::string so that == compares the characters; between two plain
    // pointers it would compare addresses.
    return std::string(std::string(set) == sc::kArchiveSet ? "d" : "t") + name;
}

// The explicit name matters to the enclosing selects: LineSums reads pos and HorseLines reads
// track under the names RunsOfSet gives them through this helper.
std::string As(const std::string& table, const char* column, const char* name)
{
    return Qualified(table, column) + " AS " + name;
}

std::string As(const std::string& table, const char* column)
{
    return As(table, column, column);
}

// The text starts with a space so that it can be appended straight after a FROM clause or another
// join. how decides what happens to a row without a partner: "JOIN" drops it, "LEFT JOIN" keeps it
// with NULL columns.
std::string Join(const std::string& how, const std::string& table, const std::string& alias, const char* column,
                 const std::string& onAlias, const char* onColumn)
{
    return " " + how + " " + table + " AS " + alias + " ON " + Qualified(alias, column) + " = " +
           Qualified(onAlias, onColumn);
}

// An archive row whose race the current set holds too is left out: the race counts once.
std::string NotInCurrentSet(const char* set, const std::string& raceKeyExpr)
{
    // The text returned for the archive set begins with AND, so it must follow an existing WHERE
    // condition. raceKeyExpr has to carry the outer query's alias: a bare column name would
    // resolve to tk's own key, equal itself, and shut out the archive rows as soon as the current
    // set holds any race.
    if (std::string(set) != sc::kArchiveSet)
        return {};
    return " AND NOT EXISTS (SELECT 1 FROM " + sc::DayTable(sc::kCurrentSet, sc::kRaceCard) + " AS tk WHERE tk." +
           sc::kRaceKey + " = " + raceKeyExpr + ")";
}

// The subject's results of one set with a finishing position: pos, the win and place payouts the
// row earns (win, place) and what the lines group by: the horse's surface and distance band, the
// others' year.
std::string RunsOfSet(const SubjectShape& shape, const char* set)
{
    // Both sets go through this one builder, so the two halves of the UNION ALL in SummaryQuery
    // have the same columns in the same order, as the union requires.
    const std::string res = Alias(set, "res"), hm = Alias(set, "hm"), rc = Alias(set, "rc"), po = Alias(set, "po");
    const bool horse = shape.kind == HistorySubjectKind::Horse;
    std::string sql = "SELECT ";
    if (horse) {
        // The first matching WHEN wins, so each limit belongs to the lower band: 1400 gives 1,
        // 1600 gives 2, 2200 gives 3 and 2400 gives 4. A missing or non-positive distance gives
        // NULL, which HorseLines leaves out of the band lines while the run still counts in the
        // total.
        const std::string distance = Qualified(rc, sc::kDistance);
        sql += As(rc, sc::kTrackCode, "track") + ", CASE WHEN " + distance + " IS NULL OR " + distance +
               " <= 0 THEN NULL WHEN " + distance + " <= 1400 THEN 1 WHEN " + distance + " <= 1800 THEN 2 WHEN " +
               distance + " <= 2200 THEN 3 ELSE 4 END AS band";
    } else {
        // The first four characters of the date are kept as text, which sorts correctly and can
        // share the ord column with the empty string of the total line.
        sql += "substr(" + Qualified(res, sc::kDate) + ", 1, 4) AS year";
    }
    sql += ", " + As(res, sc::kFinishPosition, "pos") + ", " + WinPayoutOfResult(res, po) + " AS win, " +
           PlacePayoutOfResult(res, po) + " AS place";
    sql += " FROM " + sc::DayTable(set, sc::kResults) + " AS " + res;
    if (shape.inHorseMaster)
        sql += Join("JOIN", sc::kHorseMaster, hm, sc::kRegistrationNumber, res, sc::kRegistrationNumber);
    // This is an inner join, so a result whose race has no card row is missing from all the
    // horse's lines, the total included.
    if (horse)
        sql += Join("JOIN", sc::DayTable(set, sc::kRaceCard), rc, sc::kRaceKey, res, sc::kRaceKey);
    // The outer join keeps a run whose race has no payout row; it still counts as a run and a
    // placing.
    sql += Join("LEFT JOIN", sc::DayTable(set, sc::kPayouts), po, sc::kRaceKey, res, sc::kRaceKey);
    // A NULL finishing position fails the >= 1 test just as 0 does, so neither counts as a run.
    // The text holds one placeholder, which is why SummaryQuery binds the value once per set.
    sql += " WHERE " + Qualified(shape.inHorseMaster ? hm : res, shape.column) + " = ? AND " +
           Qualified(res, sc::kFinishPosition) + " >= 1" + NotInCurrentSet(set, Qualified(res, sc::kRaceKey));
    return sql;
}

// The counts and payout totals of the runs a line groups.
std::string LineSums()
{
    // The CASE has no ELSE, so a placing that never occurs sums to NULL, not 0. Finishes of 1, 1,
    // 3 and 7 give 4 runs, 2 firsts, NULL seconds, 1 third and 1 other; the win total then covers
    // two runs and the place total three.
    auto count = [](const char* placing, const char* name) {
        return std::string("sum(CASE WHEN pos ") + placing + " THEN 1 END) AS " + name;
    };
    return std::string("count(*) AS ") + vc::kRuns + ", " + count("= 1", vc::kFirsts) + ", " +
           count("= 2", vc::kSeconds) + ", " + count("= 3", vc::kThirds) + ", " + count("> 3", vc::kOthers) +
           ", 0 AS " + sc::kFavWinRate + ", 0 AS " + sc::kFavTopTwoRate + ", 0 AS " + sc::kFavTopThreeRate +
           ", sum(CASE WHEN pos = 1 THEN win END) AS " + vc::kWinReturn +
           ", sum(CASE WHEN pos IN (1, 2, 3) THEN place END) AS " + vc::kPlaceReturn;
}

// Leaves out grp and ord, which the lines carry for sorting alone and the grid should not receive.
std::string LineColumns(const char* group)
{
    return std::string(group) + ", " + vc::kRuns + ", " + vc::kFirsts + ", " + vc::kSeconds + ", " + vc::kThirds +
           ", " + vc::kOthers + ", " + sc::kFavWinRate + ", " + sc::kFavTopTwoRate + ", " + sc::kFavTopThreeRate +
           ", " + vc::kWinReturn + ", " + vc::kPlaceReturn;
}

// The horse's lines: all runs, each surface, each distance band.
std::string HorseLines()
{
    // The first SELECT names the columns for the whole union, so the later ones need no aliases
    // but must keep the same order. grp puts the blocks in sequence and ord sorts inside a block.
    // A run with a track code other than 1, 2 or 3 counts in the total but in no surface line, so
    // the surface counts can add up to less than the total.
    const std::string sums = LineSums();
    return "SELECT 0 AS grp, 0 AS ord, '全体' AS " + std::string(vc::kSummaryGroup) + ", " + sums +
           " FROM runs UNION ALL SELECT 1, track, CASE track WHEN '1' THEN '芝' WHEN '2' THEN 'ダ' ELSE '障' END, " +
           sums + " FROM runs WHERE track IN ('1', '2', '3') GROUP BY track" +
           " UNION ALL SELECT 2, band, CASE band WHEN 1 THEN '1400m以下' WHEN 2 THEN '1500〜1800m' WHEN 3 THEN "
           "'1900〜2200m' ELSE '2300m以上' END, " +
           sums + " FROM runs WHERE band IS NOT NULL GROUP BY band";
}

// The others' lines: all runs, then each year.
std::string YearLines()
{
    // The total line takes the empty string as ord, so the column holds text throughout, like the
    // years below it.
    const std::string sums = LineSums();
    return "SELECT 0 AS grp, '' AS ord, '通算' AS " + std::string(vc::kYear) + ", " + sums +
           " FROM runs UNION ALL SELECT 1, year, year, " + sums + " FROM runs GROUP BY year";
}

// The subject's filter on the day's runners (ru) and their horses (hm). The day's race card leads:
// the unary plus keeps the engine from reading the subject's runs of every year to find the day's.
std::string DayFilter(const SubjectShape& shape)
{
    // The aliases are written out here, so DayRunsQuery must go on naming its tables hm and ru.
    return " AND +" + Qualified(shape.inHorseMaster ? "hm" : "ru", shape.column) + " = ?";
}

} // namespace

std::optional<HistorySubjectKind> SubjectKindOf(const std::string& key)
{
    // The match is exact: a key with an extra space finds nothing, and BuildHistoryView then
    // answers NoData.
    for (const SubjectShape& shape : kSubjects) {
        if (key == shape.key)
            return shape.kind;
    }
    return std::nullopt;
}

// The history view also uses this word as the name of the master table, so the code that adds that
// table and the code that looks it up must both take it from here.
const char* SubjectWord(HistorySubjectKind kind)
{
    return ShapeOf(kind).word;
}

Query HorseMasterQuery(const std::string& registrationNumber)
{
    const std::string hm = "hm";
    std::string sql = "SELECT " + As(hm, sc::kRegistrationNumber) + ", " +
                      As(hm, sc::kHorseSymbolCode, vc::kHorseNameMark) + ", " + As(hm, sc::kHorseName) + ", " +
                      As(hm, sc::kSexCode) + ", " + As(hm, sc::kBirthDate) + ", " + As(hm, sc::kSireName) + ", " +
                      As(hm, sc::kDamName) + ", " + As(hm, sc::kDamSireName) + ", " + As(hm, sc::kOwnerName) + ", " +
                      As(hm, sc::kBreederName) + ", " + As(hm, sc::kCheck) + ", " + As(hm, sc::kUserReview) + ", " +
                      As(hm, sc::kUserMemo) + ", " + As(hm, sc::kUserMemo, vc::kAddedDate) + ", " +
                      As(hm, sc::kUserMemo, vc::kChangedDate);
    sql += " FROM " + std::string(sc::kHorseMaster) + " AS " + hm + " WHERE " + Qualified(hm, sc::kRegistrationNumber) +
           " = ? LIMIT 1";
    return {sql, {db::Value(registrationNumber)}};
}

std::optional<Query> PersonCodeQuery(HistorySubjectKind kind, const std::string& name)
{
    // The name lookup exists for the two kinds that are identified by a code; the others are
    // already identified by a name.
    if (kind != HistorySubjectKind::Jockey && kind != HistorySubjectKind::Trainer)
        return std::nullopt;
    const bool jockey = kind == HistorySubjectKind::Jockey;
    const char* key = jockey ? sc::kJockeyCode : sc::kTrainerCode;
    const char* column = jockey ? sc::kJockeyName : sc::kTrainerName;
    const std::string m = "m";
    // Two rows are enough to reveal a shared name. ValueOf accepts the code only when exactly one
    // row comes back; with LIMIT 1 it would silently pick one of two namesakes.
    const std::string sql = "SELECT " + As(m, key) + " FROM " + (jockey ? sc::kJockeyMaster : sc::kTrainerMaster) +
                            " AS " + m + " WHERE " + Qualified(m, column) + " = ? LIMIT 2";
    return Query{sql, {db::Value(name)}};
}

std::optional<Query> PersonMasterQuery(HistorySubjectKind kind, const std::string& code)
{
    // AddOtherTables relies on this empty result to skip the master table for sires, owners and
    // the other names.
    if (kind != HistorySubjectKind::Jockey && kind != HistorySubjectKind::Trainer)
        return std::nullopt;
    const bool jockey = kind == HistorySubjectKind::Jockey;
    const char* master = jockey ? sc::kJockeyMaster : sc::kTrainerMaster;
    const char* key = jockey ? sc::kJockeyCode : sc::kTrainerCode;
    const char* name = jockey ? sc::kJockeyName : sc::kTrainerName;
    const std::string m = "m";
    const std::string sql = "SELECT " + As(m, key) + ", " + As(m, name) + ", " + As(m, sc::kAffiliationCode) +
                            " FROM " + master + " AS " + m + " WHERE " + Qualified(m, key) + " = ? LIMIT 1";
    return Query{sql, {db::Value(code)}};
}

Query HorseRunsQuery(const std::string& registrationNumber)
{
    // Starts from the runners, not the results, so that an entry still to be run appears. The
    // jockey is taken from the result first and from the entry when the result is absent or has
    // none, so a change of rider shows the one in the result.
    auto ofSet = [](const char* set) {
        const std::string ru = Alias(set, "ru"), rc = Alias(set, "rc"), res = Alias(set, "res");
        const std::string key = Qualified(rc, sc::kRaceKey);
        std::string sql = "SELECT " + As(rc, sc::kRaceKey) + ", " + As(rc, sc::kDate) + ", " + CourseColumn(key) +
                          ", " + RaceNumberColumn(key) + ", " + ComposedRaceNameColumn(rc) + ", " +
                          As(rc, sc::kTrackCode) + ", " + As(rc, sc::kDistance) + ", " + As(ru, sc::kHorseNumber) +
                          ", " + As(res, sc::kFinishPosition) + ", " + As(res, sc::kTime) + ", coalesce(" +
                          Qualified(res, sc::kJockeyCode) + ", " + Qualified(ru, sc::kJockeyCode) + ") AS " +
                          sc::kJockeyCode + ", coalesce(" + Qualified(res, sc::kJockeyName) + ", " +
                          Qualified(ru, sc::kJockeyName) + ") AS " + sc::kJockeyName + ", " +
                          As(res, sc::kFinalPopularity, vc::kPopularity) + ", " + As(res, sc::kIdm);
        sql += " FROM " + sc::DayTable(set, sc::kRunners) + " AS " + ru +
               Join("JOIN", sc::DayTable(set, sc::kRaceCard), rc, sc::kRaceKey, ru, sc::kRaceKey) +
               Join("LEFT JOIN", sc::DayTable(set, sc::kResults), res, sc::kResultKey, ru, sc::kResultKey);
        sql += " WHERE " + Qualified(ru, sc::kRegistrationNumber) + " = ?" + NotInCurrentSet(set, key);
        return sql;
    };
    // This ORDER BY sorts the whole union by its output columns, so both names must stay in the
    // select list. Sorting the halves separately would not interleave the two sets.
    const std::string sql = ofSet(sc::kCurrentSet) + " UNION ALL " + ofSet(sc::kArchiveSet) + " ORDER BY " +
                            sc::kDate + " DESC, " + sc::kRaceKey + " DESC";
    // Each half has its own placeholder, hence the same number twice.
    return {sql, {db::Value(registrationNumber), db::Value(registrationNumber)}};
}

Query SummaryQuery(HistorySubjectKind kind, const std::string& value)
{
    const SubjectShape& shape = ShapeOf(kind);
    const bool horse = kind == HistorySubjectKind::Horse;
    // Must be the name that HorseLines or YearLines gives its label column, or the outer select
    // would not find it.
    const char* group = horse ? vc::kSummaryGroup : vc::kYear;
    // A total without GROUP BY returns a row even when there are no runs; the test for more than 0
    // runs removes it, so an unknown subject yields an empty result. DESC applies to ord alone:
    // grp still rises, which keeps the overall line first and then lists 2024 before 2023.
    std::string sql = "WITH runs AS (" + RunsOfSet(shape, sc::kCurrentSet) + " UNION ALL " +
                      RunsOfSet(shape, sc::kArchiveSet) + "), lines AS (" + (horse ? HorseLines() : YearLines()) +
                      ") SELECT " + LineColumns(group) + " FROM lines WHERE " + vc::kRuns + " > 0 ORDER BY grp, ord" +
                      (horse ? "" : " DESC");
    return {sql, {db::Value(value), db::Value(value)}};
}

std::optional<Query> DayRunsQuery(HistorySubjectKind kind, const std::string& value, const std::string& strTD,
                                  const std::string& strDate)
{
    if (kind == HistorySubjectKind::Horse)
        return std::nullopt;
    const SubjectShape& shape = ShapeOf(kind);
    // Plain aliases are enough because a single set is read, so no two tables share a name.
    const std::string rc = "rc", ru = "ru", hm = "hm", res = "res";
    const std::string key = Qualified(rc, sc::kRaceKey);
    std::string sql = "SELECT " + As(rc, sc::kRaceKey) + ", " + CourseColumn(key) + ", " + RaceNumberColumn(key) +
                      ", " + StartTimeColumn(rc) + ", " + ComposedRaceNameColumn(rc) + ", " + As(ru, sc::kHorseNumber) +
                      ", " + As(ru, sc::kRegistrationNumber) + ", " + As(hm, sc::kHorseSymbolCode, vc::kHorseNameMark) +
                      ", " + As(ru, sc::kHorseName) + ", " + As(ru, sc::kJockeyCode) + ", " + As(ru, sc::kJockeyName) +
                      ", " + As(ru, sc::kTrainerCode) + ", " + As(ru, sc::kTrainerName) + ", " + As(ru, sc::kBaseOdds) +
                      ", " + As(res, sc::kFinishPosition) + ", " + As(res, sc::kTime) + ", " +
                      As(res, sc::kFinalPopularity, vc::kPopularity) + ", " + As(res, sc::kIdm);
    // A name subject is filtered on hm, so the inner join costs it nothing. For a jockey or
    // trainer hm adds just the horse's mark, and the outer join keeps a runner that has no master
    // row.
    sql += " FROM " + sc::DayTable(strTD, sc::kRaceCard) + " AS " + rc +
           Join("JOIN", sc::DayTable(strTD, sc::kRunners), ru, sc::kRaceKey, rc, sc::kRaceKey) +
           Join(shape.inHorseMaster ? "JOIN" : "LEFT JOIN", sc::kHorseMaster, hm, sc::kRegistrationNumber, ru,
                sc::kRegistrationNumber) +
           Join("LEFT JOIN", sc::DayTable(strTD, sc::kResults), res, sc::kResultKey, ru, sc::kResultKey);
    sql += " WHERE " + Qualified(rc, sc::kDate) + " = ?" + DayFilter(shape) + " ORDER BY " + key + ", " +
           Qualified(ru, sc::kHorseNumber);
    // The day comes first because its placeholder precedes the one DayFilter adds.
    return Query{sql, {db::Value(strDate), db::Value(value)}};
}

} // namespace hx
