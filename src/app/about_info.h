#pragma once
// What ヘルプ → バージョン情報 says about the program and its database.
#include <string>
#include <utility>
#include <vector>

namespace hx {

// Label and value, in the order shown: the program's version, the database's path and format, the
// SQLite library. The window adds the Qt library's version.
std::vector<std::pair<std::string, std::string>> AboutItems(const std::string& mdbPath);

} // namespace hx
