#pragma once
// Small helpers of the database layer's tests: files built and read straight through the engine,
// and a second connection that holds a file locked.
#include "db/access.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// One value of the file at path, read through a connection of its own (empty for NULL or no row).
inline std::string scalarOf(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
        sqlite3_column_text(stmt, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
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
    sqlite3* handle() const { return m_db; }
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

// Access (Jet 4) files taken apart by hand, to damage them where a test wants.
inline constexpr std::size_t kJet4PageSize = 4096;

inline std::uint32_t le32At(const std::string& bytes, std::size_t at)
{
    const auto b = [&](std::size_t i) { return std::uint32_t {static_cast<unsigned char>(bytes[at + i])}; };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// The page of the table's definition, as mdbtools' own SQL reads the catalog; 0 when not found.
inline std::uint32_t AccessDefinitionPage(const std::string& path, const std::string& table)
{
    const std::string command = "echo 'SELECT Id, Name FROM MSysObjects' | LC_ALL=C.UTF-8 mdb-sql -H -F -P -d '|' '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char line[1024];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        const std::string text(line);
        const auto bar = text.find('|');
        if (bar != std::string::npos && text.substr(bar + 1, text.find_last_not_of("\r\n") - bar) == table)
            return static_cast<std::uint32_t>(std::stoul(text.substr(0, bar)) & 0x00FFFFFF);
    }
    return 0;
}

// The data pages of the table whose definition is on definitionPage, in the file's order.
inline std::vector<std::uint32_t> AccessDataPages(const std::string& bytes, std::uint32_t definitionPage)
{
    std::vector<std::uint32_t> pages;
    for (std::size_t page = 1; (page + 1) * kJet4PageSize <= bytes.size(); ++page)
        if (bytes[page * kJet4PageSize] == 0x01 && le32At(bytes, page * kJet4PageSize + 4) == definitionPage)
            pages.push_back(static_cast<std::uint32_t>(page));
    return pages;
}

// The UTF-16 code units of a UTF-8 text.
inline std::uint32_t Utf16Units(const std::string& text)
{
    std::uint32_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++units;
        if (c >= 0xF0)
            ++units;   // a character outside the BMP: a pair of surrogates
    }
    return units;
}

// The offset of a row of an Access page (Jet 4).
inline std::size_t RowStart(const std::string& bytes, std::size_t page, unsigned row)
{
    const std::size_t entry = page + 14 + 2 * row;
    return page + (static_cast<unsigned char>(bytes[entry]) | ((static_cast<unsigned char>(bytes[entry + 1]) & 0x1F) << 8));
}

// The pointer to the first row of the chain holding the long value of byteLength bytes (a memo
// longer than a page): the first such value whose chain starts on a data page; none when none does.
inline std::optional<std::uint32_t> LongValueChainStart(const std::string& bytes, std::uint32_t byteLength)
{
    std::string definition(4, '\0');
    for (int i = 0; i < 4; ++i)
        definition[static_cast<std::size_t>(i)] = static_cast<char>((byteLength >> (8 * i)) & 0xFF);
    for (std::size_t at = bytes.find(definition); at != std::string::npos; at = bytes.find(definition, at + 1)) {
        if (at + 12 > bytes.size() || le32At(bytes, at + 8) != 0)
            continue;
        const std::uint32_t pointer = le32At(bytes, at + 4);
        const std::size_t page = (pointer >> 8) * kJet4PageSize;
        if (page + kJet4PageSize <= bytes.size() && bytes[page] == 0x01)
            return pointer;
    }
    return std::nullopt;
}

// The pages of the chain of rows holding the long value of byteLength bytes, in the chain's order;
// none when no such value was found.
inline std::vector<std::uint32_t> LongValueChainPages(const std::string& bytes, std::uint32_t byteLength)
{
    std::vector<std::uint32_t> pages;
    for (auto pointer = LongValueChainStart(bytes, byteLength).value_or(0); pointer != 0 && pages.size() < 10000;) {
        const std::size_t page = (pointer >> 8) * kJet4PageSize;
        if (page + kJet4PageSize > bytes.size() || bytes[page] != 0x01)
            break;
        pages.push_back(pointer >> 8);
        pointer = le32At(bytes, RowStart(bytes, page, pointer & 0xFF));
    }
    return pages;
}

// Cuts the chain of pages of the long value of byteLength bytes after its first page: the first
// row of the chain then names no next row. False when no such value was found.
inline bool CutLongValueChain(std::string& bytes, std::uint32_t byteLength)
{
    const auto pointer = LongValueChainStart(bytes, byteLength);
    if (!pointer)
        return false;
    bytes.replace(RowStart(bytes, (*pointer >> 8) * kJet4PageSize, *pointer & 0xFF), 4, std::string(4, '\0'));
    return true;
}

} // namespace hx::test
