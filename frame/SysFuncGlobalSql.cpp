// The batch buffer helpers and the connection text of SysFuncGlobal.
#include "frame/SysFuncGlobal.h"

#include "platform/sql/ConnectionString.h"
#include "platform/sql/Query.h"
#include "platform/sql/SqlError.h"

// Empties the shared batch buffer gSQL, dropping any lines not yet sent.
void sfg_ClearSQL()
{
    gSQL.clear();
}

bool sfg_AddSQL(const QString &xSQL, const QString &xFunction)
{
    // Only the exact text "NEW" starts a fresh batch. Any other value, including an empty one,
    // appends to the lines already held, so a caller building a batch clears it once with
    // sfg_ClearSQL and then adds with an empty function.
    if (xFunction == QLatin1String("NEW"))
        gSQL.clear();
    // The buffer holds lines: a statement written over several lines keeps
    // them, and " ;" closes its last one.
    gSQL.append((xSQL + QStringLiteral(" ;")).split(QStringLiteral("\r\n")));
    return true;
}

QString sfg_BuildUNIConnectionStr(const QString &xServer, const QString &xDBase,
                                  const QString &xUser, const QString &xPswd, const QString &,
                                  const QString &)
{
    using sqlsrv::quoteConnectionValue;
    // The two trailing parameters are unnamed and never read. Every value goes through
    // quoteConnectionValue before it is joined between its key and the closing ';'.
    return QStringLiteral("Provider Name=SQL Server;Server=") + quoteConnectionValue(xServer) +
           QStringLiteral(";") + QStringLiteral("Database=") + quoteConnectionValue(xDBase) +
           QStringLiteral(";") + QStringLiteral("User ID=") + quoteConnectionValue(xUser) +
           QStringLiteral(";") + QStringLiteral("Password=") + quoteConnectionValue(xPswd) +
           QStringLiteral(";") + QStringLiteral("Login Prompt=False;") +
           QStringLiteral("Connect Timeout=0;");
}

bool sfg_OpenQuery(sqlsrv::Query &xQuery, const QString &xErrorNo, const QString &xMessage,
                   const QString &xPrgName, const QString &xRoutine, bool xWithReason)
{
    try {
        xQuery.open();
    } catch (const sqlsrv::SqlError &e) {
        // Only sqlsrv::SqlError is caught here. The query is closed before the dialog, so a failed
        // open never leaves it half open; other exceptions reach the caller.
        xQuery.close();
        // With xWithReason the server text follows xMessage directly, with no separator added, so
        // xMessage carries its own break, as the " :-\r" ending of sfg_TableErrorMsg does.
        sfg_ErrorDlg(xErrorNo, xWithReason ? xMessage + e.message() : xMessage, xPrgName, xRoutine);
        return false;
    }
    return true;
}

QString sfg_TableErrorMsg(const QString &xTable)
{
    return QStringLiteral("SQL Error on Table: ") + xTable + QStringLiteral(" :-\r");
}
