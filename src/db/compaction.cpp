#include "db/compaction.h"

#include "db/compaction_access.h"
#include "db/recovery.h"
#include "db/sqlite_support.h"
#include "platform/file_utils.h"
#include "platform/local_time.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

namespace hx::db {

namespace {

constexpr const char* kFailedText = "データベースの最適化に失敗しました";

bool systemRename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

RenameFunction& renameFunction()
{
    static RenameFunction function = systemRename;
    return function;
}

Notice critical(const std::string& text)
{
    return {text, CompactionTitle(), MessageIcon::Critical};
}

// One compaction: what it has to tell, gathered as it goes.
struct Run {
    Notices notices;
    void tell(const std::string& text) { notices.push_back(critical(text)); }
    bool fail(const std::string& text)
    {
        tell(text);
        return false;
    }
    CompactionOutcome outcome(bool reopen) { return {reopen, std::move(notices)}; }
};

bool exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool removeFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec;
}

// The rollback journal the engine keeps beside a file it writes.
std::string journalOf(const std::string& file)
{
    return file + "-journal";
}

// The compacted copy and its journal, which a failed write (a full disk) leaves behind.
bool removeCopy(const std::string& temporary)
{
    const bool removed = removeFile(temporary);
    return removeFile(journalOf(temporary)) && removed;
}

// Read-only means we may not write it: its mode has no owner-write bit (which also holds for the
// superuser, whom the permission check lets through) or the system refuses us write access.
bool isReadOnly(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The part of path in front of its first ".MDB", any case.
std::optional<std::string> baseName(const std::string& path)
{
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto at = upper.find(".MDB");
    if (at == std::string::npos)
        return std::nullopt;
    return path.substr(0, at);
}

std::string timestamp14()
{
    return LocalTimeText("%Y%m%d%H%M%S");
}

// Writes a compacted copy of database into target; the engine's result code.
int vacuumInto(const std::string& database, const std::string& target)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        return rc;
    WaitForLocks(db.get());
    sqlite3_stmt* rawStmt = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "VACUUM INTO ?", -1, &rawStmt, nullptr);
    StatementHandle stmt(rawStmt);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_bind_text(stmt.get(), 1, target.c_str(), -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A temporary file left by an earlier run: the user is told and it is kept under a dated name.
bool keepLeftover(Run& run, const std::string& base, const std::string& temporary)
{
    if (isReadOnly(temporary))
        return run.fail("データベース一時ファイルが、書込み禁止の状態になっています");
    run.tell("前回起動時に異常終了しています。\r\n起動されたら、データに異常がないか、ご確認下さい。");
    const std::string dated = base + timestamp14() + ".MDB";
    if (exists(dated) || !renameFunction()(temporary, dated))
        return run.fail(kFailedText);
    // Its journal goes with it: it belongs to that copy, not to the next one.
    if (exists(journalOf(temporary)) && !renameFunction()(journalOf(temporary), journalOf(dated)))
        return run.fail(kFailedText);
    return true;
}

// The compacted copy takes the database's place in one step; on failure the database stays as it
// was and the copy goes.
bool replaceDatabase(Run& run, const std::string& temporary, const std::string& database)
{
    SyncPath(temporary);   // so that the rename never puts an unwritten file in place
    if (!renameFunction()(temporary, database)) {
        run.tell("最適化したファイルの復元に失敗しました");
        if (!removeCopy(temporary))
            run.tell("データベース一時ファイルの削除に失敗しました");
        return false;
    }
    SyncPath(std::filesystem::path(database).parent_path().string());
    return true;
}

} // namespace

void setCompactionRename(RenameFunction rename)
{
    renameFunction() = rename ? std::move(rename) : RenameFunction(systemRename);
}

std::string CompactionTitle()
{
    return std::string(kApplicationTitle) + " - データベース最適化";
}

CompactionOutcome CompactMdb(const std::string& path)
{
    Run run;
    const std::optional<std::string> base = baseName(path);
    if (!base)
        return run.outcome(run.fail(kFailedText));
    const std::string temporary = *base + "WK.MDB";

    if (exists(temporary) && !keepLeftover(run, *base, temporary))
        return run.outcome(false);
    if (!exists(path))
        return run.outcome(run.fail("データベース（" + path + "）が存在しません。"));
    if (isReadOnly(path))
        return run.outcome(run.fail("データベースファイルが、書込み禁止の状態になっています"));

    if (IsAccessDatabase(path)) {
        const bool converted = ConvertAccessDatabase(path, *base, temporary, run.notices);
        return run.outcome(converted);
    }

    const int rc = vacuumInto(path, temporary);
    if (rc != SQLITE_OK) {
        removeCopy(temporary);   // a partial copy, ours: the leftover was moved away above
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            run.tell("データベースが使用されているために、最適化が実行できませんでした。\r\n"
                     "最適化を行わずに処理を続行します。");
            return run.outcome(true);
        }
        // A damaged file cannot be compacted; what it still holds is recovered into the
        // temporary file instead, and the damaged original is kept.
        if (!IsDamagedDatabase(rc) ||
            !RecoverIntoTemporary(path, temporary, *base + timestamp14() + ".MDB", run.notices))
            return run.outcome(run.fail(kFailedText));
    }
    return run.outcome(replaceDatabase(run, temporary, path));
}

} // namespace hx::db
