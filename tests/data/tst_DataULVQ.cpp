// The main database module and the modules the program never connects.
#include "data/DataModules.h"
#include "data/DataSYS.h"
#include "data/DataUCFG.h"
#include "data/DataULVQ.h"
#include "data/DataUMST.h"
#include "data/DataUTIL.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "tests/support/SqlTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests the main database module TgData through connect failures, a lost link, failing batches and
// the error dialog, then the MST and CFG modules and the DataModules lifetime; init gives each
// test its own program folder and a Lumivar database holding an empty Item table.
class tst_DataULVQ : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the current test's program; the error files the modules write are looked for under
    // it.
    QString m_exe;

private slots:
    void init()
    {
        // The fixed clock makes the timestamp in the error log exact, so refusedMainDatabase can
        // expect "2026/12/14 09:00:00" at its start.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // The counter lasts across tests while m_dir lasts for the whole object, so each test gets
        // a new folder (prog1, prog2, …) and never sees error files left by an earlier test.
        static int n = 0;
        m_exe = m_dir.filePath(QStringLiteral("prog%1").arg(++n));
        QDir().mkpath(m_exe + QStringLiteral("/SQL"));
        gEXEPath = m_exe + u'/';
        gSQLPath = gEXEPath + QStringLiteral("SQL\\");
        // Builds the Lumivar database in this folder; the tests reach it through
        // SqlTestSupport::embeddedServer(m_exe).
        SqlTestSupport::createDatabase(
            m_exe, QStringLiteral("Lumivar"),
            QStringLiteral("CREATE TABLE Item (Code TEXT, Qty INTEGER);"));
        // gSQL and gSQL2 are globals shared by every module, so statements left by one test would
        // run in the next.
        gSQL.clear();
        gSQL2.clear();
    }

    void refusedMainDatabase_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server refuses") << "127.0.0.1,1"
                                        << "LVQ"
                                        << "Unable to connect";
        // An empty host means the embedded server, so this row reaches a live server that has no
        // database named Missing.
        QTest::newRow("no such database") << ""
                                          << "Missing"
                                          << "Cannot open database \"Missing\"";
    }

    void refusedMainDatabase()
    {
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, reason);
        TgData g;
        try {
            g.ConnectDB_LVQ(QStringLiteral("SQLOLEDB.1"),
                            host.isEmpty() ? SqlTestSupport::embeddedServer(m_exe) : host, database,
                            QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("N"));
            // Reached only if ConnectDB_LVQ returned without throwing.
            QFAIL("connected");
        } catch (const sqlsrv::SqlError &e) {
            const QString head =
                QStringLiteral(
                    "DataULVQ.LumivarConnect - Failed to connect to database [%1]. Reason: ")
                    .arg(database);
            // The reason is checked only as a prefix after the head, because the server adds more
            // text after it.
            QVERIFY2(e.message().startsWith(head + reason), qPrintable(e.message()));
        }
        // The error file names the server tried as well.
        QFile file(m_exe + QStringLiteral("/SQL/SQLError-Messages.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(file.readAll());
        const QString server = host.isEmpty() ? SqlTestSupport::embeddedServer(m_exe) : host;
        // The log line carries the server name that the exception message leaves out, for example
        // "[Missing] on server [<embedded server>] (".
        QVERIFY2(logged.startsWith(QStringLiteral("2026/12/14 09:00:00 DataULVQ.LumivarConnect - "
                                                  "Failed to connect to database [%1] on server "
                                                  "[%2] (")
                                       .arg(database, server)),
                 qPrintable(logged));
        QVERIFY2(logged.contains(reason), qPrintable(logged));
        // The log line must not contain "PWD".
        QVERIFY(!logged.contains(QStringLiteral("PWD")));
    }

    void connectedMainDatabase()
    {
        TgData g;
        QVERIFY(g.ConnectDB_LVQ(QStringLiteral("SQLOLEDB.1"), SqlTestSupport::embeddedServer(m_exe),
                                QStringLiteral("Lumivar"), QStringLiteral("sa"), QString(),
                                QStringLiteral("N")));
        // Unlike MasterDB in quietModules, the main database must not fall back to a local
        // failover.
        QVERIFY(!g.Lumivar.localFailover());
        // The session id comes back as text and must read as a number above 50.
        QVERIFY(g.LVQ_GetSPID().toInt() > 50);

        // A lost main database is the caller's to see.
        g.Lumivar.injectConnectionLoss();
        g.vLoadQuery1.setSql(QStringLiteral("SELECT * FROM Item"));
        // Here the lost link surfaces as an exception and the connection stays closed, whereas the
        // till module reconnects before reporting a lost open.
        QVERIFY_THROWS_EXCEPTION(sqlsrv::SqlError, g.vLoadQuery1.open());
        QVERIFY(!g.Lumivar.isConnected());
    }

    void mainBatchFailureShowsAMessage()
    {
        TgData g;
        QVERIFY(g.ConnectDB_LVQ(QString(), SqlTestSupport::embeddedServer(m_exe),
                                QStringLiteral("Lumivar"), QString(), QString(), QString()));
        QList<DialogRequest> shown;
        // Records each dialog the module asks for and answers 0, so the test never blocks on a
        // real dialog.
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            shown.append(r);
            return 0;
        });
        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('A', 1)"), QStringLiteral("NEW"));
        sfg_AddSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), QString());
        // The second statement fails, so the whole batch fails and the first insert is rolled back
        // too, as the count of 0 shows.
        QVERIFY(!g.lvq_ExecSQL(1));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, DialogKind::Message);
        QCOMPARE(shown[0].message, QStringLiteral("SQL Error") + QChar(13) +
                                       QStringLiteral("no such table: Nowhere"));
        QCOMPARE(SqlTestSupport::rows(g.Lumivar, QStringLiteral("SELECT COUNT(*) FROM Item")),
                 QStringLiteral("0"));
        QFile file(m_exe + QStringLiteral("/SQL/SQLError-Lumivar.TXT"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every statement of the failed batch is written with " ;" and CRLF after it, including
        // the one that did not fail.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral(
                     "INSERT INTO Item VALUES ('A', 1) ;\r\nINSERT INTO Nowhere VALUES (1) ;\r\n"));

        sfg_AddSQL(QStringLiteral("INSERT INTO Item VALUES ('B', 2)"), QStringLiteral("NEW"));
        // A good batch after a failure shows no new dialog and leaves gSQL empty.
        QVERIFY(g.lvq_ExecSQL(1));
        QCOMPARE(shown.size(), 1);
        QVERIFY(gSQL.isEmpty());
    }

    void spidFailureShowsTheErrorDialog()
    {
        TgData g; // not connected
        QList<DialogRequest> shown;
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            shown.append(r);
            return 0;
        });
        // Unconnected, LVQ_GetSPID both throws and shows the error dialog; the fields below name
        // the module and routine the dialog reports.
        QVERIFY_THROWS_EXCEPTION(sqlsrv::SqlError, g.LVQ_GetSPID());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].errorNo, QStringLiteral("999999"));
        QVERIFY(
            shown[0].message.startsWith(QStringLiteral("SQL Error on Table: SPID :-") + QChar(13)));
        QCOMPARE(shown[0].prgName, QStringLiteral("DataULVQ"));
        QCOMPARE(shown[0].routine, QStringLiteral("LVQ_GetSPID"));
    }

    void quietModules()
    {
        TmData m;
        try {
            // Connecting to a database that does not exist throws with a DataUMST prefix in place
            // of DataULVQ.
            m.ConnectDB_MST(QString(), SqlTestSupport::embeddedServer(m_exe),
                            QStringLiteral("Master"), QString(), QString(), QString());
            QFAIL("connected");
        } catch (const sqlsrv::SqlError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral(
                "DataUMST.LumivarConnect - Failed to connect to database [Master]. Reason: ")));
        }
        QVERIFY(m.ConnectDB_MST(QString(), SqlTestSupport::embeddedServer(m_exe),
                                QStringLiteral("Lumivar"), QString(), QString(), QString()));
        // MasterDB, unlike the main database, reports a local failover.
        QVERIFY(m.MasterDB.localFailover());
        gErrorMsg = QStringLiteral("old");
        sfg_AddSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), QStringLiteral("NEW"));
        // On failure mst_ExecSQL sets gErrorMsg to empty rather than to a message, and writes
        // MasterDBError.TXT in the program folder instead of its SQL folder.
        QVERIFY(!m.mst_ExecSQL());
        QCOMPARE(gErrorMsg, QString());
        QVERIFY(QFile::exists(m_exe + QStringLiteral("/MasterDBError.TXT")));

        TcfgData c;
        QVERIFY(c.ConnectDB_CON(QString(), SqlTestSupport::embeddedServer(m_exe),
                                QStringLiteral("Lumivar"), QString(), QString(), QString()));
        gErrorMsg = QStringLiteral("kept");
        // Buffer 2 is gSQL2, filled here directly with the statement text already ending in " ;".
        gSQL2 << QStringLiteral("INSERT INTO Item VALUES ('C', 3) ;");
        QVERIFY(c.con_ExecSQL(2));
        // A good con_ExecSQL leaves gErrorMsg untouched.
        QCOMPARE(gErrorMsg, QStringLiteral("kept"));
        QCOMPARE(SqlTestSupport::rows(c.ControlDB, QStringLiteral("SELECT Code FROM Item")),
                 QStringLiteral("C"));
    }

    void modulesCreatedAndFreed()
    {
        // The five module pointers start null; create sets all of them without opening any
        // connection, and destroy sets them back to null.
        QVERIFY(!tData && !gData && !mData && !cfgData && !sData);
        DataModules::create();
        QVERIFY(tData && gData && mData && cfgData && sData);
        QVERIFY(!tData->LumivarTILL.isConnected()); // creating opens nothing
        QVERIFY(!gData->Lumivar.isConnected());
        DataModules::destroy();
        QVERIFY(!tData && !gData && !mData && !cfgData && !sData);
    }
};

// QTEST_MAIN chooses the kind of application object from the Qt modules linked in.
QTEST_MAIN(tst_DataULVQ)
#include "tst_DataULVQ.moc"
