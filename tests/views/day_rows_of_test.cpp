// A tab marked as showing one table's rows of the day (TabSpec::rowsOf) shows nothing for a day that
// table does not hold, whatever the other tables hold for it: the view builder leaves its query
// unrun for such a day, so a query that would find rows elsewhere must not carry the mark.
#include "db/access.h"
#include "db/schema_sql.h"
#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/tab_specs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

class DayRowsOfTest : public ::testing::Test {
protected:
    // A database with a row of the day in every table but those whose name holds `left`.
    void Fill(const std::string& left)
    {
        bool ok = false;
        m_db = db::DBOpn(m_dir.file(left + ".mdb"), ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(db::CreateSchema(m_db->handle(), true));
        auto tables = db::TBOpn(m_db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", {}, ok);
        ASSERT_TRUE(ok);
        for (int row = 0; row < tables->RecordCount(); ++row) {
            const std::string table = tables->Field(row, 0).ToText();
            if (table.find(left) == std::string::npos)
                FillRow(table);
        }
    }

    // One row in every column of the table, with the day, keys that meet each other and a mark
    // and a count in every other column, so that any join or condition other than the race card's
    // finds it.
    void FillRow(const std::string& table)
    {
        static const std::map<std::string, std::string> kValues = {
            {"年月日", kDay},          {"レースキー", "05261201"}, {"競走成績キー", "K1"},
            {"血統登録番号", "H1"},    {"馬番", "01"},             {"騎手コード", "J1"},
            {"調教師コード", "S1"},    {"着順", "1"},              {"グループ名", "注目"},
        };
        bool ok = false;
        auto columns = db::TBOpn(m_db.get(), "SELECT name FROM pragma_table_info(?)", {table}, ok);
        ASSERT_TRUE(ok);
        std::string names;
        std::string marks;
        db::Params values;
        for (int row = 0; row < columns->RecordCount(); ++row) {
            const std::string column = columns->Field(row, 0).ToText();
            names += (names.empty() ? "" : ", ") + column;
            marks += marks.empty() ? "?" : ", ?";
            const auto known = kValues.find(column);
            values.emplace_back(known != kValues.end() ? known->second : std::string("1"));
        }
        ErrorRecord error;
        ASSERT_TRUE(m_db->Execute("INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")", values, &error))
            << table << ": " << error.description;
    }

    int RowsOf(const TabSpec& tab, const std::string& set)
    {
        const std::string day = kDay;
        const FavouriteFilters filters;
        ErrorRecord error;
        const auto query = tab.query({day, set, filters, *m_db}, error);
        EXPECT_TRUE(query) << error.description;
        if (!query)
            return -1;
        bool ok = false;
        auto rows = db::TBOpn(m_db.get(), query->sql, query->params, ok);
        EXPECT_TRUE(ok) << query->sql;
        return ok ? rows->RecordCount() : -1;
    }

    test::TempDir m_dir;
    std::unique_ptr<db::Connection> m_db;
};

TEST_F(DayRowsOfTest, AMarkedTabFindsNothingWithoutItsTablesDay)
{
    struct Case {
        DayRowsOf rowsOf;
        const char* left;   // the tables left without the day
    };
    const Case cases[] = {{DayRowsOf::RaceCard, "番組データ"}, {DayRowsOf::Favourites, "本日のお気に入り"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Fill(c.left);
        int otherRows = 0;
        for (const TabSpec& tab : TabSpecs()) {
            SCOPED_TRACE(tab.caption);
            for (const char* set : {"T", "D"}) {
                SCOPED_TRACE(set);
                const int rows = RowsOf(tab, set);
                if (tab.rowsOf == c.rowsOf)
                    EXPECT_EQ(rows, 0);
                else
                    otherRows += rows;
            }
        }
        // The rows are there for the tabs of the other table: the fixture would show a marked
        // query that found them.
        EXPECT_GT(otherRows, 0);
    }
}

} // namespace
} // namespace hx
