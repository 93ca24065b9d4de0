#pragma once
// The repair of an HX.mdb whose schema page is damaged, so that the engine can no longer name its
// tables: the tables are rebuilt by the program's own schema and their rows taken from the b-trees
// the file still holds. Which b-tree is which table: by the root pages the damaged schema still
// names (read as far as the engine lets it, with writable_schema), else by the shape of the rows
// (their column count and kinds of values) and the order in which the program creates its tables
// (a table's root page lies after those of the tables created before it).
#include <optional>
#include <string>
#include <vector>

namespace hx::db {

struct SavedRows {
    std::string table;
    long long rows = 0;
};

// Writes the new file target (it must not exist) from damaged by the program's schema, its rows
// read through scratch, a copy of damaged with a schema page of its own (removed again). The rows
// saved per table of the schema, in its order; nothing when no table's rows could be found.
std::optional<std::vector<SavedRows>> RepairFromProgramSchema(const std::string& damaged, const std::string& target,
                                                              const std::string& scratch);

} // namespace hx::db
