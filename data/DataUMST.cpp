/*
 * Master database module: the constructor routes the connection's lost-connection callback into
 * MasterDBConnectionLost, and connecting, running the gSQL batch and choosing the retry mode all
 * go to shared DataModules helpers, which are given this unit's name and its error file.
 */
#include "data/DataUMST.h"

#include "data/DataModules.h"
#include "frame/SysFuncGlobal.h"

TmData::TmData()
{
    MasterDB.onConnectionLost = [this](sqlsrv::Connection &c, sqlsrv::LostCause cause,
                                       sqlsrv::RetryMode &mode) {
        MasterDBConnectionLost(c, cause, mode);
    };
}

bool TmData::ConnectDB_MST(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                           const QString &xUser, const QString &xPswd, const QString &xAzure)
{
    return DataModules::connectWithFailover(MasterDB, QStringLiteral("DataUMST"), xHost, xDBase,
                                            xUser, xPswd, xDBConnector, xAzure);
}

void TmData::Disconnect_MST()
{
    MasterDB.disconnect();
}

bool TmData::mst_ExecSQL()
{
    // Cleared first so that a reason left by an earlier call is not read as this batch's reason.
    gErrorMsg.clear();
    return DataModules::runQuietBatch(MasterDB, msUpdSQL, gSQL,
                                      QStringLiteral("MasterDBError.TXT"));
}

void TmData::MasterDBConnectionLost(sqlsrv::Connection &, sqlsrv::LostCause ConnLostCause,
                                    sqlsrv::RetryMode &RetryMode)
{
    DataModules::retryByCause(ConnLostCause, RetryMode);
}
