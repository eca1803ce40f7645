/*
 * Drives the log-in loaders against a TillSession database fixture. DialogScript objects collect
 * the error dialogs the loaders raise. Period tests call sui_Load_Period or siu_Generate_Periods,
 * then read SYSAP back with fields joined by '|' and rows by ';'. Most other tests set the
 * company, branch, till and user globals, run at most one SQL statement to change the fixture, and
 * call sli_Load_SystemSettings. That call runs the loaders in turn, returns false at the first
 * failure and leaves its reason in sli_ReturnMsg. Some tests call a single loader directly to
 * check the globals it sets.
 */
#include "frame/SysFuncGlobal.h"
#include "frame/SysInitUser.h"
#include "frame/SysTillLogIn.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"

#include <QtTest>

namespace
{

// The column order here is the order of the '|' fields in twelvePeriodsFromDecember2026 and in the
// expected lists below. Only company 01 is read.
const char *const kPeriods = "SELECT AP, FromDate, ToDate, YearEnd, YearEndRun, APActive, APOpen, "
                             "GLYear FROM SYSAP WHERE CO = '01' ORDER BY AP";

// The twelve periods from December 2026, as a log-in on 2026/12/14 writes them.
QString twelvePeriodsFromDecember2026()
{
    // Each row is AP, FromDate, ToDate, YearEnd "N", an empty YearEndRun, APActive and APOpen "Y",
    // and GLYear 0.
    QStringList rows;
    rows << "202612|2026/12/01|2026/12/31|N||Y|Y|0";
    // Last days for January to November 2027. February has 28 because 2027 is not a leap year.
    const int last[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    // %02d pads the month, so month 1 gives AP 202701 and the dates 2027/01/01 to 2027/01/31.
    for (int m = 1; m <= 11; ++m)
        rows << QString::asprintf("2027%02d|2027/%02d/01|2027/%02d/%02d|N||Y|Y|0", m, m, m,
                                  last[m - 1]);
    return rows.join(QLatin1Char(';'));
}

// Sets only the user code the loaders read. Company, branch, till and printer globals stay as the
// test or fixture left them.
void logInAs(const QString &user)
{
    sli_UserCode = user;
}

} // namespace

class tst_SysInitUser : public QObject
{
    Q_OBJECT
private slots:
    // The statement only sets the flags of an existing period to active and open, leaving its
    // dates alone. A missing period is inserted with YearEnd N, an empty YearEndRun and GLYear 0.
    // The text is compared exactly, including its doubled blanks, so any change in layout fails
    // this test.
    void periodStatementText()
    {
        // The statement carries gCO into both WHERE clauses and the INSERT, so it must be set
        // before the call.
        gCO = QStringLiteral("01");
        QCOMPARE(siu_PeriodStatement(QStringLiteral("202612"), QStringLiteral("2026/12/01"),
                                     QStringLiteral("2026/12/31")),
                 QStringLiteral(
                     "IF EXISTS ( SELECT RECID FROM SYSAP WHERE CO = '01' AND AP = '202612' ) "
                     "UPDATE SYSAP SET [APActive] = 'Y',[APOpen] = 'Y' WHERE CO = '01' AND AP = "
                     "'202612' ELSE INSERT INTO SYSAP ( [CO], [AP], [FromDate], [ToDate], "
                     "[YearEnd], [YearEndRun], [APActive], [APOpen],  [GLYear]    ) VALUES ( "
                     "'01','202612','2026/12/01','2026/12/31','N','','Y','Y','0')"));
    }

