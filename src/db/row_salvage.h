#pragma once
// Rows copied out of a damaged table: read forward up to the damage, then backward from its end.
#include <sqlite3.h>

#include <string>
#include <vector>

namespace hx::db {

// Copies the rows of fromTable (on from) into toTable (on to), columns by name with their row
// ids; a row read twice is kept once. The rows saved. columns empty: every column of fromTable.
long long SalvageRows(sqlite3* from, const std::string& fromTable, sqlite3* to, const std::string& toTable,
                      std::vector<std::string> columns = {});

} // namespace hx::db
