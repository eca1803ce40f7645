/*
 * Till database module: the constructor binds the connection's lost-connection and after-connect
 * callbacks, ConnectDB_TIL builds the connection from the session's gLoc settings, and til_ExecSQL
 * runs a queued batch from gSQL or gSQL2 in one transaction. A batch call connects on demand, so
 * callers only fill a buffer and then check the result and gErrorMsg.
 */
#include "data/DataUTIL.h"

#include "data/DataModules.h"
#include "frame/SysFuncGlobal.h"

namespace
{

const QString kUnit = QStringLiteral("DataUTIL");

} // namespace

TtData::TtData()
{
    // The lambdas capture this; the connection is a member of the module, so it is destroyed
    // together with the object whose methods they call.
    LumivarTILL.onConnectionLost = [this](sqlsrv::Connection &c, sqlsrv::LostCause cause,
                                          sqlsrv::RetryMode &mode) {
        LumivarTILLConnectionLost(c, cause, mode);
    };
    LumivarTILL.afterConnect = [this](sqlsrv::Connection &) { LumivarTILLAfterConnect(); };
}

TtData::~TtData() = default;

bool TtData::ConnectDB_TIL()
{
    // An open session is dropped first so that the connection string built below takes effect.
    if (LumivarTILL.isConnected())
        LumivarTILL.disconnect();
    LumivarTILL.setConnectionString(sfg_BuildUNIConnectionStr(
        gLocHost, gLocDBName, gLocUser, gLocPswd, gLocDBConnector, gLocAzure));
    LumivarTILL.setLocalFailover(true);
    try {
        LumivarTILL.connect();
    } catch (const sqlsrv::SqlError &e) {
        // The failure is logged before rethrowing. The new message carries the unit, the method
        // and the database name, then a carriage return, then the server's own reason.
        DataModules::logConnectFailure(kUnit + QStringLiteral(".ConnectDB_TIL"), gLocHost,
                                       gLocDBName, gLocUser, e.message());
        throw sqlsrv::SqlError(
            QStringLiteral("%1.ConnectDB_TIL - Failed to connect to database [%2].")
                    .arg(kUnit, gLocDBName) +
                QChar(13) + QStringLiteral(": ") + e.message(),
            sqlsrv::SqlError::Kind::Connect);
    }
    return LumivarTILL.isConnected();
}

void TtData::Disconnect_TIL()
{
    LumivarTILL.disconnect();
}

void TtData::Close_Query_TIL()
{
    for (sqlsrv::Query *q : {&tUpdSQL, &tLoadQuery1, &tQuery1, &tQuery2, &cds01, &cds02, &cds03,
                             &cds04, &cds05, &qryImages})
        q->close();
}

void TtData::CloseDB_TIL()
{
    if (!LumivarTILL.isConnected())
        return;
    Close_Query_TIL();
    LumivarTILL.disconnect();
}

bool TtData::til_ExecSQL(int xMemoNo)
{
    gErrorMsg.clear();
    QStringList &buffer = xMemoNo == 1 ? gSQL : gSQL2;
    if (buffer.isEmpty())
        return true;
    // The second check catches a connect call that returned without a session instead of throwing.
    if (!LumivarTILL.isConnected())
        ConnectDB_TIL(); // a refused connection reaches the caller
    if (!LumivarTILL.isConnected()) {
        gErrorMsg = kUnit + QStringLiteral(".til_ExecSQL - Not connected to the TILL database.");
        return false;
    }
    const QString batch = DataModules::batchText(buffer);
    // The buffer is cleared before running, so a failed batch is not resent with the next one; its
    // text survives in batch for the error file.
    buffer.clear();
    try {
        // The query is closed and reloaded inside the transaction, so a failure at any of these
        // steps reaches the rollback below.
        LumivarTILL.startTransaction();
        tUpdSQL.close();
        tUpdSQL.clearSql();
        tUpdSQL.setSql(batch);
        tUpdSQL.execute();
        LumivarTILL.commit();
        return true;
    } catch (const std::exception &e) {
        DataModules::rollbackQuietly(LumivarTILL);
        // The reason matters more than the copy of the batch: a file that
        // cannot be written must not hide it. The batch, not the query's text:
        // a failed start leaves the previous batch in the query.
        DataModules::saveBatch(gSQLPath + QStringLiteral("SQLError-TILL.log"), batch);
        gErrorMsg = kUnit + QStringLiteral(".til_ExecSQL - Error Executing SQL Command. Reason: ") +
                    DataModules::errorText(e);
        return false;
    }
}

void TtData::LumivarTILLConnectionLost(sqlsrv::Connection &, sqlsrv::LostCause ConnLostCause,
                                       sqlsrv::RetryMode &RetryMode)
{
    DataModules::retryByCause(ConnLostCause, RetryMode);
}

void TtData::LumivarTILLAfterConnect()
{
    if (OnConnectionResult)
        OnConnectionResult(this);
}
