// The till database module: connecting, batches, lost links.
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/sql/SqlText.h"
#include "tests/support/SqlTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Returns "<missing>" when the file cannot be opened, so a missing file fails a comparison with
// readable text instead of matching an empty string.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Tests the till module TtData: connect errors and what they log, batches from the shared SQL
// buffers with their transactions and error file, quoting, reconnects after a closed or lost link,
// and the close routines; init rebuilds a fresh till database and sets the login globals before
// each test.
class tst_DataUTIL : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The file a failed till batch writes its statements to; several tests check that it is
    // absent.
    QString m_errorFile;

    // Runs a query on the till connection; going by the expected values, rows come back joined by
    // ';' and columns by '|', so two rows read "A|1;B|2".
    QString rows(TtData &t, const QString &sql) { return SqlTestSupport::rows(t.LumivarTILL, sql); }

private slots:
    void init()
    {
        // Fixes the clock so the timestamp at the start of the error-log line can be compared
        // exactly.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // A fresh program folder with its "SQL" folder and till database.
        static int n = 0;
        const QString exe = m_dir.filePath(QStringLiteral("prog%1").arg(++n));
        QDir().mkpath(exe + QStringLiteral("/SQL"));
        gEXEPath = exe + u'/';
        gSQLPath = gEXEPath + QStringLiteral("SQL\\");
        m_errorFile = exe + QStringLiteral("/SQL/SQLError-TILL.log");
        // The case-insensitive collation and the CHECK on a code length of at most 10 let
        // failingBatchLeavesNothing make a middle insert fail on the server.
        SqlTestSupport::createDatabase(
            exe, QStringLiteral("LumivarTILL"),
            QStringLiteral("CREATE TABLE Item (Code TEXT COLLATE MSSQL_CI "
                           "CHECK(length(Code) <= 10), Qty INTEGER);"));
        // ConnectDB_TIL takes no arguments and connects from these session globals.
        gLocHost = SqlTestSupport::embeddedServer(exe);
        gLocDBName = QStringLiteral("LumivarTILL");
        gLocUser = QStringLiteral("sa");
        // The semicolons let the tests check that the password shows up neither in the error nor
        // in the log, while connecting with it still succeeds.
        gLocPswd = QStringLiteral("pw;with;semicolons");
        gSQL.clear();
        gSQL2.clear();
        // Preset so the tests can see til_ExecSQL set it to empty on success, on empty buffers and
        // even when a reconnect is refused.
        gErrorMsg = QStringLiteral("left over");
    }

    void connectFailureTexts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("route"); // how the error file says it was reached

        QTest::newRow("server refuses")
            << "127.0.0.1,1"
            << "TILL"
            << "Unable to connect: Adaptive Server is unavailable or does not exist"
            << "(ODBC DRIVER={FreeTDS};Timeout=30;SERVER=127.0.0.1;PORT=1;DATABASE=TILL;UID=sa;"
               "TDS_Version=7.4):";
        // On the embedded server the route ends with the database file's name, here "/NOTHERE.db".
        QTest::newRow("no such database")
            << ""
            << "NOTHERE"
            << "Cannot open database \"NOTHERE\" requested by the login. The login failed."
            << "/NOTHERE.db):";
    }

    void connectFailureTexts()
    {
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, reason);
        QFETCH(QString, route);
        // An empty host keeps the embedded server that init set up.
        if (!host.isEmpty())
            gLocHost = host;
        gLocDBName = database;
        TtData t;
        try {
            t.ConnectDB_TIL();
            QFAIL("connected");
        } catch (const sqlsrv::SqlError &e) {
            // The head is the database in brackets, then a carriage return and ": " before the
            // server's reason.
            const QString head =
                QStringLiteral("DataUTIL.ConnectDB_TIL - Failed to connect to database [%1].")
                    .arg(database) +
                QChar(13) + QStringLiteral(": ");
            QVERIFY2(e.message().startsWith(head), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("semicolons"))); // no password shown
        }
        // A failed connect leaves the connection closed.
        QVERIFY(!t.LumivarTILL.isConnected());
        // The dialog names the database; the error file the server and the route too.
        const QString logged = readFile(gEXEPath + QStringLiteral("SQL/SQLError-Messages.log"));
        QVERIFY2(logged.startsWith(QStringLiteral(
                     "2026/12/14 09:00:00 DataUTIL.ConnectDB_TIL - Failed to connect to "
                     "database [%1] on server [%2] (")
                                       .arg(database, gLocHost)),
                 qPrintable(logged));
        // In the log, the route and the reason are joined by one space.
        QVERIFY2(logged.contains(route + QStringLiteral(" ") + reason), qPrintable(logged));
        QVERIFY(!logged.contains(QStringLiteral("semicolons")));
        // Each failed connect writes exactly one log line.
        QCOMPARE(logged.count(u'\n'), 1);
    }

    void connectAgainClosesFirst()
    {
        TtData t;
        int results = 0;
        // Checks that each callback names this module as its sender and counts the calls.
        t.OnConnectionResult = [&](TtData *sender) {
            QCOMPARE(sender, &t);
            ++results;
        };
        QVERIFY(t.ConnectDB_TIL());
        sfg_AddSQL(
            QStringLiteral(
                "CREATE TABLE [dbo].[#T] ([RecID]                  int IDENTITY(1, 1) NOT NULL)"),
            QStringLiteral("NEW"));
        QVERIFY(t.til_ExecSQL(1));
        QVERIFY(t.ConnectDB_TIL());
        QCOMPARE(results, 2);
        // #T lived only in the first session, so failing to find it shows that the second connect
        // closed the first one and opened a new session.
        QVERIFY_THROWS_EXCEPTION(sqlsrv::SqlError, rows(t, QStringLiteral("SELECT * FROM #T")));
    }

    void emptyBuffers_data()
    {
        QTest::addColumn<int>("memo");
        QTest::newRow("buffer 1") << 1;
        QTest::newRow("buffer 2") << 2;
        // Any buffer number other than 1 selects gSQL2.
        QTest::newRow("any other number is buffer 2") << 7;
    }

    void emptyBuffers()
    {
        QFETCH(int, memo);
        TtData t; // not even connected: nothing to run, nothing connected
        if (memo == 1)
            gSQL2 << QStringLiteral("garbage ;");
        // An empty buffer counts as success and needs no connection, so nothing connects and no
        // error file is written.
        QVERIFY(t.til_ExecSQL(memo));
        QCOMPARE(gErrorMsg, QString());
        QVERIFY(!t.LumivarTILL.isConnected());
        QVERIFY(!QFile::exists(m_errorFile));
    }

    void batchRunsAndCommits()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        sfg_ClearSQL();
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QString());
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('B', 2)"), QString());
        QVERIFY(t.til_ExecSQL(1));
        QCOMPARE(gErrorMsg, QString());
        QVERIFY(gSQL.isEmpty());
        // The batch has been committed, so no transaction remains open.
        QVERIFY(!t.LumivarTILL.inTransaction());
        QCOMPARE(rows(t, QStringLiteral("SELECT Code, Qty FROM Item ORDER BY Code")),
                 QStringLiteral("A|1;B|2"));
        // tUpdSQL keeps the batch text, each statement followed by " ;" and CRLF.
        QCOMPARE(t.tUpdSQL.text(), QStringLiteral("INSERT INTO Item VALUES ('A', 1) ;\r\n"
                                                  "INSERT INTO Item VALUES ('B', 2) ;\r\n"));
        QVERIFY(!QFile::exists(m_errorFile));
    }

    void failingBatchLeavesNothing()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('much too long a code', 2)"),
                   QString());
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('C', 3)"), QString());
        QVERIFY(!t.til_ExecSQL(1));
        QVERIFY2(gErrorMsg.startsWith(QStringLiteral("DataUTIL.til_ExecSQL - Error Executing SQL "
                                                     "Command. Reason: CHECK constraint failed")),
                 qPrintable(gErrorMsg));
        // gSQL is emptied even when the batch fails.
        QVERIFY(gSQL.isEmpty());
        // The middle insert breaks the CHECK, so the first insert is rolled back as well.
        QCOMPARE(rows(t, QStringLiteral("SELECT COUNT(*) FROM Item")), QStringLiteral("0"));
        // The file lists all three statements, even the one after the failure that never ran.
        QCOMPARE(readFile(m_errorFile),
                 QStringLiteral("INSERT INTO Item VALUES ('A', 1) ;\r\n"
                                "INSERT INTO Item VALUES ('much too long a code', 2) ;\r\n"
                                "INSERT INTO Item VALUES ('C', 3) ;\r\n"));

        // The next failure replaces the file; a good batch leaves it alone.
        sfg_AddSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), QStringLiteral("NEW"));
        QVERIFY(!t.til_ExecSQL(1));
        QCOMPARE(gErrorMsg,
                 QStringLiteral("DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: "
                                "no such table: Nowhere"));
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('D', 4)"), QStringLiteral("NEW"));
        QVERIFY(t.til_ExecSQL(1));
        // The second failure replaced the file rather than adding to it, and the good batch after
        // it left the file as it was.
        QCOMPARE(readFile(m_errorFile), QStringLiteral("INSERT INTO Nowhere VALUES (1) ;\r\n"));
    }

    void failureBeforeTheStatementRuns()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        sfg_AddSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), QStringLiteral("NEW"));
        QVERIFY(!t.til_ExecSQL(1));
        // A transaction left open makes the next start fail before its statement runs.
        t.LumivarTILL.startTransaction();
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        QVERIFY(!t.til_ExecSQL(1));
        QVERIFY2(gErrorMsg.startsWith(QStringLiteral(
                     "DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: ")),
                 qPrintable(gErrorMsg));
        QVERIFY(gSQL.isEmpty());
        QCOMPARE(readFile(m_errorFile), QStringLiteral("INSERT INTO Item VALUES ('A', 1) ;\r\n"));
        // Even that early failure ends the transaction and inserts nothing.
        QVERIFY(!t.LumivarTILL.inTransaction());
        QCOMPARE(rows(t, QStringLiteral("SELECT COUNT(*) FROM Item")), QStringLiteral("0"));
    }

    void errorFileCannotBeWritten()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        // Removing the SQL folder makes writing the error file fail.
        QVERIFY(QDir(gEXEPath + QStringLiteral("SQL")).removeRecursively());
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        sfg_AddSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), QString());
        bool result = true;
        try {
            result = t.til_ExecSQL(1);
        } catch (...) {
            QFAIL("the failed write escaped");
        }
        // The failed write must not escape: the result is still false and the message is still the
        // SQL reason.
        QVERIFY(!result);
        QCOMPARE(gErrorMsg,
                 QStringLiteral("DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: "
                                "no such table: Nowhere"));
        QVERIFY(!t.LumivarTILL.inTransaction());
        QCOMPARE(rows(t, QStringLiteral("SELECT COUNT(*) FROM Item")), QStringLiteral("0"));
    }

    void quotesInValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("single quote") << "O'Brien";
        QTest::newRow("quote and semicolon") << "a'; DROP TABLE Item; --";
        QTest::newRow("two quotes") << "''";
        // Text shaped like a parameter name must come back unchanged.
        QTest::newRow("marker look-alike") << ":imgBlob";
    }

    void quotesInValues()
    {
        QFETCH(QString, value);
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        sfg_AddSQL(QStringLiteral("CREATE TABLE Note (Text TEXT)"), QStringLiteral("NEW"));
        sfg_AddSQL(QStringLiteral("INSERT INTO Note VALUES (") + sqlsrv::quoteString(value) + u')',
                   QString());
        QVERIFY2(t.til_ExecSQL(1), qPrintable(gErrorMsg));
        QCOMPARE(rows(t, QStringLiteral("SELECT Text FROM Note")), value);
        // Item is still empty, so the quoted "DROP TABLE" text was stored as a value and never
        // ran.
        QCOMPARE(rows(t, QStringLiteral("SELECT COUNT(*) FROM Item")), QStringLiteral("0"));
    }

    void reconnectsWhenClosed()
    {
        TtData t; // never connected: the batch connects from the session
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        // With no prior ConnectDB_TIL, the batch connects from the session globals.
        QVERIFY(t.til_ExecSQL(1));
        QVERIFY(t.LumivarTILL.isConnected());
        QCOMPARE(rows(t, QStringLiteral("SELECT Code FROM Item")), QStringLiteral("A"));
    }

    void refusedReconnectRaises()
    {
        TtData t;
        gLocDBName = QStringLiteral("Gone");
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        // A refused connect escapes as an exception, yet gErrorMsg has already been emptied, the
        // one statement stays in gSQL, and no error file is written.
        QVERIFY_THROWS_EXCEPTION(sqlsrv::SqlError, t.til_ExecSQL(1));
        QCOMPARE(gSQL.size(), 1); // kept for the caller
        QCOMPARE(gErrorMsg, QString());
        QVERIFY(!QFile::exists(m_errorFile));
    }

    void tempTableStaysInTheSession()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        sfg_AddSQL(QStringLiteral(
                       "CREATE TABLE [dbo].[#STK910R] ([RecID]                  int IDENTITY(1, 1) "
                       "NOT NULL, [StockCode]  nvarchar(25) NOT NULL )"),
                   QStringLiteral("NEW"));
        QVERIFY(t.til_ExecSQL(1));
        // The temp table lives in the session, so a later batch and a later query on the same
        // connection can still see it.
        sfg_AddSQL(QStringLiteral("INSERT INTO #STK910R ( [StockCode] ) VALUES ( 'A100')"),
                   QStringLiteral("NEW"));
        QVERIFY(t.til_ExecSQL(1));
        t.tLoadQuery1.close();
        t.tLoadQuery1.setSql(QStringLiteral("SELECT * FROM #STK910R"));
        t.tLoadQuery1.open();
        QCOMPARE(t.tLoadQuery1.recordCount(), 1);
        sfg_AddSQL(
            QStringLiteral("IF OBJECT_ID('tempdb..#STK910R') IS NOT NULL  DROP TABLE #STK910R"),
            QStringLiteral("NEW"));
        QVERIFY(t.til_ExecSQL(1)); // the open read query does not hold the table
        // The query keeps its one record after the DROP.
        QCOMPARE(t.tLoadQuery1.recordCount(), 1);
    }

    void lostLinkDuringABatch()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        t.LumivarTILL.injectConnectionLoss();
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('B', 2)"), QString());
        // After one injected loss the batch reconnects and runs again, and each row shows up once.
        QVERIFY2(t.til_ExecSQL(1), qPrintable(gErrorMsg)); // reconnected and run again
        QCOMPARE(gErrorMsg, QString());
        QCOMPARE(rows(t, QStringLiteral("SELECT Code FROM Item ORDER BY Code")),
                 QStringLiteral("A;B"));
    }

    void lostLinkTwice()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        // Two losses make the retry fail too, so the batch reports "Communication link failure"
        // and writes the error file.
        t.LumivarTILL.injectConnectionLoss(2);
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        QVERIFY(!t.til_ExecSQL(1));
        QCOMPARE(gErrorMsg,
                 QStringLiteral("DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: "
                                "Communication link failure"));
        QVERIFY(QFile::exists(m_errorFile));
        // The next batch finds the connection closed and opens it again.
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('B', 2)"), QStringLiteral("NEW"));
        QVERIFY(t.til_ExecSQL(1));
        QCOMPARE(rows(t, QStringLiteral("SELECT Code FROM Item")), QStringLiteral("B"));
    }

    void lostLinkDuringAnOpen()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        t.LumivarTILL.injectConnectionLoss();
        t.tLoadQuery1.setSql(QStringLiteral("SELECT * FROM Item"));
        try {
            t.tLoadQuery1.open();
            QFAIL("the lost open was not reported");
        } catch (const sqlsrv::SqlError &e) {
            // An open under a lost link reconnects first and then throws an error marked as a
            // connection loss, so the next open works.
            QVERIFY(e.connectionLost());
        }
        QVERIFY(t.LumivarTILL.isConnected()); // reconnected, then reported
        t.tLoadQuery1.open();
        QCOMPARE(t.tLoadQuery1.recordCount(), 0);
    }

    void closeRoutines()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        t.tLoadQuery1.setSql(QStringLiteral("SELECT * FROM Item"));
        t.tLoadQuery1.open();
        // Closes the open query along with the connection.
        t.CloseDB_TIL();
        QVERIFY(!t.tLoadQuery1.isActive());
        QVERIFY(!t.LumivarTILL.isConnected());
        t.CloseDB_TIL(); // closed already: nothing happens
        QVERIFY(t.ConnectDB_TIL());
        // Disconnect_TIL closes the connection as well.
        t.Disconnect_TIL();
        QVERIFY(!t.LumivarTILL.isConnected());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_DataUTIL)
#include "tst_DataUTIL.moc"
