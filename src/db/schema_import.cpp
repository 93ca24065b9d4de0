/*
 * Builds a new SQLite file from another database's tables, and compares or copies tables between
 * two files. ImportBySchema creates the schema, lets TableCopier move each table in its own
 * transaction, weighs unreadable and missing tables, then builds the indexes and closes the file.
 * Each copied value passes alreadyFits, and convert where needed, on its way into the insert. One
 * ProgressClock is shared by these steps and carries the request to stop; NewFileGuard deletes the
 * new file unless the last step succeeded. CopyTablesFrom and SameContent work apart from this, on
 * a second file attached as other.
 */
#include "db/schema_import.h"

#include "db/database_file.h"
#include "db/error_mapping.h"
#include "db/schema_sql.h"
#include "db/sqlite_support.h"
#include "platform/file_utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace hx::db {

namespace {

// Columns of the source's payout tables; whether each is found decides a flag given to
// CreateSchema.
constexpr const char* kExactaTrioMarker = "馬単組合せ１";
constexpr const char* kTrifectaMarker = "３連単組合せ１";

std::string tableColumn(const std::string& table, const std::string& column)
{
    return "表「" + table + "」の列「" + column + "」";
}

// sql may hold several statements; the engine stops at the first that fails. error is written on
// failure only, and the engine's message is freed here in either case.
bool exec(sqlite3* db, const std::string& sql, std::string& error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Reads the layout back from a database: tables in the order of sqlite_master, with declared types
// in upper case, since convert and alreadyFits compare them with TEXT, INTEGER and REAL. Empty
// when either query cannot be prepared.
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

// Either payout table is enough: the one named with T or the one named with D.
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
    // 2024-03-05 00:00:00 becomes 20240305, and 2024-03-05 14:30:00 becomes 20240305 14:30:00. A
    // text of another length or without the two dashes is returned as it came.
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
        // 3.0 becomes the integer 3, while 2.5 stays a real. The bound keeps the cast defined:
        // 64-bit integers end near 9.22e18, so 1e19 is kept as a real too.
        if (std::nearbyint(*number) == *number && std::fabs(*number) < 9.0e18)
            return Value(static_cast<std::int64_t>(*number));
        return Value(*number);   // kept exactly rather than cut
    }
    // A declared type other than TEXT and INTEGER takes the number as a real, so an integer is
    // widened here.
    return Value(*number);
}

// Tells the progress when it is due, with the time since the import began.
class ProgressClock {
public:
    explicit ProgressClock(const ImportProgress& progress) : m_progress(progress) {}

    bool Due() const { return std::chrono::steady_clock::now() - m_told >= std::chrono::milliseconds(kProgressIntervalMs); }

    // False when the progress asks to stop.
    bool Report(ImportProgressInfo info)
    {
        // The time of this call starts the next interval for Due. info is a copy, so the caller's
        // seconds stay as they were; an empty progress function never asks to stop.
        m_told = std::chrono::steady_clock::now();
        info.seconds = std::chrono::duration<double>(m_told - m_start).count();
        return !m_progress || m_progress(info);
    }

private:
    const ImportProgress& m_progress;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    // Initialised after m_start, in order of declaration, so the first interval runs from the
    // beginning of the import.
    std::chrono::steady_clock::time_point m_told = m_start;
};

// Unread lets the import go on to the next table; Failed and Cancelled end it at once.
enum class CopyResult { Copied, Unread, Failed, Cancelled };

