#pragma once
// Writes a complete demo HX.mdb: code tables, masters, the chosen day and the day before in the
// current set (with favourites and annotations), and archiveYears of past meeting days in the
// archive set.

#include <chrono>
#include <cstdint>
#include <string>

namespace hx::demo {

struct DemoOptions {
    std::string path;  // file to write; must not exist
    std::chrono::sys_days date;
    int archiveYears = 1;
    std::uint64_t seed = 1;
};

// True on success; on failure errorText says why and the file may be partly written.
bool WriteDemoDatabase(const DemoOptions& options, std::string& errorText);

}  // namespace hx::demo
