#include "db/recovery.h"

#include "db/compaction.h"
#include "db/sqlite_support.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hx::db {

namespace {

struct SchemaEntry {
    std::string type;
    std::string name;
    std::string sql;
};

StatementHandle Prepare(sqlite3* db, const std::string& sql)
{
    return PrepareOne(db, sql, nullptr);
}

// Runs one statement of the damaged file's schema on the new file. The schema's texts come from
// the damaged file, so a text holding a second statement is refused, never run.
bool RunSchemaStatement(sqlite3* db, const std::string& sql)
{
    StatementHandle stmt = Prepare(db, sql);
    return stmt && sqlite3_step(stmt.get()) == SQLITE_DONE;
}

std::optional<std::vector<SchemaEntry>> ReadSchema(sqlite3* db)
{
    StatementHandle stmt = Prepare(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                                       "name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid");
    if (!stmt)
        return std::nullopt;
    std::vector<SchemaEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* value = sqlite3_column_text(stmt.get(), column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        entries.push_back({text(0), text(1), text(2)});
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return entries;
}

std::vector<std::string> ColumnNames(sqlite3* db, const std::string& table)
{
    std::vector<std::string> names;
    StatementHandle stmt = Prepare(db, "SELECT name FROM pragma_table_info(?)");
    if (!stmt)
        return names;
    sqlite3_bind_text(stmt.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
    return names;
}

// Copies the rows select yields into insert until the end or the first damaged page; the rows saved.
long long CopyRows(sqlite3_stmt* select, sqlite3_stmt* insert, sqlite3* target)
{
    long long saved = 0;
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        if (sqlite3_step(insert) == SQLITE_DONE)
            saved += sqlite3_changes(target);
        sqlite3_reset(insert);
    }
    return saved;
}

// One table: forward from its start, then backward from its end (rows read twice are ignored by
// their row id). A table without row ids is read forward only.
long long SalvageTable(sqlite3* damaged, sqlite3* target, const std::string& table)
{
    const std::vector<std::string> columns = ColumnNames(damaged, table);
    if (columns.empty())
        return 0;
    std::string list = "rowid";
    std::string marks = "?";
    for (const auto& column : columns) {
        list += ", " + QuoteIdentifier(column);
        marks += ", ?";
    }
    const std::string from = " FROM " + QuoteIdentifier(table);
    StatementHandle forward = Prepare(damaged, "SELECT " + list + from);
    if (!forward) {
        list = "*";
        marks = marks.substr(3);
        forward = Prepare(damaged, "SELECT *" + from);
        if (!forward)
            return 0;
    }
    const std::string columnList = list == "*" ? std::string() : " (" + list + ")";
    StatementHandle insert =
        Prepare(target, "INSERT OR IGNORE INTO " + QuoteIdentifier(table) + columnList + " VALUES (" + marks + ")");
    if (!insert)
        return 0;
    long long saved = CopyRows(forward.get(), insert.get(), target);
    if (list != "*") {
        if (StatementHandle backward = Prepare(damaged, "SELECT " + list + from + " ORDER BY rowid DESC"))
            saved += CopyRows(backward.get(), insert.get(), target);
    }
    return saved;
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

bool IsDamagedDatabase(int engineCode)
{
    return (engineCode & 0xff) == SQLITE_CORRUPT;
}

std::optional<long long> RecoverDatabase(const std::string& damaged, const std::string& target)
{
    std::error_code ec;
    if (std::filesystem::exists(target, ec))
        return std::nullopt;
    long long saved = 0;
    {
        sqlite3* rawSource = nullptr;
        sqlite3_open_v2(damaged.c_str(), &rawSource, SQLITE_OPEN_READONLY, nullptr);
        SqliteHandle source(rawSource);
        const auto schema = source ? ReadSchema(source.get()) : std::nullopt;
        if (!schema)
            return std::nullopt;

        sqlite3* rawTarget = nullptr;
        if (sqlite3_open_v2(target.c_str(), &rawTarget, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(rawTarget);
            RemoveFile(target);
            return std::nullopt;
        }
        SqliteHandle copy(rawTarget);
        sqlite3_exec(copy.get(), "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& entry : *schema) {
            if (entry.type == "table" && RunSchemaStatement(copy.get(), entry.sql))
                saved += SalvageTable(source.get(), copy.get(), entry.name);
        }
        // Indexes after the rows; one that the salvaged rows break (a unique one) is left out.
        for (const auto& entry : *schema) {
            if (entry.type != "table")
                RunSchemaStatement(copy.get(), entry.sql);
        }
        if (sqlite3_exec(copy.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            saved = 0;
    }
    if (saved == 0) {
        RemoveFile(target);
        return std::nullopt;
    }
    return saved;
}

bool RecoverIntoTemporary(const std::string& path, const std::string& temporary, const std::string& datedCopy,
                          Notices& notices)
{
    const std::optional<long long> saved = RecoverDatabase(path, temporary);
    if (!saved)
        return false;
    // The damaged original stays, under the dated name, beside the recovered file that replaces it.
    std::error_code ec;
    if (std::filesystem::exists(datedCopy, ec)) {
        RemoveFile(temporary);
        return false;
    }
    std::filesystem::create_hard_link(path, datedCopy, ec);
    if (ec) {
        ec.clear();
        std::filesystem::copy_file(path, datedCopy, ec);
    }
    if (ec) {
        RemoveFile(datedCopy);
        RemoveFile(temporary);
        return false;
    }
    notices.push_back({"データベースが破損していたため、読み出せたデータ（" + std::to_string(*saved) +
                           " 行）で復旧しました。\r\n破損したファイルは " + datedCopy + " に保存しました。",
                       CompactionTitle(), MessageIcon::Exclamation});
    return true;
}

} // namespace hx::db
