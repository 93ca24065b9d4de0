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

struct TableImport {
    std::string table;
    bool missing = false;                      // the source has no table of this name
    std::vector<std::string> missingColumns;   // columns of the schema the source's table lacks
    long long rows = 0;
};

struct SchemaImportResult {
    bool ok = false;
    bool noSchemaTables = false;       // the source holds none of the program's tables
    std::string error;                 // why nothing was imported; names the table and column
    std::vector<TableImport> tables;   // in the schema's order
};

// Called before each table: its name, how many tables came before it, how many there are.
using ImportProgress = std::function<void(const std::string& table, int done, int total)>;

// Writes the new database file newFile (which must not exist yet) from source: one transaction per
// table, then the schema's indexes. The payout tables get the optional bet groups that the
// source's payout tables have. On failure neither newFile nor its journal is left.
SchemaImportResult ImportBySchema(ITableSource& source, const std::string& newFile, const ImportProgress& progress);

// Removes a database file of the program's own making together with its rollback journal.
void RemoveDatabaseFile(const std::string& path);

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

// Whether the database at otherPath holds the same tables, columns and rows as db (the order of
// rows aside). Nothing when the comparison itself failed.
std::optional<bool> SameContent(Connection& db, const std::string& otherPath);

// Opens an existing SQLite file for the import's own steps (no create, no retries, no messages).
std::unique_ptr<Connection> OpenDatabaseFile(const std::string& path, bool readOnly, std::string& error);

} // namespace hx::db
