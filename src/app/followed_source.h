#pragma once
// A source file that the window follows (HX.INI, section "HXToday", key "ImportFrom"): a change is
// noticed by its size and modification time, and it is imported only once it has stayed the same
// for one look, so that a file still being written is read again later, never half.
#include <optional>
#include <string>

namespace hx {

struct FileStamp {
    long long size = -1;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file's size and modification time; nothing when it does not exist or cannot be read.
std::optional<FileStamp> StampOf(const std::string& path);

// The path ImportFrom names in the HX.INI of the program folder (a relative path is taken from
// there); empty when the key is missing or blank.
std::string ImportFromSetting(const std::string& programFolder);

class FollowedSource {
public:
    explicit FollowedSource(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }

    // Called by the timer: true when the file has changed since the last import and has kept the
    // same stamp since the previous look.
    bool Poll();
    // After an import (whatever its outcome): when the file still has the stamp it had before the
    // import, that state counts as done; otherwise the next looks take it up again.
    void Finished();
    // Whether the file still has the stamp Poll found ready (it was not written meanwhile).
    bool StillAsPolled() const { return m_importing && StampOf(m_path) == m_importing; }

private:
    std::string m_path;
    std::optional<FileStamp> m_seen;       // the stamp of the previous look
    std::optional<FileStamp> m_done;       // the stamp last imported (or failed on)
    std::optional<FileStamp> m_importing;  // the stamp Poll found ready
};

} // namespace hx
