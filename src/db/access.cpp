// The program's door to HX.mdb. No connection lives on between calls: every caller opens the file
// with DBOpn, uses the connection and releases it. The engine keeps no workspace object of its own
// (the library initialises itself on first use), so there is nothing to fetch or drop between calls.
#include "db/access.h"

#include "db/compaction.h"
#include "db/compaction_access.h"
#include "db/error_mapping.h"
#include "db/sqlite_support.h"
#include "platform/application.h"
#include "platform/file_utils.h"
#include "platform/log_service.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace hx::db {

namespace {

constexpr int kMaxOpenings = 20;        // openings within one DBOpn call for the retry group
constexpr int kRetryWaitMs = 100;
constexpr int kMaxQueryOpenings = 10;   // openings of one TBOpn call

// Errors a sibling program's hold on the file or a damaged file can cause; they are retried.
constexpr std::array kRetryGroup{kErrPathNotUsable, kErrLocked, kErrUnrecognisedFormat};

bool inRetryGroup(long number)
{
    for (long n : kRetryGroup) {
        if (n == number)
            return true;
    }
    return false;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Reads the header and the schema, so that a locked or foreign file shows at open and not at the
// caller's first query. The probe itself waits for no lock: DBOpn's openings spaced by its retry
// wait are the open's lock budget. The connection handed out waits for locks on every statement.
// The schema, its statistics and the count are read under one lock of the file: each statement
// on its own would take and drop the lock, and check the journals, again.
int touchFile(sqlite3* db)
{
    sqlite3_busy_timeout(db, 0);
    const bool inTransaction = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr);
    StatementHandle stmt(raw);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW)
            rc = SQLITE_OK;
    }
    stmt.reset();
    // Nothing was written: ending the transaction only drops the lock. A failed open keeps it, and
    // the engine's message for the failure, until its connection is closed.
    if (rc == SQLITE_OK && inTransaction && !sqlite3_get_autocommit(db))
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    WaitForLocks(db);
    return rc;
}

enum class OpenOutcome { Opened, FileMissing, Retry, GiveUp };

struct OpenAttempt {
    OpenOutcome outcome;
    std::unique_ptr<Connection> db;
    ErrorRecord error;
};

OpenAttempt tryOpen(const std::string& path)
{
    sqlite3* raw = nullptr;
    // A connection is used by one thread only, so it needs none of the locks of SQLite's
    // serialized mode, which every call to the library would take (some 3 % of a print's instructions).
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle handle(raw);
    if (rc == SQLITE_OK)
        rc = touchFile(handle.get());
    if (rc == SQLITE_OK)
        return {OpenOutcome::Opened, std::make_unique<Connection>(handle.release(), path), {}};

    ErrorRecord error = EngineError(handle.get(), rc);
    if ((rc & 0xff) == SQLITE_CANTOPEN && !fileExists(path)) {
        error.number = kErrFileNotFound;
        return {OpenOutcome::FileMissing, nullptr, error};
    }
    return {inRetryGroup(error.number) ? OpenOutcome::Retry : OpenOutcome::GiveUp, nullptr, error};
}

std::unique_ptr<Connection> giveUp(const ErrorRecord& error, bool& ok)
{
    logService().WriteLog(error, "DBOpn", false, false);
    ok = false;
    return nullptr;
}

// The compaction could not make the file usable: the user is to be told that the program ends,
// and the end is logged.
Notice endAfterFailedCompaction(const std::string& path, ErrorRecord error)
{
    error.description = "データベース最適化失敗（" + path + "）のため異常終了しました。";
    logService().WriteLog(error, "DBOpn", false, true);
    bool ok = false;
    giveUp(error, ok);
    return {"データベース最適化失敗しました。(" + path + ")\r\nシステムを終了します。",
            std::string(kApplicationTitle) + " - データベース最適化 (" + path + ")", MessageIcon::Critical};
}

std::unique_ptr<ResultSet> runQuery(Connection* db, const std::string& sql, const Params& params, bool updatable,
                                    ErrorRecord* error)
{
    sqlite3* handle = db ? db->handle() : nullptr;
    StatementHandle stmt = PrepareOne(handle, sql, error);
    if (!stmt || !BindParams(handle, stmt.get(), params, error))
        return nullptr;
    return ReadAll(handle, stmt.get(), updatable, error);
}

} // namespace

// The connect text of the family's callers ("Access 2000;", ";pwd=...") names options of the old
// file format; an SQLite file has none, so it is accepted and ignored.
std::unique_ptr<Connection> DBOpn(const std::string& path, bool& ok, bool noCreate, const std::string& /*connect*/)
{
    ErrorRecord error;
    return DBOpn(path, ok, error, noCreate);
}

