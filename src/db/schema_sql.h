#pragma once
// The DDL of HX.mdb (the same text as src/db/schema.sql). The program itself never creates a table;
// the demo database tool and the tests build their databases from this.

#include <string>

struct sqlite3;

namespace hx::db {

// Every table and index, payout tables with all bet groups.
const char* SchemaSql();
// The same with payout tables that lack the exacta, trio and trifecta groups (older data).
const char* SchemaSqlWithoutOptionalBets();
// The tables with a chosen set of optional bet groups: exactaTrio keeps 馬単 and ３連複, trifecta
// keeps ３連単; both sets (T and D) get the same payout layout. withIndexes false leaves out the
// indexes, which SchemaIndexSql() gives separately (bulk writers create them after loading).
std::string SchemaSqlVariant(bool exactaTrio, bool trifecta, bool withIndexes = true);
std::string SchemaIndexSql();

// Runs the DDL on an open, empty database. False (and errorText filled when given) on failure.
bool CreateSchema(sqlite3* db, bool withOptionalBets, std::string* errorText = nullptr);
bool CreateSchema(sqlite3* db, bool exactaTrio, bool trifecta, bool withIndexes, std::string* errorText = nullptr);

}  // namespace hx::db
