#include "db/schema_sql.h"

#include "db/schema_sql_text.h"

#include <sqlite3.h>

#include <sstream>

namespace hx::db {
namespace {

// The text of src/db/schema.sql, embedded by the build.
constexpr const char* kSchemaSql = kSchemaSqlText;

constexpr const char* kIndexMarker = "-- Indexes\n";

// Column lines start with "  , " followed by the column name; the optional groups are recognised by
// the bet name that begins the column name.
bool IsOptionalColumnLine(const std::string& line, bool exactaTrio, bool trifecta) {
    const std::string lead = "  , ";
    if (line.rfind(lead, 0) != 0) {
        return false;
    }
    const std::string name = line.substr(lead.size());
    const bool isExactaTrio = name.rfind("馬単", 0) == 0 || name.rfind("３連複", 0) == 0;
    const bool isTrifecta = name.rfind("３連単", 0) == 0;
    return (isExactaTrio && !exactaTrio) || (isTrifecta && !trifecta);
}

}  // namespace

const char* SchemaSql() { return kSchemaSql; }

const char* SchemaSqlWithoutOptionalBets() {
    static const std::string text = SchemaSqlVariant(false, false);
    return text.c_str();
}

std::string SchemaSqlVariant(bool exactaTrio, bool trifecta, bool withIndexes) {
    std::string source = kSchemaSql;
    if (!withIndexes) {
        source = source.substr(0, source.find(kIndexMarker));
    }
    std::istringstream in(source);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (!IsOptionalColumnLine(line, exactaTrio, trifecta)) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

std::string SchemaIndexSql() {
    const std::string source = kSchemaSql;
    const auto at = source.find(kIndexMarker);
    return at == std::string::npos ? std::string() : source.substr(at);
}

bool CreateSchema(sqlite3* db, bool exactaTrio, bool trifecta, bool withIndexes, std::string* errorText) {
    // One transaction: the DDL is some eighty statements, each its own commit otherwise.
    const std::string sql = "BEGIN;\n" + SchemaSqlVariant(exactaTrio, trifecta, withIndexes) + "COMMIT;\n";
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && errorText) {
        *errorText = message ? message : sqlite3_errstr(rc);
    }
    sqlite3_free(message);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

bool CreateSchema(sqlite3* db, bool withOptionalBets, std::string* errorText) {
    return CreateSchema(db, withOptionalBets, withOptionalBets, true, errorText);
}

}  // namespace hx::db
