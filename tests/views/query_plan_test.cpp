// Every tab's query finds its day through an index: no full scan of a day table or a master, which
// grow with the archive, whichever set holds the day. The database has no statistics, as a user's
// file may have none, so the plans are the engine's own choice from the indexes alone.
#include "db/access.h"
#include "db/schema_sql.h"
#include "support/test_support.h"
#include "views/history_query.h"
#include "views/race_view_query.h"
#include "views/tab_specs.h"
#include "views/view_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace hx {
namespace {

// SetUp stores a race for kCurrentDay; nothing here adds one for kArchiveDay, so its set is
// settled without a matching race.
constexpr const char* kCurrentDay = "20261220";
constexpr const char* kArchiveDay = "20161218";

// Holds a fresh database with the program's schema and turns a query's plan into the list of scans
// the tests forbid. TablesByPlanName supplies the names by which GrowingTableScans tells a growing
// table from a code table.
class QueryPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool ok = false;
        m_db = db::DBOpn(m_dir.file("HX.mdb"), ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(db::CreateSchema(m_db->handle(), true));
        // The current set holds the current day; the other day is looked for in the archive.
        ASSERT_TRUE(m_db->Execute("INSERT INTO T番組データ (レースキー, 年月日) VALUES ('05261201', ?)", {kCurrentDay})
                        .has_value());
        // Read after CreateSchema, or the set would be empty: no name in a plan could then be
        // resolved and a forbidden scan would go unnoticed.
        auto tables = db::TBOpn(m_db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", {}, ok);
        ASSERT_TRUE(ok);
        for (int row = 0; row < tables->RecordCount(); ++row)
            m_tables.insert(tables->Field(row, 0).ToText());
    }

    // The tables a query reads, by the name the plan gives them (an alias or the table's name).
    std::map<std::string, std::string> TablesByPlanName(const std::string& sql) const
    {
        std::map<std::string, std::string> names;
        // A table read without an alias appears in the plan under its own name, so each name first
        // stands for itself.
        for (const std::string& table : m_tables)
            names[table] = table;
        // Takes the word before and the word after " AS ", where spaces, commas and parentheses
        // end a word. "T番組データ AS rc" therefore maps rc to T番組データ. Column aliases and casts match
        // the pattern too; they are dropped below because the word before AS is not a table of the
        // schema.
        static const std::regex aliased(R"(([^\s(),]+) AS ([^\s(),]+))");
        for (auto it = std::sregex_iterator(sql.begin(), sql.end(), aliased); it != std::sregex_iterator(); ++it) {
            if (m_tables.count((*it)[1]))
                names[(*it)[2]] = (*it)[1];
        }
        return names;
    }

    // The plan's full scans of tables other than the code tables (prefix "C", small and fixed).
    std::vector<std::string> GrowingTableScans(const Query& query) const
    {
        bool ok = false;
        // EXPLAIN QUERY PLAN returns the engine's steps as rows without running the query, with
        // the wording of a step in the detail column.
        auto plan = db::TBOpn(m_db.get(), "EXPLAIN QUERY PLAN " + query.sql, query.params, ok);
        EXPECT_TRUE(ok) << query.sql;
        std::vector<std::string> scans;
        if (!plan)
            return scans;
        const auto names = TablesByPlanName(query.sql);
        const int detail = *plan->FieldIndex("detail");
        // "SCAN rc" matches and yields rc, while "SEARCH rc USING INDEX ..." does not start with
        // SCAN and passes. A step such as "SCAN rc USING INDEX ..." counts as a scan as well,
        // since it walks the whole index instead of seeking in it.
        static const std::regex scan(R"(^SCAN ([^\s]+))");
        for (int row = 0; row < plan->RecordCount(); ++row) {
            const std::string text = plan->Field(row, detail).ToText();
            std::smatch match;
            if (!std::regex_search(text, match, scan))
                continue;
            auto table = names.find(match[1]);
            // rfind from position 0 can match at the start alone, so the test means "does not
            // begin with C". A scanned name that is no table, such as that of a subquery, is not
            // in the map and is passed over.
            if (table != names.end() && table->second.rfind("C", 0) != 0)
                scans.push_back(text + " (" + table->second + ")");
        }
        return scans;
    }

    std::unique_ptr<db::Connection> m_db;

private:
    test::TempDir m_dir;
    std::set<std::string> m_tables;
};

TEST_F(QueryPlanTest, NoTabScansATableThatGrowsWithTheArchive)
{
    const FavouriteFilters filters;
    for (const TabSpec& tab : TabSpecs()) {
        for (const char* day : {kCurrentDay, kArchiveDay}) {
            const std::string strDate = day;
            // The set is probed from the day, so the tab's SQL is planned for the set the lookup
            // picks and not for one fixed here.
            const auto td = ProbeTableSet(m_db.get(), *Day::FromDigits(strDate));
            ASSERT_TRUE(td);
            SCOPED_TRACE(std::string(tab.caption) + " on " + strDate + " (set " + *td + ")");
            ErrorRecord error;
            const auto query = tab.query({strDate, *td, filters, *m_db}, error);
            // A tab without a query ends the test here. Scans are added below as separate failures
            // instead, so one run lists them for the remaining tabs and days too.
            ASSERT_TRUE(query) << error.description;
            for (const std::string& scan : GrowingTableScans(*query))
                ADD_FAILURE() << scan;
        }
    }
}

TEST_F(QueryPlanTest, TheOwnRaceAndHistoryViewsScanNoTableThatGrowsWithTheArchive)
{
    const std::string key = "05261201";
    std::vector<std::pair<std::string, Query>> queries;
    // The set is given directly and not probed, so the SQL for both is planned. The D tables need
    // no race for this: a plan is made without reading the rows.
    for (const char* set : {"T", "D"}) {
        const std::string s = set;
        queries.emplace_back(s + " race of key", RaceOfKeyQuery(s, key));
        queries.emplace_back(s + " heading", RaceHeadingQuery(s, key));
        queries.emplace_back(s + " runners", RaceRunnersQuery(s, key));
        queries.emplace_back(s + " payouts", RacePayoutsQuery(s, key, {true, true}));
        queries.emplace_back(s + " furlong times", RaceFurlongTimesQuery(s, key));
        queries.emplace_back(s + " corner positions", RaceCornerPositionsQuery(s, key));
    }
    queries.emplace_back("pace average", AveragePaceQuery(db::Value("1"), db::Value(1600), db::Value("A3"), key));
    queries.emplace_back("horse master", HorseMasterQuery("2019105283"));
    queries.emplace_back("horse runs", HorseRunsQuery("2019105283"));
    const std::pair<const char*, HistorySubjectKind> kinds[] = {
        {"horse", HistorySubjectKind::Horse},    {"jockey", HistorySubjectKind::Jockey},
        {"trainer", HistorySubjectKind::Trainer}, {"sire", HistorySubjectKind::Sire},
        {"dam", HistorySubjectKind::Dam},         {"dam's sire", HistorySubjectKind::DamSire},
        {"owner", HistorySubjectKind::Owner},     {"breeder", HistorySubjectKind::Breeder},
    };
    for (const auto& [name, kind] : kinds) {
        queries.emplace_back(std::string(name) + " summary", SummaryQuery(kind, "x"));
        // These builders return an optional. A kind that has no such query gives an empty one and
        // adds nothing to the list.
        if (auto master = PersonMasterQuery(kind, "x"))
            queries.emplace_back(std::string(name) + " master", *master);
        if (auto code = PersonCodeQuery(kind, "x"))
            queries.emplace_back(std::string(name) + " code by name", *code);
        for (const char* set : {"T", "D"}) {
            if (auto day = DayRunsQuery(kind, "x", set, kCurrentDay))
                queries.emplace_back(std::string(name) + " runs of the day in " + set, *day);
        }
    }
    for (const auto& [name, query] : queries) {
        SCOPED_TRACE(name);
        for (const std::string& scan : GrowingTableScans(query))
            ADD_FAILURE() << scan;
    }
}

} // namespace
} // namespace hx
