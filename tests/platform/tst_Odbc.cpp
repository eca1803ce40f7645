// The SQL Server path (QODBC, connection text, batches, transactions, error
// texts) run through a real ODBC driver: the packaged SQLite driver stands in
// for FreeTDS. Only the driver name differs; the statements are ones both
// servers accept as they stand.
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "tests/support/SqlTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace sqlsrv;

namespace
{

const QString kDriver = QStringLiteral("SQLite3");

bool driverRegistered()
{
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {"-q", "-d", "-n", kDriver});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The driver's section of the system's driver list, to copy into a list of
// the test's own.
QString driverSection()
{
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {"-q", "-d", "-n", kDriver});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The driver manager's trace: each call's entry and its attribute values.
struct TraceCall {
    QString function;
    QString attribute;
    QString value;
};
QList<TraceCall> traceCalls(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<TraceCall> calls;
    static const QRegularExpression header(QStringLiteral("^\\[ODBC\\].*\\[(\\w+)\\.c\\]"));
    for (const QString &line : QString::fromLocal8Bit(f.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = header.match(line);
        if (m.hasMatch()) {
            QString function = m.captured(1);
            if (function.endsWith(u'W')) // the wide-character entry of the same call
                function.chop(1);
            calls.append({function, {}, {}});
        } else if (!calls.isEmpty()) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("Exit:")))
                calls.last().function.clear(); // the exit of a call, not a new one
            else if (t.startsWith(QLatin1String("Attribute = ")))
                calls.last().attribute = t.mid(12);
            else if (t.startsWith(QLatin1String("Value = ")))
                calls.last().value = t.mid(8);
        }
    }
    return calls;
}

} // namespace

class tst_Odbc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_exe;
    QString m_trace; // the driver manager's trace of every call

    QString rows(Connection &c, const QString &sql) { return SqlTestSupport::rows(c, sql); }

    // The till database of a shop: reached by host and database name, the
    // connection string built by the program's own routine.
    void connectTill(Connection &c)
    {
        c.setConnectionString(sfg_BuildUNIConnectionStr(gLocHost, gLocDBName, gLocUser, gLocPswd,
                                                        QString(), QString()));
        c.connect();
    }

