// Jet 4 texts: UTF-16LE, plain or compressed, surrogate pairs kept, broken units marked.
#include "db/jet_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx::db {
namespace {

TEST(JetText, PlainCompressedAndBrokenValues)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string text;
        bool valid;
    };
    // Units are little-endian: 3D D8 00 DE is D83D DE00, the pair for U+1F600. A leading FF FE
    // marks a compressed text, in which a 00 byte switches between one and two bytes a character.
    // Each broken unit becomes U+FFFD, and the text after it is still read.
    const Case cases[] = {
        {"empty", {}, "", true},
        {"plain", {0x41, 0x00, 0xAC, 0x99}, "A馬", true},
        {"a pair of surrogates", {0x3D, 0xD8, 0x00, 0xDE, 0x42, 0xD8, 0xB7, 0xDF}, "😀𠮷", true},
        {"compressed, one byte a character", {0xFF, 0xFE, 0x41, 0x42, 0xE9}, "ABé", true},
        {"compressed, switching to UTF-16 and back", {0xFF, 0xFE, 0x41, 0x00, 0xAC, 0x99, 0x00, 0x42}, "A馬B", true},
        {"a high surrogate alone", {0x3D, 0xD8, 0x41, 0x00}, "\xEF\xBF\xBD" "A", false},
        {"a low surrogate alone", {0x00, 0xDE}, "\xEF\xBF\xBD", false},
        {"an odd last byte", {0x41, 0x00, 0x42}, "A\xEF\xBF\xBD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, because the function appends to what the string already holds.
        std::string out;
        EXPECT_EQ(AppendJetText(c.bytes.data(), c.bytes.size(), out), c.valid);
        EXPECT_EQ(out, c.text);
    }
}

} // namespace
} // namespace hx::db
