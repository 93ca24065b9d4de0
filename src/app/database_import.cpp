/*
 * Imports a source database by first building a complete new file, so that the target is untouched
 * until the end. A missing target receives that file by rename; an existing one is locked, its
 * notes and the tables a salvage skipped are copied into the new file, and the result replaces its
 * content unless both are equal. The order matters: the notes must be read under the lock, and the
 * comparison must follow the merge. In ImportDatabase, each exit after a successful build removes
 * the working file or renames it. The same build serves the Access conversion, with no target to
 * merge.
 */
#include "app/database_import.h"

#include "app/progress_printer.h"

#include "db/compaction.h"
#include "db/content_replacement.h"
#include "db/database_file.h"
#include "db/error_mapping.h"
#include "db/table_source.h"
#include "platform/file_utils.h"
#include "platform/log_service.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace hx {

namespace {

// Takes the outcome by value, so the lines, skipped tables and notes gathered so far stay in the
// result while status and reason are replaced. Only Refused and Failed are logged.
ImportOutcome finish(ImportOutcome outcome, ImportStatus status, const std::string& reason)
{
    outcome.status = status;
    outcome.reason = reason;
    if (!outcome.ok())
        logService().WriteLog({0, reason}, kImportProcedure, false, false);
    return outcome;
}

// What a full disk under the file at path says: the folder that has no room, never the source.
std::string diskFullText(const std::string& path)
{
    // A bare file name has no parent folder, so the path is made absolute first; the error_code
    // form reports a filesystem error without throwing.
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(path, ec).parent_path().string();
    return "書き込み先のフォルダ（" + folder + "）のディスクの空き容量が足りないため、書き込めませんでした";
}

void reportTables(const db::SchemaImportResult& result, std::vector<std::string>& lines)
{
    for (const db::TableImport& table : result.tables) {
        if (table.missing) {
            lines.push_back(table.table + ": 取り込み元にこの表がありません");
            continue;
        }
        if (table.skipped) {
            lines.push_back(table.table + ": 読み込めないため取り込みませんでした");
            continue;
        }
        lines.push_back(table.table + ": " + std::to_string(table.rows) + " 行");
        for (const std::string& column : table.missingColumns)
            lines.push_back(table.table + ": 取り込み元に列「" + column + "」がありません（空のままです）");
    }
}

// A missing table is neither counted nor named. Two tables read with 10 and 5 rows give "2 表、15
// 行"; skipped ones are appended by name.
std::string summary(const db::SchemaImportResult& result)
{
    int tables = 0;
    long long rows = 0;
    std::string skipped;
    for (const db::TableImport& table : result.tables) {
        if (table.skipped)
            skipped += (skipped.empty() ? "" : "、") + table.table;
        else if (!table.missing)
            ++tables;
        rows += table.rows;
    }
    std::string text = std::to_string(tables) + " 表、" + std::to_string(rows) + " 行";
    if (!skipped.empty())
        text += "。読み込めない表は取り込みませんでした: " + skipped;
    return text;
}

// Builds the new file; on failure it is removed and the outcome says why.
ImportOutcome build(const std::string& source, const std::string& work, const db::ImportOptions& options,
                    bool& built)
{
    ImportOutcome outcome;
    // Tells the caller whether work now holds a whole file to continue with; it stays false on
    // each failure.
    built = false;
    std::string error;
    auto tables = db::OpenTableSource(source, error);
    if (!tables)
        return finish(outcome, ImportStatus::Failed, "取り込み元（" + source + "）を読み込めません: " + error);
    db::RemoveDatabaseFile(work);   // a new file (and journal) an earlier run of ours left behind
    const db::SchemaImportResult result = db::ImportBySchema(*tables, work, options);
    reportTables(result, outcome.lines);
    if (!result.ok) {
        db::RemoveDatabaseFile(work);
        // Tested ahead of the other causes, so a cancelled import is not reported as a fault of
        // the source or the disk.
        if (result.cancelled)
            return finish(outcome, ImportStatus::Failed, result.error);
        // The new file is written beside the target: a full disk is the target's folder's.
        if (result.diskFull)
            return finish(outcome, ImportStatus::Failed, diskFullText(work));
        return finish(outcome, result.noSchemaTables ? ImportStatus::Refused : ImportStatus::Failed,
                      "取り込み元（" + source + "）: " + result.error);
    }
    for (const db::UnreadTable& unread : result.unread)
        outcome.skipped.push_back(unread.table);
    built = true;
    // Provisional for ImportDatabase, which goes on to merge and replace; finish then overwrites
    // both fields.
    outcome.status = ImportStatus::Imported;
    outcome.reason = summary(result);
    return outcome;
}

// A target that did not exist gets the new file itself, under a name that nothing can have taken
// meanwhile: a file made there since is never replaced.
ImportOutcome putInPlace(ImportOutcome outcome, const std::string& work, const std::string& target,
                         const std::string& tablesText)
{
    // Synced before the rename, so the target's name is not given to content still on its way to
    // the disk; the folder is synced afterwards for the new name itself.
    SyncPath(work);
    if (!RenameNoReplace(work, target)) {
        db::RemoveDatabaseFile(work);
        return finish(outcome, ImportStatus::Failed, "取り込み先（" + target + "）を作成できません");
    }
    std::error_code ec;
    SyncPath(std::filesystem::absolute(target, ec).parent_path().string());
    return finish(outcome, ImportStatus::Imported, "取り込みました: " + tablesText);
}

std::string notesLine(const NoteCounts& notes)
{
    return "メモ: 引き継ぎ " + std::to_string(notes.carried) + " 件、取り込み元から " + std::to_string(notes.taken) +
           " 件、保持 " + std::to_string(notes.kept) + " 件";
}

} // namespace

