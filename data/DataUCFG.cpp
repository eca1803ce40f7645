/*
 * Wraps the control and configuration connections, each with its own update query. Both connect
 * methods go through DataModules::connectWithFailover with local failover on. Both batch methods
 * go through DataModules::runQuietBatch, with the shared error file and no dialog. The constructor
 * binds each connection's lost handler, and both handlers pick the retry mode through
 * retryByCause.
 */
#include "data/DataUCFG.h"

#include "data/DataModules.h"
#include "frame/SysFuncGlobal.h"

namespace
{

// The unit name that starts the logged and raised connect-failure texts.
const QString kUnit = QStringLiteral("DataUCFG");
// The path is relative to gEXEPath, which saveBatch prepends.
const QString kErrorFile = QStringLiteral("SQL\\SQLError-Config.TXT");

} // namespace

TcfgData::TcfgData()
{
    // Each handler captures `this`, so it stays valid only while this module is alive.
    ControlDB.onConnectionLost = [this](sqlsrv::Connection &c, sqlsrv::LostCause cause,
                                        sqlsrv::RetryMode &mode) {
        ControlDBConnectionLost(c, cause, mode);
    };
    ConfigDB.onConnectionLost = [this](sqlsrv::Connection &c, sqlsrv::LostCause cause,
                                       sqlsrv::RetryMode &mode) {
        ConfigDBConnectionLost(c, cause, mode);
    };
}

// The connector comes first here but goes after the password in connectWithFailover's argument
// order.
bool TcfgData::ConnectDB_CON(const QString &xDBConnector, const QString &xHost,
                             const QString &xDBase, const QString &xUser, const QString &xPswd,
                             const QString &xAzure)
{
    return DataModules::connectWithFailover(ControlDB, kUnit, xHost, xDBase, xUser, xPswd,
                                            xDBConnector, xAzure);
}

bool TcfgData::ConnectDB_CFG(const QString &xDBConnector, const QString &xHost,
                             const QString &xDBase, const QString &xUser, const QString &xPswd,
                             const QString &xAzure)
{
    return DataModules::connectWithFailover(ConfigDB, kUnit, xHost, xDBase, xUser, xPswd,
                                            xDBConnector, xAzure);
}

bool TcfgData::con_ExecSQL(int xMemoNo)
{
    // Memo number 1 selects gSQL and any other number selects gSQL2, so 0 or 3 also run gSQL2.
    return DataModules::runQuietBatch(ControlDB, conUpdSQL, xMemoNo == 1 ? gSQL : gSQL2,
                                      kErrorFile);
}

bool TcfgData::cfg_ExecSQL(int xMemoNo)
{
    return DataModules::runQuietBatch(ConfigDB, cfgUpdSQL, xMemoNo == 1 ? gSQL : gSQL2, kErrorFile);
}

// The connection argument is unused, and the mode depends on the cause alone.
void TcfgData::ControlDBConnectionLost(sqlsrv::Connection &, sqlsrv::LostCause ConnLostCause,
                                       sqlsrv::RetryMode &RetryMode)
{
    DataModules::retryByCause(ConnLostCause, RetryMode);
}

void TcfgData::ConfigDBConnectionLost(sqlsrv::Connection &, sqlsrv::LostCause ConnLostCause,
                                      sqlsrv::RetryMode &RetryMode)
{
    DataModules::retryByCause(ConnLostCause, RetryMode);
}
