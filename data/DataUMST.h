#pragma once

#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

// The master database module, kept for the suite: this program never
// connects it.
class TmData
{
public:
    TmData();

    sqlsrv::Connection MasterDB{QStringLiteral("MasterDB")};
    sqlsrv::Query msUpdSQL{&MasterDB, true};

    bool ConnectDB_MST(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    void Disconnect_MST();
    // Runs gSQL in one transaction; on error rolls back, keeps the batch in
    // gEXEPath + "MasterDBError.TXT" and returns False.
    bool mst_ExecSQL();

    void MasterDBConnectionLost(sqlsrv::Connection &Component, sqlsrv::LostCause ConnLostCause,
                                sqlsrv::RetryMode &RetryMode);
};

inline TmData *mData = nullptr;
