#pragma once

#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

#include <QString>
#include <QStringList>

#include <exception>

// The five data modules as the main block makes them, and what their batch
// routines share.
namespace DataModules
{

// Creates sData, cfgData, gData, mData and tData, in that order; creating a
// module opens no connection.
void create();
// Frees them in the reverse order; their connections close.
void destroy();

// The text of a batch buffer: every line followed by CR LF.
QString batchText(const QStringList &buffer);
// Rolls back what is open; a session that has gone takes its transaction
// with it, so nothing here may raise.
void rollbackQuietly(sqlsrv::Connection &connection);
// Writes `text` (UTF-8) to the Windows-style `path`, replacing the file.
// False when it cannot be written.
bool saveBatch(const QString &path, const QString &text);
// The message of a raised error.
QString errorText(const std::exception &e);
// The retry every connection-lost handler of the modules chooses by cause:
// run a lost statement again, report a lost open after reconnecting, leave
// any other cause as proposed.
void retryByCause(sqlsrv::LostCause cause, sqlsrv::RetryMode &mode);
// A refused connection, one line in the error file: `what` (unit and routine), the
// database and server tried and how they were reached (never the password), the reason.
// The dialog's text names the database alone.
void logConnectFailure(const QString &what, const QString &server, const QString &database,
                       const QString &user, const QString &reason);
// Logs it, then raises "%1.LumivarConnect - Failed to connect to database [%2]. Reason: %3".
[[noreturn]] void raiseConnectFailure(const QString &unit, const QString &server,
                                      const QString &database, const QString &user,
                                      const sqlsrv::SqlError &e);

// Connect with local failover on; the failure text of raiseConnectFailure.
bool connectWithFailover(sqlsrv::Connection &connection, const QString &unit, const QString &xHost,
                         const QString &xDBase, const QString &xUser, const QString &xPswd,
                         const QString &xDBConnector, const QString &xAzure);
// Runs `buffer` in one transaction; on error rolls back, keeps the batch in
// gEXEPath + `errorFile` and returns false, telling no one.
bool runQuietBatch(sqlsrv::Connection &connection, sqlsrv::Query &query, QStringList &buffer,
                   const QString &errorFile);

} // namespace DataModules