bool bindValue(sqlite3_stmt* stmt, int index, const Value& value)
{
    // The values live until the statement has run: the engine need not copy them.
    switch (value.Kind()) {
    case ValueKind::Null:
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case ValueKind::Integer:
        return sqlite3_bind_int64(stmt, index, value.AsInteger()) == SQLITE_OK;
    case ValueKind::Real:
        return sqlite3_bind_double(stmt, index, value.AsReal()) == SQLITE_OK;
    case ValueKind::Text:
        // The length is passed along, so a zero byte inside the text does not end it.
        return sqlite3_bind_text64(stmt, index, value.AsTextRaw().data(), value.AsTextRaw().size(), SQLITE_STATIC,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    return false;
}

// Whether the value goes into its column as it is (most do): no copy is made of it then.
bool alreadyFits(const Value& value, SourceType from, const std::string& declared)
{
    // The source type matters for text alone: a date held as text still needs dateText. An integer
    // bound for a REAL column is sent through convert.
    switch (value.Kind()) {
    case ValueKind::Null:
        return true;
    case ValueKind::Text:
        return declared == "TEXT" && from != SourceType::DateTime;
    case ValueKind::Integer:
        return declared == "INTEGER";
    case ValueKind::Real:
        return declared == "REAL";
    }
    return false;
}

// Copies tables one at a time with the connection, source and clock it is given, none of which it
// owns. m_diskFull is not cleared between tables, which suffices because ImportBySchema stops at
// the first Failed.
class TableCopier {
public:
    TableCopier(sqlite3* db, ITableSource& source, ProgressClock& clock) : m_db(db), m_source(source), m_clock(clock) {}

    // Copies one table in one transaction. Unread (unread filled) when the source's table could
    // not be read to its end; Failed with error naming the table (and column) when a value does not
    // fit or cannot be written.
    CopyResult Copy(const SchemaTable& target, const SourceTable& from, ImportProgressInfo info, TableImport& result,
                    UnreadTable& unread, std::string& error)
    {
        // A table whose damage the source already knows is not read at all, so it reports zero
        // rows and no declared count.
        if (!from.damage.empty()) {
            unread = {target.name, 0, std::nullopt, from.damage};
            return CopyResult::Unread;
        }
        std::vector<std::pair<std::size_t, const SchemaColumn*>> mapping;   // source index, target column
        // Driven by the target's columns: extra source columns are passed over, and a target
        // column the source lacks is left to its default and listed in missingColumns.
        for (const SchemaColumn& column : target.columns) {
            if (const auto index = columnIndex(from, column.name))
                mapping.emplace_back(*index, &column);
            else
                result.missingColumns.push_back(column.name);
        }
        if (mapping.empty())
            return CopyResult::Copied;
        std::string sql = "INSERT INTO " + QuoteIdentifier(target.name) + " (";
        std::string values;
        for (std::size_t i = 0; i < mapping.size(); ++i) {
            sql += (i ? ", " : "") + QuoteIdentifier(mapping[i].second->name);
            values += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + values + ")";
        ErrorRecord record;
        StatementHandle insert = PrepareOne(m_db, sql, &record);
        if (!insert) {
            error = "表「" + target.name + "」: " + record.description;
            return CopyResult::Failed;
        }
        if (!exec(m_db, "BEGIN", error))
            return CopyResult::Failed;
        // One slot for each bound column, sized once. A converted value must stay put until the
        // step has run, because bindValue gives the engine only a pointer to its text.
        Params params(mapping.size());
        ReadReport report;
        std::string rowError;
        bool cancelled = false;
        // Returning false from the callback stops the read, so rowError or cancelled must be set
        // first; otherwise the stop would look like an unreadable source below.
        const bool read = m_source.ReadRows(from.name, [&](const std::vector<Value>& row) {
            for (std::size_t i = 0; i < mapping.size(); ++i) {
                const auto [index, column] = mapping[i];
                const Value* bound = &row[index];
                if (!alreadyFits(row[index], from.columns[index].type, column->type)) {
                    auto converted = convert(row[index], from.columns[index].type, column->type);
                    if (!converted) {
                        // result.rows counts finished rows, so the one at fault is the next: after
                        // 41 copied rows the message names row 42.
                        rowError = tableColumn(target.name, column->name) + ": 数値でない値「" + row[index].ToText() +
                                   "」があります（" + std::to_string(result.rows + 1) + " 行目）";
                        return false;
                    }
                    params[i] = std::move(*converted);
                    bound = &params[i];
                }
                if (!bindValue(insert.get(), static_cast<int>(i) + 1, *bound)) {
                    rowError = "表「" + target.name + "」: " + sqlite3_errmsg(m_db);
                    m_diskFull = IsDiskFull(m_db);
                    return false;
                }
            }
            const int rc = sqlite3_step(insert.get());
            // Reset before the outcome is judged, so the statement is ready for the next row; the
            // connection's message still describes the failed step.
            sqlite3_reset(insert.get());
            if (rc != SQLITE_DONE) {
                rowError = "表「" + target.name + "」: " + sqlite3_errmsg(m_db);
                m_diskFull = IsDiskFull(m_db);
                return false;
            }
            ++result.rows;
            // The clock is asked only at rows 64, 128, 192 and so on, which keeps the cost of
            // reading the time off the other rows.
            if ((result.rows & 63) == 0 && m_clock.Due()) {
                info.rows = result.rows;
                if (!m_clock.Report(info)) {
                    cancelled = true;
                    return false;
                }
            }
            return true;
        }, report);
        // Wrongly encoded text fails the table even when all rows went in. Only columns that were
        // copied count, and an error already found in a row keeps its place.
        for (const auto& [column, count] : report.badTextCount) {
            const std::string& name = column;   // Clang 14 cannot capture a structured binding
            if (rowError.empty() && std::any_of(mapping.begin(), mapping.end(), [&](const auto& m) { return m.second->name == name; }))
                rowError = tableColumn(target.name, column) + ": 文字コードとして正しくない文字を含む値が " +
                           std::to_string(count) + " 件あります";
        }
        // The read also ends early when the callback refuses a row or the user cancels. Only a
        // stop with neither sign is the source's own failure.
        const bool unreadable = !read && rowError.empty() && !cancelled;
        if (unreadable || !rowError.empty() || cancelled) {
            // The rollback's own message goes into a throwaway string, so that the reason already
            // found is what the caller gets.
            std::string ignored;
            exec(m_db, "ROLLBACK", ignored);
            if (cancelled)
                return CopyResult::Cancelled;
            if (unreadable) {
                unread = {target.name, report.rowsRead, report.declaredRows, report.error};
                result.rows = 0;
                return CopyResult::Unread;
            }
            error = rowError;
            return CopyResult::Failed;
        }
        if (!exec(m_db, "COMMIT", error)) {
            m_diskFull = IsDiskFull(m_db);
            return CopyResult::Failed;
        }
        // Told once the table is committed, whether or not a report was due. A stop asked for here
        // still cancels the whole import, and the guard then removes the file.
        info.rows = result.rows;
        info.tableDone = true;
        return m_clock.Report(info) ? CopyResult::Copied : CopyResult::Cancelled;
    }

    // The last table failed for want of room on the new file's disk.
    bool diskFull() const { return m_diskFull; }

private:
    sqlite3* m_db;
    ITableSource& m_source;
    bool m_diskFull = false;
    ProgressClock& m_clock;
};

// A table of the program that the source lacks, where the source holds another table it cannot
// read or one with the missing table's columns under another name: the damage may be in the name
// the catalog gives the table. The first is added to the unread tables; the second refuses the
// import (false, the error said).
bool checkMissingTables(ITableSource& source, const std::vector<SchemaTable>& layout, SchemaImportResult& result)
{
    std::vector<const SchemaTable*> missing;
    for (const SchemaTable& table : layout)
        if (!findSource(source, table.name))
            missing.push_back(&table);
    if (missing.empty())
        return true;
    for (const SourceTable& other : source.Tables()) {
        if (std::any_of(layout.begin(), layout.end(), [&](const SchemaTable& t) { return t.name == other.name; }))
            continue;
        for (const SchemaTable* table : missing) {
            // Every column of the missing table has to occur in the other; extra ones there do not
            // matter. A table with no columns listed proves nothing here and goes on to the read
            // test.
            const bool sameColumns = !other.columns.empty() &&
                std::all_of(table->columns.begin(), table->columns.end(),
                            [&](const SchemaColumn& c) { return columnIndex(other, c.name).has_value(); });
            if (sameColumns) {
                result.error = "表「" + table->name + "」がなく、同じ列の表「" + other.name +
                               "」があります（表の名前が壊れているおそれがあります）";
                return false;
            }
        }
        ReadReport report;
        if (!source.ReadRows(other.name, [](const std::vector<Value>&) { return true; }, report))
            result.unread.push_back({other.name, report.rowsRead, report.declaredRows, report.error});
    }
    return true;
}

std::string unreadText(const UnreadTable& table)
{
    // With 120 rows declared and 45 read, the text says 45 of 120; without a declared count it
    // gives the 45 alone.
    std::string text = "表「" + table.table + "」: ";
    if (table.declaredRows)
        text += std::to_string(*table.declaredRows) + " 行のうち ";
    return text + std::to_string(table.rowsRead) + " 行を読めました（" + table.reason + "）";
}

// The indexes, with the progress told while the engine builds them.
bool createIndexes(sqlite3* db, ProgressClock& clock, int tableCount, bool& cancelled, std::string& error)
{
    struct Context {
        ProgressClock& clock;
        int count;
        bool cancelled = false;
    } context {clock, tableCount};
    // Called about every 10000 virtual machine steps. A return of 1 interrupts the running
    // statement, which makes exec fail; the cancelled flag is how the caller tells this from a
    // real error.
    sqlite3_progress_handler(db, 10000, [](void* raw) {
        auto& c = *static_cast<Context*>(raw);
        if (c.clock.Due() && !c.clock.Report({std::string(), c.count, c.count, 0, 0.0, true, false}))
            c.cancelled = true;
        return c.cancelled ? 1 : 0;
    }, &context);
    const bool made = exec(db, "BEGIN;\n" + SchemaIndexSql() + "COMMIT;\n", error);
    // The handler must go before context does, since it holds a pointer into this call's stack.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    cancelled = context.cancelled;
    return made;
}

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

const std::vector<SchemaTable>& SchemaTables()
{
    // Made once, on first use, from a throwaway database in memory, with both of the flags set
    // that ImportBySchema derives from the source's columns.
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
    // Opening reads nothing yet: a file that is no database is noticed only by the first query.
    // The timeout is set before it, so a lock held elsewhere is waited for up to two seconds.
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

namespace {

// The names of a group_concat(name, char(31)).
std::vector<std::string> split(const std::string& names)
{
    // Two separators give three parts, and an empty text gives one empty part, so the result is
    // never empty.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = names.find('\x1f', start)) != std::string::npos; start = at + 1)
        parts.push_back(names.substr(start, at - start));
    parts.push_back(names.substr(start));
    return parts;
}

} // namespace

bool CopyTablesFrom(Connection& db, const std::string& otherPath, const std::vector<std::string>& tables,
                    std::string& error)
{
    ErrorRecord record;
    if (!db.Execute("ATTACH ? AS other", {Value(otherPath)}, &record)) {
        error = record.description;
        return false;
    }
    bool copied = true;
    const std::string columnsSql = "SELECT group_concat(name, char(31)) FROM (SELECT name FROM pragma_table_info(?, ?) ORDER BY cid)";
    // The column names in order, joined by a control character. An empty text means that the table
    // is missing or the query failed.
    auto columnsOf = [&](const std::string& table, const char* schema) {
        auto stmt = Statement::Prepare(db, columnsSql, &record);
        auto rows = stmt ? stmt->Run({Value(table), Value(schema)}, &record) : nullptr;
        return rows && rows->RecordCount() == 1 ? rows->Field(0, 0).ToText() : std::string();
    };
    for (const std::string& table : tables) {
        const std::string columns = columnsOf(table, "main");
        // The copy below uses SELECT *, which pairs columns by position, so the names must match
        // in order as well.
        if (columns.empty() || columns != columnsOf(table, "other"))
            continue;   // the other file lacks the table, or holds it in another form
        if (!db.Execute("DELETE FROM main." + QuoteIdentifier(table), {}, &record) ||
            !db.Execute("INSERT INTO main." + QuoteIdentifier(table) + " SELECT * FROM other." + QuoteIdentifier(table), {},
                        &record)) {
            error = "表「" + table + "」: " + record.description;
            copied = false;
            break;
        }
    }
    // Detached after a failure too; its own error is dropped so that error keeps the reason.
    db.Execute("DETACH other", {}, nullptr);
    return copied;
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
    // Stays empty until both table lists are read, and is emptied again when a later query fails:
    // no answer rather than a wrong one.
    std::optional<bool> same;
    // The engine's own tables (the statistics of ANALYZE) are no content.
    auto mine = query("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name", {});
    auto theirs = query("SELECT name FROM other.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name", {});
    if (mine && theirs) {
        same = mine->RecordCount() == theirs->RecordCount();
        for (int r = 0; *same && r < mine->RecordCount(); ++r)
            same = mine->Field(r, 0).ToText() == theirs->Field(r, 0).ToText();
        for (int r = 0; *same && r < mine->RecordCount(); ++r) {
            const std::string table = QuoteIdentifier(mine->Field(r, 0).ToText());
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
            // Every row with how often it occurs: equal counts, and each group of equal rows of
            // one found, as often, in the other.
            std::string groupBy;
            // Numbers stand for result columns in GROUP BY: three columns give 1, 2, 3, which
            // needs no quoting of names.
            for (std::size_t c = 1; c <= split(a->Field(0, 0).ToText()).size(); ++c)
                groupBy += (c > 1 ? ", " : "") + std::to_string(c);
            // One direction of EXCEPT is enough because the totals are equal. With A, A, B here
            // and A, B, B there, both hold three rows, but the group of A twice has no partner, so
            // the contents differ.
            auto diff = query("SELECT (SELECT count(*) FROM main." + table + ") = (SELECT count(*) FROM other." + table + ")"
                              " AND NOT EXISTS (SELECT *, count(*) FROM main." + table + " GROUP BY " + groupBy +
                              " EXCEPT SELECT *, count(*) FROM other." + table + " GROUP BY " + groupBy + ")", {});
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

SchemaImportResult ImportBySchema(ITableSource& source, const std::string& newFile, const ImportOptions& options)
{
    SchemaImportResult result;
    ProgressClock clock(options.progress);
    // The last word to the progress, whichever way the import ends.
    struct Finish {
        // Declared after clock and so destroyed before it. The answer to this last report has no
        // effect.
        ProgressClock& clock;
        ~Finish() { clock.Report({std::string(), 0, 0, 0, 0.0, false, true}); }
    } finish {clock};
    const std::vector<SchemaTable>& schema = SchemaTables();
    const bool anyPresent = std::any_of(schema.begin(), schema.end(),
                                        [&](const SchemaTable& t) { return findSource(source, t.name) != nullptr; });
    if (!anyPresent) {
        for (const SchemaTable& table : schema)
            result.tables.push_back({table.name, true, false, {}, 0});
        result.noSchemaTables = true;
        result.error = "本プログラムの表がひとつもありません";
        return result;
    }

    std::error_code ec;
    // An error while looking counts like an existing file: the guard could otherwise delete a file
    // this import did not make.
    if (std::filesystem::exists(newFile, ec) || ec) {
        result.error = "新しいデータベース（" + newFile + "）がすでにあります";
        return result;
    }
    // A journal whose file is gone belongs to no database; the new file must not inherit it.
    RemoveFile(JournalOf(newFile));
    // Declared before the connection, so that the files go only after it is closed.
    NewFileGuard guard(newFile);
    sqlite3* raw = nullptr;
    // One thread writes the new file: the engine's own locks would only cost time.
    const int rc = sqlite3_open_v2(newFile.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) {
        result.error = "新しいデータベース（" + newFile + "）を作成できません: " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
        return result;
    }
    // A new file that replaces the target only when whole: the caller syncs it before the rename.
    // A table's transaction is undone from a journal in memory (a failed file is removed anyway).
    std::string error;
    if (!exec(db.get(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", error) ||
        !CreateSchema(db.get(), sourceHasColumn(source, kExactaTrioMarker), sourceHasColumn(source, kTrifectaMarker), false, &error)) {
        result.error = "新しいデータベースを作成できません: " + error;
        return result;
    }
    // Read back from the file itself, not from SchemaTables, since CreateSchema was given flags
    // drawn from this source.
    const std::vector<SchemaTable> layout = readSchemaTables(db.get());
    const int count = static_cast<int>(layout.size());
    TableCopier copier(db.get(), source, clock);
    for (int i = 0; i < count; ++i) {
        const SchemaTable& table = layout[static_cast<std::size_t>(i)];
        const ImportProgressInfo info {table.name, i + 1, count, 0, 0.0, false, false};
        if (!clock.Report(info)) {
            result.cancelled = true;
            result.error = "キャンセルされました";
            return result;
        }
        TableImport imported {table.name, false, false, {}, 0};
        const SourceTable* from = findSource(source, table.name);
        if (!from) {
            // Only noted here; unless salvaging, checkMissingTables decides later whether the gap
            // is suspicious.
            imported.missing = true;
            result.tables.push_back(std::move(imported));
            continue;
        }
        UnreadTable unread;
        switch (copier.Copy(table, *from, info, imported, unread, result.error)) {
        case CopyResult::Copied:
            break;
        case CopyResult::Unread:
            // The loop goes on, so that the final message can name every table that could not be
            // read.
            imported.skipped = true;
            result.unread.push_back(std::move(unread));
            break;
        case CopyResult::Cancelled:
            result.cancelled = true;
            result.error = "キャンセルされました";
            return result;
        case CopyResult::Failed:
            result.diskFull = copier.diskFull();
            return result;
        }
        result.tables.push_back(std::move(imported));
    }
    // With salvage, whatever could be read is accepted and both checks are skipped.
    if (!options.salvage && !checkMissingTables(source, layout, result))
        return result;
    if (!result.unread.empty() && !options.salvage) {
        result.error = "読み込めない表があるため、取り込みませんでした";
        for (std::size_t i = 0; i < result.unread.size(); ++i)
            result.error += (i ? "、" : ": ") + unreadText(result.unread[i]);
        return result;
    }
    // Indexes come after the rows: building each once is cheaper than updating it for every
    // insert.
    bool cancelled = false;
    if (!createIndexes(db.get(), clock, count, cancelled, error)) {
        result.diskFull = IsDiskFull(db.get());
        result.cancelled = cancelled;
        result.error = cancelled ? "キャンセルされました" : "索引を作成できません: " + error;
        return result;
    }
    // sqlite3_close, unlike sqlite3_close_v2, refuses while a statement is still open. release
    // comes first so that the handle is not closed twice. Only after this is the file kept.
    if (sqlite3_close(db.release()) != SQLITE_OK) {
        result.error = "新しいデータベースを書き込めません";
        return result;
    }
    guard.Keep();
    result.ok = true;
    return result;
}

std::string ImportProgressText(const ImportProgressInfo& info)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f 秒", info.seconds);
    // The index step reads 12/12 with its label and time; a table reads like 3/12, its name, 640 行
    // and 1.5 秒.
    if (info.table.empty())
        return std::to_string(info.count) + "/" + std::to_string(info.count) + " 索引を作成しています " + seconds;
    return std::to_string(info.number) + "/" + std::to_string(info.count) + " " + info.table + " " +
           std::to_string(info.rows) + " 行 " + seconds;
}

} // namespace hx::db
