// The SQLite reader of the table-source interface: an HX.mdb of this program, or any SQLite file
// that holds tables of the same names.
#include "db/sqlite_support.h"
#include "db/table_source.h"

#include <cctype>

namespace hx::db {

namespace {

std::string upper(std::string text)
{
    // The cast to unsigned char matters: toupper is undefined for the negative values that
    // non-ASCII bytes have in a signed char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The declared type by SQLite's own affinity rules; an undeclared type holds whatever was stored.
SourceType typeOf(const std::string& declared)
{
    const std::string t = upper(declared);
    // The order of the tests decides, because the first match wins: "FLOATING POINT" contains INT
    // in its last word and so becomes Integer, never reaching the test for FLOA.
    if (t.find("INT") != std::string::npos)
        return SourceType::Integer;
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos || t.find("TEXT") != std::string::npos)
        return SourceType::Text;
    if (t.find("BLOB") != std::string::npos)
        return SourceType::Binary;
    if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos)
        return SourceType::Real;
    if (t.empty())
        return SourceType::Text;
    return SourceType::Real;   // NUMERIC affinity
}

// Returns a copy, since SQLite's own message buffer may change with the next call on the
// connection.
std::string errorText(sqlite3* db)
{
    return sqlite3_errmsg(db);
}

// A source row's value: binary values, which no column of the program holds, as Null.
Value sourceValue(sqlite3_stmt* stmt, int i)
{
    // The kind is tested first because ColumnValue would pass a blob on as text. Values follow
    // what is stored in the row, not the column's declared type, so an Integer column can still
    // deliver text.
    return sqlite3_column_type(stmt, i) == SQLITE_BLOB ? Value() : ColumnValue(stmt, i);
}

class SqliteSource final : public ITableSource {
public:
    explicit SqliteSource(SqliteHandle db) : m_db(std::move(db)) {}

    // Reads the catalog inside a read transaction that lasts as long as the source, so that all
    // tables come from one state of the file even while another program writes it.
    bool Load(std::string& error)
    {
        // A plain BEGIN takes no lock yet; the catalog query below starts the actual read. No
        // COMMIT follows: the transaction ends when m_db is closed.
        if (sqlite3_exec(m_db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = errorText(m_db.get());
            return false;
        }
        ErrorRecord record;
        // An underscore is a LIKE wildcard, so it is escaped to exclude only names that really
        // begin with "sqlite_".
        StatementHandle names = PrepareOne(m_db.get(),
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
            &record);
        if (!names) {
            error = record.description;
            return false;
        }
        int rc;
        // Only names are stored at first. The columns are filled in by the second loop, which
        // holds references into m_tables and therefore must not append to it.
        while ((rc = sqlite3_step(names.get())) == SQLITE_ROW)
            m_tables.push_back({reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)), {}, {}});
        if (rc != SQLITE_DONE) {
            error = errorText(m_db.get());
            return false;
        }
        for (SourceTable& table : m_tables) {
            if (!LoadColumns(table, error))
                return false;
        }
        return true;
    }

    const std::vector<SourceTable>& Tables() const override { return m_tables; }

    // A sink that returns false ends the reading early, which still counts as success. On an
    // engine error partway through, the sink has already received the rows before it.
    bool ReadRows(const std::string& tableName, const RowSink& sink, ReadReport& report) override
    {
        // The name must match the catalog's spelling exactly, case included. A table without
        // columns is refused too, as its SELECT would have an empty column list.
        const SourceTable* table = Find(tableName);
        if (!table || table->columns.empty()) {
            report.error = "表がありません";
            return false;
        }
        // Naming the columns keeps value i of a row in step with columns[i] of Tables(). Columns a
        // and b of table t give SELECT "a", "b" FROM "t".
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < table->columns.size(); ++i)
            sql += (i ? ", " : "") + QuoteIdentifier(table->columns[i].name);
        sql += " FROM " + QuoteIdentifier(table->name);
        ErrorRecord record;
        StatementHandle stmt = PrepareOne(m_db.get(), sql, &record);
        if (!stmt) {
            report.error = record.description;
            return false;
        }
        const int count = static_cast<int>(table->columns.size());
        // One buffer serves all rows; each position is overwritten before the sink is called
        // again.
        std::vector<Value> row(static_cast<std::size_t>(count));
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            for (int i = 0; i < count; ++i)
                row[static_cast<std::size_t>(i)] = sourceValue(stmt.get(), i);
            if (!sink(row))
                return true;
        }
        if (rc != SQLITE_DONE) {
            report.error = errorText(m_db.get());
            return false;
        }
        return true;
    }

private:
    bool LoadColumns(SourceTable& table, std::string& error)
    {
        ErrorRecord record;
        StatementHandle stmt = PrepareOne(m_db.get(), "SELECT name, type FROM pragma_table_info(?)", &record);
        if (!stmt || !BindParams(m_db.get(), stmt.get(), {Value(table.name)}, &record)) {
            error = record.description;
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
            table.columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)),
                                     typeOf(type ? type : "")});
        }
        if (rc != SQLITE_DONE) {
            error = errorText(m_db.get());
            return false;
        }
        return true;
    }

    const SourceTable* Find(const std::string& name) const
    {
        for (const SourceTable& table : m_tables)
            if (table.name == name)
                return &table;
        return nullptr;
    }

    SqliteHandle m_db;
    // Filled by Load and unchanged afterwards, so the pointers Find returns stay valid as long as
    // the source.
    std::vector<SourceTable> m_tables;
};

} // namespace

std::unique_ptr<ITableSource> OpenSqliteSource(const std::string& path, std::string& error)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Wrapped before rc is checked, because a failed open usually still yields a handle that must
    // be closed. It is null only when SQLite could not allocate one, and then the text comes from
    // rc alone.
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) {
        error = db ? errorText(db.get()) : sqlite3_errstr(rc);
        return nullptr;
    }
    // Must come before Load, whose catalog query is the first to need a lock on the file.
    WaitForLocks(db.get());
    auto source = std::make_unique<SqliteSource>(std::move(db));
    // SQLite reads the file lazily, so a file that is no database is typically noticed here and
    // not at the open.
    if (!source->Load(error))
        return nullptr;
    return source;
}

} // namespace hx::db