    // Without a period covering 2026/12/14, twelve months are written, starting with the date's
    // month. No dialog is raised, and gSQL is empty again afterwards.
    void noPeriodCreatesTwelve()
    {
        TillSession till(false);
        QVERIFY(till.ok());
        DialogScript dialogs;
        QVERIFY(sui_Load_Period(QStringLiteral("2026/12/14")));
        QCOMPARE(till.rows(QString::fromLatin1(kPeriods)), twelvePeriodsFromDecember2026());
        QVERIFY(dialogs.requests().isEmpty());
        QVERIFY(gSQL.isEmpty());
        // The run goes on without period values; the next run finds them.
        QCOMPARE(gAP, 0);
        QCOMPARE(gAPFrom, QString());
        // The second run finds 202612 and loads its number and dates into gAP, gAPFrom and gAPTo.
        QVERIFY(sui_Load_Period(QStringLiteral("2026/12/14")));
        QCOMPARE(gAP, 202612);
        QCOMPARE(gAPFrom, QStringLiteral("2026/12/01"));
        QCOMPARE(gAPTo, QStringLiteral("2026/12/31"));
    }

    // Periods 202701 to 202711 already exist but are closed, with their own dates, year-end values
    // and GLYear. The load sets only their APActive and APOpen to Y and inserts the missing 202612
    // with the defaults.
    void existingPeriodsAreReopenedNotRewritten()
    {
        TillSession till(false);
        QVERIFY(till.ok());
        // 202701..202711 closed, with dates the batch must not touch; 202612 missing.
        for (int m = 1; m <= 11; ++m)
            till.exec(QString::asprintf(
                "INSERT INTO SYSAP (CO, AP, FromDate, ToDate, YearEnd, YearEndRun, APActive, "
                "APOpen, GLYear) VALUES ('01', %d, '2027/%02d/02', '2027/%02d/27', 'Y', 'R', "
                "'N', 'N', 2027)",
                202700 + m, m, m));
        // Another company's period of the same month is not this company's.
        till.exec(QStringLiteral("INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) "
                                 "VALUES ('02', 202612, '2026/12/01', '2026/12/31', 'N', 'N')"));
        DialogScript dialogs;
        QVERIFY(sui_Load_Period(QStringLiteral("2026/12/14")));
        QStringList expected{"202612|2026/12/01|2026/12/31|N||Y|Y|0"};
        for (int m = 1; m <= 11; ++m)
            expected << QString::asprintf("2027%02d|2027/%02d/02|2027/%02d/27|Y|R|Y|Y|2027", m, m,
                                          m);
        QCOMPARE(till.rows(QString::fromLatin1(kPeriods)), expected.join(QLatin1Char(';')));
        // Company 02 has a 202612 row, yet 202612 is still inserted for company 01, and the
        // company 02 row stays inactive and closed. So the existence test is limited to gCO.
        QCOMPARE(till.rows(QStringLiteral("SELECT APActive, APOpen FROM SYSAP WHERE CO = '02'")),
                 QStringLiteral("N|N"));
    }

    void coveringPeriodIsLoadedAsItIs()
    {
        TillSession till(false);
        QVERIFY(till.ok());
        till.exec(QStringLiteral("INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) "
                                 "VALUES ('01', 202612, '2026/12/01', '2026/12/31', 'N', 'N')"));
        // A period that covers the date is loaded as stored. The table still holds one row and
        // APActive is still N, so nothing is written and nothing is reopened.
        QVERIFY(sui_Load_Period(QStringLiteral("2026/12/14")));
        QCOMPARE(gAP, 202612);
        QCOMPARE(till.rows(QStringLiteral("SELECT COUNT(*), MAX(APActive) FROM SYSAP")),
                 QStringLiteral("1|N"));
    }

    void periodsCrossTheYearAndLeapFebruary()
    {
        TillSession till(false);
        QVERIFY(till.ok());
        // Three periods from 2027/12/31 start at that month, cross into 2028 and end February on
        // the 29th, as 2028 is a leap year.
        QVERIFY(siu_Generate_Periods(QStringLiteral("2027/12/31"), 3));
        QCOMPARE(till.rows(QStringLiteral("SELECT AP, FromDate, ToDate FROM SYSAP ORDER BY AP")),
                 QStringLiteral("202712|2027/12/01|2027/12/31;202801|2028/01/01|2028/01/31;"
                                "202802|2028/02/01|2028/02/29"));
    }

