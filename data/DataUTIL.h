#pragma once

#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

#include <functional>

// The till database module: the connection LumivarTILL, the shared query
// objects on it and the batch routine every change of the till database goes
// through. All statements of the program's #tables run on this one session.
class TtData
{
public:
    TtData();
    ~TtData();
    TtData(const TtData &) = delete;
    TtData &operator=(const TtData &) = delete;

    sqlsrv::Connection LumivarTILL{QStringLiteral("LumivarTILL")};

    sqlsrv::Query tUpdSQL{&LumivarTILL, true};     // every batch
    sqlsrv::Query tLoadQuery1{&LumivarTILL, true}; // the shared read query
    sqlsrv::Query tQuery1{&LumivarTILL, false};
    sqlsrv::Query tQuery2{&LumivarTILL, false};
    // Data sets handed to the report window.
    sqlsrv::Query cds01{&LumivarTILL, false};
    sqlsrv::Query cds02{&LumivarTILL, false};
    sqlsrv::Query cds03{&LumivarTILL, false};
    sqlsrv::Query cds04{&LumivarTILL, false};
    sqlsrv::Query cds05{&LumivarTILL, false};
    sqlsrv::Query qryImages{&LumivarTILL, true}; // label images

    // Called after every connect with the module as sender; nothing sets it.
    std::function<void(TtData *)> OnConnectionResult;

    // (Re)connects from the session's till settings. True when connected;
    // raises sqlsrv::SqlError naming the unit, the database and the server's
    // reason when the server refuses.
    bool ConnectDB_TIL();
    void Disconnect_TIL();
    void CloseDB_TIL();
    void Close_Query_TIL();

    // Runs buffer 1 (gSQL) or, for any other number, buffer 2 (gSQL2) as one
    // command in one transaction. True when it was committed or there was
    // nothing to run; False with the reason in gErrorMsg, the batch rolled
    // back and its text in gSQLPath + "SQLError-TILL.log".
    bool til_ExecSQL(int xMemoNo);

    void LumivarTILLConnectionLost(sqlsrv::Connection &Component, sqlsrv::LostCause ConnLostCause,
                                   sqlsrv::RetryMode &RetryMode);
    void LumivarTILLAfterConnect();
};

inline TtData *tData = nullptr;
