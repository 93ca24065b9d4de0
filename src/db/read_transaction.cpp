#include "db/read_transaction.h"

#include "db/sqlite_support.h"

#include <algorithm>

namespace hx::db {

namespace {

// The transactions this thread's ReadTransactions began and that stand.
thread_local std::vector<ReadTransaction*> standing;

bool begin(Connection* db)
{
    // BEGIN takes no lock yet: the first read does, waiting for a writer as any statement does.
    return sqlite3_get_autocommit(db->handle()) &&
           sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

ReadTransaction::ReadTransaction(Connection* db)
{
    if (db && begin(db)) {
        m_db = db;
        standing.push_back(this);
    }
}

ReadTransaction::~ReadTransaction()
{
    if (!m_db)
        return;
    standing.erase(std::remove(standing.begin(), standing.end(), this), standing.end());
    end();
}

// Nothing was written: ending the transaction only drops the lock, and the connection must not
// keep it whatever happens.
void ReadTransaction::end()
{
    if (sqlite3_get_autocommit(m_db->handle()))
        return;
    if (sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

ReadTransactionPause::ReadTransactionPause()
{
    for (ReadTransaction* transaction : standing) {
        transaction->end();
        m_ended.push_back(transaction->m_db);
    }
}

// A transaction whose owner went during the pause (the turn ended the work) is not begun again:
// its owner was taken off the standing list, and only connections of those still standing begin.
ReadTransactionPause::~ReadTransactionPause()
{
    for (ReadTransaction* transaction : standing) {
        if (std::find(m_ended.begin(), m_ended.end(), transaction->m_db) != m_ended.end())
            begin(transaction->m_db);
    }
}

} // namespace hx::db
