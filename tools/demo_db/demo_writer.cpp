/*
 * Writes rows to a SQLite file: DatabaseFile owns the connection and runs plain SQL, and each
 * Inserter keeps one prepared INSERT that Row binds and runs again and again. Failing statements
 * are thrown as std::runtime_error. An Inserter only borrows the connection, so it must be
 * destroyed before its DatabaseFile.
 */
#include "demo_writer.h"

#include <stdexcept>

namespace hx::demo {

DatabaseFile::DatabaseFile(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so it has to be closed. The
        // constructor doesn't throw; a null handle marks the failure.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

DatabaseFile::~DatabaseFile() { sqlite3_close(m_db); }

void DatabaseFile::Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first, because the next line frees SQLite's buffer.
        const std::string text = message ? message : "unknown SQLite error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

Inserter::Inserter(DatabaseFile& db, const std::string& table, const std::vector<std::string>& columns)
    : m_db(db.handle()), m_columns(columns.size()), m_table(table) {
    std::string names, marks;
    for (const auto& c : columns) {
        names += (names.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error(table + ": " + sqlite3_errmsg(m_db));
    }
}

Inserter::~Inserter() { sqlite3_finalize(m_stmt); }

void Inserter::Row(const std::vector<Cell>& cells) {
    if (cells.size() != m_columns) {
        throw std::runtime_error(m_table + ": wrong number of values");
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // SQLite counts parameters from 1.
        const int at = static_cast<int>(i) + 1;
        const Cell& c = cells[i];
        if (const auto* s = std::get_if<std::string>(&c)) {
            sqlite3_bind_text(m_stmt, at, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else if (const auto* n = std::get_if<std::int64_t>(&c)) {
            sqlite3_bind_int64(m_stmt, at, *n);
        } else if (const auto* d = std::get_if<double>(&c)) {
            sqlite3_bind_double(m_stmt, at, *d);
        } else {
            sqlite3_bind_null(m_stmt, at);
        }
    }
    const int rc = sqlite3_step(m_stmt);
    // Reset before the result is checked, so the statement can take another row even after a
    // failure.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(m_table + ": " + sqlite3_errmsg(m_db));
    }
}

}  // namespace hx::demo
