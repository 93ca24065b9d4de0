#pragma once
// Engine handles and the steps every query shares: prepare exactly one statement, bind its values,
// read all its rows.
#include "db/access.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace hx::db {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Makes the connection wait up to LockWaitMs() for a lock before a statement fails as busy.
void WaitForLocks(sqlite3* db);

// The value of the current row's column i: integers, reals and Null as they are, texts and blobs as
// their bytes.
Value ColumnValue(sqlite3_stmt* stmt, int i);

// A table or column name as an SQL identifier, whether the program's own or one read from a file (a
// source or a damaged database): a name cannot be a bound parameter, so it is quoted, its own quotes
// doubled.
std::string QuoteIdentifier(const std::string& name);

// Compiles sql, which must hold exactly one statement (a second one is refused, so text run as one
// statement never runs more). Nothing on failure.
StatementHandle PrepareOne(sqlite3* db, const std::string& sql, ErrorRecord* error);

// Binds params to the statement's placeholders in order; the count must match.
bool BindParams(sqlite3* db, sqlite3_stmt* stmt, const Params& params, ErrorRecord* error);

// Steps the statement to its end and returns its rows with the columns' names and source tables.
std::unique_ptr<ResultSet> ReadAll(sqlite3* db, sqlite3_stmt* stmt, bool updatable, ErrorRecord* error);

} // namespace hx::db
