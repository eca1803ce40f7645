#pragma once

#include "platform/sql/SqlError.h"

#include <QElapsedTimer>
#include <QString>

struct sqlite3;

// How the embedded engine meets a database another session holds: a
// statement waits up to five seconds, and one that follows at once a lock
// just waited out fails at once (the rest of a run and its clean-up).
namespace sqlsrv::embedded
{

class LockPolicy
{
public:
    static constexpr int kWait = 5000; // ms

    void attach(sqlite3 *db, const QString &database);
    // Before a statement: the full wait again once the last lock is old.
    void beforeStatement();
    // Whether the last failed call met a lock.
    bool locked() const;
    // The error of the last failed call: the lock in the program's words,
    // else the engine's message as the server words it.
    SqlError failure();

private:
    sqlite3 *m_db = nullptr;
    QString m_database;
    QElapsedTimer m_lockedSince;
};

} // namespace sqlsrv::embedded
