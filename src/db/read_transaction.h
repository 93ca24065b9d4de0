#pragma once
#include "db/access.h"

#include <vector>

namespace hx::db {

// Reads of one connection in one transaction: the file is locked once for all of them instead of
// once a statement (a pass's per-row lookups took and dropped the lock some two thousand times in
// a large view), and they all see the file as it stood at the first. Begins only when the connection
// is in no transaction yet, and ends what it began. A sibling's write waits for its end, so work
// that hands the event loop a turn in between does so under a ReadTransactionPause.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection* db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    friend class ReadTransactionPause;
    void end();

    Connection* m_db = nullptr;   // the connection whose transaction this began; none otherwise
};

// While one stands, the read transactions standing on this thread are ended, their locks dropped;
// they begin again (taking the lock at their next read) when it goes. The window's event loop runs
// under one, so that a build in the middle of a view holds no lock while the user, a timer or a
// message box has the turn.
class ReadTransactionPause {
public:
    ReadTransactionPause();
    ~ReadTransactionPause();
    ReadTransactionPause(const ReadTransactionPause&) = delete;
    ReadTransactionPause& operator=(const ReadTransactionPause&) = delete;

private:
    std::vector<Connection*> m_ended;
};

} // namespace hx::db
