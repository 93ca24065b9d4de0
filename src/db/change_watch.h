#pragma once
// Whether HX.mdb was written since it was last read, whichever journal a writer uses. The header's
// change counter (change_counter.h) says so for a writer with a rollback journal, but a writer that
// has switched the file to write-ahead logging commits into the -wal file and leaves the header
// alone; SQLite's data version, asked on a connection kept open for the purpose, changes with every
// commit of another connection in either mode. The file's identity tells a file put in place by a
// rename, which the kept connection (still on the old file) would not see.
#include "db/change_counter.h"

#include "db/sqlite_support.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hx::db {

class ChangeWatch {
public:
    // Remembers the file at path as it is now: what a build starts to read.
    void MarkRead(const std::string& path);
    // True once for every state of the file since the last MarkRead or true answer (which then
    // counts as read); false while the file is missing or as it was.
    bool ChangedSinceRead(const std::string& path);

private:
    struct Seen {
        std::optional<DatabaseStamp> stamp;
        std::optional<std::int64_t> dataVersion;
        bool operator==(const Seen&) const = default;
    };
    Seen Look(const std::string& path);
    std::optional<std::int64_t> DataVersion();

    std::string m_path;            // the file the kept connection is on
    DatabaseStamp m_connectedTo;   // its identity when the connection was opened
    SqliteHandle m_connection;
    StatementHandle m_dataVersion; // "PRAGMA data_version" on it, prepared once; finalized before it closes
    Seen m_seen;
};

} // namespace hx::db
