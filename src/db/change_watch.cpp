#include "db/change_watch.h"

namespace hx::db {

namespace {

bool sameFile(const DatabaseStamp& a, const DatabaseStamp& b)
{
    return a.device == b.device && a.inode == b.inode;
}

} // namespace

std::optional<std::int64_t> ChangeWatch::DataVersion()
{
    if (!m_connection)
        return std::nullopt;
    if (!m_dataVersion) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_connection.get(), "PRAGMA data_version", -1, &raw, nullptr) != SQLITE_OK)
            return std::nullopt;
        m_dataVersion.reset(raw);
    }
    const int rc = sqlite3_step(m_dataVersion.get());
    const std::optional<std::int64_t> version =
        rc == SQLITE_ROW ? std::optional<std::int64_t>(sqlite3_column_int64(m_dataVersion.get(), 0)) : std::nullopt;
    sqlite3_reset(m_dataVersion.get());
    return version;
}

ChangeWatch::Seen ChangeWatch::Look(const std::string& path)
{
    Seen seen {ReadDatabaseStamp(path), std::nullopt};
    if (!seen.stamp) {
        m_dataVersion.reset();
        m_connection.reset();
        return seen;
    }
    // A new file under the name (or another name watched): the kept connection goes to it.
    if (!m_connection || path != m_path || !sameFile(*seen.stamp, m_connectedTo)) {
        m_dataVersion.reset();
        m_connection.reset();
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        SqliteHandle connection(raw);
        if (rc != SQLITE_OK)
            return seen;
        // Never waits: a check that finds the file locked looks again at the next tick.
        sqlite3_busy_timeout(connection.get(), 0);
        m_connection = std::move(connection);
        m_path = path;
        m_connectedTo = *seen.stamp;
    }
    seen.dataVersion = DataVersion();
    return seen;
}

void ChangeWatch::MarkRead(const std::string& path)
{
    m_seen = Look(path);
}

bool ChangeWatch::ChangedSinceRead(const std::string& path)
{
    Seen now = Look(path);
    if (!now.stamp)
        return false;
    // A file locked at this moment tells no version: it is looked at again at the next tick.
    if (!now.dataVersion && m_seen.stamp && sameFile(*now.stamp, *m_seen.stamp) && now.stamp->counter == m_seen.stamp->counter)
        return false;
    if (now == m_seen)
        return false;
    m_seen = now;
    return true;
}

} // namespace hx::db
