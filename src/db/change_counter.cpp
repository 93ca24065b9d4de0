/*
 * Takes the file's identity and its header counter through one descriptor, so a rename between the
 * two reads cannot mix two files in one stamp.
 */
#include "db/change_counter.h"

#include "platform/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::db {

namespace {

constexpr off_t kCounterOffset = 24;

} // namespace

std::optional<DatabaseStamp> ReadDatabaseStamp(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    struct stat st {};
    unsigned char bytes[4] = {};
    // A file under 28 bytes gives a short count, which fails like an error's -1.
    if (::fstat(fd.get(), &st) != 0 || ::pread(fd.get(), bytes, sizeof bytes, kCounterOffset) != sizeof bytes)
        return std::nullopt;
    DatabaseStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    // Bytes 00 00 01 02 give 258; widening first keeps a high top byte out of int's sign bit.
    stamp.counter = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
                    std::uint32_t{bytes[3]};
    return stamp;
}

} // namespace hx::db
