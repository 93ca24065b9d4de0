/*
 * Gathers the label and value pairs that describe the program and its database; the format is
 * detected from the file at each call, so it tells the file's state at that moment.
 */
#include "app/about_info.h"

#include "app/version.h"
#include "db/table_source.h"

namespace hx {

namespace {

std::string FormatText(db::FileFormat format)
{
    switch (format) {
    case db::FileFormat::Sqlite: return "SQLite 3";
    case db::FileFormat::Access: return "Access（Jet）";
    case db::FileFormat::Empty: return "空のファイル";
    case db::FileFormat::Missing: return "ファイルがありません";
    case db::FileFormat::Unreadable: return "読み込めません";
    // Leaves the switch for the last return, which also answers a value outside the enumerators.
    case db::FileFormat::Other: break;
    }
    return "Access形式でもSQLite形式でもありません";
}

} // namespace

std::vector<std::pair<std::string, std::string>> AboutItems(const std::string& mdbPath)
{
    const std::string version =
        std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);
    return {
        {"バージョン", version},
        {"データベース", mdbPath},
        {"形式", FormatText(db::DetectFileFormat(mdbPath))},
        {"SQLite", db::SqliteLibraryVersion()},
    };
}

} // namespace hx
