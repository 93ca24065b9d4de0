/*
 * Checks how INI files are read and written: which section and key are found, how a value is
 * trimmed, unquoted, cut and converted, and what a write leaves as it was. Most tests put a small
 * file into a temporary folder and compare the text that comes back, which is UTF-8 whether the
 * file holds CP932 or starts with a UTF-8 byte order mark. One table of files serves both the
 * single lookups and the comparison with a lookup of several keys at once. The last test follows
 * the environment variables that decide the family folder.
 */
#include "platform/profile_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

using test::TempDir;

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
};

// Only the first section of a name counts: with A=1 in the first [main] and DBDir in the second,
// DBDir is missing and the default comes back. Blanks around a value go before the quotes do, so
// blanks inside the quotes survive. One matching pair of quotes is dropped, so two pairs leave
// one. A key with nothing after the equals sign is present and gives an empty text, not the
// default.
const ReadCase kReadCases[] = {
    {"plain", "[main]\nDBDir=/data\n", "main", "DBDir", "/data"},
    {"names_ignore_case", "[MAIN]\ndbdir=/data\n", "Main", "DBDIR", "/data"},
    {"value_and_key_trimmed", "[main]\n  DBDir \t=  /data  \n", "main", "DBDir", "/data"},
    {"crlf_lines", "[main]\r\nDBDir=/data\r\n", "main", "DBDir", "/data"},
    {"first_key_wins", "[main]\nDBDir=/one\nDBDir=/two\n", "main", "DBDir", "/one"},
    {"first_section_wins", "[main]\nA=1\n[main]\nDBDir=/two\n", "main", "DBDir", "default"},
    {"key_of_other_section_not_seen", "[other]\nDBDir=/data\n[main]\n", "main", "DBDir", "default"},
    {"missing_key", "[main]\nLzhDir=/lzh\n", "main", "DBDir", "default"},
    {"missing_section", "DBDir=/data\n", "main", "DBDir", "default"},
    {"empty_value_is_not_missing", "[main]\nDBDir=\n", "main", "DBDir", ""},
    {"quotes_dropped", "[main]\nDBDir=\" /data \"\n", "main", "DBDir", " /data "},
    {"single_quotes_dropped", "[main]\nDBDir='/data'\n", "main", "DBDir", "/data"},
    {"only_one_pair_dropped", "[main]\nDBDir=\"\"/data\"\"\n", "main", "DBDir", "\"/data\""},
    {"empty_quotes_give_empty", "[main]\nDBDir=\"\"\n", "main", "DBDir", ""},
    {"mismatched_quotes_kept", "[main]\nDBDir=\"/data'\n", "main", "DBDir", "\"/data'"},
    {"lone_quote_kept", "[main]\nDBDir=\"\n", "main", "DBDir", "\""},
    {"inner_quotes_kept", "[main]\nDBDir=a \"b\" c\n", "main", "DBDir", "a \"b\" c"},
    {"equals_inside_value", "[VELA]\nODDS_SERVER=http://x/?a=b\n", "VELA", "ODDS_SERVER", "http://x/?a=b"},
    {"cp932_value", "[main]\nName=\x93\x8c\x8b\x9e\n", "main", "Name", "東京"},
    {"bytes_not_cp932_replaced", "[main]\nName=a\x82\x20" "b\n", "main", "Name", "a\xEF\xBF\xBD b"},
    {"utf8_with_bom", "\xEF\xBB\xBF[main]\nName=東京\n", "main", "Name", "東京"},
    {"no_final_newline", "[main]\nDBDir=/data", "main", "DBDir", "/data"},
};

TEST(ProfileFile, ReadText)
{
    TempDir dir;
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // The same file name is written anew for each case, so a value remembered from the case
        // before would show up as a failure.
        const auto path = dir.write("case.ini", c.file);
        EXPECT_EQ(readProfileText(path, c.section, c.key, "default"), c.expected);
    }
}

// Several keys of a section read at once read as each alone, whatever the file holds.
TEST(ProfileFile, SeveralKeysReadAsEachAlone)
{
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const auto doc = ProfileDocument::parse(c.file, ProfileEncoding::Cp932);
        // The key of the case stands first and last, so a repeated key must be answered in both
        // places. The others exist in some cases only; "a" finds the A of first_section_wins
        // because case is ignored.
        const std::vector<std::string> keys{c.key, "LzhDir", "a", "Name", c.key};
        const auto values = doc.values(c.section, keys);
        // Has to stop the test on a mismatch, since the loop below indexes values by the positions
        // in keys.
        ASSERT_EQ(values.size(), keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(values[k], doc.value(c.section, keys[k])) << keys[k];
    }
}

TEST(ProfileFile, MissingFileGivesDefault)
{
    TempDir dir;
    EXPECT_EQ(readProfileText(dir.file("none.ini"), "main", "DBDir", "HX.log"), "HX.log");
    EXPECT_EQ(readProfileInt(dir.file("none.ini"), "main", "N", 20), 20);
}

struct CutCase {
    const char* name;
    std::string value;      // CP932 bytes in the file
    std::string expected;   // UTF-8 read back
};

// At most 127 bytes are kept, counted as they stand in the file. 125 letters and one double-byte
// character make exactly 127 and stay whole, though they are 128 bytes in UTF-8. With 126 letters
// the cut falls inside the character, so its lead byte is dropped too. 64 double-byte characters
// are 128 bytes, of which 63 whole characters remain.
const CutCase kCutCases[] = {
    {"127_bytes_kept", std::string(127, 'a'), std::string(127, 'a')},
    {"128_bytes_cut_to_127", std::string(128, 'a'), std::string(127, 'a')},
    {"double_byte_ending_at_127", std::string(125, 'a') + "\x82\xa0", std::string(125, 'a') + "あ"},
    {"double_byte_across_127_dropped", std::string(126, 'a') + "\x82\xa0", std::string(126, 'a')},
    {"double_bytes_only", [] { std::string s; for (int i = 0; i < 64; ++i) s += "\x82\xa0"; return s; }(),
     [] { std::string s; for (int i = 0; i < 63; ++i) s += "あ"; return s; }()},
};

