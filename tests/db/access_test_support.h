#pragma once
// Small helpers of the database layer's tests: files built and read straight through the engine,
// and a second connection that holds a file locked.
#include "db/access.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace hx::test {

// Runs sql on the file at path through a connection of its own (creating the file).
inline void execOn(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The hold another program's connection takes: the exclusive lock of a commit in progress (readers
// and writers wait), or the write lock of an open write transaction (writers wait).
enum class LockKind { Exclusive, Write };

// Another program's connection holding the file locked until released, by hand or after a delay.
class LockHolder {
public:
    explicit LockHolder(const std::string& path, LockKind kind = LockKind::Exclusive)
    {
        sqlite3_open(path.c_str(), &m_db);
        const char* begin = kind == LockKind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        m_locked = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder()
    {
        if (m_releaser.joinable())
            m_releaser.join();
        release();
        sqlite3_close(m_db);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return m_locked; }
    void release()
    {
        if (m_locked)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_locked = false;
    }
    // Commits from another thread after the delay, the way a sibling's short transaction ends.
    void releaseAfter(std::chrono::milliseconds delay)
    {
        m_releaser = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            release();
        });
    }

private:
    sqlite3* m_db = nullptr;
    std::atomic<bool> m_locked = false;
    std::thread m_releaser;
};

// Sets how long the access layer's connections wait for a lock, for its lifetime.
class ScopedLockWait {
public:
    explicit ScopedLockWait(int milliseconds) : m_old(db::LockWaitMs()) { db::SetLockWaitMs(milliseconds); }
    ~ScopedLockWait() { db::SetLockWaitMs(m_old); }
    ScopedLockWait(const ScopedLockWait&) = delete;
    ScopedLockWait& operator=(const ScopedLockWait&) = delete;

private:
    int m_old;
};

} // namespace hx::test
