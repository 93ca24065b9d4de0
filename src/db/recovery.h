#pragma once
// Recovery of a damaged SQLite HX.mdb: every table, index and row the damaged file still yields is
// copied into a new file. (The sqlite3 shell's ".recover" needs the engine's page table, which
// Debian's library is built without, and the library has no recovery interface; so the rows are
// salvaged the way the shell's ".dump" does: each table read forward up to the damage, then
// backward from its end.) Where the damaged file's schema cannot be read at all, the tables are
// the program's own and their rows come from the b-trees the file still holds (schema_repair.h).
#include "db/schema_repair.h"

#include <optional>
#include <string>
#include <vector>

namespace hx::db {

// Whether an engine result code (primary or extended) means a damaged database, as opposed to a
// foreign file, a lock or a missing file.
bool IsDamagedDatabase(int engineCode);

// What a repair saved.
struct Recovery {
    std::vector<SavedRows> tables;   // the rows of each table of the new file, in its order
    bool programSchema = false;      // the damaged file's schema could not be read: the program's own
    long long Rows() const;
};

// Copies what damaged still yields into target, a new file (it must not exist): the schema, then
// the rows of each table, then its indexes; scratch is the working copy the program's own schema
// needs (removed again). Nothing when no row was saved (target is then removed).
std::optional<Recovery> RecoverDatabase(const std::string& damaged, const std::string& target,
                                        const std::string& scratch);

// The rows of each table of a database file, in its order; nothing when one cannot be counted.
std::optional<std::vector<SavedRows>> CountRows(const std::string& path);

// Whether the file passes the engine's full integrity check.
bool PassesIntegrityCheck(const std::string& path);

} // namespace hx::db
