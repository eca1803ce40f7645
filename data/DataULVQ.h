#pragma once

#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

// The main database module: the connection Lumivar and its shared read
// queries; RemoteDB and the batch routines are kept for the suite and never
// used by this program.
class TgData
{
public:
    TgData();
    ~TgData();
    TgData(const TgData &) = delete;
    TgData &operator=(const TgData &) = delete;

    sqlsrv::Connection Lumivar{QStringLiteral("Lumivar")};
    sqlsrv::Connection RemoteDB{QStringLiteral("RemoteDB")};

    // Read queries of the main database: no parameter markers.
    sqlsrv::Query vLoadQuery1{&Lumivar, false};
    sqlsrv::Query vQuery1{&Lumivar, false};
    sqlsrv::Query vQuery2{&Lumivar, false};
    sqlsrv::Query vQuery3{&Lumivar, false};
    sqlsrv::Query vQuery4{&Lumivar, false};
    sqlsrv::Query vQuery5{&Lumivar, false};
    sqlsrv::Query vUpdSQL{&Lumivar, true};
    sqlsrv::Query remLoadQuery1{&RemoteDB, false};
    sqlsrv::Query remUpdSQL{&RemoteDB, true};

    // (Re)connect from the arguments. True when connected; raise
    // sqlsrv::SqlError naming the unit, the database and the server's reason.
    bool ConnectDB_LVQ(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    bool ConnectDB_Remote(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                          const QString &xUser, const QString &xPswd, const QString &xAzure);
    void CloseDB_LVQ();
    void Disconnect_LVQ();
    void Close_Query_LVQ();
    void CloseDB_Remote();
    void Close_Query_Remote();

    // The server's session number of Lumivar, as text.
    QString LVQ_GetSPID();

    // Batch routines of the main and the remote database: no reconnect; an
    // error rolls back, keeps the batch in the program's "SQL" folder and is
    // shown in a message box.
    bool lvq_ExecSQL(int xMemoNo);
    bool lvq_ExecSQL_NoTrans(int xMemoNo);
    bool rem_ExecSQL(int xMemoNo);

    void RemoteDBConnectionLost(sqlsrv::Connection &Component, sqlsrv::LostCause ConnLostCause,
                                sqlsrv::RetryMode &RetryMode);
    // Of the same form, bound to no connection: a lost main database is
    // reported to the caller.
    void LumivarConnectionLost(sqlsrv::Connection &Component, sqlsrv::LostCause ConnLostCause,
                               sqlsrv::RetryMode &RetryMode);

private:
    bool connectTo(sqlsrv::Connection &connection, const QString &xHost, const QString &xDBase,
                   const QString &xUser, const QString &xPswd, const QString &xDBConnector,
                   const QString &xAzure);
    bool execBatch(sqlsrv::Connection &connection, sqlsrv::Query &query, int xMemoNo,
                   bool transaction, const QString &errorFile);
};

inline TgData *gData = nullptr;
