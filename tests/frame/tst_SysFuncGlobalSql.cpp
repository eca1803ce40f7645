// The batch buffer helpers and the connection text.
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/sql/ConnectionString.h"

#include <QtTest>

// Covers the gSQL batch buffer through sfg_AddSQL and sfg_ClearSQL, and the connection text built
// by sfg_BuildUNIConnectionStr.
class tst_SysFuncGlobalSql : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so each one starts with an empty gSQL and the
    // same clock.
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        gSQL.clear();
    }

    void addWithNewEmptiesTheBuffer()
    {
        gSQL = QStringList{"a ;", "b ;", "c ;"};
        // Only the function text "NEW" empties the buffer first; the three old entries are gone.
        // Each stored statement gets " ;" appended.
        QVERIFY(sfg_AddSQL(QStringLiteral("INSERT INTO T VALUES ('x')"), QStringLiteral("NEW")));
        QCOMPARE(gSQL, QStringList{"INSERT INTO T VALUES ('x') ;"});
    }

    void addKeepsOtherFunctions_data()
    {
        QTest::addColumn<QString>("function");
        // The match is exact, so lower-case "new" and an empty function both append after the
        // existing entry.
        QTest::newRow("lower case new") << "new";
        QTest::newRow("empty") << "";
    }

    void addKeepsOtherFunctions()
    {
        QFETCH(QString, function);
        gSQL = QStringList{"a ;"};
        sfg_AddSQL(QStringLiteral("b"), function);
        QCOMPARE(gSQL, (QStringList{"a ;", "b ;"}));
    }

    void statementOverLines()
    {
        sfg_ClearSQL();
        // A statement with CR LF is stored as one entry per line, and only the last line gets "
        // ;".
        sfg_AddSQL(QStringLiteral("SELECT *\r\n FROM T"), QString());
        QCOMPARE(gSQL, (QStringList{"SELECT *", " FROM T ;"}));
        sfg_ClearSQL();
        QVERIFY(gSQL.isEmpty());
    }

    // Values with ';' or an outer blank are wrapped in double quotes. A value holding a double
    // quote is wrapped in single quotes. A lone single quote, as in o'neil, needs no wrapping, and
    // an empty password stays bare.
    void connectionText_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ordinary values")
            << "TILLSRV\\SQL2019"
            << "LumivarTILL"
            << "sa"
            << "s3cret"
            << "Provider Name=SQL Server;Server=TILLSRV\\SQL2019;Database=LumivarTILL;User "
               "ID=sa;Password=s3cret;Login Prompt=False;Connect Timeout=0;";
        QTest::newRow("empty password")
            << "srv,1433"
            << "TILL"
            << "sa"
            << ""
            << "Provider Name=SQL Server;Server=srv,1433;Database=TILL;User ID=sa;Password=;Login "
               "Prompt=False;Connect Timeout=0;";
        QTest::newRow("semicolon in the password")
            << "srv"
            << "TILL"
            << "sa"
            << "a;b"
            << "Provider Name=SQL Server;Server=srv;Database=TILL;User "
               "ID=sa;Password=\"a;b\";Login "
               "Prompt=False;Connect Timeout=0;";
        // Quoting keeps "sa;Database=master" inside User ID, so the text still has one Database
        // attribute, TILL.
        QTest::newRow("attribute smuggled in the user")
            << "srv"
            << "TILL"
            << "sa;Database=master"
            << "pw"
            << "Provider Name=SQL Server;Server=srv;Database=TILL;User ID=\"sa;Database=master\";"
               "Password=pw;Login Prompt=False;Connect Timeout=0;";
        QTest::newRow("quote and outer blank")
            << "srv"
            << "TILL"
            << " o'neil"
            << "p\"w"
            << "Provider Name=SQL Server;Server=srv;Database=TILL;User ID=\" "
               "o'neil\";Password='p\"w';"
               "Login Prompt=False;Connect Timeout=0;";
    }

    void connectionText()
    {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // The last two arguments are a provider and a flag. The expected texts show neither the
        // given provider nor the flag, and every one ends with Login Prompt=False and Connect
        // Timeout=0.
        const QString text = sfg_BuildUNIConnectionStr(
            server, database, user, password, QStringLiteral("SQLOLEDB.1"), QStringLiteral("N"));
        QCOMPARE(text, expected);
        // Parsing the built text must give back each input value exactly, which checks that the
        // quoting can be reversed.
        const auto pairs = sqlsrv::parseConnectionString(text);
        QCOMPARE(sqlsrv::connectionValue(pairs, QStringLiteral("Server")), server);
        QCOMPARE(sqlsrv::connectionValue(pairs, QStringLiteral("Database")), database);
        QCOMPARE(sqlsrv::connectionValue(pairs, QStringLiteral("User ID")), user);
        QCOMPARE(sqlsrv::connectionValue(pairs, QStringLiteral("Password")), password);
    }
};

// Nothing here uses widgets, so no GUI application object is created.
QTEST_GUILESS_MAIN(tst_SysFuncGlobalSql)
#include "tst_SysFuncGlobalSql.moc"
