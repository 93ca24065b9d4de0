#include "db/error_mapping.h"

#include <sqlite3.h>

#include <array>
#include <utility>

namespace hx::db {

namespace {

struct CodeRule {
    int engineCode;
    long number;
};

constexpr std::array kCodeRules{
    CodeRule{SQLITE_BUSY, kErrLocked},
    CodeRule{SQLITE_LOCKED, kErrLocked},
    CodeRule{SQLITE_NOTADB, kErrUnrecognisedFormat},
    CodeRule{SQLITE_CORRUPT, kErrUnrecognisedFormat},
    CodeRule{SQLITE_CANTOPEN, kErrPathNotUsable},
};

} // namespace

long ErrorNumberOf(int engineCode)
{
    const int primary = engineCode & 0xff;
    for (const auto& rule : kCodeRules) {
        if (rule.engineCode == primary)
            return rule.number;
    }
    return primary;
}

ErrorRecord EngineError(sqlite3* db, int engineCode)
{
    ErrorRecord error;
    error.number = ErrorNumberOf(engineCode);
    error.description = db ? sqlite3_errmsg(db) : sqlite3_errstr(engineCode);
    return error;
}

} // namespace hx::db
