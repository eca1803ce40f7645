#pragma once

#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

// The control and configuration database module, kept for the suite: this
// program never connects it.
class TcfgData
{
public:
    TcfgData();

    sqlsrv::Connection ControlDB{QStringLiteral("ControlDB")};
    sqlsrv::Connection ConfigDB{QStringLiteral("ConfigDB")};
    sqlsrv::Query conUpdSQL{&ControlDB, true};
    sqlsrv::Query cfgUpdSQL{&ConfigDB, true};

    bool ConnectDB_CON(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    bool ConnectDB_CFG(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    // Run buffer 1 (gSQL) or 2 (gSQL2) in one transaction; on error roll
    // back, keep the batch in gEXEPath + "SQL\SQLError-Config.TXT" and return
    // False. gErrorMsg is left as it was.
    bool con_ExecSQL(int xMemoNo);
    bool cfg_ExecSQL(int xMemoNo);

    void ControlDBConnectionLost(sqlsrv::Connection &Component, sqlsrv::LostCause ConnLostCause,
                                 sqlsrv::RetryMode &RetryMode);
    void ConfigDBConnectionLost(sqlsrv::Connection &Component, sqlsrv::LostCause ConnLostCause,
                                sqlsrv::RetryMode &RetryMode);
};

inline TcfgData *cfgData = nullptr;
