/*
 * Checks the SQL conditions and bound values made from the four favourites filters: course, race,
 * group and name. The first test compares text and parameters directly; the second puts the
 * conditions into a real query and counts the rows found. A filter that is not set adds neither a
 * condition nor a value, so the question marks and the parameters stay in step.
 */
#include "views/favourite_filter_conditions.h"

#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/view_test_db.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

// Turns the bound values into text so that a case can list them as plain strings.
std::vector<std::string> Texts(const db::Params& params)
{
    std::vector<std::string> texts;
    for (const auto& p : params)
        texts.push_back(p.ToText());
    return texts;
}

TEST(FavouriteFilterConditions, ConditionsInOrderWithBoundValues)
{
    struct Case {
        const char* label;
        FavouriteFilters filters;
        const char* sql;
        std::vector<std::string> params;
    };
    // The race number is bound as two digits, the form of the stored column: 3 becomes "03". Both
    // 0 and 13 lie outside the selectable races and add no condition.
    const Case cases[] = {
        {"nothing set", {}, "", {}},
        {"all lists on 全て", {"全て", 0, "全て", "全て"}, "", {}},
        {"3R", {"", 3, "", ""}, "T本日のお気に入り.Ｒ = ?", {"03"}},
        {"12R", {"全て", 12, "全て", ""}, "T本日のお気に入り.Ｒ = ?", {"12"}},
        {"race outside the buttons", {"", 13, "", ""}, "", {}},
        {"every filter, in order", {"東京", 5, "注目", "馬A"},
         "T本日のお気に入り.開催場所 = ? AND T本日のお気に入り.Ｒ = ? AND T本日のお気に入り.グループ名 = ? AND "
         "T本日のお気に入り.名称 = ?",
         {"東京", "05", "注目", "馬A"}},
        {"group and name only", {"全て", 0, "G", "N"},
         "T本日のお気に入り.グループ名 = ? AND T本日のお気に入り.名称 = ?", {"G", "N"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Query conditions = FavouriteFilterConditions(c.filters);
        EXPECT_EQ(conditions.sql, c.sql);
        EXPECT_EQ(Texts(conditions.params), c.params);
    }
}

// Filter texts reach the database only as values: quotes, comment markers and wildcards match
// literally.
TEST(FavouriteFilterConditions, HostileTextsMatchOnlyThemselves)
{
    test::TempDir dir;
    test::LogCapture log;
    test::ViewTestDb db(dir.file("HX.mdb"));
    db.AddFavourite("20261220", "05261201", "東京", "01", "G", "N");
    db.AddFavourite("20261220", "05261202", "x' OR '1'='1", "02", "G", "N");

    const struct {
        const char* course;
        int expectedRows;
    } cases[] = {{"x' OR '1'='1", 1}, {"x' OR 'a'='a", 0}, {"東京'; DELETE FROM T本日のお気に入り;--", 0}, {"%", 0},
                 {"東京", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.course);
        FavouriteFilters filters;
        filters.course = c.course;
        const Query conditions = FavouriteFilterConditions(filters);
        // Placeholders are filled by position, so the day goes in first, ahead of the filter
        // values, just as its condition stands first in the statement.
        db::Params params = {db::Value("20261220")};
        params.insert(params.end(), conditions.params.begin(), conditions.params.end());
        bool ok = false;
        // The trailing AND needs a condition after it; each case here sets a course, so
        // conditions.sql is not empty.
        auto rs = db::TBOpn(&db.connection(),
                            "SELECT * FROM T本日のお気に入り WHERE T本日のお気に入り.年月日 = ? AND " + conditions.sql,
                            params, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(rs->RecordCount(), c.expectedRows);
    }
    // Both entries must still be there, which shows that the DELETE in a course text was not
    // executed.
    bool ok = false;
    auto all = db::TBOpn(&db.connection(), "SELECT * FROM T本日のお気に入り", {}, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(all->RecordCount(), 2);
}

} // namespace
} // namespace hx