    // The trigger refuses only 202711, the twelfth insert. A count of 0 afterwards shows the
    // twelve statements succeed or fail as one unit. The database message reaches gErrorMsg with
    // no dialog, and sui_Load_Period still returns true.
    void failedPeriodBatchWritesNothing()
    {
        TillSession till(false);
        QVERIFY(till.ok());
        // The last of the twelve is refused: the eleven before it must go too.
        till.execRaw(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SYSAP WHEN NEW.AP = "
                                    "202711 BEGIN SELECT RAISE(ABORT, 'period refused'); END"));
        DialogScript dialogs;
        QVERIFY(sui_Load_Period(QStringLiteral("2026/12/14")));
        QCOMPARE(till.rows(QStringLiteral("SELECT COUNT(*) FROM SYSAP")), QStringLiteral("0"));
        QVERIFY(gErrorMsg.contains(QLatin1String("period refused")));
        QVERIFY(dialogs.requests().isEmpty());
    }

    void unreadablePeriodsFailTheLogIn()
    {
        TillSession till;
        QVERIFY(till.ok());
        till.exec(QStringLiteral("DROP TABLE SYSAP"));
        logInAs(QStringLiteral("DEMO"));
        DialogScript dialogs;
        // With SYSAP dropped, the period loader fails and the whole log-in fails with it.
        QVERIFY(!sli_Load_SystemSettings());
        QCOMPARE(sli_ReturnMsg, QStringLiteral("Accounting Periods NOT FOUND"));
        QCOMPARE(dialogs.errors().size(), 2); // read once more before giving up
        // Both dialogs carry error number 999999 and name SysInitUser and sui_Load_Period. Their
        // message starts with the table name and a CR.
        for (const DialogRequest &e : dialogs.errors()) {
            QCOMPARE(e.errorNo, QStringLiteral("999999"));
            QVERIFY(e.message.startsWith(QLatin1String("SQL Error on Table: SYSAP :-\r")));
            QCOMPARE(e.prgName, QStringLiteral("SysInitUser"));
            QCOMPARE(e.routine, QStringLiteral("sui_Load_Period"));
        }
    }

