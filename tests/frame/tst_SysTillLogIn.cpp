/*
 * Checks user verification and the log-in that follows it, against a demo till database from
 * TillSession. sli_Verify_User reads the code and password from the globals sli_UserCode and
 * sli_UserPswd and leaves its reason in sli_ReturnMsg. sli_LogIn sets these, verifies, and on
 * success loads the session into the g globals and into the parameter table that sfg_GetParam
 * reads. DialogScript records error dialogs instead of showing them, so tests can count them and
 * confirm that refusals show none. The last tests cover the initial-password marker
 * gIniInitialPswd and where sfg_ReadSysReg reads it from.
 */
#include "data/DataUTIL.h"
#include "db/DemoSeed.h"
#include "frame/SysAuthenticate.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysTillLogIn.h"
#include "platform/machine/WinIni.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace
{

// Gives the SHA-256 of the whole file, or an empty array when the file cannot be opened. The
// caller checks for empty so that two failed reads are not taken as equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class tst_SysTillLogIn : public QObject
{
    Q_OBJECT
private slots:
    // Each row may first run one SQL statement that changes the demo users, then verifies a code
    // and password. reason is the expected sli_ReturnMsg, empty on success.
    void verification_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pswd");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("good") << ""
                              << "DEMO"
                              << "DEMO" << true << "";
        QTest::newRow("unknown code") << ""
                                      << "NOBODY"
                                      << "DEMO" << false << "User Code Entered is INVALID";
        QTest::newRow("wrong password") << ""
                                        << "DEMO"
                                        << "DEMO1" << false << "The Password entered is INVALID";
        // The stored password is compared with its case, so a stored 'Demo' does not match a typed
        // 'DEMO'.
        QTest::newRow("password case counts")
            << "UPDATE SysUser SET UserPswd = 'Demo' WHERE UserCode = 'DEMO'"
            << "DEMO"
            << "DEMO" << false << "The Password entered is INVALID";
        // Blanks are dropped from both sides before comparing, so a stored ' DEMO' matches a typed
        // 'DEMO '.
        QTest::newRow("blanks round the password do not count")
            << "UPDATE SysUser SET UserPswd = ' DEMO' WHERE UserCode = 'DEMO'"
            << "DEMO"
            << "DEMO " << true << "";
        QTest::newRow("inactive") << ""
                                  << "OLDUSER"
                                  << "OLD123" << false
                                  << "This user is not ACTIVE. Contact your Supervisor";
        // The password is checked before the status, so an inactive user with a wrong password is
        // told only that the password is wrong.
        QTest::newRow("wrong password never shows the status")
            << ""
            << "OLDUSER"
            << "WRONG" << false << "The Password entered is INVALID";
        // A trailing blank after the status is ignored, while the next row shows that only a
        // capital A counts as active.
        QTest::newRow("status with a blank is active")
            << "UPDATE SysUser SET Status = 'A ' WHERE UserCode = 'DEMO'"
            << "DEMO"
            << "DEMO" << true << "";
        QTest::newRow("small a is not active")
            << "UPDATE SysUser SET Status = 'a' WHERE UserCode = 'DEMO'"
            << "DEMO"
            << "DEMO" << false << "This user is not ACTIVE. Contact your Supervisor";
        // The quotes are doubled in the SQL text, so the stored code is O'NEIL, and the typed code
        // must match it as plain text.
        QTest::newRow("quote in the code matches only that code")
            << "UPDATE SysUser SET UserCode = 'O''NEIL' WHERE UserCode = 'CLERK'"
            << "O'NEIL"
            << "CLERK1" << true << "";
        // A code built to widen a query finds no user, because the whole text is taken as the
        // code.
        QTest::newRow("quote in the code, no such user")
            << ""
            << "DEMO' OR '1'='1"
            << "DEMO" << false << "User Code Entered is INVALID";
        // The stored password becomes PA'SS, and typing exactly that passes.
        QTest::newRow("quote in the password")
            << "UPDATE SysUser SET UserPswd = 'PA''SS' WHERE UserCode = 'DEMO'"
            << "DEMO"
            << "PA'SS" << true << "";
    }
    void verification()
    {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QString, pswd);
        QFETCH(bool, passes);
        QFETCH(QString, reason);
        TillSession till;
        QVERIFY(till.ok());
        // The setup runs before the globals are set and before DialogScript starts recording.
        if (!setup.isEmpty())
            till.exec(setup);
        sli_UserCode = code;
        sli_UserPswd = pswd;
        DialogScript dialogs;
        QCOMPARE(sli_Verify_User(), passes);
        QCOMPARE(sli_ReturnMsg, reason);
        // Refusals only set the reason; verification itself shows no dialog.
        QVERIFY(dialogs.requests().isEmpty());
    }

    void unreadableUserTable()
    {
        TillSession till;
        QVERIFY(till.ok());
        till.exec(QStringLiteral("DROP TABLE SysUser"));
        DialogScript dialogs;
        // Without the user table nothing can be read. The log-in fails with an empty reason and
        // one error dialog that names the table, with the database's own text after the carriage
        // return.
        QVERIFY(!sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        QCOMPARE(sli_ReturnMsg, QString());
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QVERIFY(e.message.startsWith(QLatin1String("SQL Error on Table: SysUser :-\r")));
        QCOMPARE(e.prgName, QStringLiteral("SysTillLogIn"));
        QCOMPARE(e.routine, QStringLiteral("sli_Verify_User"));
    }

    void goodLogInLoadsTheSession()
    {
        TillSession till;
        QVERIFY(till.ok());
        DialogScript dialogs;
        QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        QVERIFY(dialogs.requests().isEmpty());
        QCOMPARE(sli_ReturnMsg, QString());
        // Besides the user, a good log-in fills in company, branch, group, cash-up and till
        // numbers, tender names and the card terminal ID from the demo data.
        QCOMPARE(sli_UserName, QStringLiteral("Demo User"));
        QCOMPARE(gUserCode, QStringLiteral("DEMO"));
        QCOMPARE(gLogInUser, QStringLiteral("DEMO"));
        QCOMPARE(gCOName, QStringLiteral("Lumivar Hardware (Pty) Ltd"));
        QCOMPARE(gBRName, QStringLiteral("Lumivar Salt River"));
        QCOMPARE(gBRShortName, QStringLiteral("SALT RIVER"));
        QCOMPARE(gGroupType, QStringLiteral("ZUN"));
        QCOMPARE(gCashUpNo, 17);
        QCOMPARE(gDefTillNo, QStringLiteral("01"));
        QCOMPARE(gSTKBranch, QStringLiteral("01"));
        // sfg_GetParam takes a group name and a position; an empty text means that position holds
        // nothing.
        QCOMPARE(sfg_GetParam(QStringLiteral("CO"), 33), QStringLiteral("01"));
        QCOMPARE(sfg_GetParam(QStringLiteral("BRANCH"), 6), QStringLiteral("01"));
        QCOMPARE(sfg_GetParam(QStringLiteral("BRANCH"), 13), QString());
        QCOMPARE(sfg_GetParam(QStringLiteral("STK"), 224), QStringLiteral("S"));
        QCOMPARE(gTender1Name, QStringLiteral("Cash"));
        QCOMPARE(gTender3Name, QStringLiteral("Credit Card"));
        QCOMPARE(gTillCardTerminalID, QStringLiteral("TERM-0101"));
        // The first log-in of the month writes this month's periods.
        QCOMPARE(till.rows(QStringLiteral("SELECT COUNT(*) FROM SYSAP WHERE AP BETWEEN 202612 "
                                          "AND 202711 AND APActive = 'Y' AND APOpen = 'Y'")),
                 QStringLiteral("12"));
        QVERIFY(!tData->tLoadQuery1.isActive()); // closed for the next user
    }

    void logInWritesNothingButPeriods()
    {
        TillSession till;
        QVERIFY(till.ok());
        DialogScript dialogs;
        QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO"))); // writes the periods
        // The hash is taken after the first log-in has written the periods, so any later write
        // would change it.
        const QByteArray before = fileHash(till.tillFile());
        QVERIFY(!before.isEmpty());
        QVERIFY(!sli_LogIn(QStringLiteral("NOBODY"), QStringLiteral("X")));
        QVERIFY(!sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("X")));
        // NOTENDER passes the password check but its session cannot load; that failure must also
        // write nothing.
        QVERIFY(!sli_LogIn(QStringLiteral("NOTENDER"), QStringLiteral("NOTEND")));
        QVERIFY(sli_LogIn(QStringLiteral("CLERK"), QStringLiteral("CLERK1")));
        QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        // Failed log-ins and repeated ones, including a second success, leave the till file byte
        // for byte as it was.
        QCOMPARE(fileHash(till.tillFile()), before);
    }

    void failuresThenSuccess()
    {
        TillSession till;
        QVERIFY(till.ok());
        DialogScript dialogs;
        // Each call replaces sli_ReturnMsg, so one failure's reason does not carry into the next.
        QVERIFY(!sli_LogIn(QStringLiteral("NOBODY"), QStringLiteral("X")));
        QCOMPARE(sli_ReturnMsg, QStringLiteral("User Code Entered is INVALID"));
        QVERIFY(!sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("X")));
        QCOMPARE(sli_ReturnMsg, QStringLiteral("The Password entered is INVALID"));
        QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        QCOMPARE(sli_ReturnMsg, QString());
        // The last code tried stays in sli_UserCode.
        QCOMPARE(sli_UserCode, QStringLiteral("DEMO"));
    }

    // A user who still holds the installation's initial password is refused:
    // the program cannot change a password, and nothing of the session loads.
    void initialPassword_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("reason");
        QTest::newRow("marker set")
            << DemoSeed::demoInitialPassword() << false << sli_InitialPasswordRefused;
        // Blanks round the marker are dropped before it is compared.
        QTest::newRow("marker set with blanks")
            << QStringLiteral(" ") + DemoSeed::demoInitialPassword() + QStringLiteral(" ") << false
            << sli_InitialPasswordRefused;
        // An empty marker means no password is taken as initial.
        QTest::newRow("no marker: an ordinary password") << QString() << true << QString();
        QTest::newRow("another marker") << QStringLiteral("ABC123") << true << QString();
    }
    void initialPassword()
    {
        QFETCH(QString, marker);
        QFETCH(bool, loggedIn);
        QFETCH(QString, reason);
        TillSession till;
        QVERIFY(till.ok());
        gIniInitialPswd = marker;
        DialogScript dialogs;
        // NEWUSER always tries the demo initial password, so whether it is refused depends only on
        // the marker set above.
        QCOMPARE(sli_LogIn(QStringLiteral("NEWUSER"), DemoSeed::demoInitialPassword()), loggedIn);
        QCOMPARE(sli_ReturnMsg, reason);
        QVERIFY(dialogs.requests().isEmpty());
        // A refusal leaves the parameter table, company and branch empty, although the user's name
        // has already been read.
        if (!loggedIn) {
            QVERIFY(grdParams.isEmpty());
            QCOMPARE(gCOName, QString());
            QCOMPARE(gBRName, QString());
            QCOMPARE(sli_UserName, QStringLiteral("New Starter"));
        } else {
            QCOMPARE(gCOName, QStringLiteral("Lumivar Hardware (Pty) Ltd"));
        }
        // Other users are not affected by the marker.
        QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
    }

    void markerComesFromTheMachineConfiguration()
    {
        QTemporaryDir drive;
        // The configuration file sits under a fixed path below the system drive.
        // LABELPRINT_SYSTEM_DRIVE points that drive at the temporary folder.
        const QString folder =
            drive.path() + QStringLiteral("/Program Files/Common Files/Microsoft Shared/MSHelp16");
        QVERIFY(QDir().mkpath(folder));
        WinIni ini;
        // Values are stored encrypted with smst_Encrypt_String, and sfg_ReadSysReg decrypts them.
        ini.setValue(QStringLiteral("HelpSet"), QStringLiteral("MainCode"),
                     smst_Encrypt_String(QStringLiteral("01")));
        ini.setValue(QStringLiteral("HelpSet"), QStringLiteral("InitPswd"),
                     smst_Encrypt_String(QStringLiteral("QJT847")));
        ini.save(folder + QStringLiteral("/MSHelp24.cnf"));
        // The old value is kept so the variable can be put back at the end.
        const QByteArray old = qgetenv("LABELPRINT_SYSTEM_DRIVE");
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        QVERIFY(sfg_ReadSysReg());
        QCOMPARE(gIniInitialPswd, QStringLiteral("QJT847"));

        // Saving an empty InitPswd and reading the file again clears the marker.
        ini.setValue(QStringLiteral("HelpSet"), QStringLiteral("InitPswd"), QString());
        ini.save(folder + QStringLiteral("/MSHelp24.cnf"));
        QVERIFY(sfg_ReadSysReg());
        QCOMPARE(gIniInitialPswd, QString()); // unset: no password counts as initial
        qputenv("LABELPRINT_SYSTEM_DRIVE", old);
    }
};

QTEST_MAIN(tst_SysTillLogIn)
#include "tst_SysTillLogIn.moc"
