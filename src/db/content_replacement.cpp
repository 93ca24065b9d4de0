#include "db/content_replacement.h"

#include "db/error_mapping.h"
#include "db/sqlite_support.h"

#include <vector>

namespace hx::db {

namespace {

// The commit waits for the readers of the old content to finish, each attempt for the lock budget;
// a reader that keeps the file past all of them leaves the file as it was.
constexpr int kCommitAttempts = 5;
// Pages the replacement keeps in memory before it writes them out early: spilling them needs the
// file to itself, which keeps the readers of the old content out until the commit.
constexpr int kCacheKiB = 64 * 1024;

struct SchemaObject {
    std::string type, name, sql;
};

// A statement of the replacement; a failure for want of room is told as a full disk whatever
// the engine's own code (a write refused outright is an I/O error to it).
bool run(Connection& db, const std::string& sql, ErrorRecord& error, const Params& params = {})
{
    if (db.Execute(sql, params, &error))
        return true;
    if (IsDiskFull(db.handle()))
        error.number = kErrDiskFull;
    return false;
}

std::optional<std::vector<SchemaObject>> objectsOf(Connection& db, const std::string& schema, ErrorRecord& error)
{
    auto stmt = Statement::Prepare(db,
                                   "SELECT type, name, coalesce(sql, '') FROM " + schema +
                                       ".sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid",
                                   &error);
    auto rs = stmt ? stmt->Run({}, &error) : nullptr;
    if (!rs)
        return std::nullopt;
    std::vector<SchemaObject> objects;
    for (const auto& row : rs->Rows())
        objects.push_back({row.at(0).ToText(), row.at(1).ToText(), row.at(2).ToText()});
    return objects;
}

bool hasTable(Connection& db, const std::string& schema, const std::string& table)
{
    ErrorRecord ignored;
    auto stmt = Statement::Prepare(db, "SELECT 1 FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?",
                                   &ignored);
    auto rs = stmt ? stmt->Run({Value(table)}, &ignored) : nullptr;
    return rs && rs->RecordCount() > 0;
}

// The old content goes: views and triggers, then the tables with their indexes.
bool dropAll(Connection& db, ErrorRecord& error)
{
    const auto objects = objectsOf(db, "main", error);
    if (!objects)
        return false;
    for (const char* type : {"view", "trigger", "table"}) {
        for (const SchemaObject& object : *objects) {
            if (object.type == type &&
                !run(db, "DROP " + object.type + " IF EXISTS main." + QuoteIdentifier(object.name), error))
                return false;
        }
    }
    // The planner's statistics describe the old rows; the new file, written by the program, has none.
    for (const char* statistics : {"sqlite_stat1", "sqlite_stat4"}) {
        if (hasTable(db, "main", statistics) && !run(db, std::string("DROP TABLE main.") + statistics, error))
            return false;
    }
    return true;
}

// The new content comes: each table with its rows (copied record by record, as the engine moves
// rows between tables of one layout), then the indexes built on them, then the views and triggers.
// The definitions are those of the new file, which the program wrote itself.
bool copyAll(Connection& db, ErrorRecord& error)
{
    const auto objects = objectsOf(db, "fresh", error);
    if (!objects)
        return false;
    for (const SchemaObject& object : *objects) {
        if (object.type != "table")
            continue;
        if (!run(db, object.sql, error) ||
            !run(db, "INSERT INTO main." + QuoteIdentifier(object.name) + " SELECT * FROM fresh." +
                         QuoteIdentifier(object.name),
                 error))
            return false;
    }
    for (const char* type : {"index", "view", "trigger"}) {
        for (const SchemaObject& object : *objects) {
            if (object.type == type && !object.sql.empty() && !run(db, object.sql, error))
                return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<WriteLock> WriteLock::Take(const std::string& path, ErrorRecord& error)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle handle(raw);
    if (rc == SQLITE_OK) {
        WaitForLocks(handle.get());
        rc = sqlite3_exec(handle.get(), ("PRAGMA cache_size = -" + std::to_string(kCacheKiB)).c_str(), nullptr,
                          nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = EngineError(handle.get(), rc);
        return nullptr;
    }
    return std::unique_ptr<WriteLock>(new WriteLock(std::make_unique<Connection>(handle.release(), path)));
}

WriteLock::~WriteLock()
{
    if (m_open)
        m_db->Execute("ROLLBACK", {}, nullptr);
}

bool WriteLock::ReplaceWith(const std::string& from, ErrorRecord& error)
{
    if (!run(*m_db, "ATTACH ? AS fresh", error, {Value(from)}))
        return false;
    const bool replaced = dropAll(*m_db, error) && copyAll(*m_db, error) && Commit(error);
    if (!replaced && m_open) {
        m_db->Execute("ROLLBACK", {}, nullptr);
        m_open = false;
    }
    m_db->Execute("DETACH fresh", {}, nullptr);
    return replaced;
}

bool WriteLock::Commit(ErrorRecord& error)
{
    for (int attempt = 0; attempt < kCommitAttempts; ++attempt) {
        if (run(*m_db, "COMMIT", error)) {
            m_open = false;
            return true;
        }
        if (error.number != kErrLocked)
            return false;
    }
    return false;
}

} // namespace hx::db
