/*
 * Reads, writes, renames and removes files through streams and POSIX calls, reporting failure in
 * the return value. Replacing a file joins the pieces: a descriptor owner holds the temporary
 * file, the write loop fills it, and a rename puts it in place once both the write and the close
 * have succeeded.
 */
#include "platform/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace hx {

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

FileDescriptor::~FileDescriptor()
{
    close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak. The self-assignment test
        // above keeps an object from closing its own.
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    // Cleared before the system call, so the destructor cannot close the same number again, even
    // after a failed close.
    m_fd = -1;
    return ::close(fd) == 0;
}

namespace {

// Writes all of bytes through write(done, from, count), resuming after interruptions and short
// writes.
template <typename Write>
bool writeEverything(std::string_view bytes, Write write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(done, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure; retrying it could loop forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    return writeEverything(bytes, [fd](std::size_t, const char* from, std::size_t count) {
        return ::write(fd, from, count);
    });
}

bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset)
{
    return writeEverything(bytes, [fd, offset](std::size_t done, const char* from, std::size_t count) {
        // A resumed write goes on where the short one ended: at offset 100 with 40 bytes done, the
        // next starts at 140.
        return ::pwrite(fd, from, count, static_cast<off_t>(offset + done));
    });
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode)
{
    // The temporary file lies beside the target because a rename cannot cross file systems. The
    // process id keeps two processes from sharing one.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!fd.valid())
        return false;
    const bool written = WriteAll(fd.get(), bytes);
    // Runs even after a failed write, and before the rename, so that an error reported only at
    // close still keeps the old file.
    const bool closed = fd.close();
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// The system's rename that refuses a taken name; where a file system lacks it, a second name for
// the file (which the system also refuses to give over a taken one) and the first name removed.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These errors mean the flag or call is not supported here; others, such as a taken name, are
    // final.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool SyncPath(const std::string& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return false;
    const bool synced = ::fsync(fd.get()) == 0;
    // The close that follows may overwrite errno, which must still describe the fsync.
    const int savedErrno = errno;
    fd.close();
    errno = savedErrno;
    return synced;
}

} // namespace hx
