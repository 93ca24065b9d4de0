#pragma once
// Bulk writing into a SQLite file: one handle, prepared inserts built from the schema's names.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hx::demo {

using Cell = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

inline Cell Text(std::string s) { return Cell(std::move(s)); }
inline Cell Int(std::int64_t v) { return Cell(v); }
inline Cell Real(double v) { return Cell(v); }
inline Cell Null() { return Cell(nullptr); }
template <typename T>
Cell Maybe(const std::optional<T>& v) {
    return v ? Cell(*v) : Cell(nullptr);
}

class DatabaseFile {
public:
    explicit DatabaseFile(const std::string& path);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    sqlite3* handle() const { return m_db; }
    bool ok() const { return m_db != nullptr; }
    // Runs SQL text; throws std::runtime_error with SQLite's message on failure.
    void Exec(const std::string& sql);

private:
    sqlite3* m_db = nullptr;
};

// INSERT INTO table (columns…) VALUES (?…), run once per row. Throws std::runtime_error on failure.
class Inserter {
public:
    Inserter(DatabaseFile& db, const std::string& table, const std::vector<std::string>& columns);
    ~Inserter();
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    void Row(const std::vector<Cell>& cells);

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::size_t m_columns;
    std::string m_table;
};

}  // namespace hx::demo