    // Each loader's failure stops the loading with its reason.
    void loaderFailures_data()
    {
        // Each row sets the user, company, branch and till, optionally runs one setup statement,
        // and gives the expected reason and dialog number. Missing data gives a reason and no
        // dialog. An unreadable parameter, access or share table gives an empty reason and one
        // dialog numbered from 900004 to 900012.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("dialog"); // error number of a dialog, or empty
        QTest::newRow("no tender permission") << "NOTENDER"
                                              << "01"
                                              << "01"
                                              << "01"
                                              << ""
                                              << "The User : NOTENDER has NO Tender Types Defined"
                                              << "";
        // The trailing blank after GONE is part of the reason and is compared exactly.
        QTest::newRow("user gone") << "GONE"
                                   << "01"
                                   << "01"
                                   << "01"
                                   << ""
                                   << "The User Code : GONE is INVALID "
                                   << "";
        QTest::newRow("no company") << "DEMO"
                                    << "09"
                                    << "01"
                                    << "01"
                                    << ""
                                    << "Company Master Data NOT FOUND for Company: [09]"
                                    << "";
        // Company 02 exists, but none of its parameters does, so the company loader passes and the
        // parameter loader fails.
        QTest::newRow("company without parameters") << "DEMO"
                                                    << "02"
                                                    << "01"
                                                    << "01"
                                                    << ""
                                                    << "Company Parameters NOT FOUND FOR : [02]"
                                                    << "";
        QTest::newRow("no branch") << "DEMO"
                                   << "01"
                                   << "77"
                                   << "01"
                                   << ""
                                   << "Branch Parameters NOT FOUND for : [01] - 77"
                                   << "";
        // The user row points at a group that does not exist, and the reason names that group.
        QTest::newRow("no group")
            << "DEMO"
            << "01"
            << "01"
            << "01"
            << "UPDATE SysUser SET UserGroup = 'NOGRP' WHERE UserCode = 'DEMO'"
            << "The User Group was NOT FOUND : NOGRP"
            << "";
        QTest::newRow("no group parameters")
            << "DEMO"
            << "01"
            << "01"
            << "01"
            << "DELETE FROM SYSGrpParam WHERE UserGroup = 'ADMIN'"
            << "There are NO Default User Group Parameters for Group : ADMIN"
            << "";
        QTest::newRow("group parameters unreadable") << "DEMO"
                                                     << "01"
                                                     << "01"
                                                     << "01"
                                                     << "DROP TABLE SYSGrpParam"
                                                     << ""
                                                     << "900004";
        QTest::newRow("user parameters unreadable") << "DEMO"
                                                    << "01"
                                                    << "01"
                                                    << "01"
                                                    << "DROP TABLE SysUserParam"
                                                    << ""
                                                    << "900005";
        QTest::newRow("group access unreadable") << "DEMO"
                                                 << "01"
                                                 << "01"
                                                 << "01"
                                                 << "DROP TABLE SYSGrpAccess"
                                                 << ""
                                                 << "900006";
        QTest::newRow("user access unreadable") << "DEMO"
                                                << "01"
                                                << "01"
                                                << "01"
                                                << "DROP TABLE SYSUserAccess"
                                                << ""
                                                << "900007";
        QTest::newRow("shared branches unreadable") << "DEMO"
                                                    << "01"
                                                    << "01"
                                                    << "01"
                                                    << "DROP TABLE SYSBRShare"
                                                    << ""
                                                    << "900008";
        QTest::newRow("company parameters unreadable") << "DEMO"
                                                       << "01"
                                                       << "01"
                                                       << "01"
                                                       << "DROP TABLE SysParameter"
                                                       << ""
                                                       << "900012";
        // Till 09 is not in the till master. The reason uses CR for its line breaks and shows
        // company, branch and till as [01/01/09].
        QTest::newRow("till not loaded")
            << "DEMO"
            << "01"
            << "01"
            << "09"
            << ""
            << "The Default TILL is not loaded on the TILL Master File\rPlease load a default "
               "till. [01/01/09] \rThis Session cannot continue....."
            << "";
        // Till 02 exists, but no cash-up number is generated for it.
        QTest::newRow("no cash-up number") << "DEMO"
                                           << "01"
                                           << "01"
                                           << "02"
                                           << ""
                                           << "NO Cashup Number Generated for This TILL : 02"
                                           << "";
        // Till 03 passes as an admin till in adminTillNeedsNoCashUp. With AdminTill 'y' it fails
        // for want of a cash-up number, so only an upper-case Y skips that check.
        QTest::newRow("admin flag is exact")
            << "DEMO"
            << "01"
            << "01"
            << "03"
            << "UPDATE POSTillMaster SET AdminTill = 'y' WHERE TillNo = '03'"
            << "NO Cashup Number Generated for This TILL : 03"
            << "";
        QTest::newRow("no tenders") << "DEMO"
                                    << "01"
                                    << "01"
                                    << "01"
                                    << "DELETE FROM SYSTender"
                                    << "NO Tender Names DEFINED"
                                    << "";
        QTest::newRow("no tax rates") << "DEMO"
                                      << "01"
                                      << "01"
                                      << "01"
                                      << "DELETE FROM SYSTAX"
                                      << "NO VAT Rates Found"
                                      << "";
    }
    // The setup statement runs before the globals are set. An empty dialog column expects no error
    // dialog at all; a non-empty one expects exactly one, from SysInitUser.
    void loaderFailures()
    {
        QFETCH(QString, user);
        QFETCH(QString, co);
        QFETCH(QString, branch);
        QFETCH(QString, till);
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QFETCH(QString, dialog);
        TillSession session;
        QVERIFY(session.ok());
        if (!setup.isEmpty())
            session.exec(setup);
        gCO = co;
        gBranch = branch;
        gIniTillNo = till;
        logInAs(user);
        DialogScript dialogs;
        // Every row must fail, so sli_ReturnMsg always holds the reason of the first loader that
        // stopped.
        QVERIFY(!sli_Load_SystemSettings());
        QCOMPARE(sli_ReturnMsg, reason);
        QCOMPARE(dialogs.errors().size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty()) {
            QCOMPARE(dialogs.errors().first().errorNo, dialog);
            QCOMPARE(dialogs.errors().first().prgName, QStringLiteral("SysInitUser"));
        }
    }

