#include "db/compaction_access.h"

#include "db/compaction.h"
#include "db/schema_import.h"
#include "db/table_source.h"
#include "platform/file_utils.h"
#include "platform/local_time.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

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

void removeFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// The original under its dated name and the converted file under the database's name. A second
// name for the original (a hard link) keeps the database's name taken at every moment; where the
// file system has no links, the original is renamed first and put back if the second step fails.
bool swapIn(const std::string& path, const std::string& temporary, const std::string& dated)
{
    SyncPath(temporary);
    const bool linked = ::link(path.c_str(), dated.c_str()) == 0;
    if (!linked && std::rename(path.c_str(), dated.c_str()) != 0)
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (linked)
            removeFile(dated);
        else
            std::rename(dated.c_str(), path.c_str());
        return false;
    }
    SyncPath(std::filesystem::path(path).parent_path().string());
    return true;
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
    const std::string dated = base + LocalTimeText("%Y%m%d%H%M%S") + ".MDB";
    std::error_code ec;
    if (std::filesystem::exists(dated, ec) || !swapIn(path, temporary, dated)) {
        RemoveDatabaseFile(temporary);
        notices.push_back(notice(lead + "\r\n変換したファイルを置き換えられませんでした。\r\n" + kept, MessageIcon::Critical));
        return false;
    }
    notices.push_back(notice(lead + "\r\n本プログラムの形式に変換しました。" + text + "\r\n元のファイルは「" + dated +
                                 "」として残しています。",
                             MessageIcon::Information));
    return true;
}

} // namespace hx::db
