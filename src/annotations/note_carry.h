#pragma once
// The user's notes survive an import: the annotations (チェック, ユーザ短評, ユーザメモ) of horses and of
// races that the database being replaced holds are carried into the freshly imported one.
#include "db/access.h"

#include <string>

namespace hx {

struct NoteCounts {
    int carried = 0;   // the old database's note put in where the source had none
    int taken = 0;     // the source's note used: the old database had none, or an older one
    int kept = 0;      // both had one and the old database's stayed (later or same change date)
};

// Merges the notes of the database at previousPath into fresh. Where both have a note for a key,
// the one whose ED item (last change date) is later wins; a tie keeps the old database's. A race
// note whose race moved to the other table set follows it; a note whose horse or race the source
// lacks altogether keeps its whole row. False (error filled) on a failure, fresh then unusable.
bool CarryNotes(db::Connection& fresh, const std::string& previousPath, NoteCounts& counts, std::string& error);

} // namespace hx
