#pragma once
// A source of tables to import from: the family's Access-format files and SQLite files are read
// through the same small interface, so that the import works, and is tested, on both.
#include "db/access.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx::db {

// The kind of a source column, as the import needs it to convert values.
enum class SourceType { Text, Integer, Real, Currency, Boolean, DateTime, Binary };

struct SourceColumn {
    std::string name;
    SourceType type = SourceType::Text;
};

struct SourceTable {
    std::string name;
    std::vector<SourceColumn> columns;
    std::string damage;   // why the table's definition cannot be read (its rows neither); empty when it can
};

// What a read of one table met besides its rows.
struct ReadReport {
    std::string error;                        // why the read failed; empty when it finished
    std::map<std::string, int> badTextCount;  // per column: texts not valid in the file's code page
    long long rowsRead = 0;                   // rows that could be read (of a damaged table too)
    std::optional<long long> declaredRows;    // the row count the table's definition declares
};

// Receives one row: the values in the order of the table's columns (Null kept as Null; texts UTF-8;
// currency and other numbers as numbers; yes/no as 1 or 0; dates as "yyyy-mm-dd hh:mm:ss" text;
// binary values as Null). Returning false stops the read.
using RowSink = std::function<bool(const std::vector<Value>& row)>;

class ITableSource {
public:
    virtual ~ITableSource() = default;
    // The user tables with their columns, in the file's order. Names are UTF-8.
    virtual const std::vector<SourceTable>& Tables() const = 0;
    // Streams the rows of one of Tables(). False (report.error filled) when the table could not be
    // read to its end: the rows handed over are then not the table's.
    virtual bool ReadRows(const std::string& table, const RowSink& sink, ReadReport& report) = 0;
};

// What a file is, by its first bytes (never by its name).
enum class FileFormat { Missing, Unreadable, Empty, Sqlite, Access, Other };
FileFormat DetectFileFormat(const std::string& path);
// The SQLite library the program runs on, as it names itself ("3.40.1").
std::string SqliteLibraryVersion();

// Opens the file as a source of its format (Access or SQLite); nothing, with error filled, when it
// cannot be read as either.
std::unique_ptr<ITableSource> OpenTableSource(const std::string& path, std::string& error);
std::unique_ptr<ITableSource> OpenAccessSource(const std::string& path, std::string& error);
std::unique_ptr<ITableSource> OpenSqliteSource(const std::string& path, std::string& error);

} // namespace hx::db
