#pragma once
// Recovery of a damaged SQLite HX.mdb: every table, index and row the damaged file still yields is
// copied into a new file. (The sqlite3 shell's ".recover" needs the engine's page table, which
// Debian's library is built without, and the library has no recovery interface; so the rows are
// salvaged the way the shell's ".dump" does: each table read forward up to the damage, then
// backward from its end.)
#include "platform/notice.h"

#include <optional>
#include <string>

namespace hx::db {

// Whether an engine result code (primary or extended) means a damaged database, as opposed to a
// foreign file, a lock or a missing file.
bool IsDamagedDatabase(int engineCode);

// Copies what damaged still yields into target, a new file (it must not exist): the schema, then
// the rows of each table, then its indexes. The count of rows saved; nothing when the schema could
// not be read or no row was saved (target is then removed).
std::optional<long long> RecoverDatabase(const std::string& damaged, const std::string& target);

// The compaction's path for a damaged file: recovers path into temporary, keeps the damaged
// original under the name datedCopy (path itself is left for the caller to replace) and adds to
// notices the one that tells the user how many rows were saved. False, with temporary removed and
// nothing added, when nothing was recovered or the original could not be kept.
bool RecoverIntoTemporary(const std::string& path, const std::string& temporary, const std::string& datedCopy,
                          Notices& notices);

} // namespace hx::db