    // The texts of an unreadable table: the reason returned, or the error
    // dialog with its number and routine.
    void unreadableTableTexts_data()
    {
        // Company, branch, till, tender and tax tables return a reason made of the table name, a
        // CR and more text. The other tables raise a dialog and return an empty reason. The name
        // in the text comes from the loader, not from the DROP statement: SYSTender is reported as
        // SYSTENDER and SysParameter as SYSPARAMETER.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("reason"); // start of the returned reason, or empty
        QTest::addColumn<QString>("errorNo");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("message"); // start of the dialog's message
        QTest::newRow("SysCompany") << "SysCompany"
                                    << "SQL Error on Table: SysCompany\r"
                                    << "" << "" << "";
        QTest::newRow("SYSBranch") << "SYSBranch"
                                   << "SQL Error on Table: SYSBranch\r"
                                   << "" << "" << "";
        QTest::newRow("POSTillMaster") << "POSTillMaster"
                                       << "SQL Error on Table: POSTillMaster\r"
                                       << "" << "" << "";
        QTest::newRow("SYSTender") << "SYSTender"
                                   << "SQL Error on Table: SYSTENDER\r"
                                   << "" << "" << "";
        QTest::newRow("SYSTAX") << "SYSTAX"
                                << "SQL Error on Table: SYSTAX\r"
                                << "" << "" << "";
        // The group and the user parameter tables both report siu_LoadGroupParams as the routine.
        QTest::newRow("900004") << "SYSGrpParam"
                                << ""
                                << "900004"
                                << "siu_LoadGroupParams"
                                << "SQL Error on Table: SYSGrpParam\r";
        QTest::newRow("900005") << "SysUserParam"
                                << ""
                                << "900005"
                                << "siu_LoadGroupParams"
                                << "SQL Error on Table: SysUserParam\r";
        // SYSGrpAccess and SYSUserAccess both report siu_LoadAccessParams, with SYSUserAccess
        // spelled SysUserAccess in the message.
        QTest::newRow("900006") << "SYSGrpAccess"
                                << ""
                                << "900006"
                                << "siu_LoadAccessParams"
                                << "SQL Error on Table: SYSGrpAccess\r";
        QTest::newRow("900007") << "SYSUserAccess"
                                << ""
                                << "900007"
                                << "siu_LoadAccessParams"
                                << "SQL Error on Table: SysUserAccess\r";
        QTest::newRow("900012") << "SysParameter"
                                << ""
                                << "900012"
                                << "siu_LoadCompParams"
                                << "SQL Error on Table: SYSPARAMETER\r";
    }
    void unreadableTableTexts()
    {
        QFETCH(QString, table);
        QFETCH(QString, reason);
        QFETCH(QString, errorNo);
        QFETCH(QString, routine);
        QFETCH(QString, message);
        TillSession session;
        QVERIFY(session.ok());
        session.exec(QStringLiteral("DROP TABLE ") + table);
        logInAs(QStringLiteral("DEMO"));
        DialogScript dialogs;
        QVERIFY(!sli_Load_SystemSettings());
        if (reason.isEmpty())
            QCOMPARE(sli_ReturnMsg, QString());
        else
            QVERIFY2(sli_ReturnMsg.startsWith(reason) && sli_ReturnMsg.size() > reason.size(),
                     qPrintable(sli_ReturnMsg));
        QCOMPARE(dialogs.errors().size(), errorNo.isEmpty() ? 0 : 1);
        if (!errorNo.isEmpty()) {
            const DialogRequest e = dialogs.errors().first();
            QCOMPARE(e.errorNo, errorNo);
            QCOMPARE(e.prgName, QStringLiteral("SysInitUser"));
            QCOMPARE(e.routine, routine);
            QVERIFY2(e.message.startsWith(message) && e.message.size() > message.size(),
                     qPrintable(e.message));
        }
    }