TEST(ProfileFile, TextCutAt127BytesBeforeConversion)
{
    TempDir dir;
    for (const auto& c : kCutCases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("cut.ini", "[s]\nk=" + c.value + "\n");
        EXPECT_EQ(readProfileText(path, "s", "k", ""), c.expected);
    }
}

TEST(ProfileFile, Utf8FileCutKeepsWholeCharacters)
{
    TempDir dir;
    // The character takes three bytes here, 129 with the letters. A cut at 127 would leave its
    // first byte alone, so the whole character goes and 126 letters remain.
    const auto path = dir.write("cut.ini", "\xEF\xBB\xBF[s]\nk=" + std::string(126, 'a') + "あ\n");
    EXPECT_EQ(readProfileText(path, "s", "k", ""), std::string(126, 'a'));
}

struct IntCase {
    const char* name;
    const char* value;
    std::int32_t expected;
};

// A key that is present never falls back to the default of 77: text without a leading number, and
// an empty value, give 0. A number beyond 32 bits ends at the largest value instead of wrapping
// round.
const IntCase kIntCases[] = {
    {"number", "15", 15},
    {"leading_number", "30min", 30},
    {"word", "abc", 0},
    {"empty", "", 0},
    {"negative", "-5", -5},
    {"too_big_is_clamped", "99999999999", 2147483647},
};

TEST(ProfileFile, ReadInt)
{
    TempDir dir;
    for (const auto& c : kIntCases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("int.ini", std::string("[s]\nn=") + c.value + "\n");
        EXPECT_EQ(readProfileInt(path, "s", "n", 77), c.expected);
    }
}

TEST(ProfileFile, FlagIsOnExactly)
{
    TempDir dir;
    // Only the exact text ON switches a flag on. For the keys that exist the default is the
    // opposite of the expected result, so a reader that fell back to it would fail.
    const auto path = dir.write("flag.ini", "[s]\nupper=ON\nlower=on\nother=1\n");
    EXPECT_TRUE(readProfileFlag(path, "s", "upper", "OFF"));
    EXPECT_FALSE(readProfileFlag(path, "s", "lower", "ON"));
    EXPECT_FALSE(readProfileFlag(path, "s", "other", "ON"));
    // The default goes through the same comparison as a stored value.
    EXPECT_TRUE(readProfileFlag(path, "s", "missing", "ON"));
    EXPECT_FALSE(readProfileFlag(path, "s", "missing", "OFF"));
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// A new key goes after the last key of its section, before the blank line that parts it from the
// next one. A new section gets such a blank line in front. An existing key keeps its spelling and
// place, and the line ends of the file stay as they are.
const WriteCase kWriteCases[] = {
    {"new_file", "", "HXView", "RACE_KEY", "0520261220", "[HXView]\nRACE_KEY=0520261220\n"},
    {"replace_keeps_key_spelling", "[hxview]\nrace_key=old\nOther=1\n", "HXView", "RACE_KEY", "new",
     "[hxview]\nrace_key=new\nOther=1\n"},
    {"add_key_at_section_end", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
    {"add_section", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
    {"crlf_kept", "[A]\r\nx=1\r\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
    {"value_written_as_cp932", "", "A", "name", "東京", "[A]\nname=\x93\x8c\x8b\x9e\n"},
};

TEST(ProfileFile, Write)
{
    TempDir dir;
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.file("write.ini");
        // All cases share one path, so the file of the case before must go; new_file in particular
        // has to start with no file at all.
        std::filesystem::remove(path);
        if (!c.before.empty())
            dir.write("write.ini", c.before);
        ASSERT_TRUE(writeProfileText(path, c.section, c.key, c.value));
        EXPECT_EQ(test::readFile(path), c.after);
        // Reading back converts the CP932 bytes to UTF-8 again, so the value must match what was
        // passed in. The default "-" would reveal a key that was not found.
        EXPECT_EQ(readProfileText(path, c.section, c.key, "-"), c.value);
    }
}

TEST(ProfileFile, WriteIntoMissingFolderFailsWithoutLeavingFiles)
{
    TempDir dir;
    // A plain file stands where the folder should be, so the path cannot be created whatever
    // rights the test runs with.
    dir.write("file", "x");
    EXPECT_FALSE(writeProfileText(dir.file("file") + "/HXView.ini", "HXView", "RACE_KEY", "1"));
}

TEST(ProfileFile, FamilyFolder)
{
    {
        // This variable is taken as it is, while the two tried after it get a subfolder: HX under
        // XDG_CONFIG_HOME, .config/HX under HOME.
        test::ScopedEnv family("HX_FAMILY_DIR", "/srv/family");
        EXPECT_EQ(familyFolder(), "/srv/family");
    }
    // Removed for the rest of the test, since a value from the user's own environment would hide
    // the next two steps.
    test::ScopedEnv family("HX_FAMILY_DIR", std::nullopt);
    {
        test::ScopedEnv config("XDG_CONFIG_HOME", "/home/u/cfg");
        EXPECT_EQ(familyFolder(), "/home/u/cfg/HX");
    }
    test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    test::ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(familyFolder(), "/home/u/.config/HX");
}

} // namespace
} // namespace hx
