/*
 * Checks the help shown to users, which is cut out of the README: the sections meant for them, the
 * table of keys and the place the manual is read from. The cutting and the key table are tried on
 * small markdown strings first and then on the real README, so an edit to the README alone can
 * fail these tests. A manual that cannot be read gives an empty result, which is why each test
 * asserts it before going on.
 */
#include "app/help_text.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace hx {
namespace {

const std::string kReadme = std::string(HX_SOURCE_DIR) + "/README.md";

// The README's sections about building, testing and measuring the program: not shown to users.
const std::vector<std::string> kDeveloperSections{"Source layout", "Benchmarks", "Sanitizers and fuzzing"};

// Finds titles with its own scan, so the README is not judged by the code under test. Each line
// starting with a fence flips the code state, and headings inside code are passed over. A "### "
// line is no title, because its third character is not a space.
std::vector<std::string> SectionTitles(const std::string& markdown)
{
    std::vector<std::string> titles;
    std::istringstream in(markdown);
    bool code = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0)
            code = !code;
        if (!code && line.rfind("## ", 0) == 0)
            titles.push_back(line.substr(3));
    }
    return titles;
}

// A section added to the README is shown to users or named a developer's; none is left unsaid.
TEST(HelpTextTest, EveryReadmeSectionIsForUsersOrForDevelopers)
{
    const auto readme = ReadManual(kReadme);
    ASSERT_TRUE(readme);
    const auto& users = UserSectionTitles();
    for (const std::string& title : SectionTitles(*readme)) {
        const bool forUsers = std::find(users.begin(), users.end(), title) != users.end();
        const bool forDevelopers = std::find(kDeveloperSections.begin(), kDeveloperSections.end(), title) !=
                                   kDeveloperSections.end();
        // Two bools that must differ: a title in both lists fails just as one in neither does.
        EXPECT_NE(forUsers, forDevelopers) << title;
    }
    // The other direction: a title listed for users but renamed or removed in the README fails
    // here. The line breaks on both sides make the whole line match, not just its beginning.
    for (const std::string& title : users)
        EXPECT_NE(readme->find("\n## " + title + "\n"), std::string::npos) << title << " is not in the README";
}

TEST(HelpTextTest, UserSectionsKeepTheTitleAndTheUsersSectionsOnly)
{
    // The text between the title and the first section is dropped, fenced block included. "###
    // deeper" does not end the Benchmarks section, so it goes with it, while "## inside code"
    // stays as part of a shown section.
    const std::string markdown = "# HXToday\n\n```\nmake run\n## not a heading\n```\n\nbuilding\n"
                                 "## What it is\nA viewer.\n```\n## inside code\n```\n"
                                 "## Benchmarks\nfast\n### deeper\nstill fast\n"
                                 "## The log\nrecords\n";
    EXPECT_EQ(UserSections(markdown), "# HXToday\n## What it is\nA viewer.\n```\n## inside code\n```\n"
                                      "## The log\nrecords\n");
    const auto readme = ReadManual(kReadme);
    ASSERT_TRUE(readme);
    const std::string shown = UserSections(*readme);
    EXPECT_NE(shown.find("## Menus and keys"), std::string::npos);
    EXPECT_EQ(shown.find("## Benchmarks"), std::string::npos);
    EXPECT_EQ(shown.find("make test"), std::string::npos);
}

TEST(HelpTextTest, KeyTableReadsTheFirstTwoColumnsOfTheKeysTable)
{
    // The first table ends at the line "after", so the x and y row is not read, and the backquotes
    // around F1 are removed.
    const struct {
        const char* name;
        std::string markdown;
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"a table", "text\n| keys | 働き | what |\n|---|---|---|\n| `F1` | キー一覧 | this |\n| F5 | 再表示 | again |\nafter\n| x | y |\n",
         {{"F1", "キー一覧"}, {"F5", "再表示"}}},
        {"another table first", "| menu | items |\n|---|---|\n| a | b |\n\n| keys | 働き | what |\n|---|---|---|\n| F6 | 移す | move |\n",
         {{"F6", "移す"}}},
        {"no table", "| menu | items |\n|---|---|\n| a | b |\n", {}},
        {"a header and nothing under it", "| keys | 働き | what |", {}},
        {"a header and its rule only", "| keys | 働き | what |\n|---|---|---|", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = KeyTable(c.markdown);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].keys, c.rows[i].first);
            EXPECT_EQ(rows[i].action, c.rows[i].second);
        }
    }
    const auto readme = ReadManual(kReadme);
    ASSERT_TRUE(readme);
    const auto rows = KeyTable(*readme);
    // A lower bound, so keys can be added to the README without changing this test.
    ASSERT_GE(rows.size(), 10u);
    for (const KeyRow& row : rows) {
        EXPECT_FALSE(row.keys.empty());
        EXPECT_FALSE(row.action.empty()) << row.keys;
    }
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const KeyRow& r) { return r.keys == "F1"; }));
}

TEST(HelpTextTest, TheManualLiesInShareBesideBinAndTheBuildHoldsACopy)
{
    EXPECT_EQ(ManualPath("/usr/bin"), "/usr/bin/../share/hxtoday/README.md");
    // The build's src folder takes the part of bin here, so the copy is looked for in share beside
    // it.
    const auto built = ReadManual(ManualPath(std::string(HX_BINARY_DIR) + "/src"));
    ASSERT_TRUE(built);
    EXPECT_EQ(*built, *ReadManual(kReadme));
    EXPECT_FALSE(ReadManual(ManualPath("/nonexistent/bin")));
}

} // namespace
} // namespace hx
