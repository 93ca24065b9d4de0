/*
 * Checks the password scrambling step by step: characters swapped in pairs, a rotation by three,
 * two-digit codes turned into text, and the leading # that marks scrambled text. Fixed examples
 * pin down each step, and a round trip at the end checks that DecodeText undoes EncodeText.
 */
#include "app/cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hx {
namespace {

TEST(Cipher, SwapPairs)
{
    // Swapping goes by characters, not bytes, and an odd last one stays in place: あいう gives いあう.
    const std::pair<const char*, const char*> cases[] = {
        {"ABCDE", "BADCE"}, {"ABCDEF", "BADCFE"}, {"A", "A"}, {"", ""}, {"あいう", "いあう"}};
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(SwapPairs(in), out);
    }
}

TEST(Cipher, PlainTextIsReturnedUnchanged)
{
    // Only a leading # marks scrambled text, so a#b comes back as it is.
    for (const char* stored : {"abc", "", "a#b", "パスワード"}) {
        SCOPED_TRACE(stored);
        const auto result = DecodeText(stored);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, stored);
    }
}

// Worked by hand from the tables: "V" is code 62 and "3" code 88, so the code text is 6288;
// its last character moved to the front gives 8628, swapped in pairs 6882.
TEST(Cipher, WorkedExample)
{
    EXPECT_EQ(EncodeText("V3"), "#6882");
    // Swapped back, 6882 is 8628; its last three moved to the front give 6288, the codes 62 and
    // 88.
    const auto result = DecodeText("#6882");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, "V3");
}

TEST(Cipher, RotationMovesTheLastThreeToTheFront)
{
    // The codes of "V3" are placed so that only the rotation brings them together again:
    // "88X628" rotated is "62888X", read as 62, 88 and the unknown 8X.
    const std::string beforeRotation = "88X628";
    const auto result = DecodeText("#" + SwapPairs(beforeRotation));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, "V3");
}

TEST(Cipher, CodesToTextDropsUnknownGroupsAndATrailingDigit)
{
    // xx is no code and the final 6 has no partner, so only 62 and 88 give letters.
    EXPECT_EQ(CodesToText("62" "xx" "88" "6"), "V3");
    EXPECT_EQ(CodesToText(""), "");
}

TEST(Cipher, TooShortScrambledTextFails)
{
    // The limit of three counts characters: あい is longer than three bytes and still fails.
    for (const char* stored : {"#", "#a", "#ab", "#あい"}) {
        SCOPED_TRACE(stored);
        const auto result = DecodeText(stored);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.number, 0);
        EXPECT_TRUE(result.text.empty());
    }
    EXPECT_TRUE(DecodeText("#abc").ok);
}

TEST(Cipher, EncodeRefusesWhatCannotBeDecoded)
{
    // One letter gives only two digits, fewer than DecodeText accepts; the hyphen is outside the
    // alphabet.
    EXPECT_EQ(EncodeText("a"), std::nullopt);
    EXPECT_EQ(EncodeText(""), std::nullopt);
    EXPECT_EQ(EncodeText("ab-c"), std::nullopt);
}

TEST(Cipher, AlphabetHoldsDigitsAndLatinLettersOnce)
{
    std::string sorted = cipherAlphabet();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

TEST(Cipher, RoundTripEveryPairAndManyPasswords)
{
    const std::string& alphabet = cipherAlphabet();
    std::vector<std::string> passwords;
    for (char a : alphabet)
        for (char b : alphabet)
            passwords.push_back({a, b});
    // The fixed seed repeats the same passwords on every run, 3 to 32 characters long.
    std::mt19937 random(20261220);
    for (int i = 0; i < 2000; ++i) {
        const std::size_t length = 3 + random() % 30;
        std::string p;
        for (std::size_t j = 0; j < length; ++j)
            p += alphabet[random() % alphabet.size()];
        passwords.push_back(p);
    }
    for (const auto& password : passwords) {
        const auto stored = EncodeText(password);
        ASSERT_TRUE(stored) << password;
        const auto result = DecodeText(*stored);
        ASSERT_TRUE(result.ok) << password;
        ASSERT_EQ(result.text, password);
    }
}

} // namespace
} // namespace hx
