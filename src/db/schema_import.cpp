#include "db/schema_import.h"

#include "db/schema_sql.h"
#include "db/sqlite_support.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace hx::db {

namespace {

constexpr const char* kExactaTrioMarker = "馬単組合せ１";
constexpr const char* kTrifectaMarker = "３連単組合せ１";

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";   // names come from schema.sql, which holds no double quote
}

std::string tableColumn(const std::string& table, const std::string& column)
{
    return "表「" + table + "」の列「" + column + "」";
}

bool exec(sqlite3* db, const std::string& sql, std::string& error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

std::vector<SchemaTable> readSchemaTables(sqlite3* db)
{
    std::vector<SchemaTable> tables;
    StatementHandle names = PrepareOne(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", nullptr);
    StatementHandle columns = PrepareOne(db, "SELECT name, upper(type) FROM pragma_table_info(?)", nullptr);
    while (names && columns && sqlite3_step(names.get()) == SQLITE_ROW) {
        SchemaTable table {reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)), {}};
        sqlite3_reset(columns.get());
        sqlite3_bind_text(columns.get(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(columns.get()) == SQLITE_ROW)
            table.columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)),
                                     reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1))});
        tables.push_back(std::move(table));
    }
    return tables;
}

const SourceTable* findSource(const ITableSource& source, const std::string& name)
{
    for (const SourceTable& table : source.Tables())
        if (table.name == name)
            return &table;
    return nullptr;
}

std::optional<std::size_t> columnIndex(const SourceTable& table, const std::string& name)
{
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name)
            return i;
    return std::nullopt;
}

bool sourceHasColumn(const ITableSource& source, const std::string& column)
{
    for (const char* set : {"T", "D"}) {
        const SourceTable* payouts = findSource(source, std::string(set) + "払戻情報データ");
        if (payouts && columnIndex(*payouts, column))
            return true;
    }
    return false;
}

// A date as the program keeps dates: yyyymmdd, with the time only when it is not midnight.
std::string dateText(const std::string& iso)
{
    if (iso.size() != 19 || iso[4] != '-' || iso[7] != '-')
        return iso;
    const std::string day = iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
    const std::string time = iso.substr(11);
    return time == "00:00:00" ? day : day + " " + time;
}

// The value converted to the declared type of its column; nothing when it cannot be.
std::optional<Value> convert(const Value& value, SourceType from, const std::string& declared)
{
    if (value.IsNull())
        return value;
    if (declared == "TEXT") {
        if (from == SourceType::DateTime)
            return Value(dateText(value.ToText()));
        return value.Kind() == ValueKind::Text ? value : Value(value.ToText());
    }
    const std::optional<double> number = value.ToNumber();
    if (!number) {
        // An empty or blank text where a number belongs is no value, not a wrong one.
        if (value.Kind() == ValueKind::Text && value.ToText().find_first_not_of(" \t\u3000") == std::string::npos)
            return Value();
        return std::nullopt;
    }
    if (declared == "INTEGER") {
        if (value.Kind() == ValueKind::Integer)
            return value;
        if (std::nearbyint(*number) == *number && std::fabs(*number) < 9.0e18)
            return Value(static_cast<std::int64_t>(*number));
        return Value(*number);   // kept exactly rather than cut
    }
    return Value(*number);
}

class TableCopier {
public:
    TableCopier(sqlite3* db, ITableSource& source) : m_db(db), m_source(source) {}

