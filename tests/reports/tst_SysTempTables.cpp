/*
 * Tests the temp-table builder: stt_TempTable starts a definition, stt_AddField appends columns,
 * stt_CreateTempTable writes the statement into stt_SQL and runs it, and stt_DropTempTable removes
 * the table. A TillSession opened in initTestCase supplies the connection behind tData, and the
 * slots also queue their own statements with sfg_AddSQL and run them with til_ExecSQL, so each
 * check follows the order start, add fields, create, use, drop. The slots pin down the exact
 * statement text, show the table serving later statements on the same connection, and check how a
 * refused create leaves the shared gErrorMsg, gSQL and error log.
 */
#include "reports/SysTempTables.h"

#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/machine/WinPath.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TillSession.h"

#include <QFile>
#include <QtTest>

namespace
{

// Arguments of one stt_AddField call: column name, a one-letter type code and a length, which only
// the text type C writes into the statement.
struct Column {
    QString name, type;
    int length;
};

} // namespace

// Registers the list type with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Column>)

class tst_SysTempTables : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TillSession> m_till;

    // Result rows of a query on the till connection as text: fields joined by '|', rows by ';',
    // NULL written as NULL.
    QString rows(const QString &sql) { return SqlTestSupport::rows(tData->LumivarTILL, sql); }
    // Runs a COUNT on the temp table as a fresh batch; the statement can only succeed while the
    // table exists on this connection, so the result tells whether it does.
    bool exists(const QString &table)
    {
        sfg_AddSQL(QStringLiteral("SELECT COUNT(*) FROM #") + table, QStringLiteral("NEW"));
        return tData->til_ExecSQL(1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Every later slot runs its statements through the session opened here.
        m_till = std::make_unique<TillSession>(false, QDate(2024, 3, 7));
        QVERIFY(m_till->ok());
    }
    void cleanupTestCase()
    {
        m_till.reset();
        Clock::reset();
    }

    // The statement text is what the server receives, blanks included.
    void createStatement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<Column>>("columns");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("created");
        // Every statement opens with this identity column, numbered from 1 in steps of 1; it gives
        // the rows their insertion numbers in the later slot.
        const QString recId =
            QStringLiteral("[RecID]                  int IDENTITY(1, 1) NOT NULL");
        QTest::newRow("text, float, picture")
            << "T1" << QList<Column>{{"Code", "C", 10}, {"Qty", "F", 0}, {"Pic", "P", 1}}
            << "CREATE TABLE [dbo].[#T1] (" + recId +
                   ", [Code]  nvarchar(10) NOT NULL ,[Qty]  float DEFAULT 0 NOT NULL, [Pic]  Image)"
            << true;
        QTest::newRow("no columns")
            << "T2" << QList<Column>{} << "CREATE TABLE [dbo].[#T2] (" + recId + ")" << true;
        QTest::newRow("text column last")
            << "T3" << QList<Column>{{"Qty", "I", 0}, {"Code", "C", 5}}
            << "CREATE TABLE [dbo].[#T3] (" + recId +
                   ", [Qty]  int DEFAULT 0 NOT NULL, [Code]  nvarchar(5) NOT NULL )"
            << true;
        // The table name "  T4 " is trimmed to T4, but the column " Amt" keeps its leading blank
        // inside the brackets.
        QTest::newRow("money; table name trimmed, column names not")
            << "  T4 " << QList<Column>{{" Amt", "M", 0}}
            << "CREATE TABLE [dbo].[#T4] (" + recId + ", [ Amt]  money DEFAULT 0 NOT NULL)" << true;
        // Type letters are case-sensitive: the lower-case c writes only the bracketed name with no
        // type, so the server refuses the statement and the create returns false, yet stt_SQL
        // still holds the text.
        QTest::newRow("unknown type letter")
            << "T5" << QList<Column>{{"A", "c", 10}, {"B", "F", 0}}
            << "CREATE TABLE [dbo].[#T5] (" + recId + ", [A]  [B]  float DEFAULT 0 NOT NULL)"
            << false;
    }
    void createStatement()
    {
        QFETCH(QString, table);
        QFETCH(QList<Column>, columns);
        QFETCH(QString, sql);
        QFETCH(bool, created);
        stt_TempTable(table);
        for (const Column &c : columns)
            stt_AddField(c.name, c.type, c.length);
        QCOMPARE(stt_CreateTempTable(), created);
        QCOMPARE(stt_SQL, sql);
        // Each row drops its table so the next row starts clean; the drop succeeds even when the
        // create failed, and it leaves the shared gSQL buffer empty.
        QVERIFY(stt_DropTempTable(table));
        QVERIFY(gSQL.isEmpty());
    }

    void dropStatement()
    {
        // The name is trimmed; inside the OBJECT_ID string literal the quote is doubled (O''Neil),
        // while the DROP TABLE name keeps a single one.
        QCOMPARE(
            stt_DropTempTableSQL(QStringLiteral(" STK910R ")),
            QStringLiteral("IF OBJECT_ID('tempdb..#STK910R') IS NOT NULL  DROP TABLE #STK910R"));
        QCOMPARE(
            stt_DropTempTableSQL(QStringLiteral("O'Neil")),
            QStringLiteral("IF OBJECT_ID('tempdb..#O''Neil') IS NOT NULL  DROP TABLE #O'Neil"));
    }

    // The table lives on the till session: later batches and queries on that
    // connection fill and read it; rows are numbered in insertion order and
    // number columns default to 0.
    void tableServesLaterStatementsOnTheTillConnection()
    {
        stt_TempTable(QStringLiteral("STKTEST"));
        stt_AddField(QStringLiteral("StockCode"), QStringLiteral("C"), 25);
        stt_AddField(QStringLiteral("Price"), QStringLiteral("M"), 0);
        stt_AddField(QStringLiteral("Qty"), QStringLiteral("F"), 0);
        stt_AddField(QStringLiteral("Labels"), QStringLiteral("I"), 0);
        stt_AddField(QStringLiteral("Picture"), QStringLiteral("P"), 1);
        QVERIFY2(stt_CreateTempTable(), qPrintable(gErrorMsg));

        // Three inserts go into one batch: "NEW" starts it and an empty second argument appends,
        // then til_ExecSQL runs them together. Columns left out come back as 0 for numbers and
        // NULL for the picture.
        sfg_AddSQL(QStringLiteral("INSERT INTO #STKTEST (StockCode, Price) VALUES ('A1', '12.5')"),
                   QStringLiteral("NEW"));
        sfg_AddSQL(QStringLiteral("INSERT INTO #STKTEST (StockCode, Qty) VALUES ('B2', '3')"),
                   QString());
        sfg_AddSQL(QStringLiteral("INSERT INTO #STKTEST (StockCode) VALUES ('C3')"), QString());
        QVERIFY2(tData->til_ExecSQL(1), qPrintable(gErrorMsg));
        QCOMPARE(rows(QStringLiteral("SELECT RecID, StockCode, Price, Qty, Labels, Picture FROM "
                                     "#STKTEST ORDER BY RecID")),
                 QStringLiteral("1|A1|12.5|0|0|NULL;2|B2|0|3|0|NULL;3|C3|0|0|0|NULL"));

        // A text column has no default: an insert without it is refused.
        sfg_AddSQL(QStringLiteral("INSERT INTO #STKTEST (Qty) VALUES ('1')"),
                   QStringLiteral("NEW"));
        // StockCode is nvarchar NOT NULL without a default, so an insert naming only Qty fails.
        QVERIFY(!tData->til_ExecSQL(1));

        // Starting the same table again drops the old one first.
        stt_TempTable(QStringLiteral("STKTEST"));
        stt_AddField(QStringLiteral("Other"), QStringLiteral("I"), 0);
        // Creating STKTEST again replaces the three-row table; the count of 0 below shows the old
        // rows are gone.
        QVERIFY2(stt_CreateTempTable(), qPrintable(gErrorMsg));
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM #STKTEST")), QStringLiteral("0"));

        QVERIFY(stt_DropTempTable(QStringLiteral("STKTEST")));
        // After the drop the COUNT statement in exists() fails.
        QVERIFY(!exists(QStringLiteral("STKTEST")));
        // Nothing left to drop is no failure.
        QVERIFY(stt_DropTempTable(QStringLiteral("STKTEST")));
        // A second drop of an absent table still returns true and leaves gErrorMsg empty.
        QVERIFY(gErrorMsg.isEmpty());
    }

    // A refused create reports why, keeps the statement in the error file and
    // throws away statements a caller left waiting in the buffer.
    void refusedCreateReportsTheReason()
    {
        // A statement is left waiting in the buffer before the create; the type letter Z makes the
        // create fail.
        sfg_AddSQL(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"), QStringLiteral("NEW"));
        stt_TempTable(QStringLiteral("BAD"));
        stt_AddField(QStringLiteral("X"), QStringLiteral("Z"), 0);
        QVERIFY(!stt_CreateTempTable());
        // The message names til_ExecSQL as the failing step and ends with the server's reason.
        QVERIFY(gErrorMsg.startsWith(
            QStringLiteral("DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: ")));
        // The waiting insert is discarded along with the failed create, not kept for the next
        // batch.
        QVERIFY(gSQL.isEmpty());
        QFile log(WinPath::local(gSQLPath + QStringLiteral("SQLError-TILL.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log's whole content must be exactly the refused create followed by " ;" and CR LF;
        // the discarded insert is not written.
        QCOMPARE(QString::fromUtf8(log.readAll()), stt_SQL + QStringLiteral(" ;\r\n"));
        // No table named BAD was left behind.
        QVERIFY(!exists(QStringLiteral("BAD")));
    }
};

QTEST_GUILESS_MAIN(tst_SysTempTables)
#include "tst_SysTempTables.moc"
