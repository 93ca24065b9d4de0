#pragma once
// The compaction's path for an HX.mdb that is an Access-format file (say, copied over from
// Windows): it is imported into the temporary file, which takes the database's place, while the
// original stays under a dated name.
#include "platform/notice.h"

#include <string>

namespace hx::db {

// By the file's first bytes, never by its name.
bool IsAccessDatabase(const std::string& path);

// Converts the Access-format database at path through temporary (base + "WK.MDB"); the original
// is kept as base + yyyymmddhhmmss + ".MDB". One notice, added to notices, tells the user what was
// converted and where the original lies, or why nothing was. True when the converted database is
// in place.
bool ConvertAccessDatabase(const std::string& path, const std::string& base, const std::string& temporary,
                           Notices& notices);

} // namespace hx::db
