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

// Numbers of the failures that lie with the engine or the file (see IsEngineFailure).
constexpr std::array kEngineFailures{kErrLocked, kErrUnrecognisedFormat, kErrPathNotUsable, kErrIo, kErrDiskFull,
                                     long{SQLITE_NOMEM}, long{SQLITE_PROTOCOL}};

static_assert(kErrReadOnly == SQLITE_READONLY && kErrIo == SQLITE_IOERR && kErrDiskFull == SQLITE_FULL);

} // namespace

bool IsEngineFailure(long number)
{
    for (long failure : kEngineFailures) {
        if (failure == number)
            return true;
    }
    return false;
}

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
