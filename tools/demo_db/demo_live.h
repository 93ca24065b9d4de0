#pragma once
// The demo day kept live: as the family's fetching programs do during a meeting day, the day's
// odds and results in HX.mdb are written again and again, so that a window beside it shows its
// refresh.

#include <string>

namespace hx::demo {

// Until SIGINT or SIGTERM: every intervalMs the odds of the day's runners take a small random
// step and the day's results their index (ＩＤＭ), in one transaction each time. day is yyyymmdd.
// Returns the exit code (0 when stopped, 1 when the database cannot be written).
int RunLive(const std::string& path, const std::string& day, int intervalMs);

}  // namespace hx::demo
