#pragma once
// The names under which the compaction keeps a file beside the database: base + yyyymmddhhmmss
// (+ a tag) + ".MDB", the form the family's programs give an earlier state of HX.mdb. A second
// one within the same second gets "-2", "-3", ... before ".MDB": a dated name never replaces a file.
#include <optional>
#include <string>

namespace hx::db {

enum class DatedKeep {
    Move,   // the file goes to the dated name
    Copy,   // the file stays and the dated name gets the same bytes (a second name where it can)
};

// Gives file the first dated name not taken; the name given, or nothing (nothing was made).
std::optional<std::string> KeepUnderDatedName(const std::string& file, const std::string& base, DatedKeep how,
                                              const std::string& tag = std::string());

} // namespace hx::db
