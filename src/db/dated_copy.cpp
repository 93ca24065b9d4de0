#include "db/dated_copy.h"

#include "platform/file_utils.h"
#include "platform/local_time.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace hx::db {

namespace {

constexpr int kMaxSameSecond = 99;

// Makes name hold file's bytes without replacing anything: false with errno EEXIST when taken.
bool copyNoReplace(const std::string& file, const std::string& name)
{
    if (::link(file.c_str(), name.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) {
        errno = EEXIST;
        return false;
    }
    // copy_options::none refuses a target made meanwhile; a copy cut short (a full disk) goes.
    if (std::filesystem::copy_file(file, name, std::filesystem::copy_options::none, ec))
        return true;
    const bool taken = ec == std::errc::file_exists;
    if (!taken)
        RemoveFile(name);
    errno = taken ? EEXIST : EIO;
    return false;
}

} // namespace

std::optional<std::string> KeepUnderDatedName(const std::string& file, const std::string& base, DatedKeep how,
                                              const std::string& tag)
{
    const std::string stem = base + LocalTimeText("%Y%m%d%H%M%S") + tag;
    for (int n = 1; n <= kMaxSameSecond; ++n) {
        const std::string name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".MDB";
        const bool kept = how == DatedKeep::Move ? RenameNoReplace(file, name) : copyNoReplace(file, name);
        if (kept)
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace hx::db