private slots:
    void initTestCase()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("Qt's ODBC driver is not installed (libqt6sql6-odbc)");
        if (!driverRegistered())
            QSKIP("the SQLite ODBC driver is not registered (libsqliteodbc, odbcinst)");
        setOdbcDriver(kDriver);
        // The driver manager reads its list once: the traced one is used throughout.
        const QString ini = m_dir.filePath(QStringLiteral("odbcinst"));
        QDir().mkpath(ini);
        m_trace = ini + QStringLiteral("/trace.log");
        QFile list(ini + QStringLiteral("/odbcinst.ini"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QStringLiteral("[ODBC]\nTrace=Yes\nTraceFile=%1\n\n%2\n")
                       .arg(m_trace, driverSection())
                       .toLocal8Bit());
        list.close();
        qputenv("ODBCSYSINI", QFile::encodeName(ini));
    }

    void init()
    {
        static int n = 0;
        m_exe = m_dir.filePath(QStringLiteral("prog%1").arg(++n));
        QDir().mkpath(m_exe + QStringLiteral("/SQL"));
        gEXEPath = m_exe + u'/';
        gSQLPath = gEXEPath + QStringLiteral("SQL\\");
        SqlTestSupport::createDatabase(
            m_exe, QStringLiteral("LumivarTILL"),
            QStringLiteral("CREATE TABLE Item (Code VARCHAR(10) NOT NULL PRIMARY KEY, "
                           "Qty INT NOT NULL, Picture VARBINARY(8000) NULL);"
                           "INSERT INTO Item (Code, Qty) VALUES ('A', 1);"));
        gLocHost = QStringLiteral("till-server");
        gLocDBName = m_exe + QStringLiteral("/LumivarTILL.db");
        gLocUser = QStringLiteral("sa");
        gLocPswd = QStringLiteral("pw;with;semicolons");
        gSQL.clear();
        gErrorMsg.clear();
    }

    void connectsAndReads()
    {
        Connection c(QStringLiteral("odbc"));
        connectTill(c);
        QCOMPARE(c.engine(), Engine::SqlServer);
        QCOMPARE(rows(c, QStringLiteral("SELECT Code, Qty FROM Item")), QStringLiteral("A|1"));
        QCOMPARE(rows(c, QStringLiteral("SELECT COUNT(*) AS N FROM Item WHERE Code = 'none'")),
                 QStringLiteral("0"));
    }

    void boundValuesAndBlobs_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("picture");
        QTest::newRow("plain") << "B" << QByteArray("GIF89a");
        QTest::newRow("quote and comment") << "O'B -- x" << QByteArray(1, '\0');
        QTest::newRow("drop table") << "'; DROP" << QByteArray("\x00\xff\x00\x80", 4);
        QTest::newRow("largest picture") << "C" << QByteArray(8000, '\x89');
    }
    void boundValuesAndBlobs()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, picture);
        Connection c(QStringLiteral("odbc"));
        connectTill(c);
        c.execute(
            QStringLiteral("INSERT INTO Item (Code, Qty, Picture) VALUES (:code, :qty, :pic)"),
            {{QStringLiteral("code"), code},
             {QStringLiteral("qty"), 7},
             {QStringLiteral("pic"), picture}});
        const ResultSet r =
            c.open(QStringLiteral("SELECT Code, Qty, Picture FROM Item WHERE Code = :code"),
                   {{QStringLiteral("code"), code}});
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0][0].toString(), code);
        QCOMPARE(r.rows[0][1].toInt(), 7);
        QCOMPARE(r.rows[0][2].toByteArray(), picture);
        QCOMPARE(rows(c, QStringLiteral("SELECT COUNT(*) AS N FROM Item")), QStringLiteral("2"));
    }

    void transactions()
    {
        Connection c(QStringLiteral("odbc"));
        connectTill(c);
        c.startTransaction();
        c.execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES ('R', 1)"));
        c.rollback();
        c.startTransaction();
        c.execute(QStringLiteral("UPDATE Item SET Qty = 5 WHERE Code = 'A'"));
        c.commit();
        Connection other(QStringLiteral("odbc2"));
        connectTill(other);
        QCOMPARE(rows(other, QStringLiteral("SELECT Code, Qty FROM Item")), QStringLiteral("A|5"));
    }

    // Statements run in one transaction: one that fails takes the others
    // back with it.
    void failedBatchIsRolledBack()
    {
        Connection c(QStringLiteral("odbc"));
        connectTill(c);
        c.startTransaction();
        try {
            c.execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES ('B', 2)"));
            c.execute(QStringLiteral("UPDATE Item SET Qty = 9 WHERE Code = 'A'"));
            c.execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES ('A', 3)"));
            QFAIL("a duplicate key was accepted");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive),
                     qPrintable(e.message()));
            c.rollback();
        }
        QCOMPARE(rows(c, QStringLiteral("SELECT Code, Qty FROM Item")), QStringLiteral("A|1"));
    }

    // The till's batch routine on the ODBC path: the reason reaches the
    // caller, the batch goes to the error file, nothing is changed.
    void tillBatchRoutine()
    {
        TtData t;
        QVERIFY(t.ConnectDB_TIL());
        QCOMPARE(t.LumivarTILL.engine(), Engine::SqlServer);
        sfg_AddSQL(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES ('A', 3)"),
                   QStringLiteral("NEW"));
        QVERIFY(!t.til_ExecSQL(1));
        QVERIFY2(gErrorMsg.startsWith(QStringLiteral(
                     "DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: ")),
                 qPrintable(gErrorMsg));
        QVERIFY2(gErrorMsg.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive),
                 qPrintable(gErrorMsg));
        QVERIFY(!gErrorMsg.contains(QLatin1Char('['))); // the driver's tags are cut off
        QFile log(m_exe + QStringLiteral("/SQL/SQLError-TILL.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("INSERT INTO Item (Code, Qty) VALUES ('A', 3) ;\r\n"));

        sfg_AddSQL(QStringLiteral("UPDATE Item SET Qty = 9 WHERE Code = 'A'"),
                   QStringLiteral("NEW"));
        QVERIFY2(t.til_ExecSQL(1), qPrintable(gErrorMsg));
        QCOMPARE(rows(t.LumivarTILL, QStringLiteral("SELECT Code, Qty FROM Item")),
                 QStringLiteral("A|9"));
    }

    // Each statement carries the command timeout before it runs, whether it
    // has values or not (the SQLite driver takes the attribute and ignores
    // it, so the driver manager's trace shows what was asked of it).
    void everyStatementHasTheCommandTimeout()
    {
        QFile::remove(m_trace);
        {
            Connection c(QStringLiteral("odbc"));
            connectTill(c);
            c.open(QStringLiteral("SELECT Code FROM Item"));
            c.execute(QStringLiteral("UPDATE Item SET Qty = :qty WHERE Code = 'A'"),
                      {{QStringLiteral("qty"), 4}});
            c.startTransaction();
            c.execute(QStringLiteral("UPDATE Item SET Qty = 5 WHERE Code = 'A'"));
            c.commit();
        }
        int executed = 0;
        bool timeoutSet = false;
        QList<TraceCall> calls = traceCalls(m_trace);
        // Qt's driver asks things of its own while it connects.
        while (!calls.isEmpty() && calls.first().function != QLatin1String("SQLPrepare"))
            calls.removeFirst();
        for (const TraceCall &call : calls) {
            if (call.function == QLatin1String("SQLPrepare") ||
                call.function == QLatin1String("SQLExecDirect")) {
                QVERIFY2(call.function != QLatin1String("SQLExecDirect"),
                         "a statement ran without being prepared");
                timeoutSet = false;
            } else if (call.function == QLatin1String("SQLSetStmtAttr") &&
                       call.attribute == QLatin1String("SQL_ATTR_QUERY_TIMEOUT")) {
                QCOMPARE(call.value.toULongLong(nullptr, 16), quint64(Connection::kCommandTimeout));
                timeoutSet = true;
            } else if (call.function == QLatin1String("SQLExecute")) {
                QVERIFY2(timeoutSet, "a statement ran without the command timeout");
                ++executed;
            }
        }
        QCOMPARE(executed, 3);
    }

    // The log-in already carries the command timeout: the statements the
    // driver and Qt's ODBC layer run while connecting wait no longer than the
    // program's own.
    void logInCarriesTheCommandTimeout()
    {
        QFile::remove(m_trace);
        {
            Connection c(QStringLiteral("odbc"));
            connectTill(c);
        }
        QFile f(m_trace);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString trace = QString::fromLocal8Bit(f.readAll());
        const int connect = trace.indexOf(QLatin1String("SQLDriverConnect"));
        QVERIFY(connect >= 0);
        const QRegularExpression in(QStringLiteral("Str In\\s*=\\s*\\[([^\\]]*)"));
        const QRegularExpressionMatch m = in.match(trace, connect);
        QVERIFY2(m.hasMatch(), qPrintable(trace.mid(connect, 600)));
        QVERIFY2(m.captured(1).contains(
                     QStringLiteral(";Timeout=%1;").arg(Connection::kCommandTimeout)),
                 qPrintable(m.captured(1)));
        // Nothing ran on the server before the log-in.
        for (const char *statement : {"SQLExecDirect", "SQLPrepare", "SQLGetTypeInfo"}) {
            const int at = trace.indexOf(QLatin1String(statement));
            QVERIFY(at < 0 || at > connect);
        }
    }

    // A statement that meets another session's lock fails in the program's
    // words, as on the embedded engine, and the link stays usable. The
    // driver's own wait stands in for the command timeout here.
    void lockIsReportedAsOnTheEmbeddedEngine()
    {
        setOdbcDriver(kDriver, QStringLiteral("Timeout=200"));
        Connection c(QStringLiteral("odbc"));
        connectTill(c);
        {
            QSqlDatabase holder =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(gLocDBName);
            QVERIFY(holder.open());
            QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE"));
            try {
                c.execute(QStringLiteral("UPDATE Item SET Qty = 2 WHERE Code = 'A'"));
                QFAIL("the statement ran through another session's lock");
            } catch (const SqlError &e) {
                QVERIFY2(e.locked(), qPrintable(e.message()));
                QCOMPARE(e.message(),
                         QStringLiteral("Database \"%1\" is locked by another session.")
                             .arg(gLocDBName));
            }
            QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        setOdbcDriver(kDriver);
        QVERIFY(c.isConnected());
        c.execute(QStringLiteral("UPDATE Item SET Qty = 2 WHERE Code = 'A'"));
        QCOMPARE(rows(c, QStringLiteral("SELECT Code, Qty FROM Item")), QStringLiteral("A|2"));
    }

    void errorTexts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such table") << "SELECT * FROM NoSuchTable"
                                       << "no such table: NoSuchTable";
        QTest::newRow("syntax") << "SELEC 1"
                                << "syntax error";
    }
    void errorTexts()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        Connection c(QStringLiteral("odbc"));
        connectTill(c);
        try {
            c.open(sql);
            QFAIL("the statement ran");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1Char('[')), qPrintable(e.message()));
            QVERIFY(!e.connectionLost());
        }
        QVERIFY(c.isConnected());
    }
};

QTEST_GUILESS_MAIN(tst_Odbc)
#include "tst_Odbc.moc"