    // An unreadable module parameter table is shown once per module, and the
    // log-in goes on without those rows.
    void moduleParametersUnreadable()
    {
        // A full log-in runs first, so the module parameter loader is then called with every other
        // setting already loaded.
        TillSession session;
        QVERIFY(session.ok());
        logInAs(QStringLiteral("DEMO"));
        {
            DialogScript dialogs;
            QVERIFY(sli_Load_SystemSettings());
        }
        session.exec(QStringLiteral("DROP TABLE SysParameter"));
        DialogScript dialogs;
        // Even with SysParameter dropped, siu_Load_Module_Params returns true. Each of the six
        // dialogs has number 900018 and names siu_LoadParamArray as the routine.
        QVERIFY(siu_Load_Module_Params());
        QCOMPARE(dialogs.errors().size(), 6);
        for (const DialogRequest &e : dialogs.errors()) {
            QCOMPARE(e.errorNo, QStringLiteral("900018"));
            QCOMPARE(e.routine, QStringLiteral("siu_LoadParamArray"));
            QVERIFY(e.message.startsWith(QLatin1String("SQL Error on Table: SYSPARAMETER\r")));
        }
    }

    // siu_Load_UserProfile returns false for a user with no tender type allowed, but the profile
    // read before the failure stays loaded. The lower-case cash flag "y" is kept as read.
    void profileIsKeptWhenNoTenderIsAllowed()
    {
        TillSession till;
        QVERIFY(till.ok());
        gIniTillNo = QStringLiteral("03");
        siu_UserCode = QStringLiteral("NOTENDER");
        // siu_UserCode is set directly, as this calls the profile loader alone rather than through
        // sli_Load_SystemSettings.
        QVERIFY(!siu_Load_UserProfile());
        QCOMPARE(gUserName, QStringLiteral("No Tenders"));
        QCOMPARE(gAllowCash, QStringLiteral("y"));
        QCOMPARE(gDefTillNo, QStringLiteral("03")); // the machine's till, not the user's
    }

    // Till 03 is marked as an admin till. The log-in passes with gAdminTill Y and gCashUpNo 0,
    // while till 02 in loaderFailures fails for the same missing number.
    void adminTillNeedsNoCashUp()
    {
        TillSession till;
        QVERIFY(till.ok());
        gIniTillNo = QStringLiteral("03");
        logInAs(QStringLiteral("DEMO"));
        DialogScript dialogs;
        QVERIFY(sli_Load_SystemSettings());
        QCOMPARE(gAdminTill, QStringLiteral("Y"));
        QCOMPARE(gCashUpNo, 0);
    }

    void cardTerminal_data()
    {
        // A terminal of "kept" means gTillCardTerminalID keeps the value set before the load. Only
        // an unreadable device table raises a dialog, from GetTerminalID. Setting company
        // parameter 41 to N stops the lookup, and so does having no active device.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("active device of the till") << ""
                                                   << "TERM-0101" << 0;
        QTest::newRow("no active device") << "UPDATE SysCardDevices SET Status = 'N'"
                                          << "kept" << 0;
        QTest::newRow("devices unreadable") << "DROP TABLE SysCardDevices"
                                            << "kept" << 1;
        QTest::newRow("card terminal not in use")
            << "UPDATE SysParameter SET ParamValue = 'N' WHERE ParamNo = 41"
            << "kept" << 0;
    }
    void cardTerminal()
    {
        QFETCH(QString, setup);
        QFETCH(QString, terminal);
        QFETCH(int, dialogs);
        TillSession till;
        QVERIFY(till.ok());
        if (!setup.isEmpty())
            till.exec(setup);
        gTillCardTerminalID = QStringLiteral("kept");
        logInAs(QStringLiteral("DEMO"));
        DialogScript script;
        QVERIFY(sli_Load_SystemSettings()); // a card terminal never stops the log-in
        QCOMPARE(gTillCardTerminalID, terminal);
        QCOMPARE(script.errors().size(), dialogs);
        if (dialogs)
            QCOMPARE(script.errors().first().routine, QStringLiteral("GetTerminalID"));
    }

