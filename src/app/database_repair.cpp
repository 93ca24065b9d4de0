/*
 * Announces the repair before starting it, passes on each resulting notice, and returns false when
 * the program has to end.
 */
#include "app/database_repair.h"

#include "db/access.h"

namespace hx {

bool RunDatabaseRepair(const std::string& mdbPath, const ErrorRecord& error, const TellFunction& tell)
{
    tell(db::RepairAnnouncement());
    const db::RepairOutcome outcome = db::RepairDamagedDatabase(mdbPath, error);
    for (const Notice& notice : outcome.notices)
        tell(notice);
    return !outcome.endProgram;
}

} // namespace hx
