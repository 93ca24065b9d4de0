/*
 * Salvages what a damaged SQLite file still yields into a new file, and counts or checks the rows
 * of a file. RecoverDatabase first tries the damaged file's own schema: tables are created and
 * filled by SalvageRows while the source is open, then the other schema entries follow, all in one
 * transaction. When that saves no row, the target is removed and RepairFromProgramSchema starts
 * over. A row count of zero is thus the signal for failure between the two stages.
 */
#include "db/recovery.h"

#include "db/database_file.h"
#include "db/row_salvage.h"
#include "db/sqlite_support.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hx::db {

namespace {

struct SchemaEntry {
    std::string type;
    std::string name;
    std::string sql;
};

StatementHandle Prepare(sqlite3* db, const std::string& sql)
{
    return PrepareOne(db, sql, nullptr);
}

// Runs one statement of the damaged file's schema on the new file. The schema's texts come from
// the damaged file, so a text holding a second statement is refused, never run.
bool RunSchemaStatement(sqlite3* db, const std::string& sql)
{
    StatementHandle stmt = Prepare(db, sql);
    return stmt && sqlite3_step(stmt.get()) == SQLITE_DONE;
}

std::optional<std::vector<SchemaEntry>> ReadSchema(sqlite3* db)
{
    // Indexes the engine makes for UNIQUE or PRIMARY KEY have no sql text and come back with their
    // table. The escaped underscore is literal: sqlite_sequence is left out, a table named
    // sqlitefoo stays.
    StatementHandle stmt = Prepare(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                                       "name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid");
    if (!stmt)
        return std::nullopt;
    std::vector<SchemaEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* value = sqlite3_column_text(stmt.get(), column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        entries.push_back({text(0), text(1), text(2)});
    }
    // Damage met in the middle of the schema discards the entries read so far, so the caller turns
    // to the program's own schema.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return entries;
}

// The rows of damaged by its own schema; nothing when that schema cannot be read.
std::optional<Recovery> RecoverBySchema(sqlite3* source, const std::string& target)
{
    const auto schema = ReadSchema(source);
    if (!schema)
        return std::nullopt;
    Recovery recovery;
    sqlite3* rawTarget = nullptr;
    if (sqlite3_open_v2(target.c_str(), &rawTarget, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle to close. The empty Recovery returned here counts
        // zero rows, which sends RecoverDatabase to its second stage.
        sqlite3_close_v2(rawTarget);
        return recovery;
    }
    SqliteHandle copy(rawTarget);
    sqlite3_exec(copy.get(), "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& entry : *schema) {
        if (entry.type == "table" && RunSchemaStatement(copy.get(), entry.sql))
            recovery.tables.push_back({entry.name, SalvageRows(source, entry.name, copy.get(), entry.name)});
    }
    // Indexes after the rows; one that the salvaged rows break (a unique one) is left out.
    for (const auto& entry : *schema) {
        // Triggers wait as well, so that none fires on the rows being copied in.
        if (entry.type != "table")
            RunSchemaStatement(copy.get(), entry.sql);
    }
    // Without the commit nothing was saved; clearing the counts keeps Rows() from claiming
    // otherwise.
    if (sqlite3_exec(copy.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        recovery.tables.clear();
    return recovery;
}

} // namespace

bool IsDamagedDatabase(int engineCode)
{
    // Extended codes carry the primary one in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives
    // 11, SQLITE_CORRUPT.
    return (engineCode & 0xff) == SQLITE_CORRUPT;
}

long long Recovery::Rows() const
{
    long long rows = 0;
    for (const SavedRows& table : tables)
        rows += table.rows;
    return rows;
}

std::optional<Recovery> RecoverDatabase(const std::string& damaged, const std::string& target,
                                        const std::string& scratch)
{
    std::error_code ec;
    // Refused before anything else, since the target is removed below when the first stage fails.
    if (std::filesystem::exists(target, ec))
        return std::nullopt;
    std::optional<Recovery> recovery;
    {
        sqlite3* rawSource = nullptr;
        sqlite3_open_v2(damaged.c_str(), &rawSource, SQLITE_OPEN_READONLY, nullptr);
        SqliteHandle source(rawSource);
        if (source)
            recovery = RecoverBySchema(source.get(), target);
    }
    if (recovery && recovery->Rows() > 0)
        return recovery;
    // No schema to go by, or one whose tables gave nothing: the program's own, on the b-trees found.
    RemoveDatabaseFile(target);
    if (auto rebuilt = RepairFromProgramSchema(damaged, target, scratch))
        return Recovery{std::move(*rebuilt), true};
    return std::nullopt;
}

std::optional<std::vector<SavedRows>> CountRows(const std::string& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle db(raw);
    StatementHandle tables =
        db ? Prepare(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                               "name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")
           : nullptr;
    if (!tables)
        return std::nullopt;
    std::vector<SavedRows> counts;
    while (sqlite3_step(tables.get()) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
        StatementHandle count = Prepare(db.get(), "SELECT count(*) FROM " + QuoteIdentifier(name));
        // One table that cannot be counted voids the whole answer, so no partial list passes for a
        // complete one.
        if (!count || sqlite3_step(count.get()) != SQLITE_ROW)
            return std::nullopt;
        counts.push_back({name, sqlite3_column_int64(count.get(), 0)});
    }
    return counts;
}

bool PassesIntegrityCheck(const std::string& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle db(raw);
    StatementHandle check = db ? Prepare(db.get(), "PRAGMA integrity_check") : nullptr;
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW)
        return false;
    // A sound file yields the single row ok; the second step makes sure that no further row
    // follows.
    const auto* verdict = sqlite3_column_text(check.get(), 0);
    return verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok" &&
           sqlite3_step(check.get()) == SQLITE_DONE;
}

} // namespace hx::db
