#pragma once
// Small whole-file helpers shared by the settings, registry, log and output writers.
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace hx {

// An open file descriptor, closed when the object goes; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes the descriptor now; false (errno set) when the close reports a failure, such as a
    // write the system could not complete.
    bool close();

private:
    int m_fd;
};

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Writes all of bytes to the descriptor, resuming after interruptions. False on a write failure.
bool WriteAll(int fd, std::string_view bytes);
// The same at a position of the file, whatever the descriptor's own offset.
bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset);

// Replaces the file's contents through a temporary file in its folder renamed over it, so readers
// see the old file or the new one, never half of one. False (the old file left, no temporary
// file left) on failure. mode: the permissions of a new file, before the umask.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode = 0666);

// Moves from to the name to unless that name is taken (by a file made at any moment before):
// never replaces a file. False, errno kept (EEXIST for a taken name), when nothing was moved.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Removes the file; one that is not there is no failure. False, with errno kept, when it stays.
bool RemoveFile(const std::string& path);

// Flushes a file or folder to the disk. False, with errno kept, when it cannot be opened or synced.
bool SyncPath(const std::string& path);

} // namespace hx
