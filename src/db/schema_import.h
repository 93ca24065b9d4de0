#pragma once
// Copies a source of tables into a new HX.mdb by the program's own schema: every table and column of
// schema.sql is filled from the source's table and column of the same name, each value converted to
// the column's declared type. What the source lacks is reported and left empty; what it has besides
// is ignored.
#include "db/access.h"
#include "db/table_source.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx::db {

// A table of the source that could not be read to its end (a damaged file).
struct UnreadTable {
    std::string table;
    long long rowsRead = 0;                  // the rows that could be read
    std::optional<long long> declaredRows;   // what its definition declares, where it says
    std::string reason;
};

struct TableImport {
    std::string table;
    bool missing = false;                      // the source has no table of this name
    bool skipped = false;                      // unreadable, left out by a salvage
    std::vector<std::string> missingColumns;   // columns of the schema the source's table lacks
    long long rows = 0;
};

struct SchemaImportResult {
    bool ok = false;
    bool noSchemaTables = false;       // the source holds none of the program's tables
    bool cancelled = false;            // the progress asked to stop
    bool diskFull = false;             // the new file could not be written for want of room
    std::string error;                 // why nothing was imported; names the table and column
    std::vector<TableImport> tables;   // in the schema's order
    std::vector<UnreadTable> unread;   // the source's tables that could not be read to their end
};

// Where an import is: the table being read, the rows of it read so far and the time spent.
struct ImportProgressInfo {
    std::string table;         // the table being read; empty while the indexes are made
    int number = 0;            // its place among the tables, from 1
    int count = 0;             // the tables in all
    long long rows = 0;        // rows of the table read so far
    double seconds = 0.0;      // since the import began
    bool tableDone = false;    // the table has been read (the last call for it)
    bool finished = false;     // the import has ended, whether it succeeded or not (the last call)
};

// Called when each table begins and ends, and at least every kProgressIntervalMs while a table is
// read or the indexes are made. Returning false cancels the import.
using ImportProgress = std::function<bool(const ImportProgressInfo&)>;
inline constexpr int kProgressIntervalMs = 50;

struct ImportOptions {
    ImportProgress progress;
    // Tables that cannot be read to their end are left out (and reported) instead of refusing the
    // whole import.
    bool salvage = false;
};

// Writes the new database file newFile (which must not exist yet) from source: one transaction per
// table, then the schema's indexes. The payout tables get the optional bet groups that the
// source's payout tables have. A table of the source that cannot be read to its end refuses the
// import, after every table has been tried, naming each such table with the rows that could be
// read (unless options.salvage). On failure neither newFile nor its journal is left.
SchemaImportResult ImportBySchema(ITableSource& source, const std::string& newFile, const ImportOptions& options);

// The progress of an import as one line: "3/22 D競走馬データ 948638 行 4.2 秒".
std::string ImportProgressText(const ImportProgressInfo& info);

// Copies the rows of the named tables of the database at otherPath into the same tables of db
// (emptied first), where otherPath has them with the same columns. False with error on failure.
bool CopyTablesFrom(Connection& db, const std::string& otherPath, const std::vector<std::string>& tables,
                    std::string& error);

// The program's tables with their columns and declared types, as schema.sql creates them.
struct SchemaColumn {
    std::string name;
    std::string type;   // "TEXT", "INTEGER" or "REAL"
};
struct SchemaTable {
    std::string name;
    std::vector<SchemaColumn> columns;
};
const std::vector<SchemaTable>& SchemaTables();

// Whether the database at otherPath holds the same tables, columns and rows as db: every row as
// often in one as in the other, the order of rows aside. Nothing when the comparison itself failed.
std::optional<bool> SameContent(Connection& db, const std::string& otherPath);

// Opens an existing SQLite file for the import's own steps (no create, no retries, no messages).
std::unique_ptr<Connection> OpenDatabaseFile(const std::string& path, bool readOnly, std::string& error);

} // namespace hx::db
