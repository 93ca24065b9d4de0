/*
 * Checks SQL select-list fragments by running them: a race goes into a test database, the fragment
 * is set into a SELECT with the code joins, and the single field comes back as text to compare.
 * The query names the race card rc, so a fragment that takes an alias must be built for that one.
 * A test that expects code texts has to fill the code tables before it reads.
 */
#include "views/query_fragments.h"

#include "support/test_support.h"
#include "views/view_test_db.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

class QueryFragmentsTest : public ::testing::Test {
protected:
    // The value of one select-list fragment for a race added with the given settings.
    std::string ValueFor(const std::string& fragment, const test::RaceRow& race)
    {
        db.AddRace("T", race);
        return ValueOf(fragment, race);
    }
    std::string ValueOf(const std::string& fragment, const test::RaceRow& race)
    {
        const std::string sql = "SELECT " + fragment + " FROM T番組データ AS rc" + RaceCardCodeJoins("rc") +
                                " WHERE rc.レースキー = ?";
        bool ok = false;
        auto rs = db::TBOpn(&db.connection(), sql, {race.key}, ok);
        EXPECT_TRUE(ok);
        // A join that loses or doubles the race gives a marker that no test expects, so it can't
        // pass for an empty value.
        if (!rs || rs->RecordCount() != 1)
            return "<no row>";
        return rs->Field(0, 0).ToText();
    }

    test::TempDir dir;
    test::LogCapture log;
    test::ViewTestDb db{dir.file("HX.mdb")};
};

TEST_F(QueryFragmentsTest, ComposedRaceName)
{
    db.AddStandardCodes();
    struct Case {
        const char* label;
        db::Value name;
        const char* grade;
        const char* expected;
    };
    const Case cases[] = {
        {"blank name: type then condition", nullptr, "1", "２歳未勝利"},
        {"spaces only count as blank", "   ", "", "２歳未勝利"},
        {"grade 1 adds G1", " 有馬記念 ", "1", "有馬記念 G1"},
        {"grade 3 adds G3", "京成杯", "3", "京成杯 G3"},
        {"grade above 3 adds nothing", "特別", "4", "特別"},
        {"grade compared as text", "特別", "A", "特別"},
        {"no grade", "特別", "", "特別"},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::RaceRow race;
        // Gives the cases the keys 05261210 to 05261216. Earlier races stay in the table, so a
        // repeated key would not pick out one row.
        race.key = "052612" + std::to_string(10 + serial++);
        race.name = c.name;
        race.grade = c.grade;
        EXPECT_EQ(ValueFor(ComposedRaceNameColumn("rc"), race), c.expected);
    }
}

TEST_F(QueryFragmentsTest, ComposedNameWithMissingCodesIsEmpty)
{
    test::RaceRow race;
    race.type = "99";
    race.condition = "99";
    EXPECT_EQ(ValueFor(ComposedRaceNameColumn("rc"), race), "");
}

TEST_F(QueryFragmentsTest, CourseAndRaceNumberFromTheRaceKey)
{
    db.AddStandardCodes();
    test::RaceRow race;
    race.key = "06261207";
    EXPECT_EQ(ValueFor(CourseColumn("rc.レースキー"), race), "中山");
    // ValueOf reads the race stored by the line before; ValueFor would add it again. In 06261207
    // the leading 06 gives 中山 and the trailing 07 the race number.
    EXPECT_EQ(ValueOf(RaceNumberColumn("rc.レースキー"), race), "07");
    test::RaceRow unknownCourse;
    unknownCourse.key = "99261201";
    EXPECT_EQ(ValueFor(CourseColumn("rc.レースキー"), unknownCourse), "");
}

TEST_F(QueryFragmentsTest, RaceSymbolJoinsWhatExists)
{
    db.AddStandardCodes();
    test::RaceRow race;
    race.symbolA = "ZZ";   // no row: counts as empty
    race.symbolB = "B1";
    race.symbolC = "C1";
    EXPECT_EQ(ValueFor(RaceSymbolColumn(), race), "［指］牝");
}

} // namespace
} // namespace hx
