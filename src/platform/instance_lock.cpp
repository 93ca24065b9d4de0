/*
 * Takes a non-blocking flock on a per-user file in the constructor and keeps the open descriptor
 * as the lock itself until the destructor closes it. A failure leaves m_fd at -1.
 */
#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace hx {

std::string InstanceLock::lockPath(const std::string& name)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/" + name;
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (ec || temp.empty())
        temp = "/tmp";
    const auto dot = name.rfind('.');
    const std::string uid = std::to_string(::getuid());
    // For user 1000 "HXToday.lock" becomes "HXToday-1000.lock"; a name without a dot gets "-1000"
    // at its end.
    const std::string perUser =
        dot == std::string::npos ? name + "-" + uid : name.substr(0, dot) + "-" + uid + name.substr(dot);
    return temp + "/" + perUser;
}

InstanceLock::InstanceLock(const std::string& name) : m_path(lockPath(name))
{
    // Close-on-exec: a started sibling must not inherit the lock and keep it after this program ends.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_reason = "cannot open " + m_path + ": " + std::strerror(errno);
        return;
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_state = InstanceLockState::Held;
        return;
    }
    // Another holder is an expected outcome, so m_reason stays empty here.
    if (errno == EWOULDBLOCK) {
        m_state = InstanceLockState::TakenByAnother;
    } else {
        // The text is built before close(), which may change errno; m_state keeps its initial
        // Unavailable.
        m_reason = "cannot lock " + m_path + ": " + std::strerror(errno);
    }
    ::close(m_fd);
    m_fd = -1;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);   // releases the lock
}

} // namespace hx
