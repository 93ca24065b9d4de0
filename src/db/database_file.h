#pragma once
// A database file of the program's own making (a compacted, repaired or imported copy) together with
// the rollback journal the engine keeps beside it while it writes.
#include <string>

namespace hx::db {

// The rollback journal of the database file at path.
std::string JournalOf(const std::string& path);

// Removes the file and its journal; either one not there is no failure. False when one stays.
bool RemoveDatabaseFile(const std::string& path);

} // namespace hx::db
