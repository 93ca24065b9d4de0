/*
 * Hands each notice of the repair to the application's Tell; after a failed repair it calls
 * EndProgram first and then returns false.
 */
#include "ui/database_repair_boxes.h"

#include "app/database_repair.h"
#include "app/program_state.h"
#include "db/access.h"
#include "platform/application.h"

namespace hx {

bool RepairDatabaseWithBoxes(const ErrorRecord& error)
{
    if (RunDatabaseRepair(program().strMdbPath, error, [](const Notice& notice) { application().Tell(notice); }))
        return true;
    application().EndProgram(db::kRepairFailedExitStatus);
    return false;
}

} // namespace hx
