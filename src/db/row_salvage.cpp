/*
 * Copies a table's rows between two connections, reading until the first step that yields no row.
 * SalvageRows builds matching column and parameter lists, then runs copyRows forward and, where
 * row ids exist, once more from the far end with the same insert statement; the row id tells which
 * rows are already there.
 */
#include "db/row_salvage.h"

#include "db/sqlite_support.h"

namespace hx::db {

namespace {

StatementHandle prepare(sqlite3* db, const std::string& sql)
{
    return PrepareOne(db, sql, nullptr);
}

std::vector<std::string> columnNames(sqlite3* db, const std::string& table)
{
    std::vector<std::string> names;
    StatementHandle stmt = prepare(db, "SELECT name FROM pragma_table_info(?)");
    if (!stmt)
        return names;
    sqlite3_bind_text(stmt.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
    return names;
}

// Copies the rows select yields into insert until the end or the first damaged page; the rows saved.
long long copyRows(sqlite3_stmt* select, sqlite3_stmt* insert, sqlite3* target)
{
    long long saved = 0;
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
        // Parameters count from 1, columns from 0; both statements list the columns in the same
        // order.
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        // An ignored duplicate also ends in SQLITE_DONE but changes no row, so it adds 0; a row
        // the target refuses is passed over.
        if (sqlite3_step(insert) == SQLITE_DONE)
            saved += sqlite3_changes(target);
        sqlite3_reset(insert);
    }
    return saved;
}

} // namespace

// A table without row ids is read forward only.
long long SalvageRows(sqlite3* from, const std::string& fromTable, sqlite3* to, const std::string& toTable,
                      std::vector<std::string> columns)
{
    if (columns.empty())
        columns = columnNames(from, fromTable);
    if (columns.empty())
        return 0;
    std::string list = "rowid";
    std::string marks = "?";
    for (const auto& column : columns) {
        list += ", " + QuoteIdentifier(column);
        marks += ", ?";
    }
    const std::string source = " FROM " + QuoteIdentifier(fromTable);
    StatementHandle forward = prepare(from, "SELECT " + list + source);
    bool byRowid = true;
    // A table without row ids fails to prepare here, and the query is tried again with its named
    // columns alone.
    if (!forward) {
        list = list.substr(7);   // without "rowid, "
        marks = marks.substr(3);
        byRowid = false;
        forward = prepare(from, "SELECT " + list + source);
        if (!forward)
            return 0;
    }
    std::string targetColumns = byRowid ? "rowid" : "";
    for (const auto& column : columns)
        targetColumns += (targetColumns.empty() ? "" : ", ") + QuoteIdentifier(column);
    StatementHandle insert = prepare(to, "INSERT OR IGNORE INTO " + QuoteIdentifier(toTable) + " (" + targetColumns +
                                             ") VALUES (" + marks + ")");
    if (!insert)
        return 0;
    long long saved = copyRows(forward.get(), insert.get(), to);
    if (byRowid) {
        // Picks up the rows behind the damage. In an undamaged table this pass meets every row
        // again and adds nothing.
        if (StatementHandle backward = prepare(from, "SELECT " + list + source + " ORDER BY rowid DESC"))
            saved += copyRows(backward.get(), insert.get(), to);
    }
    return saved;
}

} // namespace hx::db
