#include "reports/SysTempTables.h"

#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlText.h"

namespace
{

bool runAlone(const QString &statement)
{
    sfg_AddSQL(statement, QStringLiteral("NEW"));
    return tData->til_ExecSQL(1);
}

// Why a table of the name being built could not be dropped first; empty when
// it was. The create that follows then fails only because the old table is
// still there, which says nothing of why.
QString g_leftoverError;

} // namespace

void stt_TempTable(const QString &xTable)
{
    g_leftoverError.clear();
    if (!stt_DropTempTable(xTable))
        g_leftoverError = gErrorMsg;
    const QString table = QLatin1Char('#') + VclText::trim(xTable);
    stt_SQL = QStringLiteral("CREATE TABLE [dbo].[") + table + QStringLiteral("] (") +
              QStringLiteral("[RecID]                  int IDENTITY(1, 1) NOT NULL, ");
}

void stt_AddField(const QString &xFieldName, const QString &xFieldType, int xFieldLength)
{
    stt_SQL += QLatin1Char('[') + xFieldName + QStringLiteral("]  ");
    if (xFieldType == QLatin1String("C"))
        stt_SQL += QStringLiteral("nvarchar(") + QString::number(xFieldLength) +
                   QStringLiteral(") NOT NULL ,");
    else if (xFieldType == QLatin1String("F"))
        stt_SQL += QStringLiteral("float DEFAULT 0 NOT NULL, ");
    else if (xFieldType == QLatin1String("M"))
        stt_SQL += QStringLiteral("money DEFAULT 0 NOT NULL, ");
    else if (xFieldType == QLatin1String("I"))
        stt_SQL += QStringLiteral("int DEFAULT 0 NOT NULL, ");
    else if (xFieldType == QLatin1String("P"))
        stt_SQL += QStringLiteral("Image, ");
    // Any other letter leaves the column without a type: the server refuses it.
}

bool stt_CreateTempTable()
{
    stt_SQL = VclText::trimRight(stt_SQL);
    stt_SQL.chop(1); // the comma after the last column
    stt_SQL += QLatin1Char(')');
    // A drop that failed for a lost session is no loss: the create runs in
    // a new one. Only when the create fails too is the drop's reason the one
    // to give.
    const bool created = runAlone(stt_SQL);
    if (!created && !g_leftoverError.isEmpty())
        gErrorMsg = g_leftoverError;
    g_leftoverError.clear();
    return created;
}

QString stt_DropTempTableSQL(const QString &xTableName)
{
    const QString table = QLatin1Char('#') + VclText::trim(xTableName);
    return QStringLiteral("IF OBJECT_ID(") +
           sqlsrv::quoteString(QStringLiteral("tempdb..") + table) +
           QStringLiteral(") IS NOT NULL ") + QStringLiteral(" DROP TABLE ") + table;
}

bool stt_DropTempTable(const QString &xTableName)
{
    return runAlone(stt_DropTempTableSQL(xTableName));
}
