#pragma once
// Whether HX.mdb was written since it was last looked at, told without a query: the file's identity
// and SQLite's file change counter, which every committed write increments.
#include <cstdint>
#include <optional>
#include <string>

namespace hx::db {

struct DatabaseStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;      // a file put in place by a rename is another file
    std::uint32_t counter = 0;    // header bytes 24..27, big-endian
    bool operator==(const DatabaseStamp&) const = default;
};

// Reads four bytes of the file's header; nothing when the file is missing or shorter than a header.
std::optional<DatabaseStamp> ReadDatabaseStamp(const std::string& path);

} // namespace hx::db