    void sharedBranches_data()
    {
        // The shared text joins gSTKBranch, gCRDBranch, gDEBBranch, gGLGBranch and gVIPBranch with
        // blanks. Branch 99 has no share row and takes its own code for all five.
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("shared"); // STK CRD DEB GLG VIP
        QTest::newRow("Bellville shares stock and creditors") << "02"
                                                              << ""
                                                              << "01 01 02 01 02";
        QTest::newRow("no share row: own branch throughout") << "99"
                                                             << ""
                                                             << "99 99 99 99 99";
        // An empty SHSTK is loaded as empty rather than replaced by the branch's own code, which
        // leaves the expected text with a leading blank.
        QTest::newRow("empty stock branch stays empty")
            << "02"
            << "UPDATE SYSBRShare SET SHSTK = '' WHERE Branch = '02'"
            << " 01 02 01 02";
    }
    void sharedBranches()
    {
        QFETCH(QString, branch);
        QFETCH(QString, setup);
        QFETCH(QString, shared);
        TillSession till;
        QVERIFY(till.ok());
        if (!setup.isEmpty())
            till.exec(setup);
        gBranch = branch;
        // The loader is called alone, with gBranch set just before it, since it reads only that
        // global.
        QVERIFY(siu_LoadSharedBranches());
        QCOMPARE(QStringList({gSTKBranch, gCRDBranch, gDEBBranch, gGLGBranch, gVIPBranch})
                     .join(QLatin1Char(' ')),
                 shared);
    }

    // After a full log-in, grdParams lists module blocks in loading order. The loop keeps a module
    // only when it differs from the one before, so a block that came back later would show up
    // twice in the list.
    void parametersInLoadingOrder()
    {
        TillSession till;
        QVERIFY(till.ok());
        logInAs(QStringLiteral("DEMO"));
        QVERIFY(sli_Load_SystemSettings());
        QStringList order;
        // The loop starts at row 1 because row 0 of grdParams is its title row.
        for (int row = 1; row < grdParams.rowCount(); ++row)
            if (order.isEmpty() || order.last() != grdParams.cell(0, row))
                order.append(grdParams.cell(0, row));
        QCOMPARE(order,
                 QStringList({"CO", "BRANCH", "USER", "POS", "DEB", "STK", "VIP", "SYS", "GLG"}));
        // Row 1 is the first parameter loaded. Its name column holds the parameter's name, not the
        // fixed text addParam uses in tst_SysFuncGlobal.
        QCOMPARE(grdParams.cell(2, 1), QStringLiteral("Base currency"));
        QCOMPARE(sfg_GetParam(QStringLiteral("GLG"), 1), QStringLiteral("3"));
        QCOMPARE(sfg_GetParam(QStringLiteral("USER"), 34), QStringLiteral("Y"));
        QCOMPARE(sfg_GetParam(QStringLiteral("STK"), 225), QStringLiteral("yyyy/mm/dd"));
        // The tax rates in code order, the rate written as a number.
        QCOMPARE(grdVATRate.row(3), QStringList({"2", "VAT 15%", "15", "2018/04/01", ""}));
    }

    // CLERK's own value for USER 28 replaces the group's value. With USER 27 Y it also becomes the
    // price code in CO 33 and BRANCH 6.
    void userValuesOverGroupValues()
    {
        TillSession till;
        QVERIFY(till.ok());
        logInAs(QStringLiteral("CLERK"));
        QVERIFY(sli_Load_SystemSettings());
        QCOMPARE(sfg_GetParam(QStringLiteral("USER"), 28), QStringLiteral("02"));
        QCOMPARE(sfg_GetParam(QStringLiteral("USER"), 99), QString()); // no group row
        // USER 27 "Y" with USER 28 "02": the price codes follow the user.
        QCOMPARE(sfg_GetParam(QStringLiteral("CO"), 33), QStringLiteral("02"));
        // Both price-code parameters take the user's code, not the company or branch default.
        QCOMPARE(sfg_GetParam(QStringLiteral("BRANCH"), 6), QStringLiteral("02"));
        // The group's access, with the user's own value over it; with an empty
        // module code each row takes the blank first row's place.
        QCOMPARE(grdAccess.rowCount(), 2);
        QCOMPARE(grdAccess.row(1), QStringList({"", "7", "Y", ""}));
    }

