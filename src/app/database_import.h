#pragma once
// Importing a source file (Access format or SQLite) into HX.mdb by the program's schema, keeping the
// user's notes, and putting the new content into the target in one transaction only when it is
// whole.
#include "annotations/note_carry.h"
#include "db/schema_import.h"

#include <functional>
#include <string>
#include <vector>

namespace hx {

enum class ImportStatus {
    Imported,    // the target now holds the source's data with the notes merged
    Unchanged,   // the new file would hold exactly what the target holds: the target was left alone
    Refused,     // the source holds none of the program's tables, or the target is not ours to replace
    Failed,      // the source could not be read or the new file not written; the target as it was
};

struct ImportRequest {
    std::string source;
    std::string target;
    std::string work;               // the new file beside the target; empty: target + ".import"
    db::ImportProgress progress;    // while the source is read; false cancels
    // Asked once the new file is whole, before it replaces the target: false (the source changed
    // while it was read) leaves the target as it was. None: always true.
    std::function<bool()> sourceUnchanged;
    // Called with the target's write lock held and its notes read, just before the new content
    // goes in (a test holds the import there).
    std::function<void()> beforeReplacing;
    bool salvage = false;   // leave out tables that cannot be read (they keep the target's rows)
};

struct ImportOutcome {
    ImportStatus status = ImportStatus::Failed;
    std::string reason;               // one line: what was done, or why not
    std::vector<std::string> lines;   // the report: per table, what it lacked, the notes
    std::vector<std::string> skipped; // the tables a salvage left out
    NoteCounts notes;
    bool ok() const { return status == ImportStatus::Imported || status == ImportStatus::Unchanged; }
};

// The procedure name failures are logged under.
inline constexpr const char* kImportProcedure = "ImportMdb";

// Imports request.source into request.target (created when missing), carrying the target's notes.
// The new file is built beside the target; then, under the target's write lock, the target's notes
// are carried into it and its whole content put into the live target in one transaction (the file
// itself stays, so connections other programs keep to it go on working). Or the target is left
// byte for byte. Failures are logged.
ImportOutcome ImportDatabase(const ImportRequest& request);

// Writes the new file work from source without a target to merge (the source is the database
// itself, in another format). Used by the compaction of an Access-format HX.mdb.
ImportOutcome BuildImportedFile(const std::string& source, const std::string& work, const db::ImportProgress& progress);

// Installs BuildImportedFile as the compaction's conversion of an Access-format database, telling
// its progress to the progress set by SetConversionProgress (standard error until one is set).
void InstallAccessConversion();
void SetConversionProgress(db::ImportProgress progress);

} // namespace hx
