/*
 * Holds the main (Lumivar) and remote connections with their queries. connectTo re-points a
 * connection with local failover off, and raises through DataModules::raiseConnectFailure.
 * execBatch runs gSQL or gSQL2, optionally inside a transaction. Unlike the quiet config batches,
 * it clears gErrorMsg and shows the SQL error in a dialog after saving the batch. LVQ_GetSPID
 * reads the server session id on the main connection.
 */
#include "data/DataULVQ.h"

#include "data/DataModules.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"

#include <QCoreApplication>

namespace
{

const QString kUnit = QStringLiteral("DataULVQ");

} // namespace

TgData::TgData()
{
    // The constructor binds only RemoteDB's lost handler.
    RemoteDB.onConnectionLost = [this](sqlsrv::Connection &c, sqlsrv::LostCause cause,
                                       sqlsrv::RetryMode &mode) {
        RemoteDBConnectionLost(c, cause, mode);
    };
}

TgData::~TgData() = default;

bool TgData::connectTo(sqlsrv::Connection &connection, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xDBConnector,
                       const QString &xAzure)
{
    if (connection.isConnected())
        connection.disconnect();
    connection.setConnectionString(
        sfg_BuildUNIConnectionStr(xHost, xDBase, xUser, xPswd, xDBConnector, xAzure));
    // Failover is off here, while the config module's connections turn it on.
    connection.setLocalFailover(false);
    try {
        connection.connect();
    } catch (const sqlsrv::SqlError &e) {
        // raiseConnectFailure always raises, so a failed connect never reaches the return below.
        DataModules::raiseConnectFailure(kUnit, xHost, xDBase, xUser, e);
    }
    return connection.isConnected();
}

bool TgData::ConnectDB_LVQ(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                           const QString &xUser, const QString &xPswd, const QString &xAzure)
{
    return connectTo(Lumivar, xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
}

bool TgData::ConnectDB_Remote(const QString &xDBConnector, const QString &xHost,
                              const QString &xDBase, const QString &xUser, const QString &xPswd,
                              const QString &xAzure)
{
    return connectTo(RemoteDB, xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
}

void TgData::CloseDB_LVQ()
{
    Lumivar.disconnect();
}

void TgData::Disconnect_LVQ()
{
    Lumivar.disconnect();
}

void TgData::Close_Query_LVQ()
{
    // Closes the load query and the five numbered queries. vUpdSQL is not among them.
    for (sqlsrv::Query *q : {&vLoadQuery1, &vQuery1, &vQuery2, &vQuery3, &vQuery4, &vQuery5})
        q->close();
}

void TgData::CloseDB_Remote()
{
    RemoteDB.disconnect();
}

void TgData::Close_Query_Remote()
{
    remLoadQuery1.close();
}

QString TgData::LVQ_GetSPID()
{
    sqlsrv::Query query(&Lumivar, false);
    try {
        query.setSql(QStringLiteral("SELECT @@SPID AS SPID"));
        query.open();
        return query.fieldByName(QStringLiteral("SPID")).asString();
    } catch (const std::exception &e) {
        // The dialog is shown with error number 999999, then the same exception is raised again,
        // so callers still see the failure.
        sfg_ErrorDlg(QStringLiteral("999999"),
                     QStringLiteral("SQL Error on Table: SPID :-") + QChar(13) +
                         DataModules::errorText(e),
                     kUnit, QStringLiteral("LVQ_GetSPID"));
        throw;
    }
}

bool TgData::execBatch(sqlsrv::Connection &connection, sqlsrv::Query &query, int xMemoNo,
                       bool transaction, const QString &errorFile)
{
    // gErrorMsg is cleared even when the buffer turns out to be empty.
    gErrorMsg.clear();
    // Memo number 1 selects gSQL and any other value selects gSQL2.
    QStringList &buffer = xMemoNo == 1 ? gSQL : gSQL2;
    if (buffer.isEmpty())
        return true;
    const QString batch = DataModules::batchText(buffer);
    buffer.clear();
    try {
        // Without a transaction there is nothing to roll back, so statements that ran before a
        // failing one stay applied.
        if (transaction)
            connection.startTransaction();
        query.close();
        query.setSql(batch);
        query.execute();
        if (transaction)
            connection.commit();
        return true;
    } catch (const std::exception &e) {
        if (transaction)
            DataModules::rollbackQuietly(connection);
        DataModules::saveBatch(gEXEPath + errorFile, query.text());
        // The dialog shows the application name as its title and the error text on a new line.
        DialogService::message(QCoreApplication::applicationName(),
                               QStringLiteral("SQL Error") + QChar(13) + DataModules::errorText(e));
        return false;
    }
}

bool TgData::lvq_ExecSQL(int xMemoNo)
{
    return execBatch(Lumivar, vUpdSQL, xMemoNo, true, QStringLiteral("SQL\\SQLError-Lumivar.TXT"));
}

bool TgData::lvq_ExecSQL_NoTrans(int xMemoNo)
{
    // This is the same batch run on Lumivar as lvq_ExecSQL, but without a transaction.
    return execBatch(Lumivar, vUpdSQL, xMemoNo, false, QStringLiteral("SQL\\SQLError-Lumivar.TXT"));
}

bool TgData::rem_ExecSQL(int xMemoNo)
{
    // Remote failures are kept in their own error file, apart from the main database's file.
    return execBatch(RemoteDB, remUpdSQL, xMemoNo, true,
                     QStringLiteral("SQL\\SQLError-RemoteDB.TXT"));
}

void TgData::RemoteDBConnectionLost(sqlsrv::Connection &, sqlsrv::LostCause ConnLostCause,
                                    sqlsrv::RetryMode &RetryMode)
{
    DataModules::retryByCause(ConnLostCause, RetryMode);
}

void TgData::LumivarConnectionLost(sqlsrv::Connection &, sqlsrv::LostCause ConnLostCause,
                                   sqlsrv::RetryMode &RetryMode)
{
    DataModules::retryByCause(ConnLostCause, RetryMode);
}
