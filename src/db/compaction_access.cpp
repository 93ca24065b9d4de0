#include "db/compaction_access.h"

#include "db/compaction.h"
#include "db/database_file.h"
#include "db/dated_copy.h"
#include "db/schema_import.h"
#include "db/table_source.h"
#include "platform/file_utils.h"

#include <cstdio>
#include <filesystem>

namespace hx::db {

namespace {

AccessConversion& conversion()
{
    static AccessConversion function;
    return function;
}

Notice notice(const std::string& text, MessageIcon icon)
{
    return {text, CompactionTitle(), icon};
}

// The original under a dated name, the converted file under the database's name. The original
// gets its second name first (a link, else a copy), so the database's name holds a whole file at
// every moment; the dated name goes again if the converted file cannot be put in place.
std::optional<std::string> swapIn(const std::string& path, const std::string& base, const std::string& temporary)
{
    SyncPath(temporary);
    const std::optional<std::string> dated = KeepUnderDatedName(path, base, DatedKeep::Copy);
    if (!dated)
        return std::nullopt;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        RemoveFile(*dated);
        return std::nullopt;
    }
    SyncPath(std::filesystem::path(path).parent_path().string());
    return dated;
}

} // namespace

void setAccessConversion(AccessConversion function)
{
    conversion() = std::move(function);
}

bool IsAccessDatabase(const std::string& path)
{
    return DetectFileFormat(path) == FileFormat::Access;
}

bool ConvertAccessDatabase(const std::string& path, const std::string& base, const std::string& temporary,
                           Notices& notices)
{
    const std::string lead = "データベース（" + path + "）はAccess形式のファイルです。";
    const std::string kept = "元のファイルはそのまま残しています。";
    std::string text = "変換の機能がありません";
    if (!conversion() || !conversion()(path, temporary, text)) {
        RemoveDatabaseFile(temporary);
        notices.push_back(
            notice(lead + "\r\n本プログラムの形式に変換できませんでした。\r\n" + text + "\r\n" + kept, MessageIcon::Critical));
        return false;
    }
    const std::optional<std::string> dated = swapIn(path, base, temporary);
    if (!dated) {
        RemoveDatabaseFile(temporary);
        notices.push_back(notice(lead + "\r\n変換したファイルを置き換えられませんでした。\r\n" + kept, MessageIcon::Critical));
        return false;
    }
    notices.push_back(notice(lead + "\r\n本プログラムの形式に変換しました。" + text + "\r\n元のファイルは「" + *dated +
                                 "」として残しています。",
                             MessageIcon::Information));
    return true;
}

} // namespace hx::db
