#pragma once
#include "platform/error_record.h"

namespace hx {

// The repair of a damaged HX.mdb in the window program, wherever it is met: each of its messages
// in a box, the repair run once the announcement is closed; a failed repair ends the program once
// its last box is closed. True: open the database again.
bool RepairDatabaseWithBoxes(const ErrorRecord& error);

} // namespace hx
