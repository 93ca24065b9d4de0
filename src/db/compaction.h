#pragma once
#include "platform/notice.h"

#include <functional>
#include <string>

namespace hx::db {

// Compacts the database file at path in place through a temporary file beside it (path up to its
// first ".MDB", any case, + "WK.MDB"). A temporary file left by an unfinished earlier run is kept
// as a dated copy after telling the user. The compacted copy replaces the database by one rename,
// so the database is never missing.
struct CompactionOutcome {
    // True: the caller should open the database again (compacted, or in use elsewhere and left
    // alone). False: the caller should give up; the database is as it was.
    bool reopen = false;
    Notices notices;   // what the user is to be told, in order
};
CompactionOutcome CompactMdb(const std::string& path);

// The title of the compaction's messages.
std::string CompactionTitle();

// How the compaction renames files (true on success). Replaceable so that tests can make a rename
// fail; an empty function restores the system's rename.
using RenameFunction = std::function<bool(const std::string& from, const std::string& to)>;
void setCompactionRename(RenameFunction rename);

// How an Access-format database file is converted: writes the new file `to` from `from` and puts
// in text what was converted (on success) or why not. Installed by the program (the conversion
// needs the note and import code above this layer); none installed: such a file fails to compact.
using AccessConversion = std::function<bool(const std::string& from, const std::string& to, std::string& text)>;
void setAccessConversion(AccessConversion conversion);

} // namespace hx::db
