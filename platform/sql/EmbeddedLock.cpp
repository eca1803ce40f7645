#include "platform/sql/EmbeddedLock.h"

#include "platform/sql/Dialect.h"

#include <sqlite3.h>

#include <cerrno>

#include <sys/resource.h>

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

namespace
{
// A write the file system refused, in words: the engine says no more than
// "disk I/O error" for a file past its size limit.
QString writeRefusal(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_FULL)
        return QStringLiteral("The disk is full.");
    if ((code & 0xff) != SQLITE_IOERR)
        return QString();
    const auto refusal = [](int e) { return e == ENOSPC || e == EFBIG || e == EDQUOT; };
    // The engine's own note of the error may have been overwritten by the
    // clean-up after it; the database files keep theirs.
    int error = sqlite3_system_errno(db);
    for (const char *schema : {"main", "temp"}) {
        int last = 0;
        if (!refusal(error) &&
            sqlite3_file_control(db, schema, SQLITE_FCNTL_LAST_ERRNO, &last) == SQLITE_OK)
            error = last;
    }
    // A journal's write is noted nowhere: under a size limit it is that.
    rlimit limit{};
    if (!refusal(error) && code == SQLITE_IOERR_WRITE && getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
        limit.rlim_cur != RLIM_INFINITY)
        error = EFBIG;
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    case EFBIG:
        return QStringLiteral("The file is too large: the size limit for files was reached.");
    case EDQUOT:
        return QStringLiteral("The disk quota is used up.");
    default:
        return QString();
    }
}
} // namespace

SqlError LockPolicy::failure()
{
    if (!locked()) {
        const QString refusal = writeRefusal(m_db);
        if (!refusal.isEmpty())
            return SqlError(refusal);
        return SqlError(serverMessage(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    if (!m_lockedSince.isValid())
        sqlite3_busy_timeout(m_db, 0);
    m_lockedSince.start();
    return SqlError::databaseLocked(m_database);
}

} // namespace sqlsrv::embedded
