/*
 * Chooses the reader for an import file by its leading bytes, so a misnamed file still opens
 * correctly. OpenTableSource runs the detection first and hands the path to the Access or SQLite
 * opener; every other outcome ends in a null source and a Japanese message in error.
 */
#include "db/table_source.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace hx::db {

namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";   // 16 bytes with its terminating zero
constexpr char kJetMagic[] = "Standard Jet DB";      // at offset 4 of an Access file's first page
constexpr char kAceMagic[] = "Standard ACE DB";

} // namespace

FileFormat DetectFileFormat(const std::string& path)
{
    std::error_code ec;
    // With ec the call does not throw: false comes back both for an absent file and for a failed
    // lookup, and only the latter sets ec.
    if (!std::filesystem::exists(path, ec))
        return ec ? FileFormat::Unreadable : FileFormat::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileFormat::Unreadable;
    char head[20] = {};
    in.read(head, sizeof head);
    // A file shorter than the buffer is no error here; the count decides which signatures may be
    // compared.
    const auto got = in.gcount();
    if (got == 0)
        return FileFormat::Empty;
    if (got >= 16 && std::memcmp(head, kSqliteMagic, 16) == 0)
        return FileFormat::Sqlite;
    // 19 is the 4 lead bytes plus the 15 signature characters, compared without their terminating
    // zero.
    const bool accessLead = got >= 19 && head[0] == 0 && head[1] == 1 && head[2] == 0 && head[3] == 0;
    if (accessLead && (std::memcmp(head + 4, kJetMagic, 15) == 0 || std::memcmp(head + 4, kAceMagic, 15) == 0))
        return FileFormat::Access;
    return FileFormat::Other;
}

std::string SqliteLibraryVersion()
{
    return sqlite3_libversion();
}

std::unique_ptr<ITableSource> OpenTableSource(const std::string& path, std::string& error)
{
    switch (DetectFileFormat(path)) {
    case FileFormat::Access:
        return OpenAccessSource(path, error);
    case FileFormat::Sqlite:
        return OpenSqliteSource(path, error);
    case FileFormat::Missing:
        error = "ファイルがありません";
        return nullptr;
    case FileFormat::Unreadable:
        error = "ファイルを読み込めません";
        return nullptr;
    case FileFormat::Empty:
        error = "ファイルが空です";
        return nullptr;
    case FileFormat::Other:
        break;
    }
    error = "Access形式でもSQLite形式でもありません";
    return nullptr;
}

} // namespace hx::db
