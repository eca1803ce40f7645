/*
 * Tests the report-script functions that rep_RegisterFunctions adds. It checks their registered
 * names, signatures and order, the text each one prints when a one-record layout is built through
 * ReportBuilder, and the helpers rep_GetDebBalance, rep_SelectionCriteria and rep_GetAmtWords
 * called directly. initTestCase opens a TillSession database, inserts lookup rows and only then
 * registers the functions. init reloads every session global and the branch parameter grid before
 * each test, so values a test changes do not carry into the next. printed() wraps scripts in a
 * JSON layout over an in-memory SQL01 record, and drawn() turns expected line ends into what a
 * page shows.
 */
#include "reports/RepSys.h"

#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/machine/VclText.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportLayout.h"
#include "reports/SysReport.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TillSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using CriteriaRows = QList<QPair<QString, QString>>;

namespace
{

// Appends one row to the global grdParams grid with the module, the parameter number, a fixed name
// column and the value. Calls accumulate, so the grid must be reset by the caller first.
void setParam(const QString &mod, int no, const QString &value)
{
    const int row = grdParams.addDataRow();
    grdParams.setCell(0, row, mod);
    grdParams.setCell(1, row, QString::number(no));
    grdParams.setCell(2, row, QStringLiteral("name"));
    grdParams.setCell(3, row, value);
}

// Replaces the whole criteria grid: column 0 takes the criterion label and column 1 its value, one
// grid row per pair, in the given order.
void setCriteria(const QList<QPair<QString, QString>> &rows)
{
    grdRepCriteria.reset();
    for (const auto &r : rows) {
        const int row = grdRepCriteria.addDataRow();
        grdRepCriteria.setCell(0, row, r.first);
        grdRepCriteria.setCell(1, row, r.second);
    }
}

// Company fields 3 and 4 and the bank fields are cleared on purpose. The CompanyAddress case
// expects two trailing empty lines, and CompanyBankDetails expects labels with no values. gBRFax
// is likewise left empty for the BranchFax case.
void loadSession()
{
    gCO = QStringLiteral("01");
    gCOName = QStringLiteral("Lumivar Hardware");
    gCOBusAdd1 = QStringLiteral("1 Main Road");
    gCOBusAdd2 = QStringLiteral("Observatory");
    gCOBusAdd3.clear();
    gCOBusAdd4.clear();
    gCOPhone = QStringLiteral("021 447 1000");
    gCOFax = QStringLiteral("021 447 1001");
    gCOEMail = QStringLiteral("info@lumivar.example");
    gCOVatNo = QStringLiteral("4123456789");
    gCORegNo = QStringLiteral("1999/012345/07");
    gCOWebSite = QStringLiteral("www.lumivar.example");
    gCOBankName.clear();
    gCOBankBranch.clear();
    gCOBankAccNo.clear();
    gBranch = QStringLiteral("01");
    gBRName = QStringLiteral("Lumivar Salt River");
    gBRShortName = QStringLiteral("SALT RIVER");
    gBRBusAdd1 = QStringLiteral("12 Market Street");
    gBRBusAdd2 = QStringLiteral("Salt River");
    gBRBusAdd3 = QStringLiteral("Cape Town");
    gBRBusAdd4 = QStringLiteral("7925");
    gBRPhone = QStringLiteral("021 447 1200");
    gBRFax = QString();
    gBREMail = QStringLiteral("saltriver@lumivar.example");
    gBRWebSite = QStringLiteral("www.lumivar.example/saltriver");
    gDEBBranch = QStringLiteral("01");
    gUserCode = QStringLiteral("DEMO");
    gUserName = QStringLiteral("Demo User");
    gVersion = QStringLiteral("4.07.12");
    gRepName = QStringLiteral("LBLSHELF");
    gRepDesc = QStringLiteral("Shelf labels");
    // Reset first, because init calls this before every test and setParam only appends.
    grdParams.reset();
    // BRANCH parameter 2 is consistent with the blank-argument WHName case resolving to warehouse
    // '02'. Parameters 10 to 12 line up with GetTenderType1 to 3: '01' finds Cash, '1' finds Old
    // cash, and '07' matches no tender. No parameter backs GetTenderType4.
    setParam(QStringLiteral("BRANCH"), 2, QStringLiteral("02"));
    setParam(QStringLiteral("BRANCH"), 10, QStringLiteral("01"));
    setParam(QStringLiteral("BRANCH"), 11, QStringLiteral("1"));
    setParam(QStringLiteral("BRANCH"), 12, QStringLiteral("07"));
}

// Lays out one record with one expression element per script and returns
// the printed texts.
QStringList printed(const QStringList &scripts)
{
    // One expression element per script, each 5 units tall and stacked 5 units apart (y = 0, 5, 10
    // …), so element i is addressed as elements[i] below.
    QJsonArray elements;
    for (int i = 0; i < scripts.size(); ++i)
        elements.append(QJsonObject{{"type", "expr"},
                                    {"x", 0},
                                    {"y", 5 * i},
                                    {"w", 190},
                                    {"h", 5},
                                    {"expr", scripts.at(i)}});
    // The detail band is 5 units per script, so every stacked element fits in the single band
    // printed for the one record.
    const QJsonObject layout{
        {"format", "lvq-report/1"},
        {"name", "FUNCS"},
        {"bands", QJsonObject{{"detail", QJsonObject{{"height", 5 * scripts.size()},
                                                     {"elements", elements}}}}}};
    // The layout is serialised and parsed back, so these tests also cover the JSON reader rather
    // than a hand-built ReportLayout.
    const ReportLayout parsed =
        ReportFormat::parse(QJsonDocument(layout).toJson(), QStringLiteral("FUNCS"));
    // A single row with one Amount column gives exactly one detail band, and the 'AmtInWords of a
    // field' case reads it as SQL01.Amount.
    MemoryRecordSource one(QStringList{QStringLiteral("Amount")});
    one.addRow({1234567.89});
    // The dataset name SQL01 in the map is what the scripts' SQL01 prefix resolves to; the source
    // must outlive the build.
    const auto doc = ReportBuilder::build(parsed, {{QStringLiteral("SQL01"), &one}});
    QStringList texts;
    for (int i = 0; i < scripts.size(); ++i) {
        // Looks up what page 0 drew for element i by its path in the layout.
        const auto items = doc->itemsOf(0, QStringLiteral("bands.detail.elements[%1]").arg(i));
        texts.append(items.isEmpty() ? QString() : items.first().text); // empty texts draw nothing
    }
    return texts;
}

// A page draws a carriage return, alone or before a line feed, as a line break.
QString drawn(QString text)
{
    // The pair is replaced before lone carriage returns; in the other order "a\r\nb" would become
    // "a\n\nb". For example "x\r\ny\r" becomes "x\ny\n".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

// Test fixture for the report functions; it shares one database session and one temporary
// directory across all test functions.
class tst_RepSys : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Owns the database session for the whole run; cleanupTestCase releases it before resetting
    // the clock.
    std::unique_ptr<TillSession> m_till;

    // Queues the statements under the NEW tag and executes them as one batch. On failure, the test
    // stops with the global error message.
    void run(const QString &sql)
    {
        sfg_AddSQL(sql, QStringLiteral("NEW"));
        QVERIFY2(tData->til_ExecSQL(1), qPrintable(gErrorMsg));
    }

private slots:
    void initTestCase()
    {
        // The temporary directory holds the empty database that failedLookups creates.
        QVERIFY(m_dir.isValid());
        // The session is pinned to a fixed date, so anything that reads the clock during the tests
        // sees the same day.
        m_till = std::make_unique<TillSession>(false, QDate(2024, 3, 7));
        QVERIFY(m_till->ok());
        // Doubled quotes store warehouse X'1 and message code O'K, which the quoted-argument cases
        // look up. Tender types '01' and '1' are distinct keys. The first DEBBALANCE row sums to
        // 1250.5 + 300 + 120.25 + 0 + 0 + 0 + 0 + 0.25 = 1671, which the GetDebtorBalance case
        // prints. The branch-02 row holds 99 for debtorBalanceUsesTheDebtorBranch.
        run(QStringLiteral(
            "INSERT INTO SYSWH (CO, Branch, WH, WHName) VALUES ('01', '01', '02', 'Back store');"
            "INSERT INTO SYSWH (CO, Branch, WH, WHName) VALUES ('01', '01', '01', 'Main store');"
            "INSERT INTO SYSWH (CO, Branch, WH, WHName) VALUES ('02', '05', 'X''1', 'Quoted');"
            "INSERT INTO SYSMESSAGE (CO, Branch, ModCode, MsgCode, MsgText) "
            "  VALUES ('01', '01', 'STK', 'LBL01', 'Prices include VAT.');"
            "INSERT INTO SYSMESSAGE (CO, Branch, ModCode, MsgCode, MsgText) "
            "  VALUES ('01', '02', 'STK', 'LBL01', 'Bellville');"
            "INSERT INTO SYSMESSAGE (CO, Branch, ModCode, MsgCode, MsgText) "
            "  VALUES ('01', '01', 'STK', 'O''K', 'quoted code');"
            "INSERT INTO SYSBranch (CO, Branch, BRName) VALUES ('01', '01', 'Lumivar Salt River');"
            "INSERT INTO SYSBranch (CO, Branch, BRName) VALUES ('01', '02', 'Lumivar Bellville');"
            "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('01', '01', 'Cash');"
            "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('01', '1', 'Old cash');"
            "INSERT INTO DEBBALANCE (CO, Branch, Account, AP, DCURR, D030, D060, D090, D120, "
            "  D150, D180, DOver) VALUES ('01', '01', 'D0001', 7, 1250.5, 300, 120.25, 0, 0, 0, "
            "  0, 0.25);"
            "INSERT INTO DEBBALANCE (CO, Branch, Account, AP, DCURR) "
            "  VALUES ('01', '02', 'D0001', 7, 99);"));
        // Registered after the data exists; registrations then checks that a second call adds
        // nothing.
        rep_RegisterFunctions();
    }
    // Runs before each test, restoring globals such as gDEBBranch that a test may leave changed.
    void init() { loadSession(); }
    void cleanupTestCase()
    {
        // The session is released before the clock is reset.
        m_till.reset();
        Clock::reset();
    }

    // Layouts are written against these names and signatures, in this order.
    void registrations()
    {
        // The count and the expected list are compared entry by entry in registration order, so a
        // new function must be appended to both.
        const QList<ReportFunction> all = ReportFunctions::registered();
        // The expected list below has 46 lines, one per registered entry, including both
        // CompanyAddress lines.
        QCOMPARE(all.size(), 46);
        const QStringList expected = {
            "CompanyName|function CompanyName :String;|1",
            "CompanyNameOnly|function CompanyNameOnly :String;|1",
            "CompanyAddress|function CompanyAddress :String;|1",
            "CompanyAddress01|function CompanyAddress01 :String;|1",
            "CompanyAddress02|function CompanyAddress02 :String;|1",
            "CompanyAddress03|function CompanyAddress03 :String;|1",
            "CompanyAddress04|function CompanyAddress04 :String;|1",
            "CompanyPhone|function CompanyPhone :String;|1",
            "CompanyFax|function CompanyFax :String;|1",
            "CompanyEMail|function CompanyEMail :String;|1",
            "CompanyVATNo|function CompanyVATNo :String;|1",
            "CompanyRegNo|function CompanyRegNo :String;|1",
            "CompanyWebSite|function CompanyWebSite :String;|1",
            "CompanyBankDetails|function CompanyBankDetails:String;|1",
            "BranchName|function BranchName :String;|1",
            "BranchNameOnly|function BranchNameOnly :String;|1",
            "BranchShortName|function BranchShortName :String;|1",
            "BranchSpecificAddress|function BranchSpecificAddress :String;|1",
            "BranchAddress01|function BranchAddress01 :String;|1",
            "BranchAddress02|function BranchAddress02 :String;|1",
            "BranchAddress03|function BranchAddress03 :String;|1",
            "BranchAddress04|function BranchAddress04 :String;|1",
            "BranchTelephone|function BranchTelephone :String;|1",
            "BranchFax|function BranchFax:String;|1",
            "BranchEMail|function BranchEMail :String;|1",
            "BranchWebSite|function BranchWebSite :String;|1",
            "WHName|function WHName(aCompany: String; aBranch: String; aWH: String): string;|1",
            "UserName|function UserName :String;|0",
            "Version|function Version :String;|0",
            "ReportName|function ReportName : String;|0",
            "GetSmallImage|function GetSmallImage : String;|0",
            "GetLargeImage|function GetLargeImage : String;|0",
            "CompanyAddress|function CompanyAddress :String;|1",
            "AmtInWords|function AmtInWords(aAmount :String) :String;|1",
            "GetLblType|function GetLblType :String;|1",
            "GetDebtorBalance|function GetDebtorBalance(aDebAcc: String; aAP: Integer): Double;|1",
            "RePrint|function RePrint : Boolean;|1",
            "SelectionCriteria|function SelectionCriteria : String;|1",
            "SelectionCriteriaLines|function SelectionCriteriaLines : Integer;|1",
            "GetMessage|function GetMessage(aModCode: String; aMsgCode: String): String;|1",
            "GetDBBranchName|function GetDBBranchName(aModCode: String; aMsgCode: String): "
            "String;|1",
            "GetTenderType1|function GetTenderType1 :String;|0",
            "GetTenderType2|function GetTenderType2 :String;|0",
            "GetTenderType3|function GetTenderType3 :String;|0",
            "GetTenderType4|function GetTenderType4 :String;|0",
            "StockBranchName|function StockBranchName :String;|1",
        };
        // Each entry is flattened to name|signature|hasParams, so a signature change, even in
        // spacing, fails here.
        for (int i = 0; i < all.size(); ++i) {
            const ReportFunction &f = all.at(i);
            QCOMPARE(f.name + '|' + f.signature + '|' + QString::number(f.hasParams),
                     expected.at(i));
            // All functions share one category.
            QCOMPARE(f.category, QStringLiteral("Lumivar Functions"));
        }
        // Registering again (a second report window) adds nothing.
        rep_RegisterFunctions();
        // The count stays at 46 after a repeat registration.
        QCOMPARE(ReportFunctions::registered().size(), 46);
    }

    // What a layout prints, through the report engine's script host.
    void sessionTexts_data()
    {
        // Each row pairs a script with the exact text the function returns, using \r\n line ends;
        // sessionTexts converts those line ends for the printed comparison.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text");
        QTest::newRow("CompanyName") << "CompanyName()"
                                     << "01 - Lumivar Hardware";
        QTest::newRow("CompanyNameOnly") << "CompanyNameOnly()"
                                         << "Lumivar Hardware";
        QTest::newRow("CompanyAddress, two empty lines") << "CompanyAddress()"
                                                         << "1 Main Road\r\nObservatory\r\n\r\n";
        QTest::newRow("CompanyAddress02") << "CompanyAddress02()"
                                          << "Observatory";
        QTest::newRow("CompanyPhone") << "CompanyPhone()"
                                      << "021 447 1000";
        QTest::newRow("CompanyFax") << "CompanyFax()"
                                    << "021 447 1001";
        QTest::newRow("CompanyEMail") << "CompanyEMail()"
                                      << "info@lumivar.example";
        QTest::newRow("CompanyVATNo") << "CompanyVATNo()"
                                      << "4123456789";
        QTest::newRow("CompanyRegNo") << "CompanyRegNo()"
                                      << "1999/012345/07";
        QTest::newRow("CompanyWebSite") << "CompanyWebSite()"
                                        << "www.lumivar.example";
        QTest::newRow("CompanyBankDetails, nothing loaded")
            << "CompanyBankDetails()"
            << "Bank Name   : \r\nBranch Code : \r\nAccount No. : ";
        QTest::newRow("BranchName") << "BranchName()"
                                    << "01-Lumivar Salt River";
        QTest::newRow("BranchNameOnly") << "BranchNameOnly()"
                                        << "Lumivar Salt River";
        QTest::newRow("BranchShortName") << "BranchShortName()"
                                         << "SALT RIVER";
        QTest::newRow("BranchSpecificAddress")
            << "BranchSpecificAddress()"
            << "12 Market Street\r\nSalt River\r\nCape Town\r\n7925";
        QTest::newRow("BranchAddress04") << "BranchAddress04()"
                                         << "7925";
        QTest::newRow("BranchTelephone") << "BranchTelephone()"
                                         << "021 447 1200";
        QTest::newRow("BranchFax") << "BranchFax()"
                                   << "";
        QTest::newRow("BranchEMail") << "BranchEMail()"
                                     << "saltriver@lumivar.example";
        QTest::newRow("BranchWebSite") << "BranchWebSite()"
                                       << "www.lumivar.example/saltriver";
        QTest::newRow("UserName") << "UserName()"
                                  << "[DEMO] - Demo User";
        QTest::newRow("Version") << "Version()"
                                 << "4.07.12";
        QTest::newRow("ReportName") << "ReportName()"
                                    << "(LBLSHELF) - Shelf labels";
        // The expected image names come from the session globals and branch parameters set in
        // loadSession.
        QTest::newRow("GetSmallImage") << "GetSmallImage()"
                                       << "0101-LOGO-SMALL-1.jpg";
        QTest::newRow("GetLargeImage") << "GetLargeImage()"
                                       << "LOGO-FULL-01.jpg";
        QTest::newRow("GetLblType") << "GetLblType()"
                                    << "NORMAL";
        QTest::newRow("RePrint") << "String(RePrint())"
                                 << "false";
        // The AmtInWords expectations keep the double space before CENTS and the trailing space
        // exactly as produced.
        QTest::newRow("AmtInWords of a text") << "AmtInWords('21.05')"
                                              << "TWENTY ONE RANDS AND FIVE  CENTS ";
        QTest::newRow("AmtInWords of a field")
            << "AmtInWords(SQL01.Amount)"
            << "ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN RANDS AND "
               "EIGHTY NINE  CENTS ";
        // Text with no number reads as zero and gives the ONLY form.
        QTest::newRow("AmtInWords of no number") << "AmtInWords('abc')"
                                                 << "ZERO RANDS ONLY ";
        QTest::newRow("AmtInWords of a negative amount")
            << "AmtInWords('-5.25')"
            << "MINUS FIVE RANDS AND TWENTY FIVE  CENTS ";
        // With three decimals the expected text starts with a space and reads 35 cents.
        QTest::newRow("AmtInWords of too many decimals") << "AmtInWords('12.345')"
                                                         << " TWELVE RANDS AND THIRTY FIVE  CENTS ";
        // Blank or space-only arguments fall back to the session company and branch and to
        // warehouse '02' from parameter 2, which is Back store.
        QTest::newRow("WHName, all blank: session and default warehouse") << "WHName('', ' ', '')"
                                                                          << "Back store";
        QTest::newRow("WHName, warehouse given") << "WHName('', '', '01')"
                                                 << "Main store";
        // The script uses a double-quoted literal so the single quote reaches the lookup intact.
        QTest::newRow("WHName, quote in an argument") << "WHName('02', '05', \"X'1\")"
                                                      << "Quoted";
        QTest::newRow("WHName, none") << "WHName('01', '01', '99')"
                                      << "";
        // String() of the double prints 1671, the sum traced in initTestCase.
        QTest::newRow("GetDebtorBalance") << "String(GetDebtorBalance('D0001', 7))"
                                          << "1671";
        // An account with no balance row prints 0 rather than failing.
        QTest::newRow("GetDebtorBalance, no row") << "String(GetDebtorBalance('D0009', 7))"
                                                  << "0";
        QTest::newRow("GetMessage") << "GetMessage('STK', 'LBL01')"
                                    << "Prices include VAT.";
        QTest::newRow("GetMessage, quoted code") << "GetMessage('STK', \"O'K\")"
                                                 << "quoted code";
        QTest::newRow("GetMessage, empty code") << "GetMessage('STK', '')"
                                                << "";
        QTest::newRow("GetMessage, none") << "GetMessage('POS', 'LBL01')"
                                          << "";
        // Empty arguments fall back to the session's own branch name.
        QTest::newRow("GetDBBranchName, session") << "GetDBBranchName('', '')"
                                                  << "Lumivar Salt River";
        QTest::newRow("GetDBBranchName") << "GetDBBranchName('01', '02')"
                                         << "Lumivar Bellville";
        QTest::newRow("GetTenderType1") << "GetTenderType1()"
                                        << "Cash";
        QTest::newRow("GetTenderType2, '1' is not '01'") << "GetTenderType2()"
                                                         << "Old cash";
        QTest::newRow("GetTenderType3, no such tender") << "GetTenderType3()"
                                                        << "";
        QTest::newRow("GetTenderType4, parameter unset") << "GetTenderType4()"
                                                         << "";
    }
    // Each script is compared twice: once as printed through a layout, with line ends converted by
    // drawn, and once, for bare zero-argument calls, as the raw text returned by the registered
    // function.
    void sessionTexts()
    {
        QFETCH(QString, script);
        QFETCH(QString, text);
        QCOMPARE(printed({script}), QStringList{drawn(text)});
        // The function's own text keeps its line ends.
        static const QRegularExpression plainCall(QStringLiteral("^(\\w+)\\(\\)$"));
        const QRegularExpressionMatch m = plainCall.match(script);
        if (m.hasMatch())
            QCOMPARE(ReportFunctions::find(m.captured(1))->call({}).toString(), text);
    }

    // The GRV voucher names the GRV's branch: the stock branch, which may be
    // shared from another branch than the one logged in at.
    void stockBranchName_data()
    {
        // An empty stock branch falls back to the logged-in branch, and a shared stock branch
        // shows the other branch's number and name.
        QTest::addColumn<QString>("stockBranch");
        QTest::addColumn<QString>("text");
        QTest::newRow("own stock") << "01"
                                   << "01-Lumivar Salt River";
        QTest::newRow("not set") << ""
                                 << "01-Lumivar Salt River";
        QTest::newRow("shared stock") << "02"
                                      << "02-Lumivar Bellville";
    }
    void stockBranchName()
    {
        QFETCH(QString, stockBranch);
        QFETCH(QString, text);
        // gSTKBranch is restored before QCOMPARE, because a failing comparison returns at once and
        // would otherwise leave the global changed for later tests.
        const QString kept = gSTKBranch;
        gSTKBranch = stockBranch;
        const QStringList got = printed({QStringLiteral("StockBranchName()")});
        gSTKBranch = kept;
        QCOMPARE(got, QStringList{drawn(text)});
    }

    void debtorBalanceUsesTheDebtorBranch()
    {
        // With the debtor branch at 02, only the branch-02 row (DCURR 99) applies. Period 8 has no
        // row and gives 0. init restores the branch afterwards.
        gDEBBranch = QStringLiteral("02");
        QCOMPARE(rep_GetDebBalance(QStringLiteral("D0001"), 7), 99.0);
        QCOMPARE(rep_GetDebBalance(QStringLiteral("D0001"), 8), 0.0);
    }

    // Lookups on a database that cannot answer keep the report going.
    void failedLookups()
    {
        // An empty database with the till schema's name makes every lookup table missing.
        const QString empty = m_dir.filePath(QStringLiteral("empty"));
        SqlTestSupport::createDatabase(empty, QStringLiteral("LumivarTILL"));
        const QString host = gLocHost;
        gLocHost = SqlTestSupport::embeddedServer(empty);
        QVERIFY(tData->ConnectDB_TIL());
        // All five lookups run in one layout while connected to the empty database.
        const QStringList texts =
            printed({"WHName('', '', '')", "String(GetDebtorBalance('D0001', 7))",
                     "GetMessage('STK', 'LBL01')", "GetDBBranchName('', '')", "GetTenderType1()"});
        // The host is restored and reconnected before any comparison, so a failure here cannot
        // leave later tests on the empty database.
        gLocHost = host;
        QVERIFY(tData->ConnectDB_TIL());
        // The warehouse and balance lookups degrade to an empty text and 0.
        QCOMPARE(texts.mid(0, 2), (QStringList{"", "0"}));
        // The other three lookups print "ERROR : " followed by a non-empty message; that prefix
        // alone is 8 characters, hence the size check.
        for (const QString &t : texts.mid(2))
            QVERIFY2(t.startsWith(QStringLiteral("ERROR : ")) && t.size() > 8, qPrintable(t));
    }

    // Each criterion is trimmed and dot-padded before ": value\r", while values keep their spaces.
    // For example, "Branch" becomes "Branch...". The expected line count is one per entry.
    void selectionCriteria_data()
    {
        QTest::addColumn<CriteriaRows>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("two criteria")
            << CriteriaRows{{"Branch", "01 - Salt River"}, {"Date", "2024/03/07"}}
            << "Branch...: 01 - Salt River\rDate.....: 2024/03/07\r" << 2;
        QTest::newRow("criteria trimmed, values not")
            << CriteriaRows{{" GRV No ", " 1234 "}} << "GRV No...:  1234 \r" << 1;
        // Even an all-empty row yields one line made of dots, a colon and a space.
        QTest::newRow("one empty row") << CriteriaRows{{"", ""}} << "...: \r" << 1;
    }
    void selectionCriteria()
    {
        QFETCH(CriteriaRows, rows);
        QFETCH(QString, text);
        QFETCH(int, lines);
        setCriteria(rows);
        QCOMPARE(rep_SelectionCriteria(), text);
        QCOMPARE(rep_SelectionCriteriaLines(), lines);
        // The count is printed through String() because an expression element prints text.
        QCOMPARE(printed({"SelectionCriteria()", "String(SelectionCriteriaLines())"}),
                 (QStringList{drawn(text), QString::number(lines)}));
    }

    // After sr_InitRepCriteria the grid keeps two rows, yet the expected text is a single empty
    // entry with a line count of 1.
    void selectionCriteriaAfterTheRequestIsReset()
    {
        setCriteria({{"Branch", "01"}, {"Date", "2024/03/07"}, {"User", "DEMO"}});
        sr_InitRepCriteria();
        QCOMPARE(grdRepCriteria.rowCount(), 2);
        QCOMPARE(rep_SelectionCriteria(), QStringLiteral("...: \r"));
        QCOMPARE(rep_SelectionCriteriaLines(), 1);
    }

    // The amount text is read with the program's decimal separator.
    void amountWithTheProgramDecimalSeparator()
    {
        // The separator is changed on the shared program settings, so it is restored before
        // comparing; a failing QCOMPARE would otherwise leave the comma for later tests.
        FormatSettings &fs = FormatSettings::program();
        const QChar old = fs.decimalSeparator;
        fs.decimalSeparator = QLatin1Char(',');
        const QString comma = rep_GetAmtWords(QStringLiteral("0,5"));
        const QString point = rep_GetAmtWords(QStringLiteral("0.5"));
        fs.decimalSeparator = old;
        // With a comma separator, "0,5" reads as half a rand (fifty cents), while "0.5" yields no
        // cents and the ONLY form.
        QCOMPARE(comma, QStringLiteral("ZERO RANDS AND FIFTY  CENTS "));
        QCOMPARE(point, QStringLiteral("ZERO RANDS ONLY "));
    }
};

// Runs the fixture without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_RepSys)
#include "tst_RepSys.moc"