std::unique_ptr<Connection> DBOpn(const std::string& path, bool& ok, ErrorRecord& error, bool noCreate)
{
    auto fail = [&](const ErrorRecord& why) {
        error = why;
        return giveUp(why, ok);
    };
    int attempts = 0;
    for (;;) {
        OpenAttempt attempt = tryOpen(path);
        switch (attempt.outcome) {
        case OpenOutcome::Opened:
            ok = true;
            return std::move(attempt.db);
        case OpenOutcome::FileMissing: {
            if (noCreate)
                return fail(attempt.error);
            bool created = false;
            auto db = DBOpc(path, created);
            if (!created)
                return fail(attempt.error);
            ok = true;
            return db;
        }
        case OpenOutcome::GiveUp:
            return fail(attempt.error);
        case OpenOutcome::Retry:
            break;
        }

        ++attempts;
        // A file whose header says Access is no hold of a sibling that will pass: it goes to the
        // conversion at once.
        if (attempt.error.number == kErrUnrecognisedFormat && IsAccessDatabase(path))
            attempts = kMaxOpenings;
        if (attempts < kMaxOpenings) {
            application().Sleep(kRetryWaitMs);
            continue;
        }
        ErrorRecord last = attempt.error;
        if (last.number == kErrLocked) {
            last.description = "3050[" + path + "]" + last.description;
            return fail(last);
        }
        if (NeedsRepair(last)) {
            // Logged by the repair when it fails; the caller hands the failure to the program.
            error = last;
            ok = false;
            return nullptr;
        }
        return fail(last);
    }
}

Notice RepairAnnouncement()
{
    return {"データベースが認識できません。最適化を行います", kApplicationTitle, MessageIcon::None};
}

RepairOutcome RepairDamagedDatabase(const std::string& path, const ErrorRecord& error)
{
    CompactionOutcome compaction = CompactMdb(path);
    RepairOutcome outcome{compaction.reopen, std::move(compaction.notices), false};
    if (!outcome.repaired) {
        outcome.notices.push_back(endAfterFailedCompaction(path, error));
        outcome.endProgram = true;
    }
    return outcome;
}

// A new file has no tables. Texts are stored as UTF-8 and compared by their bytes, so the engine
// needs no collation or code page for Japanese.
std::unique_ptr<Connection> DBOpc(const std::string& path, bool& ok)
{
    auto fail = [&ok](const ErrorRecord& error) -> std::unique_ptr<Connection> {
        logService().WriteLog(error, "DBOpc", false, false);
        ok = false;
        return nullptr;
    };
    if (fileExists(path))
        return fail({kErrDatabaseExists, "database already exists: " + path});

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteHandle handle(raw);
    if (rc == SQLITE_OK) {
        WaitForLocks(handle.get());
        // Writes the file's header, so the new file is a database and not an empty file.
        rc = sqlite3_exec(handle.get(), "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        ErrorRecord error = EngineError(handle.get(), rc);
        handle.reset();
        RemoveFile(path);
        return fail(error);
    }
    ok = true;
    return std::make_unique<Connection>(handle.release(), path);
}

std::unique_ptr<ResultSet> TBOpn(Connection* db, const std::string& sql, const Params& params, bool& ok)
{
    ErrorRecord error;
    const auto lockDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs());
    for (int attempt = 0; attempt < kMaxQueryOpenings; ++attempt) {
        if (auto rs = runQuery(db, sql, params, true, &error)) {
            ok = true;
            return rs;
        }
        // Each opening waits for a lock itself; once the budget is spent a further opening would
        // only multiply the wait.
        if (error.number == kErrLocked && std::chrono::steady_clock::now() >= lockDeadline)
            break;
    }
    error.description += " " + sql;
    logService().WriteLog(error, "TBOpn", false, true);
    ok = false;
    return nullptr;
}

std::unique_ptr<ResultSet> TBOpr(Connection* db, const std::string& sql, const Params& params, bool& ok)
{
    ErrorRecord error;
    if (auto rs = runQuery(db, sql, params, false, &error)) {
        ok = true;
        return rs;
    }
    logService().WriteLog(error, "TBOpr", false, false);
    ok = false;
    return nullptr;
}

namespace {

// Why the current row's field cannot be read, or nothing when it can.
std::optional<ErrorRecord> currentRowProblem(const ResultSet* rs)
{
    if (!rs)
        return ErrorRecord{kErrObjectNotSet, "no result set"};
    if (rs->Position() < 0 || rs->IsEOF())
        return ErrorRecord{kErrNoCurrentRecord, "no current record"};
    return std::nullopt;
}

} // namespace

Value TBQue(const ResultSet* rs, const std::string& field, bool& ok)
{
    std::optional<ErrorRecord> problem = currentRowProblem(rs);
    std::optional<int> index;
    if (!problem) {
        index = rs->FieldIndex(field);
        if (!index)
            problem = ErrorRecord{kErrItemNotFound, "item not found in this collection: " + field};
    }
    if (problem) {
        logService().WriteLog(*problem, "TBQue", false, false);
        ok = false;
        return {};
    }
    ok = true;
    return rs->Field(*index);
}

bool TBTak(RowRecord& record, const ResultSet* rs)
{
    if (auto problem = currentRowProblem(rs)) {
        logService().WriteLog(*problem, "TBTak", false, false);
        return false;
    }
    for (const ColumnInfo& column : rs->Columns()) {
        bool fieldOk = false;
        Value value = TBQue(rs, column.name, fieldOk);
        if (!fieldOk) {
            logService().WriteLog({kErrItemNotFound, "field not copied: " + column.name}, "TBTak", false, false);
            return false;
        }
        record.Put(column.name, value.ToText());
    }
    return true;
}

} // namespace hx::db
