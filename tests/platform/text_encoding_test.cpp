#include "platform/text_encoding.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

struct Cp932Case {
    const char* name;
    std::string cp932;
    std::string utf8;
    bool backToSame = true;   // NEC-selected IBM characters go back as IBM ones, as on Windows
};

// Characters where CP932 differs from plain Shift-JIS (NEC and IBM extensions, the wave dash and
// the full-width tilde) are the ones a wrong table gets wrong.
const Cp932Case kCp932Cases[] = {
    {"ascii", "HX.log", "HX.log"},
    {"hiragana_kanji", "\x8d\xa1\x93\xfa\x82\xcc\x95\xaa\x90\xcd", "今日の分析"},
    {"backslash_stays_backslash", "C:\\Data", "C:\\Data"},
    {"circled_digit_nec", "\x87\x40", "①"},
    {"fullwidth_tilde", "\x81\x60", "～"},
    {"nec_selected_ibm_extension", "\xee\xe0", "髙", false},
    {"ibm_extension", "\xfb\xfc", "髙"},
};

TEST(TextEncoding, Cp932RoundTrip)
{
    for (const auto& c : kCp932Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8);
        if (c.backToSame) {
            EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932);
        }
    }
}

TEST(TextEncoding, LeadByteCutAtTheEndIsDropped)
{
    EXPECT_EQ(cp932ToUtf8("ab\x82"), "ab");
    EXPECT_EQ(cp932ToUtf8("\x82"), "");
}

TEST(TextEncoding, BadPairBecomesReplacementAndConversionGoesOn)
{
    // 0x82 0x20 is no CP932 character; the blank after it still is one.
    EXPECT_EQ(cp932ToUtf8("a\x82\x20" "b"), "a\xEF\xBF\xBD b");
}

TEST(TextEncoding, CharacterOutsideCp932BecomesQuestionMark)
{
    EXPECT_EQ(utf8ToCp932("a😀b"), "a?b");
    EXPECT_EQ(utf8ToCp932("a\xff" "b"), "a?b");
}

TEST(TextEncoding, Utf16le)
{
    EXPECT_EQ(utf16leToUtf8(std::string("H\0X\0\xca\x4eU", 7)), "HX今");
    EXPECT_EQ(utf16leToUtf8(std::string("A\0B", 3)), "A");
}

TEST(TextEncoding, CutUtf8KeepsWholeCharacters)
{
    EXPECT_EQ(cutUtf8("aあ", 4), "aあ");
    EXPECT_EQ(cutUtf8("aあ", 3), "a");
    EXPECT_EQ(cutUtf8("aあ", 1), "a");
    EXPECT_EQ(cutUtf8("abc", 10), "abc");
}

TEST(TextEncoding, Utf8Validity)
{
    EXPECT_TRUE(isValidUtf8("今日 abc"));
    EXPECT_FALSE(isValidUtf8("\x8d\xa1"));
    EXPECT_FALSE(isValidUtf8("\xe4\xbb"));
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));
}

} // namespace
} // namespace hx
