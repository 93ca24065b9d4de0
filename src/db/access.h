#pragma once
#include "platform/error_record.h"
#include "platform/notice.h"
#include "grid/row_record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hx::db {

enum class ValueKind { Null, Integer, Real, Text };

// A field value that keeps its kind. Its text form is the plain decimal form (54.5, not 54.500000);
// Null gives empty text.
class Value {
public:
    Value() = default;                              // Null
    Value(std::nullptr_t) {}
    Value(std::int64_t v) : m_kind(ValueKind::Integer), m_integer(v) {}
    Value(int v) : Value(static_cast<std::int64_t>(v)) {}
    Value(double v) : m_kind(ValueKind::Real), m_real(v) {}
    Value(std::string v) : m_kind(ValueKind::Text), m_text(std::move(v)) {}
    Value(const char* v) : Value(std::string(v)) {}

    ValueKind Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == ValueKind::Null; }
    std::int64_t AsInteger() const { return m_integer; }
    double AsReal() const { return m_real; }
    const std::string& AsTextRaw() const { return m_text; }
    std::string ToText() const;
    // The value as a number: integers and reals as they are, texts when they read wholly as a
    // decimal number (surrounding spaces allowed); Null or other texts give nothing.
    std::optional<double> ToNumber() const;

    // For a reader that fills the same row over and over: the value becomes Null, or an empty text
    // to be written into, keeping the room its text had (no allocation a cell).
    void SetNull()
    {
        m_kind = ValueKind::Null;
        m_text.clear();
    }
    std::string& SetText()
    {
        m_kind = ValueKind::Text;
        m_text.clear();
        return m_text;
    }

private:
    ValueKind m_kind = ValueKind::Null;
    std::int64_t m_integer = 0;
    double m_real = 0.0;
    std::string m_text;
};

using Params = std::vector<Value>;

struct ColumnInfo {
    std::string name;          // output name of the column
    std::string sourceTable;   // table the column comes from; empty for computed columns
    std::string sourceColumn;  // its column in that table; empty for computed columns
};

class ResultSet;

// An open database file (RAII over sqlite3*). Owned by the caller; closed when released.
class Connection {
public:
    explicit Connection(sqlite3* handle, std::string path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_handle; }
    const std::string& path() const { return m_path; }

    // Runs one statement with bound parameters; the count of changed rows, or nothing on failure
    // (error filled when given). Does not log: the caller reports under its own procedure name.
    std::optional<int> Execute(const std::string& sql, const Params& params, ErrorRecord* error = nullptr);
    // Whether the table has the column, from the definitions the engine read when the file was
    // opened (no statement runs); a table that does not exist has none. Nothing when the
    // definitions cannot be read (error filled when given).
    std::optional<bool> HasColumn(const std::string& table, const std::string& column, ErrorRecord* error = nullptr);
    // The error of the engine's last failed call on this connection (number mapped as the access
    // layer maps it), for a caller that only got a failure flag.
    ErrorRecord LastError() const;

private:
    sqlite3* m_handle;
    std::string m_path;
};

// A prepared statement kept for repeated lookups (RAII over sqlite3_stmt*).
class Statement {
public:
    static std::unique_ptr<Statement> Prepare(Connection& db, const std::string& sql, ErrorRecord* error = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds params, runs, and returns all rows; nothing on failure (error filled when given).
    std::unique_ptr<ResultSet> Run(const Params& params, ErrorRecord* error = nullptr);
    // Binds params, runs, and gives the first row's first value in first (none when no row
    // matches); false on failure as Run, whose rows it steps through without reading them.
    bool RunFirstValue(const Params& params, std::optional<Value>& first, ErrorRecord* error = nullptr);

private:
    Statement(sqlite3_stmt* stmt, Connection& db) : m_stmt(stmt), m_db(&db) {}
    sqlite3_stmt* m_stmt;
    Connection* m_db;
};

// A result held in memory, with a current row like a recordset.
class ResultSet {
public:
    ResultSet(std::vector<ColumnInfo> columns, std::vector<std::vector<Value>> rows, bool updatable);

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    int FieldCount() const { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const { return m_columns.at(index); }
    const std::vector<ColumnInfo>& Columns() const { return m_columns; }
    // Index of the first field with that output name.
    std::optional<int> FieldIndex(const std::string& name) const;
    bool Updatable() const { return m_updatable; }

    void MoveFirst() { m_position = 0; }
    void MoveNext() { if (m_position < RecordCount()) ++m_position; }
    void MoveTo(int index) { m_position = index; }
    bool IsEOF() const { return m_position >= RecordCount(); }
    int Position() const { return m_position; }

    // Current row's value (Null past the end).
    const Value& Field(int index) const;
    const Value& Field(int row, int index) const { return m_rows.at(row).at(index); }
    const std::vector<std::vector<Value>>& Rows() const { return m_rows; }

private:
    std::vector<ColumnInfo> m_columns;
    std::vector<std::vector<Value>> m_rows;
    bool m_updatable;
    int m_position = 0;
};

// How long every connection waits for a lock held by another connection (a sibling's commit)
// before a statement fails as locked: 2 s, the budget DBOpn's openings ride out at open. Tests set
// it shorter where a lock must fail fast.
inline constexpr int kDefaultLockWaitMs = 2000;
void SetLockWaitMs(int milliseconds);
int LockWaitMs();

// The engine's settings for the whole process, made at the start of a program before any file is
// opened (later they cannot be made, and the engine runs with its defaults): it keeps no count of
// the memory it holds, which the program never reads and for which every allocation took a lock.
void ConfigureEngine();

// The access layer. None of these raises: each reports its own failure to the log service and
// answers through the success flag with an empty result. A file that cannot be read as a database
// after every opening is the one failure DBOpn leaves unlogged: it calls for the repair below,
// which the program runs (and which logs if it fails).
std::unique_ptr<Connection> DBOpn(const std::string& path, bool& ok, bool noCreate = false,
                                  const std::string& connect = std::string());
// As above, with the reason of a failure in error.
std::unique_ptr<Connection> DBOpn(const std::string& path, bool& ok, ErrorRecord& error, bool noCreate = false);

// What the user is told before the repair runs.
Notice RepairAnnouncement();

struct RepairOutcome {
    bool repaired = false;     // open the database again
    Notices notices;           // what the user is told after the announcement, in order
    bool endProgram = false;   // the repair failed: after the notices the program ends at once
};
inline constexpr int kRepairFailedExitStatus = 1;

// The repair of a file that NeedsRepair (error_mapping.h): the file is compacted (or recovered, or converted) in
// place. When that fails, the last notice says that the program ends, and the two records of that
// end are logged; the program around the core then ends without its window's unload steps.
RepairOutcome RepairDamagedDatabase(const std::string& path, const ErrorRecord& error);
std::unique_ptr<Connection> DBOpc(const std::string& path, bool& ok);
std::unique_ptr<ResultSet> TBOpn(Connection* db, const std::string& sql, const Params& params, bool& ok);
std::unique_ptr<ResultSet> TBOpr(Connection* db, const std::string& sql, const Params& params, bool& ok);
Value TBQue(const ResultSet* rs, const std::string& field, bool& ok);
bool TBTak(RowRecord& record, const ResultSet* rs);

} // namespace hx::db
