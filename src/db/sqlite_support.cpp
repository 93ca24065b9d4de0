/*
 * Carries a query from SQL text to finished rows: PrepareOne compiles it, BindParams attaches the
 * values and ReadAll steps it and copies every row into memory. Failures go into the caller's
 * ErrorRecord, with either the engine's own error or one made here for misuse such as a wrong
 * parameter count. The lock wait is one process-wide setting, which a connection picks up only
 * when WaitForLocks is called on it.
 */
#include "db/sqlite_support.h"

#include "db/error_mapping.h"

#include <atomic>

namespace hx::db {

namespace {

// Atomic so that threads may set and read it without a lock. Connections already configured keep
// their earlier timeout.
std::atomic<int> lockWaitMs{kDefaultLockWaitMs};

std::string textOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Copies the names, as SQLite's pointers do not outlive the statement. A computed column such as
// COUNT(*) has no source table or origin, and both are then empty.
std::vector<ColumnInfo> columnsOf(sqlite3_stmt* stmt)
{
    std::vector<ColumnInfo> columns;
    const int count = sqlite3_column_count(stmt);
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        columns.push_back({textOrEmpty(sqlite3_column_name(stmt, i)),
                           textOrEmpty(sqlite3_column_table_name(stmt, i)),
                           textOrEmpty(sqlite3_column_origin_name(stmt, i))});
    }
    return columns;
}

ErrorRecord ownError(long number, std::string description)
{
    return ErrorRecord{number, std::move(description)};
}

} // namespace

void ConfigureEngine()
{
    // Takes effect only before SQLite is initialised, so this has to run ahead of any open. It
    // turns off the engine's memory statistics.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

void SetLockWaitMs(int milliseconds)
{
    lockWaitMs = milliseconds;
}

int LockWaitMs()
{
    return lockWaitMs;
}

void WaitForLocks(sqlite3* db)
{
    sqlite3_busy_timeout(db, LockWaitMs());
}

Value ColumnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return Value();
    default: {
        // Texts and blobs alike arrive as their bytes.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        return Value(bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string());
    }
    }
}

std::string QuoteIdentifier(const std::string& name)
{
    // For example, a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

StatementHandle PrepareOne(sqlite3* db, const std::string& sql, ErrorRecord* error)
{
    if (!db) {
        Report(error, ownError(kErrObjectNotSet, "no open database connection"));
        return nullptr;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    StatementHandle stmt(raw);
    if (rc != SQLITE_OK) {
        Report(error, EngineError(db, rc));
        return nullptr;
    }
    // Blank or comment-only text compiles without error but yields no statement.
    if (!stmt) {
        Report(error, ownError(SQLITE_MISUSE, "the SQL text holds no statement"));
        return nullptr;
    }
    // Whatever follows the first statement may only be blanks and comments.
    const char* end = sql.c_str() + sql.size();
    // Compiles the remainder piece by piece. After "SELECT 1; -- x" the rest yields no statement
    // and is accepted; after "SELECT 1; SELECT 2" it yields one and the whole text is refused. A
    // remainder that does not compile is refused with the same message.
    while (tail && tail < end) {
        sqlite3_stmt* extraRaw = nullptr;
        const char* nextTail = nullptr;
        rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &extraRaw, &nextTail);
        StatementHandle extra(extraRaw);
        if (rc != SQLITE_OK || extra) {
            Report(error, ownError(SQLITE_MISUSE, "the SQL text holds more than one statement"));
            return nullptr;
        }
        // Without progress the loop would never end.
        if (nextTail == tail)
            break;
        tail = nextTail;
    }
    return stmt;
}

// The statement must be freshly prepared or reset, since SQLite refuses to bind to one that is
// being stepped. Placeholders count from 1, so params[0] goes to index 1.
bool BindParams(sqlite3* db, sqlite3_stmt* stmt, const Params& params, ErrorRecord* error)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size())) {
        Report(error, ownError(SQLITE_RANGE, "the statement takes " + std::to_string(expected) + " values, "
                                                 + std::to_string(params.size()) + " given"));
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.Kind()) {
        case ValueKind::Null:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        case ValueKind::Integer:
            rc = sqlite3_bind_int64(stmt, i + 1, v.AsInteger());
            break;
        case ValueKind::Real:
            rc = sqlite3_bind_double(stmt, i + 1, v.AsReal());
            break;
        case ValueKind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive this call.
            rc = sqlite3_bind_text64(stmt, i + 1, v.AsTextRaw().data(), v.AsTextRaw().size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        if (rc != SQLITE_OK) {
            Report(error, EngineError(db, rc));
            return false;
        }
    }
    return true;
}

// All or nothing: an error after some rows discards them. A statement that returns no rows gives
// an empty ResultSet, not null. After success the statement is left for the caller to reset.
std::unique_ptr<ResultSet> ReadAll(sqlite3* db, sqlite3_stmt* stmt, bool updatable, ErrorRecord* error)
{
    auto columns = columnsOf(stmt);
    std::vector<std::vector<Value>> rows;
    const int count = static_cast<int>(columns.size());
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            Report(error, EngineError(db, rc));
            sqlite3_reset(stmt);
            return nullptr;
        }
        std::vector<Value> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.push_back(ColumnValue(stmt, i));
        rows.push_back(std::move(row));
    }
    return std::make_unique<ResultSet>(std::move(columns), std::move(rows), updatable);
}

} // namespace hx::db
