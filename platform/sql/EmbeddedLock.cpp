#include "platform/sql/EmbeddedLock.h"

#include "platform/sql/Dialect.h"

#include <sqlite3.h>

namespace sqlsrv::embedded
{

void LockPolicy::attach(sqlite3 *db, const QString &database)
{
    m_db = db;
    m_database = database;
    sqlite3_busy_timeout(db, kWait);
}

void LockPolicy::beforeStatement()
{
    if (m_lockedSince.isValid() && m_lockedSince.elapsed() > kWait) {
        m_lockedSince.invalidate();
        sqlite3_busy_timeout(m_db, kWait);
    }
}

bool LockPolicy::locked() const
{
    return (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_BUSY;
}

SqlError LockPolicy::failure()
{
    if (!locked())
        return SqlError(serverMessage(QString::fromUtf8(sqlite3_errmsg(m_db))));
    if (!m_lockedSince.isValid())
        sqlite3_busy_timeout(m_db, 0);
    m_lockedSince.start();
    return SqlError::databaseLocked(m_database);
}

} // namespace sqlsrv::embedded
