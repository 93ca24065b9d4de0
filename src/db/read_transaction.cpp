#include "db/read_transaction.h"

#include "db/sqlite_support.h"

namespace hx::db {

ReadTransaction::ReadTransaction(Connection* db)
{
    // BEGIN takes no lock yet: the first read does, waiting for a writer as any statement does.
    if (db && sqlite3_get_autocommit(db->handle()) &&
        sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_db = db;
}

ReadTransaction::~ReadTransaction()
{
    // Nothing was written: ending the transaction only drops the lock, and the connection must not
    // keep it whatever happens.
    if (!m_db || sqlite3_get_autocommit(m_db->handle()))
        return;
    if (sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace hx::db
