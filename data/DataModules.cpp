/*
 * Shared helpers for the data modules: creating and freeing the five global modules, and the batch
 * and connection routines their units call. connectWithFailover points a connection at a new
 * server; when the connect raises an SqlError, it logs the failure through logConnectFailure and
 * then raises the short text through raiseConnectFailure. runQuietBatch joins a buffer with
 * batchText and runs it in one transaction. On failure it rolls back with rollbackQuietly and
 * writes the batch with saveBatch. retryByCause is the body of every connection-lost handler in
 * the modules.
 */
#include "data/DataModules.h"

#include "data/DataSYS.h"
#include "data/DataUCFG.h"
#include "data/DataULVQ.h"
#include "data/DataUMST.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/SafeFile.h"
#include "platform/machine/WinPath.h"

#include <QDir>

namespace DataModules
{

void create()
{
    // Each module is made only while its pointer is null, so a second call keeps the modules that
    // already exist.
    if (!sData)
        sData = new TsData;
    if (!cfgData)
        cfgData = new TcfgData;
    if (!gData)
        gData = new TgData;
    if (!mData)
        mData = new TmData;
    if (!tData)
        tData = new TtData;
}

void destroy()
{
    // Each pointer is reset to null after its delete, so create() can rebuild the modules and a
    // second destroy() only deletes null pointers.
    delete tData;
    tData = nullptr;
    delete mData;
    mData = nullptr;
    delete gData;
    gData = nullptr;
    delete cfgData;
    cfgData = nullptr;
    delete sData;
    sData = nullptr;
}

QString batchText(const QStringList &buffer)
{
    // The last line also gets CR LF: {"A","B"} gives "A\r\nB\r\n". An empty buffer gives an empty
    // string.
    QString text;
    for (const QString &line : buffer)
        text += line + QStringLiteral("\r\n");
    return text;
}

void rollbackQuietly(sqlsrv::Connection &connection)
{
    // Any std::exception from the rollback is swallowed here.
    try {
        connection.rollback();
    } catch (const std::exception &) {
    }
}

bool saveBatch(const QString &path, const QString &text)
{
    return SafeFile::write(WinPath::local(path), text.toUtf8());
}

QString errorText(const std::exception &e)
{
    // For an SqlError its own message() is used rather than what().
    if (const auto *sql = dynamic_cast<const sqlsrv::SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

void retryByCause(sqlsrv::LostCause cause, sqlsrv::RetryMode &mode)
{
    // Any cause other than Execute or Open leaves `mode` as the caller proposed it.
    if (cause == sqlsrv::LostCause::Execute)
        mode = sqlsrv::RetryMode::ReconnectExecute;
    else if (cause == sqlsrv::LostCause::Open)
        mode = sqlsrv::RetryMode::Reconnect;
}

void logConnectFailure(const QString &what, const QString &server, const QString &database,
                       const QString &user, const QString &reason)
{
    // The prefix is matched without regard to case after trimming. With the server "sqlite:/data"
    // and the database "Main", the route reads "file /data/Main.db".
    static const QLatin1String embedded("sqlite:");
    const QString host = server.trimmed();
    // How the server was reached, as the connection layer reads it; no password.
    const QString route =
        host.startsWith(embedded, Qt::CaseInsensitive)
            ? QStringLiteral("file ") +
                  QDir(host.mid(embedded.size())).filePath(database + QStringLiteral(".db"))
            : QStringLiteral("ODBC ") +
                  sqlsrv::odbcConnectionText(server, database, user, QString())
                      .remove(QStringLiteral("PWD=;"));
    // The logged line reads "<what> - Failed to connect to database [db] on server [srv] (route):
    // reason".
    sfg_LogError(QStringLiteral("%1 - Failed to connect to database [%2] on server [%3] (%4): %5")
                     .arg(what, database, server, route, reason));
}

void raiseConnectFailure(const QString &unit, const QString &server, const QString &database,
                         const QString &user, const sqlsrv::SqlError &e)
{
    // The long line with the route goes to the log first, then the raised error carries only the
    // unit, the database and the reason, as a Connect error.
    logConnectFailure(unit + QStringLiteral(".LumivarConnect"), server, database, user,
                      e.message());
    throw sqlsrv::SqlError(
        QStringLiteral("%1.LumivarConnect - Failed to connect to database [%2]. Reason: %3")
            .arg(unit, database, e.message()),
        sqlsrv::SqlError::Kind::Connect);
}

bool connectWithFailover(sqlsrv::Connection &connection, const QString &unit, const QString &xHost,
                         const QString &xDBase, const QString &xUser, const QString &xPswd,
                         const QString &xDBConnector, const QString &xAzure)
{
    // Disconnecting first lets the new connection string take effect on a connection that is
    // already open.
    if (connection.isConnected())
        connection.disconnect();
    connection.setConnectionString(
        sfg_BuildUNIConnectionStr(xHost, xDBase, xUser, xPswd, xDBConnector, xAzure));
    connection.setLocalFailover(true);
    try {
        connection.connect();
    } catch (const sqlsrv::SqlError &e) {
        // Only SqlError is caught here, and raiseConnectFailure always raises, so the line below
        // runs only when connect() returned without raising.
        raiseConnectFailure(unit, xHost, xDBase, xUser, e);
    }
    return connection.isConnected();
}

bool runQuietBatch(sqlsrv::Connection &connection, sqlsrv::Query &query, QStringList &buffer,
                   const QString &errorFile)
{
    // An empty buffer returns true without starting a transaction or touching the query.
    if (buffer.isEmpty())
        return true;
    const QString batch = batchText(buffer);
    // The buffer is emptied before the batch runs, so a failed batch is not left in the buffer to
    // run again.
    buffer.clear();
    try {
        connection.startTransaction();
        query.close();
        query.setSql(batch);
        query.execute();
        connection.commit();
        return true;
    } catch (const std::exception &) {
        // Any std::exception ends the batch. The result of saveBatch is ignored, and the false
        // return is the only signal the caller gets.
        rollbackQuietly(connection);
        saveBatch(gEXEPath + errorFile, query.text());
        return false;
    }
}

} // namespace DataModules
