#pragma once
// A query as a script for the sqlite3 shell: one ".parameter set" per bound value, then the SQL
// itself, so that the shell runs the same statement with the same bound values.
#include "db/access.h"
#include "views/query.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace hx::bench {

// The value as an SQL literal of its kind.
inline std::string Literal(const db::Value& value)
{
    switch (value.Kind()) {
    case db::ValueKind::Null: return "NULL";
    case db::ValueKind::Integer: return std::to_string(value.AsInteger());
    case db::ValueKind::Real: {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value.AsReal());
        return text;
    }
    case db::ValueKind::Text: break;
    }
    std::string quoted = "'";
    for (char c : value.AsTextRaw()) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// Each query after the first clears the values of the one before.
inline void WriteShellQuery(std::ostream& out, const Query& query, bool first = true)
{
    if (!first)
        out << ".parameter clear\n";
    for (std::size_t i = 0; i < query.params.size(); ++i)
        out << ".parameter set ?" << i + 1 << " \"" << Literal(query.params[i]) << "\"\n";
    out << query.sql << ";\n";
}

} // namespace hx::bench
