#pragma once
// The database layer reports failures with the error numbers the rest of the program and its log
// have always used; the engine's result codes are mapped onto them here.
#include "platform/error_record.h"

#include <string>

struct sqlite3;

namespace hx::db {

inline constexpr long kErrObjectNotSet = 91;          // no connection or no result set
inline constexpr long kErrNoCurrentRecord = 3021;
inline constexpr long kErrFileNotFound = 3024;
inline constexpr long kErrPathNotUsable = 3044;
inline constexpr long kErrLocked = 3050;
inline constexpr long kErrDatabaseExists = 3204;
inline constexpr long kErrItemNotFound = 3265;
inline constexpr long kErrUnrecognisedFormat = 3343;
// Engine codes that keep their own number (see ErrorNumberOf) and that callers tell apart.
inline constexpr long kErrReadOnly = 8;      // SQLITE_READONLY: a file or folder we may not write
inline constexpr long kErrIo = 10;           // SQLITE_IOERR
inline constexpr long kErrDiskFull = 13;     // SQLITE_FULL

// The program's number for an engine result code (primary or extended): locks give 3050, a
// foreign or damaged file 3343, a file that cannot be opened 3044; any other code keeps the
// engine's primary code as its number.
long ErrorNumberOf(int engineCode);

// Whether a failure lies with the engine or the file (a lock held past the wait, a damaged or
// foreign file, a file that cannot be opened, I/O, a full disk, no memory) rather than with the
// statement: such a failure says nothing about whether the data has rows.
bool IsEngineFailure(long number);

// Whether a failure (of an opening or of a query) means that the file cannot be read as a
// database: damaged, or of a format the engine does not know. The program then repairs it.
inline bool NeedsRepair(const ErrorRecord& error)
{
    return error.number == kErrUnrecognisedFormat;
}

// Whether the engine's last failed call on db failed for want of room: a full disk, a quota or a
// file size limit. Asked right after the failure.
bool IsDiskFull(sqlite3* db);

// The error of a failed engine call: the mapped number and the engine's message for the handle
// (the code's generic text when there is no handle).
ErrorRecord EngineError(sqlite3* db, int engineCode);

// Fills *target when target is given.
inline void Report(ErrorRecord* target, ErrorRecord error)
{
    if (target)
        *target = std::move(error);
}

} // namespace hx::db
