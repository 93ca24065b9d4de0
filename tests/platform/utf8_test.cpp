/*
 * Checks UTF-8 decoding, stepping, encoding and counting against each other on the same byte
 * strings. A table of single characters drives the first test: a well-formed one must decode, step
 * by its own length and encode back to the same bytes, while a malformed one must fail to decode
 * and be stepped over by one byte. The other two tests cover offsets into a text and the counting
 * of whole texts, where that one-byte step decides the result.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace hx {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t code;   // 0 with length 0: a broken byte at the start
    std::size_t length;
};

// The cases sit on both sides of the limits: C2 80 is the smallest two-byte form, while C1 BF
// would spell U+007F in two bytes and is refused.
const DecodeCase kDecodeCases[] = {
    {"ASCII", "A", U'A', 1},
    {"NUL", std::string(1, '\0'), 0, 1},
    {"two bytes", "\xC3\xA9", 0xE9, 2},
    {"smallest two-byte", "\xC2\x80", 0x80, 2},
    {"largest two-byte", "\xDF\xBF", 0x7FF, 2},
    {"kana", "あ", 0x3042, 3},
    {"smallest three-byte", "\xE0\xA0\x80", 0x800, 3},
    {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3},
    {"U+FFFF", "\xEF\xBF\xBF", 0xFFFF, 3},
    {"four bytes", "\xF0\x9F\x90\x8E", 0x1F40E, 4},
    {"smallest four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
    {"largest value", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"only the first character", "あい", 0x3042, 3},
    {"lone continuation byte", "\x80", 0, 0},
    {"overlong two-byte slash", "\xC0\xAF", 0, 0},
    {"overlong two-byte C1", "\xC1\xBF", 0, 0},
    {"overlong three-byte slash", "\xE0\x80\xAF", 0, 0},
    {"overlong three-byte U+07FF", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte slash", "\xF0\x80\x80\xAF", 0, 0},
    {"overlong four-byte U+FFFF", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first surrogate", "\xED\xA0\x80", 0, 0},
    {"last surrogate", "\xED\xBF\xBF", 0, 0},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead F5", "\xF5\x80\x80\x80", 0, 0},
    {"byte FF", "\xFF", 0, 0},
    {"two-byte cut", "\xC3", 0, 0},
    {"three-byte cut after two", "\xE3\x81", 0, 0},
    {"four-byte cut after three", "\xF0\x9F\x90", 0, 0},
    {"ASCII where a continuation belongs", "\xE3\x41\x82", 0, 0},
    {"lead where a continuation belongs", "\xC3\xC3\xA9", 0, 0},
    {"CP932 pair", "\x93\x8C", 0, 0},
};

TEST(Utf8, DecodesWellFormedCharactersOnly)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        const auto character = decodeUtf8(c.bytes);
        // Length, not code, marks a failure, because NUL decodes to code 0 with length 1.
        if (c.length == 0) {
            EXPECT_FALSE(character.has_value());
            EXPECT_EQ(utf8Step(c.bytes, 0), 1u) << "a broken byte is stepped over alone";
            continue;
        }
        ASSERT_TRUE(character.has_value());
        EXPECT_EQ(character->code, c.code);
        EXPECT_EQ(character->length, c.length);
        EXPECT_EQ(utf8Step(c.bytes, 0), c.length);
        std::string encoded;
        appendUtf8(c.code, encoded);
        EXPECT_EQ(encoded, c.bytes.substr(0, c.length)) << "the encoder writes what the decoder reads";
    }
}

TEST(Utf8, DecodesAtAnOffsetAndNothingPastTheEnd)
{
    // The letter a is at 0, a whole character at 1 to 3 and a cut one at 4 and 5; size() is 6.
    const std::string text = "a\xE3\x81\x82\xE3\x81";
    ASSERT_TRUE(decodeUtf8(text, 1));
    EXPECT_EQ(decodeUtf8(text, 1)->code, 0x3042u);
    EXPECT_FALSE(decodeUtf8(text, 4)) << "cut at the end of the text";
    EXPECT_FALSE(decodeUtf8(text, 2)) << "inside a character";
    EXPECT_FALSE(decodeUtf8(text, text.size()));
    // The step stays 1 at the end, so a caller's loop has to test the position itself.
    EXPECT_EQ(utf8Step(text, text.size()), 1u);
}

TEST(Utf8, CountsCharactersWithABrokenByteAsOne)
{
    // A cut or refused sequence counts byte by byte: a, E3, 81 gives 1 + 1 + 1 = 3.
    const struct {
        const char* text;
        std::size_t count;
    } cases[] = {
        {"", 0}, {"abcd", 4}, {"勝負気配", 4}, {"ａb勝 ", 4}, {"\xF0\x9F\x90\x8E", 1},
        {"a\xE3\x81", 3}, {"\xC0\xAF", 2}, {"\xED\xA0\x80", 3}, {"\x80\x80", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8CharacterCount(c.text), c.count);
        EXPECT_EQ(utf8Characters(c.text).size(), c.count);
    }
}

} // namespace
} // namespace hx
