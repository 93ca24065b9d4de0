/*
 * Checks the lookup of text values in a registry export, first on text held in memory and at the
 * end through the file in the family folder. Root, key and value name together pick an entry, and
 * the result is UTF-8 whether the export is UTF-8, UTF-16LE or CP932. An empty text is the single
 * answer for everything that yields no value: a missing entry, another type, a text that is too
 * long or a damaged file.
 */
#include "platform/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

const std::string kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PAT98.exe";

// An export as the registry editor writes it.
const std::string kExport = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\PAT98.exe]
@="C:\\Program Files\\PAT98\\PAT98.exe"
"Path"="C:\\Program Files\\PAT98 "
"Count"=dword:00000003
"Expand"=hex(2):25,00,50,00,41,00,54,00,25,00,00,00
"Binary"=hex:01,02,\
  03,04
"Quote"="say \"hi\""
"Long"=")" + std::string(300, 'x') + R"("
"Max"=")" + std::string(255, 'y') + R"("
"TooLong"=")" + std::string(256, 'z') + R"("
"Japanese"="東京"
"Wide"=")" + [] { std::string s; for (int i = 0; i < 127; ++i) s += "東"; return s + "a"; }() + R"("
"TooWide"=")" + [] { std::string s; for (int i = 0; i < 128; ++i) s += "東"; return s; }() + R"("

[HKEY_LOCAL_MACHINE\SOFTWARE\Other]
"Path"="D:\\Other"
)";

struct RegCase {
    const char* name;
    std::string subkey;
    const char* value;
    std::string expected;
};

// The empty value name asks for the default value, written as @ in the export. A text has to fit
// 256 bytes with its closing zero, so 255 bytes are returned whole and 256 give an empty text, not
// a shortened one. For Wide that is 127 times 2 plus 1, or 255 bytes in CP932, although the same
// text takes 382 bytes in UTF-8.
const RegCase kCases[] = {
    {"default_value", kKey, "", "C:\\Program Files\\PAT98\\PAT98.exe"},
    {"named_text_as_stored", kKey, "Path", "C:\\Program Files\\PAT98 "},
    {"names_ignore_case", "software\\microsoft\\windows\\currentversion\\app paths\\pat98.exe", "PATH",
     "C:\\Program Files\\PAT98 "},
    {"escaped_quotes", kKey, "Quote", "say \"hi\""},
    {"japanese_text", kKey, "Japanese", "東京"},
    {"dword_is_no_text", kKey, "Count", ""},
    {"expandable_text_is_no_text", kKey, "Expand", ""},
    {"binary_is_no_text", kKey, "Binary", ""},
    {"300_bytes_do_not_fit", kKey, "Long", ""},
    {"255_bytes_and_zero_fill_the_buffer", kKey, "Max", std::string(255, 'y')},
    {"256_bytes_and_zero_do_not_fit", kKey, "TooLong", ""},
    // The size is counted in CP932 bytes: two for each kanji.
    {"255_cp932_bytes_fit", kKey, "Wide", [] { std::string s; for (int i = 0; i < 127; ++i) s += "東"; return s + "a"; }()},
    {"256_cp932_bytes_do_not_fit", kKey, "TooWide", ""},
    {"missing_value", kKey, "Nothing", ""},
    {"missing_key", "SOFTWARE\\Missing", "Path", ""},
    {"other_key", "SOFTWARE\\Other", "Path", "D:\\Other"},
};

TEST(Registry, Lookups)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registryText(kExport, RegistryRoot::LocalMachine, c.subkey, c.value), c.expected);
    }
}

TEST(Registry, OtherRootIsNotSeen)
{
    // The same key and value exist in the export under the other root, so only the root can make
    // this empty.
    EXPECT_EQ(registryText(kExport, RegistryRoot::CurrentUser, kKey, "Path"), "");
}

TEST(Registry, Utf16leExportWithBom)
{
    // The file holds two backslashes after the drive, the export's escape for one, so a single
    // backslash is expected back.
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n"
                             "\"Path\"=\"C:\\\\東京\"\r\n";
    std::string utf16 = "\xFF\xFE";
    // Every character here is in the Basic Multilingual Plane; write UTF-16LE by hand.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else {
            // Three bytes of UTF-8 carry 4, 6 and 6 bits: E6 9D B1 becomes 6771. The text has only
            // ASCII and three-byte characters, so no other lengths are handled.
            cp = (c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
            i += 3;
        }
        // Low byte first, so 6771 is written as 71 67.
        utf16 += static_cast<char>(cp & 0xFF);
        utf16 += static_cast<char>(cp >> 8);
    }
    EXPECT_EQ(registryText(utf16, RegistryRoot::LocalMachine, "SOFTWARE\\A", "Path"), "C:\\東京");
}

TEST(Registry, Cp932Export)
{
    const std::string file = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"Path\"=\"\x93\x8c\x8b\x9e\"\r\n";
    EXPECT_EQ(registryText(file, RegistryRoot::LocalMachine, "SOFTWARE\\A", "Path"), "東京");
}

struct MalformedCase {
    const char* name;
    std::string file;
};

// binary_garbage needs its length spelled out because it starts with a zero byte, which would end
// a C string at once. odd_utf16 has one byte after the mark, half a character. In deleted_value
// the later line with a minus sign takes back the value set before it.
const MalformedCase kMalformed[] = {
    {"empty", ""},
    {"unclosed_text", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"Path\"=\"C:\\\\x\n"},
    {"unclosed_name", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"Path=\"x\"\n"},
    {"no_equals", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"Path\" \"x\"\n"},
    {"unclosed_key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\n\"Path\"=\"x\"\n"},
    {"binary_garbage", std::string("\x00\xff\x01[\"\\\"=", 9)},
    {"odd_utf16", "\xFF\xFE["},
    {"deleted_value", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"Path\"=\"x\"\n\"Path\"=-\n"},
};

TEST(Registry, MalformedGivesEmptyText)
{
    for (const auto& c : kMalformed) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registryText(c.file, RegistryRoot::LocalMachine, "SOFTWARE\\A", "Path"), "");
    }
}

TEST(Registry, GetRegStringReadsTheFamilyFile)
{
    test::TempDir dir;
    test::ScopedEnv family("HX_FAMILY_DIR", dir.str());
    // Asked before the file exists and again after it is written, so a first miss must not be
    // remembered.
    EXPECT_EQ(GetRegString(RegistryRoot::LocalMachine, kKey, "Path"), "");
    dir.write("registry.reg", kExport);
    EXPECT_EQ(registryFilePath(), dir.file("registry.reg"));
    EXPECT_EQ(GetRegString(RegistryRoot::LocalMachine, kKey, ""), "C:\\Program Files\\PAT98\\PAT98.exe");
}

} // namespace
} // namespace hx
