#pragma once
// A database's whole content replaced in place, the way an import puts its new file into HX.mdb:
// the file itself stays (a sibling's long-lived connection keeps writing to the live file, never to
// a file renamed away), and the replacement is one transaction that other connections see whole.
#include "db/access.h"

#include <memory>
#include <string>

namespace hx::db {

// The write lock of a database file, held from Take until Commit or the end of the object: no
// other connection commits to the file meanwhile (its writers wait, its readers go on reading the
// content as it was). Whatever was not committed is rolled back when the object ends.
class WriteLock {
public:
    // Opens path and takes its write lock, waiting for another writer up to the lock budget.
    // Nothing on failure (error says why, the engine's number in it).
    static std::unique_ptr<WriteLock> Take(const std::string& path, ErrorRecord& error);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // Puts the content of the database file from (its tables with their rows, its indexes) in
    // place of the locked file's, and commits. False, error filled, leaves the file as it was.
    bool ReplaceWith(const std::string& from, ErrorRecord& error);

private:
    explicit WriteLock(std::unique_ptr<Connection> db) : m_db(std::move(db)) {}
    bool Commit(ErrorRecord& error);

    std::unique_ptr<Connection> m_db;
    bool m_open = true;   // the transaction is still to be committed or rolled back
};

} // namespace hx::db
