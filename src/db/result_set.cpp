/*
 * Holds a query's rows in memory and looks up fields by name or at the current position.
 */
#include "db/access.h"

namespace hx::db {

ResultSet::ResultSet(std::vector<ColumnInfo> columns, std::vector<std::vector<Value>> rows, bool updatable)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_updatable(updatable)
{
}

std::optional<int> ResultSet::FieldIndex(const std::string& name) const
{
    for (int i = 0; i < FieldCount(); ++i) {
        if (m_columns[i].name == name)
            return i;
    }
    return std::nullopt;
}

const Value& ResultSet::Field(int index) const
{
    // One shared null answers each request outside the rows or columns, so the returned reference
    // stays valid.
    static const Value null;
    if (m_position < 0 || IsEOF() || index < 0 || index >= FieldCount())
        return null;
    return m_rows[m_position][index];
}

} // namespace hx::db
