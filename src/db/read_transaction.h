#pragma once
#include "db/access.h"

namespace hx::db {

// Reads of one connection in one transaction: the file is locked once for all of them instead of
// once a statement (a pass's per-row lookups took and dropped the lock some two thousand times in
// a large view), and they all see the file as it stood at the first. Begins only when the connection
// is in no transaction yet, and ends what it began. A sibling's write waits for its end, so it is
// for work that does not return to an event loop in between.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection* db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection* m_db = nullptr;   // the connection whose transaction this began; none otherwise
};

} // namespace hx::db