ImportOutcome BuildImportedFile(const std::string& source, const std::string& work, const db::ImportProgress& progress)
{
    bool built = false;
    return build(source, work, {progress, false}, built);
}

ImportOutcome ImportDatabase(const ImportRequest& request)
{
    ImportOutcome refused;
    std::error_code ec;
    // Compares the files rather than the spelling of the paths, so a link to the target is caught
    // too; a missing file yields false through ec, not an exception.
    if (std::filesystem::equivalent(request.source, request.target, ec))
        return finish(refused, ImportStatus::Refused, "取り込み元と取り込み先が同じファイルです");
    const db::FileFormat targetFormat = db::DetectFileFormat(request.target);
    // An empty file counts as a target: its name is taken, so the rename used for new targets
    // would fail. Access, unreadable and other formats are refused below.
    const bool hasTarget = targetFormat == db::FileFormat::Sqlite || targetFormat == db::FileFormat::Empty;
    if (!hasTarget && targetFormat != db::FileFormat::Missing)
        return finish(refused, ImportStatus::Refused,
                      "取り込み先（" + request.target + "）は本プログラムのデータベースではありません");

    const std::string work = request.work.empty() ? request.target + ".import" : request.work;
    bool built = false;
    ImportOutcome outcome = build(request.source, work, {request.progress, request.salvage}, built);
    if (!built)
        return outcome;
    // Kept aside because finish overwrites reason.
    const std::string tablesText = outcome.reason;
    // Asked after the reading has ended, since a change during it could leave the new file with
    // mixed states of the source.
    if (request.sourceUnchanged && !request.sourceUnchanged()) {
        db::RemoveDatabaseFile(work);
        return finish(outcome, ImportStatus::Failed, "取り込み元が読み込みの間に変わりました。後で読み直します");
    }

    if (!hasTarget)
        return putInPlace(outcome, work, request.target, tablesText);

    // The target's write lock before its notes are read, kept until the new content is in place:
    // a note committed meanwhile waits for the lock and lands in the new content.
    ErrorRecord lockError;
    const auto lock = db::WriteLock::Take(request.target, lockError);
    if (!lock) {
        db::RemoveDatabaseFile(work);
        return finish(outcome, ImportStatus::Failed,
                      "取り込み先（" + request.target + "）に書き込めません: " + lockError.description);
    }
    {
        std::string error;
        auto fresh = db::OpenDatabaseFile(work, false, error);
        // A salvage keeps the target's rows of the tables it could not read.
        if (fresh && !outcome.skipped.empty() && !db::CopyTablesFrom(*fresh, request.target, outcome.skipped, error)) {
            // The connection is closed before its file is removed.
            fresh.reset();
            db::RemoveDatabaseFile(work);
            return finish(outcome, ImportStatus::Failed, "取り込み先の表を残せません: " + error);
        }
        if (!fresh || !CarryNotes(*fresh, request.target, outcome.notes, error)) {
            fresh.reset();
            db::RemoveDatabaseFile(work);
            return finish(outcome, ImportStatus::Failed, "メモを引き継げません: " + error);
        }
        outcome.lines.push_back(notesLine(outcome.notes));
        // An empty optional counts as different, so the replacement goes ahead when there is no
        // answer.
        const std::optional<bool> same = db::SameContent(*fresh, request.target);
        fresh.reset();
        if (same.value_or(false)) {
            db::RemoveDatabaseFile(work);
            return finish(outcome, ImportStatus::Unchanged, "変更はありません（" + request.target + " はそのままです）");
        }
    }
    if (request.beforeReplacing)
        request.beforeReplacing();
    ErrorRecord replaceError;
    const bool replaced = lock->ReplaceWith(work, replaceError);
    // Removed on success and failure alike; replaceError already holds what the messages below
    // need.
    db::RemoveDatabaseFile(work);
    if (!replaced && replaceError.number == db::kErrDiskFull)
        return finish(outcome, ImportStatus::Failed, diskFullText(request.target));
    if (!replaced)
        return finish(outcome, ImportStatus::Failed,
                      "取り込み先（" + request.target + "）を置き換えられません: " + replaceError.description);
    return finish(outcome, ImportStatus::Imported, "取り込みました: " + tablesText);
}

namespace {

// Created at the first call, with standard error as the default; returning a reference lets the
// setter replace it.
db::ImportProgress& conversionProgress()
{
    static db::ImportProgress progress = StderrProgress();
    return progress;
}

} // namespace

void SetConversionProgress(db::ImportProgress progress)
{
    conversionProgress() = std::move(progress);
}

void InstallAccessConversion()
{
    // The progress is looked up when a conversion runs, not when this is installed, so
    // SetConversionProgress may be called before or after.
    db::setAccessConversion([](const std::string& from, const std::string& to, std::string& text) {
        const ImportOutcome outcome = BuildImportedFile(from, to, conversionProgress());
        text = outcome.ok() ? "（" + outcome.reason + "）" : outcome.reason;
        return outcome.ok();
    });
}

} // namespace hx