    void priceCodeOverride_data()
    {
        // Only an upper-case Y in group parameter 27 together with a non-empty code in 28 replaces
        // CO 33 and BRANCH 6. A lower-case y or an empty code leaves both at the fixture's 01.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Y with a code") << "Y"
                                       << "03"
                                       << "03";
        QTest::newRow("small y") << "y"
                                 << "03"
                                 << "01";
        QTest::newRow("Y without a code") << "Y"
                                          << ""
                                          << "01";
    }
    void priceCodeOverride()
    {
        QFETCH(QString, flag);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        TillSession till;
        QVERIFY(till.ok());
        till.exec(QStringLiteral("UPDATE SYSGrpParam SET ParamValue = '%1' WHERE UserGroup = "
                                 "'ADMIN' AND ParamNo = 27")
                      .arg(flag));
        till.exec(QStringLiteral("UPDATE SYSGrpParam SET ParamValue = '%1' WHERE UserGroup = "
                                 "'ADMIN' AND ParamNo = 28")
                      .arg(code));
        logInAs(QStringLiteral("DEMO"));
        QVERIFY(sli_Load_SystemSettings());
        QCOMPARE(sfg_GetParam(QStringLiteral("CO"), 33), expected);
        QCOMPARE(sfg_GetParam(QStringLiteral("BRANCH"), 6), expected);
    }

    void printerDefaults_data()
    {
        // Printer type C or D gives 49 and 25 columns; any other value, including lower-case c and
        // empty, gives 39 and 28. gDefaultPrinter takes gPrtSlipPrinter exactly as set, blanks
        // included. gDefCOFTillNo is 01 in every row.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("wcols");
        QTest::addColumn<QString>("printer");
        QTest::newRow("C") << "C"
                           << "SLIP01"
                           << "DEMO" << 49 << 25 << "SLIP01";
        QTest::newRow("D") << "D"
                           << "SLIP01"
                           << "CLERK" << 49 << 25 << "SLIP01";
        QTest::newRow("c") << "c"
                           << ""
                           << "DEMO" << 39 << 28 << "";
        QTest::newRow("E") << "E"
                           << "  "
                           << "DEMO" << 39 << 28 << "  ";
        QTest::newRow("empty") << ""
                               << "SLIP01"
                               << "DEMO" << 39 << 28 << "SLIP01";
    }
    void printerDefaults()
    {
        QFETCH(QString, type);
        QFETCH(QString, slip);
        QFETCH(QString, user);
        QFETCH(int, cols);
        QFETCH(int, wcols);
        QFETCH(QString, printer);
        TillSession till;
        QVERIFY(till.ok());
        gIniPrinterType = type;
        gPrtSlipPrinter = slip;
        logInAs(user);
        QVERIFY(sli_Load_SystemSettings());
        QCOMPARE(gPrtCol, cols);
        QCOMPARE(gPrtWCol, wcols);
        QCOMPARE(gDefaultPrinter, printer);
        QCOMPARE(gDefCOFTillNo, QStringLiteral("01"));
    }

    void tenderNames()
    {
        TillSession till;
        QVERIFY(till.ok());
        // Names are set for every defined tender type, not only the ones the user may use: type 2
        // still gets "Cheque".
        logInAs(QStringLiteral("CLERK")); // allowed tender type 1 only
        QVERIFY(sli_Load_SystemSettings());
        QCOMPARE(gTender1Name, QStringLiteral("Cash"));
        QCOMPARE(gTender2Name, QStringLiteral("Cheque"));
        QCOMPARE(gTender4Name, QString()); // type 09 is not defined
    }
};

QTEST_MAIN(tst_SysInitUser)
#include "tst_SysInitUser.moc"
