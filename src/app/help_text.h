#pragma once
// The program's manual is its README, installed beside the program as share/hxtoday/README.md
// (the build tree holds the same copy): ヘルプ → 使い方 shows its sections for users, and
// ヘルプ → キー一覧 its table of keys.
#include <optional>
#include <string>
#include <vector>

namespace hx {

// Where the manual lies for a program in executableFolder (its bin/ folder).
std::string ManualPath(const std::string& executableFolder);

// The manual's text, or nothing when the file cannot be read.
std::optional<std::string> ReadManual(const std::string& path);

// The README's title and its sections for users (a "## " heading and what follows it up to the
// next one), in their order; the sections about building and measuring the program are left out.
std::string UserSections(const std::string& markdown);
// The "## " headings of the sections UserSections keeps.
const std::vector<std::string>& UserSectionTitles();

// One row of the table of keys: the keys and what they do.
struct KeyRow {
    std::string keys;
    std::string action;
};
// The rows of the README's table of keys (the table whose header is "| keys | 働き | ... |"), its
// first two columns, with the Markdown code marks taken off; empty when there is none.
std::vector<KeyRow> KeyTable(const std::string& markdown);

} // namespace hx
