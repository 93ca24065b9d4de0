#include "db/database_file.h"

#include "platform/file_utils.h"

namespace hx::db {

std::string JournalOf(const std::string& path)
{
    return path + "-journal";
}

bool RemoveDatabaseFile(const std::string& path)
{
    // The journal goes even when the file stays: it would be rolled back into a later file of the name.
    const bool removed = RemoveFile(path);
    return RemoveFile(JournalOf(path)) && removed;
}

} // namespace hx::db
