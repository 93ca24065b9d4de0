#pragma once
// The repair of a damaged HX.mdb as the user meets it, shared by the window and the command-line
// modes.
#include "platform/error_record.h"
#include "platform/notice.h"

#include <functional>
#include <string>

namespace hx {

// Shows one notice and returns once it has been read (the window's box closed).
using TellFunction = std::function<void(const Notice&)>;

// The announcement, told before the repair runs; the repair; then what it has to tell. True: open
// the database again. False: the repair failed, the last notice said so, and the caller ends the
// program at once with db::kRepairFailedExitStatus.
bool RunDatabaseRepair(const std::string& mdbPath, const ErrorRecord& error, const TellFunction& tell);

} // namespace hx
