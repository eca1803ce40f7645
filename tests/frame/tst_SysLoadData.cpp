/*
 * Tests the SysLoadData combo loaders and lookups against the embedded demo database that
 * TillSession opens, with a DialogScript recording every dialog a call raises so that tests can
 * check it. Data-driven cases check two things for the key catalogue: the exact statement text
 * from sld_LoadComboSQL, and the items sld_LoadCombo puts into a QComboBox. Other tests cover the
 * first-item modes, error reporting, tender descriptions and creditor names. The statements read
 * shared globals (company, branch, combo company and combo branch), so init resets them before
 * every test and several tests then set gCmbCO or gCRDBranch themselves. Each test opens its
 * TillSession and checks ok() before it creates the DialogScript and calls the code under test.
 */
#include "frame/SysFuncGlobal.h"
#include "data/DataUTIL.h"
#include "frame/SysLoadData.h"
#include "platform/machine/VclText.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"

#include <QComboBox>
#include <QtTest>

// Qt Test runs each private slot as a test function, and a slot with a _data twin runs once per
// row of that twin's table.
class tst_SysLoadData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so no test sees globals another test left
    // behind.
    void init()
    {
        // Combo company and branch start empty, which lets firstItem check that the first load
        // fills them.
        gCmbCO.clear();
        gCmbBranch.clear();
        // Session company and branch globals all start as "01", the company and branch that hold
        // most of the demo data.
        gCO = QStringLiteral("01");
        gBranch = QStringLiteral("01");
        gSTKBranch = QStringLiteral("01");
        gCRDBranch = QStringLiteral("01");
    }

    // Every key of the catalogue: its statement runs on the embedded engine
    // against the demo data and fills the combo without an error.
    void catalogueRunsOnTheDemoData_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<QString>("p3");
        QTest::addColumn<QStringList>("items"); // empty: not checked beyond the count
        QTest::addColumn<int>("count");
        // An empty expected list tells catalogueRunsOnTheDemoData to compare only the item count.
        const QStringList any;
        // Pushes the values in the order of the addColumn calls above, which QFETCH relies on; the
        // Latin-1 literals become QStrings here.
        auto row = [](const char *name, const char *key, const char *p1, const char *p2,
                      const char *p3, const QStringList &items, int count) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(p1)
                                << QString::fromLatin1(p2) << QString::fromLatin1(p3) << items
                                << count;
        };
        // Items read "code - description", and the count leaves out the stale entry the test adds
        // first.
        row("SYSCOMPANY", "SYSCOMPANY", "", "", "",
            {"01 - Lumivar Hardware (Pty) Ltd", "02 - Lumivar Wholesale (Pty) Ltd"}, 2);
        row("SYSBRANCH", "SYSBRANCH", "", "", "",
            {"01 - SALT RIVER", "02 - BELLVILLE", "99 - HEAD OFFICE"}, 3);
        // p1 limits rows to trading branch 01, and p2 "X" adds BranchCategory <> 'H' (see
        // statementText), which drops head office 99.
        row("SYSBRANCH not head office", "SYSBRANCH", "01", "X", "",
            {"01 - SALT RIVER", "02 - BELLVILLE"}, 2);
        // With p2 "H" the demo data expects head office only, the opposite of the row above.
        row("SYSBRANCH category H", "SYSBRANCH", "", "H", "", {"99 - HEAD OFFICE"}, 1);
        row("SYSWH", "SYSWH", "", "", "", {"01 - Main store", "02 - Back store"}, 2);
        // p1 picks the warehouses of branch 02 instead of the session branch.
        row("SYSWH other branch", "SYSWH", "02", "", "", {"21 - Bellville store"}, 1);
        row("SYSSALESREPS", "SYSSALESREPS", "", "", "", any, 0);
        row("SYSBANK", "SYSBANK", "", "", "", any, 0);
        row("SYSBUYER", "SYSBUYER", "", "", "", any, 0);
        row("SYSBUDGETPERIODS", "SYSBUDGETPERIODS", "STK", "", "", any, 0);
        row("SYSFORMS", "SYSFORMS", "", "", "", any, 0);
        // The key is in mixed case here; the lookup of a key ignores case, as "key in small
        // letters" shows.
        row("SYSPRICES", "SysPrices", "", "", "", {"01 - Retail", "02 - Trade", "03 - Staff"}, 3);
        row("SYSCURRENCYMST", "SYSCURRENCYMST", "", "", "", {"ZAR - South African rand"}, 1);
        // From here many rows check only the count; a zero means the demo table is empty for that
        // key, yet the statement must still run without an error.
        row("SYSMESSAGE", "SYSMESSAGE", "", "", "", any, 4);
        row("SYSTENDER", "SYSTENDER", "", "", "", any, 6);
        row("SYSUSER", "SYSUSER", "", "", "", any, 5);
        row("SYSTXTP", "SYSTXTP", "STK", "0", "", any, 0);
        row("SYSTXTP allow GL", "SYSTXTP", "", "3", "", any, 0);
        row("SYSUSERGROUP", "SYSUSERGROUP", "", "", "",
            {"ADMIN - Administrators", "CLERK - Shop assistants"}, 2);
        // The expected order is descending by tax code (E, 2, 1, 0), and the rate follows in
        // brackets.
        row("SYSTAX", "SYSTAX", "", "", "",
            {"E - Exempt (0)", "2 - VAT 15% (15)", "1 - VAT 14% (14)", "0 - Zero rated (0)"}, 4);
        row("SYSCODEMASTER", "SYSCODEMASTER", "STKLBL", "", "", any, 6);
        // p2 "N" adds UserFld3 <> 'N', and p3 replaces the default ORDER BY, so only one code
        // remains, sorted descending.
        row("SYSCODEMASTER not N, own order", "SYSCODEMASTER", "SVMBIL", "N", " ORDER BY Code DESC",
            {"LAB - Labour"}, 1);
        row("STKDEPT", "STKDEPT", "", "", "", any, 7);
        row("STKSUBDEPT", "STKSUBDEPT", "PNT", "", "", any, 0);
        row("PACKSIZES", "PACKSIZES", "", "", "", {"EACH - Single item"}, 1);
        row("STKMSTGLPOSTGROUP", "STKMSTGLPOSTGROUP", "", "", "", any, 0);
        row("STKPROPERTY", "STKPROPERTY", "1", "", "", any, 0);
        row("STKPRODGROWERS", "STKPRODGROWERS", "", "", "", any, 0);
        row("STKPRODSITES", "STKPRODSITES", "", "", "", any, 0);
        row("CRDGROUPS", "CRDGROUPS", "", "", "", any, 0);
        row("CRDCLAIMRSN", "CRDCLAIMRSN", "S", "", "", any, 0);
        row("CRDREBATECODE", "CRDREBATECODE", "", "", "", any, 0);
        row("CRDCATEGORY", "CRDCATEGORY", "", "", "", any, 0);
        row("CRDBUYERS", "CRDBUYERS", "B", "", "", any, 0);
        row("CRDFILECATS", "CRDFILECATS", "", "", "", any, 0);
        row("PURCARDRULE", "PURCARDRULE", "", "", "", any, 0);
        row("GLGBANKMASTER", "GLGBANKMASTER", "", "", "", any, 0);
        row("GLGACCCATEGORY", "GLGACCCATEGORY", "", "", "", any, 0);
        row("GLGCBTXTP", "GLGCBTXTP", "", "", "", any, 0);
        row("GLGCOSTCENTERMASTER", "GLGCOSTCENTERMASTER", "", "", "", any, 0);
        row("DEBAREA", "DEBAREA", "", "", "", any, 0);
        row("DEBCATEGORY1", "DEBCATEGORY1", "", "", "", any, 0);
        row("DEBCATEGORY2", "DEBCATEGORY2", "", "", "", any, 0);
        row("DEBGROUP", "DEBGROUP", "", "", "", any, 0);
        row("DEBREGION", "DEBREGION", "", "", "", any, 0);
        row("DEBROUTE", "DEBROUTE", "", "", "", any, 0);
        row("DEBCRMMASTER", "DEBCRMMASTER", "01", "", "", any, 0);
        // Three tills exist for company 01 and branch 01, the values init sets.
        row("POSTILLMASTER", "POSTILLMASTER", "", "", "", any, 3);
        // p1 and p2 override company and branch (see the tills row of statementText); company 02
        // with branch 01 has no tills.
        row("POSTILLMASTER other company", "POSTILLMASTER", "02", "01", "", any, 0);
        row("POSTILLHCASHUP", "POSTILLHCASHUP", "01", "", "", any, 0);
        // This cashier entry puts the name before the code, the reverse of the usual "code -
        // description".
        row("POSCASHIERS", "POSCASHIERS", "", "", "", {"Thandi Mokoena - C01"}, 1);
        row("POSVIPCARDTYPES", "POSVIPCARDTYPES", "", "", "", any, 0);
        row("POSVIPCATEGORY", "POSVIPCATEGORY", "", "", "", any, 0);
        row("POSVIPCONTRACTS", "POSVIPCONTRACTS", "", "", "", any, 0);
        row("POSVIPGRADES", "POSVIPGRADES", "", "", "", any, 0);
        row("POSVIPPACKAGE", "POSVIPPACKAGE", "", "", "", any, 0);
        row("FLTMASTER", "FLTMASTER", "", "", "", any, 0);
        row("FLTVEHTYPES", "FLTVEHTYPES", "", "", "", any, 0);
        row("POSCOFTILLMST", "POSCOFTILLMST", "", "", "", any, 0);
        row("SVMTECHMASTER", "SVMTECHMASTER", "", "", "", any, 0);
        row("SVMTECHBILLCODES", "SVMTECHBILLCODES", "T1", "", "", any, 0);
        // The caller's order clause must name the T1 alias that the statement uses.
        row("SVMTECHBILLCODES own order", "SVMTECHBILLCODES", "T1", "", " ORDER BY T1.Description",
            any, 0);
        row("GSMCRDCATEGORY", "GSMCRDCATEGORY", "", "", "", any, 0);
        row("GSMCRDCLAIMRSN", "GSMCRDCLAIMRSN", "", "", "", any, 0);
        row("GSMCRDGROUPS", "GSMCRDGROUPS", "", "", "", any, 0);
        row("GSMCRDREBATECODE", "GSMCRDREBATECODE", "", "", "", any, 0);
        row("GSMVIPCARDTYPES", "GSMVIPCARDTYPES", "", "", "", any, 0);
        row("GSMVIPCATEGORY", "GSMVIPCATEGORY", "", "", "", any, 0);
        row("GSMVIPCONTRACTS", "GSMVIPCONTRACTS", "", "", "", any, 0);
        row("GSMVIPGRADES", "GSMVIPGRADES", "", "", "", any, 0);
        row("GSMVIPPACKAGE", "GSMVIPPACKAGE", "", "", "", any, 0);
    }
    void catalogueRunsOnTheDemoData()
    {
        QFETCH(QString, key);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(QString, p3);
        QFETCH(QStringList, items);
        QFETCH(int, count);
        // Opens the demo database for this row; nothing below can run without it.
        TillSession till;
        QVERIFY(till.ok());
        // Every catalogue key must yield a statement before the combo is filled.
        QVERIFY(!sld_LoadComboSQL(key, p1, p2, p3, QString(), QString()).isEmpty());
        QComboBox combo;
        // A stale item that the load must remove, which the count check below proves.
        combo.addItem(QStringLiteral("old"));
        // Created just before the load so that it records only the dialogs this load raises.
        DialogScript dialogs;
        // "N" asks for no leading blank or *ALL* item, so the combo holds only rows from the
        // table.
        sld_LoadCombo(key, &combo, QStringLiteral("N"), p1, p2, p3);
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().value(0).message));
        QStringList got;
        for (int i = 0; i < combo.count(); ++i)
            got.append(combo.itemText(i));
        // If the combo were not cleared first, "old" would make the count one too high.
        QCOMPARE(got.size(), count);
        if (!items.isEmpty())
            QCOMPARE(got, items);
        QCOMPARE(combo.currentIndex(), -1); // the caller selects
    }

    void taxRateKeepsItsPoint()
    {
        TillSession till;
        QVERIFY(till.ok());
        // A rate with a fraction, so that a decimal separator appears in the text.
        tData->LumivarTILL.execute(QStringLiteral(
            "INSERT INTO SYSTAX (TaxCode, TaxDesc, TaxRate) VALUES ('H', 'Half', 7.5)"));
        FormatSettings &fs = FormatSettings::program();
        const QChar before = fs.decimalSeparator;
        // A comma separator would turn 7.5 into "7,5" if the rate were formatted with the program
        // settings.
        fs.decimalSeparator = QLatin1Char(',');
        QComboBox combo;
        DialogScript dialogs;
        sld_LoadCombo(QStringLiteral("SYSTAX"), &combo, QStringLiteral("N"), {}, {}, {});
        // Restored before the checks so that a failed check cannot leave the comma in place for
        // later tests.
        fs.decimalSeparator = before;
        // The rate keeps its point whatever the program separator, so "7,5" would fail here.
        QVERIFY(combo.findText(QStringLiteral("H - Half (7.5)")) >= 0);
        QCOMPARE(combo.currentIndex(), -1);
    }

    // Runs sld_LoadComboSQL for each key and collects the statements in a set, so two keys that
    // share one statement would shrink the set.
    void catalogueHasEveryKey()
    {
        // The 64 keys of the catalogue, each with a statement of its own.
        const QStringList keys = {"SYSCOMPANY",
                                  "SYSBRANCH",
                                  "SYSWH",
                                  "SYSSALESREPS",
                                  "SYSBANK",
                                  "SYSBUYER",
                                  "SYSBUDGETPERIODS",
                                  "SYSFORMS",
                                  "SYSPRICES",
                                  "SYSCURRENCYMST",
                                  "SYSMESSAGE",
                                  "SYSTENDER",
                                  "SYSUSER",
                                  "SYSTXTP",
                                  "SYSUSERGROUP",
                                  "SYSTAX",
                                  "SYSCODEMASTER",
                                  "STKDEPT",
                                  "STKSUBDEPT",
                                  "PACKSIZES",
                                  "STKMSTGLPOSTGROUP",
                                  "STKPROPERTY",
                                  "STKPRODGROWERS",
                                  "STKPRODSITES",
                                  "CRDGROUPS",
                                  "CRDCLAIMRSN",
                                  "CRDREBATECODE",
                                  "CRDCATEGORY",
                                  "CRDBUYERS",
                                  "CRDFILECATS",
                                  "PURCARDRULE",
                                  "GLGBANKMASTER",
                                  "GLGACCCATEGORY",
                                  "GLGCBTXTP",
                                  "GLGCOSTCENTERMASTER",
                                  "DEBAREA",
                                  "DEBCATEGORY1",
                                  "DEBCATEGORY2",
                                  "DEBGROUP",
                                  "DEBREGION",
                                  "DEBROUTE",
                                  "DEBCRMMASTER",
                                  "POSTILLMASTER",
                                  "POSTILLHCASHUP",
                                  "POSCASHIERS",
                                  "POSVIPCARDTYPES",
                                  "POSVIPCATEGORY",
                                  "POSVIPCONTRACTS",
                                  "POSVIPGRADES",
                                  "POSVIPPACKAGE",
                                  "FLTMASTER",
                                  "FLTVEHTYPES",
                                  "POSCOFTILLMST",
                                  "SVMTECHMASTER",
                                  "SVMTECHBILLCODES",
                                  "GSMCRDCATEGORY",
                                  "GSMCRDCLAIMRSN",
                                  "GSMCRDGROUPS",
                                  "GSMCRDREBATECODE",
                                  "GSMVIPCARDTYPES",
                                  "GSMVIPCATEGORY",
                                  "GSMVIPCONTRACTS",
                                  "GSMVIPGRADES",
                                  "GSMVIPPACKAGE"};
        // Guards the list itself, so a key lost while editing fails here rather than in the set
        // check.
        QCOMPARE(keys.size(), 64);
        // Statements include the combo company and branch, so both must be set before any
        // statement is built.
        gCmbCO = gCmbBranch = QStringLiteral("01");
        QSet<QString> statements;
        for (const QString &key : keys) {
            // p1 "A" is a filter value some statements insert, which is enough to produce a full
            // SELECT for every key.
            const QString sql =
                sld_LoadComboSQL(key, QStringLiteral("A"), QString(), QString(), {}, {});
            // The failure message names the key whose statement is wrong.
            QVERIFY2(sql.startsWith(QLatin1String("SELECT ")), qPrintable(key));
            statements.insert(sql);
        }
        // 64 distinct statements means no two keys map to the same one.
        QCOMPARE(statements.size(), 64);
    }

    void statementText_data()
    {
        QTest::addColumn<QString>("cmbCO");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<QString>("p3");
        QTest::addColumn<QString>("sql");
        // The compare is exact, so the double space before WHERE and the WITH (NOLOCK) hint are
        // part of what is checked.
        QTest::newRow("price codes")
            << "01"
            << "SysPrices"
            << ""
            << ""
            << ""
            << "SELECT PriceCode, Description FROM SysPrices WITH (NOLOCK)  WHERE CO = '01' "
               "ORDER BY PriceCode";
        // Same statement as the row above: the key is matched without regard to case.
        QTest::newRow("key in small letters") << "01"
                                              << "sysprices"
                                              << ""
                                              << ""
                                              << ""
                                              << "SELECT PriceCode, Description FROM SysPrices "
                                                 "WITH (NOLOCK)  WHERE CO = '01' ORDER BY "
                                                 "PriceCode";
        // An unknown key gives an empty statement, and sld_LoadCombo then leaves the combo alone
        // (see unknownKeyLeavesTheCombo).
        QTest::newRow("unknown key") << "01"
                                     << "NOSUCHKEY"
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        // With gCmbCO "*ALL*" no company condition is written, so the trading-branch filter starts
        // the clause with WHERE instead of AND.
        QTest::newRow("all companies, trading branch opens the WHERE")
            << "*ALL*"
            << "SYSBRANCH"
            << "01"
            << "X"
            << ""
            << "SELECT Branch, ShortName FROM SYSBRANCH  WHERE TradingBranch = '01' AND "
               "BranchCategory <> 'H' ORDER BY Branch";
        // The quote in p1 is doubled inside the literal, so the value stays one string.
        QTest::newRow("quote in a filter is doubled")
            << "01"
            << "SYSMESSAGE"
            << "O'NEIL"
            << ""
            << ""
            << "SELECT MsgCode, MsgName FROM SYSMESSAGE  WHERE CO = '01' AND Branch = 'O''NEIL' "
               "ORDER BY MsgCode";
        // p3 takes the place of the default ORDER BY Code.
        QTest::newRow("caller's order clause")
            << "01"
            << "SYSCODEMASTER"
            << "STKLBL"
            << "N"
            << " ORDER BY Description"
            << "SELECT Code, Description FROM SYSCodeMaster  WHERE CO = '01' AND CodeType = "
               "'STKLBL' AND UserFld3 <> 'N' ORDER BY Description";
        // p1 "T" becomes TallyClaim = 'Y', not a column comparison with the letter.
        QTest::newRow("claim reason flag")
            << "01"
            << "CRDCLAIMRSN"
            << "T"
            << ""
            << ""
            << "SELECT CLAIMCODE, DESCRIPTION FROM CRDCLAIMRSN  WHERE CO = '01' AND TallyClaim = "
               "'Y' ORDER BY CLAIMCODE";
        // An unlisted letter adds no condition, leaving only the company filter.
        QTest::newRow("claim reason unknown letter")
            << "01"
            << "CRDCLAIMRSN"
            << "Q"
            << ""
            << ""
            << "SELECT CLAIMCODE, DESCRIPTION FROM CRDCLAIMRSN  WHERE CO = '01' ORDER BY "
               "CLAIMCODE";
        // p1 is the module code, and the period column joins FromAP and ToAP into one bracketed
        // text.
        QTest::newRow("budget periods")
            << "01"
            << "SYSBUDGETPERIODS"
            << "GLG"
            << ""
            << ""
            << "SELECT BudYear, ' [ ' + FromAP + '  to  ' + ToAP + ']' AS Period FROM "
               "SYSBudgetPeriods  WHERE CO = '01' AND ModCode = 'GLG' ORDER BY BudYear";
        // p1 and p2 replace the company and branch, even though gCmbCO is 01.
        QTest::newRow("tills of another company and branch")
            << "01"
            << "POSTILLMASTER"
            << "02"
            << "05"
            << ""
            << "SELECT TillNo, Name FROM POSTillMaster  WHERE CO = '02' AND Branch = '05' ORDER "
               "BY TillNo";
    }
    void statementText()
    {
        QFETCH(QString, cmbCO);
        QFETCH(QString, key);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(QString, p3);
        QFETCH(QString, sql);
        // Set per row, since the company condition in the statement comes from this global.
        gCmbCO = cmbCO;
        gCmbBranch = QStringLiteral("01");
        // The last two arguments "XX" and "YY" appear in none of the expected statements, so they
        // do not change the text for these keys.
        QCOMPARE(sld_LoadComboSQL(key, p1, p2, p3, QStringLiteral("XX"), QStringLiteral("YY")),
                 sql);
    }

    void firstItem_data()
    {
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("cmbCO");
        QTest::addColumn<QStringList>("items");
        // "N" adds no first item.
        QTest::newRow("N: nothing first")
            << "N"
            << "" << QStringList{"01 - Retail", "02 - Trade", "03 - Staff"};
        // "*BLANK*" puts an empty item before the rows.
        QTest::newRow("blank first")
            << "*BLANK*"
            << "" << QStringList{"", "01 - Retail", "02 - Trade", "03 - Staff"};
        // Any other text becomes a first item "*ALL* - " followed by that text.
        QTest::newRow("all first")
            << "Price Codes"
            << "" << QStringList{"*ALL* - Price Codes", "01 - Retail", "02 - Trade", "03 - Staff"};
        // Company 02 has no price codes, so only the blank item remains.
        QTest::newRow("company without price codes") << "*BLANK*"
                                                     << "02" << QStringList{""};
    }
    void firstItem()
    {
        QFETCH(QString, all);
        QFETCH(QString, cmbCO);
        QFETCH(QStringList, items);
        TillSession till;
        QVERIFY(till.ok());
        // An empty value leaves the combo company to be set by the load.
        gCmbCO = cmbCO;
        QComboBox combo;
        // Two stale items, so the compare of the whole list proves they were cleared.
        combo.addItems({QStringLiteral("stale 1"), QStringLiteral("stale 2")});
        DialogScript dialogs;
        sld_LoadCombo(QStringLiteral("SYSPRICES"), &combo, all, {}, {}, {});
        QStringList got;
        for (int i = 0; i < combo.count(); ++i)
            got.append(combo.itemText(i));
        QCOMPARE(got, items);
        // Filling a combo raises no dialog in any of these modes.
        QVERIFY(dialogs.requests().isEmpty());
        // The first filled combo fixes the combo company and branch.
        QCOMPARE(gCmbCO, cmbCO.isEmpty() ? QStringLiteral("01") : cmbCO);
        // init cleared gCmbBranch, so "01" here was set by the load.
        QCOMPARE(gCmbBranch, QStringLiteral("01"));
    }

    void unknownKeyLeavesTheCombo()
    {
        TillSession till;
        QVERIFY(till.ok());
        QComboBox combo;
        // Items that must survive the load untouched.
        combo.addItems({QStringLiteral("a - 1"), QStringLiteral("b - 2")});
        DialogScript dialogs;
        // Even "*BLANK*" adds nothing: with no statement the combo is not cleared or changed.
        sld_LoadCombo(QStringLiteral("NOSUCHKEY"), &combo, QStringLiteral("*BLANK*"), {}, {}, {});
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("a - 1"));
        QVERIFY(dialogs.requests().isEmpty());
    }

    void refusedStatementShowsTheError()
    {
        TillSession till;
        QVERIFY(till.ok());
        QComboBox combo;
        combo.addItem(QStringLiteral("stale"));
        DialogScript dialogs;
        // An unknown transaction-type code leaves the statement incomplete.
        sld_LoadCombo(QStringLiteral("SYSTXTP"), &combo, QStringLiteral("All"), QString(),
                      QStringLiteral("9"), QString());
        // The failing statement raises exactly one error dialog.
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("SLD-001"));
        QVERIFY(e.message.startsWith(QLatin1String("SQL Error: SYSTXTP\r")));
        QCOMPARE(e.prgName, QStringLiteral("SysLoadData"));
        // The routine name reported differs from the name of the function called.
        QCOMPARE(e.routine, QStringLiteral("sld_LoadComboBox"));
        // The combo was cleared and the *ALL* item added before the statement failed, so only that
        // item remains.
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("*ALL* - All"));
    }

    void tenderDescription_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("desc");
        // Codes are looked up in the demo SYSTender table.
        QTest::newRow("known") << "03"
                               << "Credit Card";
        // The lookup matches the code exactly, so "1" finds its own row and not the one for "01".
        QTest::newRow("exact code: 1 is not 01") << "1"
                                                 << "Cash (old code)";
        QTest::newRow("unknown") << "09"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << " "
                               << "";
        // A quote in the code gives an empty result and no error dialog, so it does not break the
        // statement.
        QTest::newRow("quote") << "0'1"
                               << "";
    }
    void tenderDescription()
    {
        QFETCH(QString, type);
        QFETCH(QString, desc);
        TillSession till;
        QVERIFY(till.ok());
        DialogScript dialogs;
        QCOMPARE(sld_GetTenderDesc(type), desc);
        // Neither a found nor a missing code raises a dialog.
        QVERIFY(dialogs.requests().isEmpty());
    }

    void tenderDescriptionErrors()
    {
        TillSession till;
        QVERIFY(till.ok());
        // Without the table any query fails, which shows which inputs reach the database.
        till.exec(QStringLiteral("DROP TABLE SYSTender"));
        DialogScript dialogs;
        // An empty type asks nothing.
        QCOMPARE(sld_GetTenderDesc(QString()), QString());
        QVERIFY(dialogs.requests().isEmpty());
        // A blank one does.
        QCOMPARE(sld_GetTenderDesc(QStringLiteral(" ")), QString());
        // The failed query for the blank code returns an empty string and reports SLD-015.
        QCOMPARE(dialogs.errors().size(), 1);
        QCOMPARE(dialogs.errors().first().errorNo, QStringLiteral("SLD-015"));
        QVERIFY(dialogs.errors().first().message.startsWith(
            QLatin1String("SQL Error on Table: SYSTender :-\r")));
        QCOMPARE(dialogs.errors().first().routine, QStringLiteral("sld_GetTenderDesc"));
    }

    void creditorName_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("name");
        // Account C0003 exists under creditor branch 01 in the demo data.
        QTest::newRow("known") << "01"
                               << "C0003"
                               << "ProFix Fasteners";
        QTest::newRow("unknown") << "01"
                                 << "C9999"
                                 << "";
        // The same account under branch 02 is not found, so the lookup is limited to gCRDBranch.
        QTest::newRow("other creditor branch") << "02"
                                               << "C0003"
                                               << "";
        QTest::newRow("quote") << "01"
                               << "C'0003"
                               << "";
    }
    void creditorName()
    {
        QFETCH(QString, branch);
        QFETCH(QString, account);
        QFETCH(QString, name);
        TillSession till;
        QVERIFY(till.ok());
        // Creditors are read over the main connection, which must be opened as well as the till
        // one.
        QVERIFY(till.connectMain());
        gCRDBranch = branch;
        // Leftover values in the shared parameters, which the lookup must reset.
        gSParam1 = QStringLiteral("left over");
        gIParam3 = 7;
        DialogScript dialogs;
        QCOMPARE(sld_Get_CreditorName(account), name);
        QVERIFY(dialogs.requests().isEmpty());
        // After every lookup, found or not, gSParam1 is empty and gIParam3 is zero.
        QCOMPARE(gSParam1, QString());
        QCOMPARE(gIParam3, 0);
    }
};

// The class is declared in this .cpp file, so the moc output for Q_OBJECT is included here.
QTEST_MAIN(tst_SysLoadData)
#include "tst_SysLoadData.moc"
