// Every tab's query finds its day through an index: no full scan of a day table or a master, which
// grow with the archive, whichever set holds the day. The database has no statistics, as a user's
// file may have none, so the plans are the engine's own choice from the indexes alone.
#include "db/access.h"
#include "db/schema_sql.h"
#include "support/test_support.h"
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

constexpr const char* kCurrentDay = "20261220";
constexpr const char* kArchiveDay = "20161218";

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
        auto tables = db::TBOpn(m_db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", {}, ok);
        ASSERT_TRUE(ok);
        for (int row = 0; row < tables->RecordCount(); ++row)
            m_tables.insert(tables->Field(row, 0).ToText());
    }

    // The tables a query reads, by the name the plan gives them (an alias or the table's name).
    std::map<std::string, std::string> TablesByPlanName(const std::string& sql) const
    {
        std::map<std::string, std::string> names;
        for (const std::string& table : m_tables)
            names[table] = table;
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
        auto plan = db::TBOpn(m_db.get(), "EXPLAIN QUERY PLAN " + query.sql, query.params, ok);
        EXPECT_TRUE(ok) << query.sql;
        std::vector<std::string> scans;
        if (!plan)
            return scans;
        const auto names = TablesByPlanName(query.sql);
        const int detail = *plan->FieldIndex("detail");
        static const std::regex scan(R"(^SCAN ([^\s]+))");
        for (int row = 0; row < plan->RecordCount(); ++row) {
            const std::string text = plan->Field(row, detail).ToText();
            std::smatch match;
            if (!std::regex_search(text, match, scan))
                continue;
            auto table = names.find(match[1]);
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
            const auto td = ProbeTableSet(m_db.get(), *Day::FromDigits(strDate));
            ASSERT_TRUE(td);
            SCOPED_TRACE(std::string(tab.caption) + " on " + strDate + " (set " + *td + ")");
            ErrorRecord error;
            const auto query = tab.query({strDate, *td, filters, *m_db}, error);
            ASSERT_TRUE(query) << error.description;
            for (const std::string& scan : GrowingTableScans(*query))
                ADD_FAILURE() << scan;
        }
    }
}

} // namespace
} // namespace hx
