#pragma once
// Small whole-file helpers shared by the settings, registry, log and output writers.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace hx {

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Writes all of bytes to the descriptor, resuming after interruptions. False on a write failure.
bool WriteAll(int fd, std::string_view bytes);

// Replaces the file's contents through a temporary file in its folder renamed over it, so readers
// see the old file or the new one, never half of one. False (the old file left, no temporary
// file left) on failure. mode: the permissions of a new file, before the umask.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode = 0666);

// Flushes a file or folder to the disk. False, with errno kept, when it cannot be opened or synced.
bool SyncPath(const std::string& path);

} // namespace hx
