#include "db/compaction.h"

#include "db/compaction_access.h"
#include "db/database_file.h"
#include "db/dated_copy.h"
#include "db/recovery.h"
#include "db/sqlite_support.h"
#include "platform/file_utils.h"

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

// A temporary file left by an earlier run, half written: the user is told and it is kept under a
// dated name that says what it is, never the name of an original's copy.
bool keepLeftover(Run& run, const std::string& base, const std::string& temporary)
{
    if (isReadOnly(temporary))
        return run.fail("データベース一時ファイルが、書込み禁止の状態になっています");
    const std::optional<std::string> dated = KeepUnderDatedName(temporary, base, DatedKeep::Move, "-未完了");
    if (!dated)
        return run.fail(kFailedText);
    // Its journal goes with it: it belongs to that copy, not to the next one.
    if (exists(JournalOf(temporary)) && !RenameNoReplace(JournalOf(temporary), JournalOf(*dated)))
        return run.fail(kFailedText);
    run.tell("前回起動時に異常終了しています。\r\n起動されたら、データに異常がないか、ご確認下さい。\r\n"
             "途中まで書き込まれていた一時ファイルは " + *dated + " として残しています。");
    return true;
}

// What the user is told once the repaired file is in place: where the original lies and how many
// rows of each table the repaired file holds.
Notice repairedNotice(const Recovery& recovery, const std::string& dated)
{
    std::string text = "データベースが破損していたため、読み出せたデータ（" + std::to_string(recovery.Rows()) +
                       " 行）で復旧しました。\r\n破損したファイルは " + dated + " に保存しました。";
    if (recovery.programSchema)
        text += "\r\n表の定義が読めなかったため、本プログラムの定義で作り直しました。";
    text += "\r\n読み出せた行数:";
    for (const SavedRows& table : recovery.tables)
        text += "\r\n　" + table.table + " " + std::to_string(table.rows) + " 行";
    return {text, CompactionTitle(), MessageIcon::Exclamation};
}

// A sound copy of path in temporary, by the engine's compaction or, where that fails on the damage
// or copies it along, by salvaging the rows; nothing (temporary removed) when neither gives one.
std::optional<Recovery> soundCopy(const std::string& path, const std::string& temporary, int vacuumResult)
{
    if (vacuumResult == SQLITE_OK) {
        if (PassesIntegrityCheck(temporary)) {
            if (auto counts = CountRows(temporary))
                return Recovery{std::move(*counts), false};
        }
        RemoveDatabaseFile(temporary);   // a copy that carries the damage along, say of an index
    } else if (!IsDamagedDatabase(vacuumResult) && (vacuumResult & 0xff) != SQLITE_NOTADB) {
        return std::nullopt;     // not the file's fault: a full disk, a folder we may not write
    }
    std::optional<Recovery> recovered = RecoverDatabase(path, temporary, temporary + ".scan");
    if (recovered && !PassesIntegrityCheck(temporary)) {
        RemoveDatabaseFile(temporary);
        recovered.reset();
    }
    return recovered;
}

// The compacted copy takes the database's place in one step; on failure the database stays as it
// was and the copy goes.
bool replaceDatabase(Run& run, const std::string& temporary, const std::string& database)
{
    SyncPath(temporary);   // so that the rename never puts an unwritten file in place
    if (!renameFunction()(temporary, database)) {
        run.tell("最適化したファイルの復元に失敗しました");
        if (!RemoveDatabaseFile(temporary))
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

    RemoveDatabaseFile(temporary + ".scan");   // the schema repair's working copy, if a run of ours left it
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
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        RemoveDatabaseFile(temporary);   // a partial copy, ours: the leftover was moved away above
        run.tell("データベースが使用されているために、最適化が実行できませんでした。\r\n"
                 "最適化を行わずに処理を続行します。");
        return run.outcome(true);
    }
    if (rc != SQLITE_OK)
        RemoveDatabaseFile(temporary);
    const std::optional<Recovery> recovery = soundCopy(path, temporary, rc);
    if (!recovery)
        return run.outcome(run.fail(kFailedText));
    // The original stays beside the repaired file, whatever the repair saved of it.
    const std::optional<std::string> dated = KeepUnderDatedName(path, *base, DatedKeep::Copy);
    if (!dated) {
        RemoveDatabaseFile(temporary);
        return run.outcome(run.fail(kFailedText));
    }
    if (!replaceDatabase(run, temporary, path)) {
        RemoveFile(*dated);   // the original is still in its place
        return run.outcome(false);
    }
    run.notices.push_back(repairedNotice(*recovery, *dated));
    return run.outcome(true);
}

} // namespace hx::db
