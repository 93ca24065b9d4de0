/*
 * Keeps one compiled statement for repeated runs with different values. Each run first resets it
 * and clears the old bindings, then binds and steps to the end, and resets again so that no read
 * stays open. The Connection must outlive the Statement, which uses its handle on every run.
 */
#include "db/access.h"

#include "db/error_mapping.h"
#include "db/sqlite_support.h"

namespace hx::db {

std::unique_ptr<Statement> Statement::Prepare(Connection& db, const std::string& sql, ErrorRecord* error)
{
    StatementHandle stmt = PrepareOne(db.handle(), sql, error);
    if (!stmt)
        return nullptr;
    // Ownership passes to the Statement, whose destructor finalizes it.
    return std::unique_ptr<Statement>(new Statement(stmt.release(), db));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

std::unique_ptr<ResultSet> Statement::Run(const Params& params, ErrorRecord* error)
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (!BindParams(m_db->handle(), m_stmt, params, error))
        return nullptr;
    auto rows = ReadAll(m_db->handle(), m_stmt, false, error);
    sqlite3_reset(m_stmt);
    return rows;
}

bool Statement::RunFirstValue(const Params& params, std::optional<Value>& first, ErrorRecord* error)
{
    first.reset();
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (!BindParams(m_db->handle(), m_stmt, params, error))
        return false;
    for (;;) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            Report(error, EngineError(m_db->handle(), rc));
            sqlite3_reset(m_stmt);
            first.reset();
            return false;
        }
        // Later rows are still stepped through, so an error in one fails the call. A Null value
        // fills first; an empty first means no row.
        if (!first)
            first = ColumnValue(m_stmt, 0);
    }
    sqlite3_reset(m_stmt);
    return true;
}

} // namespace hx::db
