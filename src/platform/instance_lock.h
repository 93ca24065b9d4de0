#pragma once
// The single-instance rule: an advisory lock on a file in the user's runtime folder, held for the
// life of the object (and released by the system when the process ends, however it ends).
#include <string>

namespace hx {

enum class InstanceLockState {
    Held,             // this process is the one instance
    TakenByAnother,   // another instance holds the lock
    Unavailable,      // the lock file could not be opened or locked; see reason()
};

class InstanceLock {
public:
    // Takes the lock on name in lockFolder() at once, without waiting.
    explicit InstanceLock(const std::string& name = "HXToday.lock");
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    InstanceLockState state() const { return m_state; }
    // Why the lock is unavailable (for the log); empty otherwise.
    const std::string& reason() const { return m_reason; }
    const std::string& path() const { return m_path; }

    // $XDG_RUNTIME_DIR when set; else the temporary folder, where the file name gets the user id so
    // that the lock stays per user.
    static std::string lockPath(const std::string& name);

private:
    int m_fd = -1;
    InstanceLockState m_state = InstanceLockState::Unavailable;
    std::string m_reason;
    std::string m_path;
};

} // namespace hx