    // Copies one table in one transaction. False with error naming the table (and column).
    bool Copy(const SchemaTable& target, const SourceTable& from, TableImport& result, std::string& error)
    {
        std::vector<std::pair<std::size_t, const SchemaColumn*>> mapping;   // source index, target column
        for (const SchemaColumn& column : target.columns) {
            if (const auto index = columnIndex(from, column.name))
                mapping.emplace_back(*index, &column);
            else
                result.missingColumns.push_back(column.name);
        }
        if (mapping.empty())
            return true;
        std::string sql = "INSERT INTO " + quoted(target.name) + " (";
        std::string values;
        for (std::size_t i = 0; i < mapping.size(); ++i) {
            sql += (i ? ", " : "") + quoted(mapping[i].second->name);
            values += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + values + ")";
        ErrorRecord record;
        StatementHandle insert = PrepareOne(m_db, sql, &record);
        if (!insert) {
            error = "表「" + target.name + "」: " + record.description;
            return false;
        }
        if (!exec(m_db, "BEGIN", error))
            return false;
        Params params(mapping.size());
        ReadReport report;
        std::string rowError;
        const bool read = m_source.ReadRows(from.name, [&](const std::vector<Value>& row) {
            for (std::size_t i = 0; i < mapping.size(); ++i) {
                const auto [index, column] = mapping[i];
                auto converted = convert(row[index], from.columns[index].type, column->type);
                if (!converted) {
                    rowError = tableColumn(target.name, column->name) + ": 数値でない値「" + row[index].ToText() +
                               "」があります（" + std::to_string(result.rows + 1) + " 行目）";
                    return false;
                }
                params[i] = std::move(*converted);
            }
            sqlite3_reset(insert.get());
            ErrorRecord bindError;
            if (!BindParams(m_db, insert.get(), params, &bindError) || sqlite3_step(insert.get()) != SQLITE_DONE) {
                rowError = "表「" + target.name + "」: " + sqlite3_errmsg(m_db);
                return false;
            }
            ++result.rows;
            return true;
        }, report);
        if (rowError.empty() && !read)
            rowError = "表「" + target.name + "」を読み込めません: " + report.error;
        for (const auto& [column, count] : report.badTextCount) {
            const std::string& name = column;   // Clang 14 cannot capture a structured binding
            if (rowError.empty() && std::any_of(mapping.begin(), mapping.end(), [&](const auto& m) { return m.second->name == name; }))
                rowError = tableColumn(target.name, column) + ": 文字コードとして正しくない文字を含む値が " +
                           std::to_string(count) + " 件あります";
        }
        if (!rowError.empty()) {
            std::string ignored;
            exec(m_db, "ROLLBACK", ignored);
            error = rowError;
            return false;
        }
        return exec(m_db, "COMMIT", error);
    }

private:
    sqlite3* m_db;
    ITableSource& m_source;
};

// The new file and its journal, removed unless the import finished: a failed write (a full disk)
// leaves the journal of the transaction it was in, and a journal beside a later file of the same
// name would be rolled back into that file.
class NewFileGuard {
public:
    explicit NewFileGuard(std::string path) : m_path(std::move(path)) {}
    ~NewFileGuard()
    {
        if (!m_kept)
            RemoveDatabaseFile(m_path);
    }
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_kept = false;
};

} // namespace

void RemoveDatabaseFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-journal", ec);
}

const std::vector<SchemaTable>& SchemaTables()
{
    static const std::vector<SchemaTable> tables = [] {
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        SqliteHandle db(raw);
        CreateSchema(db.get(), true, true, false);
        return readSchemaTables(db.get());
    }();
    return tables;
}

std::unique_ptr<Connection> OpenDatabaseFile(const std::string& path, bool readOnly, std::string& error)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle db(raw);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db.get(), 2000);
        rc = sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return nullptr;
    }
    return std::make_unique<Connection>(db.release(), path);
}

