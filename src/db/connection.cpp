#include "db/access.h"

#include "db/error_mapping.h"
#include "db/sqlite_support.h"

namespace hx::db {

Connection::Connection(sqlite3* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

Connection::~Connection()
{
    sqlite3_close_v2(m_handle);
}

ErrorRecord Connection::LastError() const
{
    return EngineError(m_handle, sqlite3_extended_errcode(m_handle));
}

std::optional<int> Connection::Execute(const std::string& sql, const Params& params, ErrorRecord* error)
{
    StatementHandle stmt = PrepareOne(m_handle, sql, error);
    if (!stmt || !BindParams(m_handle, stmt.get(), params, error))
        return std::nullopt;
    const auto totalBefore = sqlite3_total_changes64(m_handle);
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            Report(error, EngineError(m_handle, rc));
            return std::nullopt;
        }
    }
    // The engine's count of the last changing statement stays from an earlier one when this one
    // (a query or a definition) changed no row.
    if (sqlite3_total_changes64(m_handle) == totalBefore)
        return 0;
    return static_cast<int>(sqlite3_changes64(m_handle));
}

std::optional<bool> Connection::HasColumn(const std::string& table, const std::string& column, ErrorRecord* error)
{
    const int rc = sqlite3_table_column_metadata(m_handle, nullptr, table.c_str(), column.c_str(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    // The engine's answer for a table or column it does not know.
    if (rc == SQLITE_ERROR)
        return false;
    Report(error, EngineError(m_handle, rc));
    return std::nullopt;
}

} // namespace hx::db
