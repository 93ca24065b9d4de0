/*
 * Finds the followed file's path in the settings and decides, by comparing stamps from one look to
 * the next, when it is ready to import. Poll hands out a ready stamp and Finished closes that
 * import, so the two are called in turn.
 */
#include "app/followed_source.h"

#include "app/config.h"
#include "platform/profile_file.h"

#include <sys/stat.h>

namespace hx {

namespace {

constexpr const char* kSection = "HXToday";
constexpr const char* kKey = "ImportFrom";

} // namespace

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp {static_cast<long long>(st.st_size),
                      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

std::string ImportFromSetting(const std::string& programFolder)
{
    const auto ini = ProfileDocument::load(programFolder + kHxIniName, ProfileEncoding::Cp932);
    const std::string value = ini.value(kSection, kKey).value_or("");
    if (value.empty() || value.front() == '/')
        return value;
    return programFolder + value;
}

bool FollowedSource::Poll()
{
    const std::optional<FileStamp> now = StampOf(m_path);
    // With stamps A, B, B on three looks, only the third is steady. A missing file gives no stamp,
    // so after it returns two equal looks are needed again.
    const bool steady = now && m_seen && *now == *m_seen;
    m_seen = now;
    if (!steady || (m_done && *now == *m_done))
        return false;
    m_importing = now;
    return true;
}

void FollowedSource::Finished()
{
    // If the stamp moved during the import, m_done stays as it was and Poll reports the file again
    // once it settles.
    if (m_importing && StampOf(m_path) == m_importing)
        m_done = m_importing;
    m_importing.reset();
}

} // namespace hx