std::optional<bool> SameContent(Connection& db, const std::string& otherPath)
{
    ErrorRecord error;
    if (!db.Execute("ATTACH ? AS other", {Value(otherPath)}, &error))
        return std::nullopt;
    auto query = [&](const std::string& sql, const Params& params) -> std::unique_ptr<ResultSet> {
        auto stmt = Statement::Prepare(db, sql, &error);
        return stmt ? stmt->Run(params, &error) : nullptr;
    };
    std::optional<bool> same;
    auto mine = query("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name", {});
    auto theirs = query("SELECT name FROM other.sqlite_master WHERE type = 'table' ORDER BY name", {});
    if (mine && theirs) {
        same = mine->RecordCount() == theirs->RecordCount();
        for (int r = 0; *same && r < mine->RecordCount(); ++r)
            same = mine->Field(r, 0).ToText() == theirs->Field(r, 0).ToText();
        for (int r = 0; *same && r < mine->RecordCount(); ++r) {
            const std::string table = quoted(mine->Field(r, 0).ToText());
            const std::string columnsSql = "SELECT group_concat(name, char(31)) FROM (SELECT name FROM pragma_table_info(?, ?) ORDER BY cid)";
            auto a = query(columnsSql, {mine->Field(r, 0), Value("main")});
            auto b = query(columnsSql, {mine->Field(r, 0), Value("other")});
            if (!a || !b) {
                same.reset();
                break;
            }
            if (a->Field(0, 0).ToText() != b->Field(0, 0).ToText()) {
                same = false;
                break;
            }
            auto diff = query("SELECT (SELECT count(*) FROM main." + table + ") = (SELECT count(*) FROM other." + table + ")"
                              " AND NOT EXISTS (SELECT * FROM main." + table + " EXCEPT SELECT * FROM other." + table + ")"
                              " AND NOT EXISTS (SELECT * FROM other." + table + " EXCEPT SELECT * FROM main." + table + ")", {});
            if (!diff) {
                same.reset();
                break;
            }
            same = diff->Field(0, 0).AsInteger() == 1;
        }
    }
    db.Execute("DETACH other", {}, nullptr);
    return same;
}

SchemaImportResult ImportBySchema(ITableSource& source, const std::string& newFile, const ImportProgress& progress)
{
    SchemaImportResult result;
    const std::vector<SchemaTable>& schema = SchemaTables();
    const bool anyPresent = std::any_of(schema.begin(), schema.end(),
                                        [&](const SchemaTable& t) { return findSource(source, t.name) != nullptr; });
    if (!anyPresent) {
        for (const SchemaTable& table : schema)
            result.tables.push_back({table.name, true, {}, 0});
        result.noSchemaTables = true;
        result.error = "本プログラムの表がひとつもありません";
        return result;
    }

    std::error_code ec;
    if (std::filesystem::exists(newFile, ec) || ec) {
        result.error = "新しいデータベース（" + newFile + "）がすでにあります";
        return result;
    }
    // A journal whose file is gone belongs to no database; the new file must not inherit it.
    std::filesystem::remove(newFile + "-journal", ec);
    // Declared before the connection, so that the files go only after it is closed.
    NewFileGuard guard(newFile);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(newFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) {
        result.error = "新しいデータベース（" + newFile + "）を作成できません: " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
        return result;
    }
    // A new file that replaces the target only when whole: the caller syncs it before the rename.
    std::string error;
    if (!exec(db.get(), "PRAGMA synchronous = OFF", error) ||
        !CreateSchema(db.get(), sourceHasColumn(source, kExactaTrioMarker), sourceHasColumn(source, kTrifectaMarker), false, &error)) {
        result.error = "新しいデータベースを作成できません: " + error;
        return result;
    }
    const std::vector<SchemaTable> layout = readSchemaTables(db.get());
    TableCopier copier(db.get(), source);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const SchemaTable& table = layout[i];
        if (progress)
            progress(table.name, static_cast<int>(i), static_cast<int>(layout.size()));
        TableImport imported {table.name, false, {}, 0};
        const SourceTable* from = findSource(source, table.name);
        if (!from)
            imported.missing = true;
        else if (!copier.Copy(table, *from, imported, result.error))
            return result;
        result.tables.push_back(std::move(imported));
    }
    if (!exec(db.get(), "BEGIN;\n" + SchemaIndexSql() + "COMMIT;\n", error)) {
        result.error = "索引を作成できません: " + error;
        return result;
    }
    if (sqlite3_close(db.release()) != SQLITE_OK) {
        result.error = "新しいデータベースを書き込めません";
        return result;
    }
    guard.Keep();
    result.ok = true;
    return result;
}

} // namespace hx::db
