#include "db/error_mapping.h"

#include <cerrno>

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

bool IsDiskFull(sqlite3* db)
{
    if (!db)
        return false;
    // A write cut short is the engine's SQLITE_FULL; a write refused outright keeps the system's
    // reason beside a plain I/O error.
    const int system = sqlite3_system_errno(db);
    return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL || system == ENOSPC || system == EDQUOT ||
           system == EFBIG;
}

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
