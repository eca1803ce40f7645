#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ012.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/Clock.h"
#include "platform/sql/SqliteFile.h"
#include "tests/support/DialogScript.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_LVQ012.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace
{

// Items of company 01, branch 01 (RecID, StockCode, LinkCode, StockType,
// Description1, Barcode, SuppCode, KitFunction, Status, Units).
const char *const kItems = R"(
INSERT INTO STKMaster (RecID, CO, Branch, StockCode, LinkCode, StockType, Description1, Barcode, SuppCode, KitFunction, Status, Units) VALUES
 (1,  '01', '01', 'A100',    '',       'S', 'RED SHIRT',         '6001000000011', 'SUP-A100',  '',  '',  1),
 (2,  '01', '01', 'BC1',     '',       'S', 'BARCODE WINS',      'C300',          'SUP-BC1',   '',  '',  1),
 (3,  '01', '01', 'C300',    '',       'S', 'STOCK CODE C300',   '6001000000028', 'SUP-C300',  '',  '',  1),
 (4,  '01', '01', 'L100',    'L100-2', 'S', 'LINKED TWO',        '6001000000035', 'SUP-L100',  '',  '',  2),
 (5,  '01', '01', 'KIT1',    '',       'K', 'KIT BY TYPE',       '6001000000042', 'SUP-KIT1',  '',  '',  1),
 (6,  '01', '01', 'KIT3',    '',       'S', 'KIT FUNCTION 3',    '6001000000059', 'SUP-KIT3',  '3', '',  1),
 (7,  '01', '01', 'KIT4',    '',       'S', 'KIT FUNCTION 4',    '6001000000066', 'SUP-KIT4',  '4', '',  1),
 (8,  '01', '01', 'ARC1',    '',       'S', 'ARCHIVED',          '6001000000073', 'SUP-ARC1',  '',  'X', 1),
 (9,  '01', '01', 'PAR1',    '',       'P', 'PARENT',            'PX',            'SUP-PAR1',  '',  '',  1),
 (10, '01', '01', 'PAR1',    'PAR1-A', 'S', 'CHILD A',           '6001000000080', 'SUP-PAR1A', '',  '',  1),
 (11, '01', '01', 'PAR1',    'PAR1-B', 'S', 'CHILD B',           '6001000000097', 'SUP-PAR1B', '',  '',  6),
 (12, '01', '01', 'PAR1',    'PAR1-X', 'S', 'CHILD ARCHIVED',    '6001000000127', 'SUP-PAR1X', '',  'X', 12),
 (13, '01', '01', 'OTH',     '',       'S', 'SUPPLIER CODE PX',  '6001000000103', 'PX',        '',  '',  1),
 (14, '01', '01', 'O''BRIEN','',       'S', 'QUOTE IN THE CODE', '6001000000110', 'SUP-OB',    '',  '',  1),
 (20, '01', '02', 'BR2ONLY', '',       'S', 'OTHER BRANCH',      '6001000000202', 'SUP-BR2',   '',  '',  1),
 (21, '02', '01', 'CO2ONLY', '',       'S', 'OTHER COMPANY',     '6001000000219', 'SUP-CO2',   '',  '',  1);
INSERT INTO STKAltBarCodes (CO, Branch, Barcode, StockCode, LinkCode) VALUES
 ('01', '01', '9990001', 'L100', 'L100-2'),
 ('01', '01', '9990002', 'A100', ''),
 ('01', '01', '9990003', 'KIT3', ''),
 ('01', '02', '9990004', 'A100', '');
INSERT INTO STKAltSuppliers (CO, Branch, StockCode, LinkCode, Supplier, SuppCode) VALUES
 ('01', '01', 'OLDCODE', 'L100-2', 'C0001', 'ALT-1'),
 ('01', '01', 'GONE', '', 'C0001', 'ALT-2');
)";

// Price rows of price code 01 unless noted; today is 2026/03/15.
const char *const kPrices = R"(
INSERT INTO STKPrice (RecID, CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl, FromDate, ToDate) VALUES
 (101, '01', '01', 'EXP',       '',       '01', 10, 11.5,  '2026/01/01', '2026/03/14'),
 (102, '01', '01', 'EXP',       '',       '01', 20, 23,    '2026/02/15', ''),
 (103, '01', '01', 'FUT',       '',       '01', 30, 34.5,  '2026/03/16', ''),
 (104, '01', '01', 'OPENTODAY', '',       '01', 40, 46,    '2026/03/15', ''),
 (105, '01', '01', 'BLANKFROM', '',       '01', 50, 57.5,  '',           ''),
 (106, '01', '01', 'ENDTODAY',  '',       '01', 60, 69,    '2026/01/01', '2026/03/15'),
 (107, '01', '01', 'TWOVALID',  '',       '01', 70, 80.5,  '2026/03/01', ''),
 (108, '01', '01', 'TWOVALID',  '',       '01', 75, 86.25, '2026/03/10', '2026/12/31'),
 (109, '01', '01', 'L100',      'L100-2', '01', 90, 103.5, '2026/01/01', ''),
 (110, '01', '01', 'L100',      '',       '01', 91, 104.65,'2026/01/01', ''),
 (111, '01', '01', 'CODE2',     '',       '02', 12, 13.8,  '2026/01/01', ''),
 (112, '01', '02', 'BR2',       '',       '01', 14, 16.1,  '2026/01/01', ''),
 (113, '01', '01', 'O''BRIEN',  '',       '01', 16, 18.4,  '2026/01/01', ''),
 (114, '01', '01', 'PADDED',    '',       '01', 17, 19.55, '2026/03/15', '2026/03/15 ');
INSERT INTO STKPrice (RecID, CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl, FromDate, ToDate,
                      MUP, GP, DiscP, DiscV, MaxDiscP, MaxDiscV, DefaultMUP, DefaultGP, PriceRule, Rounding) VALUES
 (120, '01', '01', 'FULL', '', '01', 100, 115, '2026/03/01', '2026/04/30', 47.5, 32.2, 5, 1.25, 10, 11.5, 45, 31, 'STD', '0.99'),
 (121, '01', '01', 'NULLS', '', '01', NULL, 23, '2026/03/01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
)";

// Balances (CO, Branch, StockCode, WH, Onhand, PurOrder, SalesOrder, Dispatch, Laybye).
const char *const kBalances = R"(
INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, PurOrder, SalesOrder, Dispatch, Laybye) VALUES
 ('01', '01', 'B1', '01', 10,   1,  2,  3,  4),
 ('01', '01', 'B1', '02', 4.5,  10, 20, 30, 40),
 ('01', '02', 'B1', '01', 7,    100, 200, 300, 400),
 ('02', '01', 'B1', '01', 1000, 0,  0,  0,  0),
 ('01', '01', 'NEG', '01', -3.5, 0, 0,  0,  0);
)";

void setToday(int year, int month, int day)
{
    Clock::setFixed(QDateTime(QDate(year, month, day), QTime(9, 30)));
}

} // namespace

class tst_SysSTKFindItem : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A database of its own for a test that breaks a table.
    void connectScratch(QTemporaryDir &dir)
    {
        QVERIFY(TestSupport::createDatabases(dir.path()));
        SqlTestSupport::connect(gData->Lumivar, dir.path(), QStringLiteral("Lumivar"));
        gData->Lumivar.execute(QString::fromUtf8(kItems));
        gData->Lumivar.execute(QString::fromUtf8(kPrices));
        gData->Lumivar.execute(QString::fromUtf8(kBalances));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(TestSupport::createDatabases(m_dir.path()));
        gData = new TgData;
        SqlTestSupport::connect(gData->Lumivar, m_dir.path(), QStringLiteral("Lumivar"));
        gData->Lumivar.execute(QString::fromUtf8(kItems));
        gData->Lumivar.execute(QString::fromUtf8(kPrices));
        gData->Lumivar.execute(QString::fromUtf8(kBalances));
    }

    void init()
    {
        SqlTestSupport::connect(gData->Lumivar, m_dir.path(), QStringLiteral("Lumivar"));
        gCO = QStringLiteral("01");
        gSTKBranch = QStringLiteral("01");
        setToday(2026, 3, 15);
        sfi_AllowKit = false;
        sfi_AllowArchive = false;
        sfi_PickChild = false;
    }

    void cleanupTestCase()
    {
        delete gData;
        gData = nullptr;
        Clock::reset();
    }

    // ---- Finding -------------------------------------------------------------------

    void find_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("allowKit");
        QTest::addColumn<bool>("allowArchive");
        QTest::addColumn<int>("recId");

        QTest::newRow("barcode") << "6001000000011" << false << false << 1;
        QTest::newRow("barcode with blanks around") << "  6001000000011 " << false << false << 1;
        QTest::newRow("barcode with a tab and a return")
            << "\t6001000000011\r" << false << false << 1;
        QTest::newRow("link code") << "L100-2" << false << false << 4;
        QTest::newRow("stock code") << "A100" << false << false << 1;
        QTest::newRow("stock code in small letters") << "a100" << false << false << 1;
        QTest::newRow("barcode wins over a stock code") << "C300" << false << false << 2;
        QTest::newRow("alternative barcode with a link code") << "9990001" << false << false << 4;
        QTest::newRow("alternative barcode without a link code")
            << "9990002" << false << false << 1;
        QTest::newRow("alternative barcode of another branch") << "9990004" << false << false << 0;
        QTest::newRow("supplier's code") << "SUP-A100" << false << false << 1;
        QTest::newRow("alternative supplier") << "OLDCODE" << false << false << 4;
        QTest::newRow("alternative supplier whose item is gone") << "GONE" << false << false << 0;
        QTest::newRow("quote in the code") << "O'BRIEN" << false << false << 14;
        QTest::newRow("quote that would end the literal") << "x' OR '1'='1" << false << false << 0;
        QTest::newRow("nothing matches") << "NOSUCH" << false << false << 0;
        QTest::newRow("other branch") << "BR2ONLY" << false << false << 0;
        QTest::newRow("other company") << "CO2ONLY" << false << false << 0;
        QTest::newRow("empty") << "" << false << false << 0;
        QTest::newRow("blanks") << "   " << false << false << 0;

        QTest::newRow("kit by type, kits excluded") << "KIT1" << false << false << 0;
        QTest::newRow("kit by type, kits allowed") << "KIT1" << true << false << 5;
        QTest::newRow("kit function 3 by barcode, excluded")
            << "6001000000059" << false << false << 0;
        QTest::newRow("kit function 3 by barcode, allowed")
            << "6001000000059" << true << false << 6;
        QTest::newRow("kit function 3 by supplier's code, excluded")
            << "SUP-KIT3" << false << false << 0;
        QTest::newRow("kit function 3 by alternative barcode, excluded")
            << "9990003" << false << false << 0;
        QTest::newRow("kit function 3 by alternative barcode, allowed")
            << "9990003" << true << false << 6;
        QTest::newRow("kit function 4, excluded") << "KIT4" << false << false << 0;
        QTest::newRow("kit function 4, allowed") << "KIT4" << true << false << 7;
        QTest::newRow("archived, excluded") << "ARC1" << false << false << 0;
        QTest::newRow("archived, allowed") << "ARC1" << false << true << 8;
        QTest::newRow("parent without picking") << "PAR1" << false << false << 9;
    }
    void find()
    {
        QFETCH(QString, entry);
        QFETCH(bool, allowKit);
        QFETCH(bool, allowArchive);
        QFETCH(int, recId);
        DialogScript dialogs;
        sfi_AllowKit = allowKit;
        sfi_AllowArchive = allowArchive;
        QCOMPARE(sfi_FindStockItem(entry), recId);
        QVERIFY(dialogs.requests().isEmpty());
        QVERIFY(!gData->vQuery1.isActive());
        QVERIFY(!gData->vQuery2.isActive());
    }

    void searchStateAfterAnAlternativeBarcode()
    {
        DialogScript dialogs;
        QCOMPARE(sfi_FindStockItem(QStringLiteral(" 9990001 ")), 4);
        QCOMPARE(sfi_FoundStockCode, QStringLiteral("L100"));
        QCOMPARE(sfi_FoundLinkCode, QStringLiteral("L100-2"));
        QCOMPARE(sfi_StockCode, QStringLiteral("L100-2"));
        // A new find starts without the codes of the last one.
        QCOMPARE(sfi_FindStockItem(QStringLiteral("A100")), 1);
        QCOMPARE(sfi_FoundStockCode, QString());
        QCOMPARE(sfi_FoundLinkCode, QString());
    }

    void parentAsksForALinkedItem_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("recId");
        QTest::newRow("linked item chosen") << "PAR1" << 11 << 11;
        QTest::newRow("no choice, nothing else matches") << "PAR1" << 0 << 0;
        // PX is the parent's barcode and another item's supplier's code.
        QTest::newRow("no choice, a later step matches") << "PX" << 0 << 13;
        QTest::newRow("linked item chosen by barcode") << "PX" << 10 << 10;
    }
    void parentAsksForALinkedItem()
    {
        QFETCH(QString, entry);
        QFETCH(int, chosen);
        QFETCH(int, recId);
        sfi_PickChild = true;
        QStringList asked;
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            auto *picker = qobject_cast<TfrmLVQ012 *>(r.window);
            if (!picker)
                return 0;
            asked << picker->xStockCode + QLatin1Char('|') + picker->xDescription1;
            picker->xReturnRecID = chosen;
            return chosen ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QCOMPARE(sfi_FindStockItem(entry), recId);
        QCOMPARE(asked, QStringList{QStringLiteral("PAR1|PARENT")});
        QVERIFY(!gData->vQuery1.isActive());
    }

    void pickerByKeysFromTheFinder()
    {
        // The real picker, driven by keys: the largest unit count comes first.
        sfi_PickChild = true;
        QStringList rows;
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            auto *picker = qobject_cast<TfrmLVQ012 *>(r.window);
            if (!picker)
                return 0;
            picker->show();
            QCoreApplication::processEvents();
            QTest::keyClick(picker->ui->cxGrid1, Qt::Key_Down);
            QTest::keyClick(picker->ui->cxGrid1, Qt::Key_Return);
            return picker->result();
        });
        QCOMPARE(sfi_FindStockItem(QStringLiteral("PAR1")), 10);
    }

    // ---- Failures ------------------------------------------------------------------

    void masterTableUnreadable()
    {
        QTemporaryDir dir;
        connectScratch(dir);
        gData->Lumivar.execute(QStringLiteral("DROP TABLE STKMaster"));
        DialogScript dialogs;
        // A blank entry reads nothing.
        QCOMPARE(sfi_FindStockItem(QStringLiteral("  ")), 0);
        QVERIFY(dialogs.requests().isEmpty());

        QCOMPARE(sfi_FindStockItem(QStringLiteral("A100")), 0);
        // Barcode, link code, stock code and supplier's code each report and go on.
        const QList<DialogRequest> errors = dialogs.errors();
        QCOMPARE(errors.size(), 4);
        for (const DialogRequest &e : errors) {
            QCOMPARE(e.errorNo, QStringLiteral("900001"));
            QVERIFY2(e.message.startsWith(QStringLiteral("Error Reading STKMaster : \r\r")),
                     qPrintable(e.message));
            QVERIFY(e.message.size() > QStringLiteral("Error Reading STKMaster : \r\r").size());
            QCOMPARE(e.prgName, QStringLiteral("SysFindItem"));
            QCOMPARE(e.routine, QStringLiteral("sfi_SearchStockCode"));
        }
        QVERIFY(!gData->vQuery1.isActive());
    }

    void alternativeTablesUnreadable_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("recId");
        QTest::addColumn<QString>("errorNo");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("routine");
        QTest::newRow("alternative barcodes; the supplier step still finds")
            << "STKAltBarCodes"
            << "SUP-L100" << 4 << "900003"
            << "Error Reading STKAltBarCodes : \r\r"
            << "sfi_SearchAltBarcode";
        QTest::newRow("alternative suppliers, first read; the second is not made")
            << "STKAltSuppliers"
            << "NOSUCH" << 0 << "900005"
            << "Error Reading STKALTSUPPLIERS : \r\r"
            << "sfi_SearchAltSupplier";
    }
    void alternativeTablesUnreadable()
    {
        QFETCH(QString, drop);
        QFETCH(QString, entry);
        QFETCH(int, recId);
        QFETCH(QString, errorNo);
        QFETCH(QString, message);
        QFETCH(QString, routine);
        QTemporaryDir dir;
        connectScratch(dir);
        gData->Lumivar.execute(QStringLiteral("DROP TABLE ") + drop);
        DialogScript dialogs;
        QCOMPARE(sfi_FindStockItem(entry), recId);
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, errorNo);
        QVERIFY2(e.message.startsWith(message), qPrintable(e.message));
        QCOMPARE(e.prgName, QStringLiteral("SysFindItem"));
        QCOMPARE(e.routine, routine);
        QVERIFY(!gData->vQuery2.isActive());
    }

    void alternativeSupplierSecondReadFails()
    {
        // The link code column needs a text comparison this connection does not
        // know, so only the second read (by link code) fails.
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path()));
        {
            SqliteFile file;
            QVERIFY(file.open(dir.filePath(QStringLiteral("Lumivar.db"))));
            QCOMPARE(sqlite3_create_collation(
                         file.handle(), "ODD", SQLITE_UTF8, nullptr,
                         [](void *, int, const void *, int, const void *) { return 0; }),
                     SQLITE_OK);
            QVERIFY(file.exec(QStringLiteral(
                "DROP TABLE STKAltSuppliers; CREATE TABLE STKAltSuppliers (CO TEXT, Branch TEXT, "
                "StockCode TEXT, LinkCode TEXT COLLATE ODD, Supplier TEXT, SuppCode TEXT)")));
        }
        SqlTestSupport::connect(gData->Lumivar, dir.path(), QStringLiteral("Lumivar"));
        DialogScript dialogs;
        sfi_StockCode = QStringLiteral("NOSUCH");
        QCOMPARE(sfi_SearchAltSupplier(), QString());
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("900006"));
        QVERIFY2(e.message.startsWith(QStringLiteral("Error Reading STKAltSuppliers : \r\r")),
                 qPrintable(e.message));
        QCOMPARE(e.prgName, QStringLiteral("SysFindItem"));
        QCOMPARE(e.routine, QStringLiteral("sfi_SearchAltSupplier"));
    }

    // ---- Selling price -------------------------------------------------------------

    void sellPrice_data()
    {
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QString>("linkCode");
        QTest::addColumn<QString>("priceCode");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("result");
        QTest::addColumn<double>("excl");
        QTest::addColumn<double>("incl");
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<int>("recId");

        const QDate today(2026, 3, 15);
        QTest::newRow("expired row first, open-ended row used")
            << "EXP"
            << ""
            << "01"
            << "" << today << true << 20.0 << 23.0 << "2026/02/15"
            << "" << 102;
        QTest::newRow("starts tomorrow: rows exist, no price")
            << "FUT"
            << ""
            << "01"
            << "" << today << true << 0.0 << 0.0 << ""
            << "" << 0;
        QTest::newRow("starts tomorrow, valid the day after")
            << "FUT"
            << ""
            << "01"
            << "" << today.addDays(1) << true << 30.0 << 34.5 << "2026/03/16"
            << "" << 103;
        QTest::newRow("open-ended from today")
            << "OPENTODAY"
            << ""
            << "01"
            << "" << today << true << 40.0 << 46.0 << "2026/03/15"
            << "" << 104;
        QTest::newRow("open-ended from today: not yet the day before")
            << "OPENTODAY"
            << ""
            << "01"
            << "" << today.addDays(-1) << true << 0.0 << 0.0 << ""
            << "" << 0;
        QTest::newRow("blank from date, any day")
            << "BLANKFROM"
            << ""
            << "01"
            << "" << QDate(1999, 1, 1) << true << 50.0 << 57.5 << ""
            << "" << 105;
        QTest::newRow("ends today: valid today")
            << "ENDTODAY"
            << ""
            << "01"
            << "" << today << true << 60.0 << 69.0 << "2026/01/01"
            << "2026/03/15" << 106;
        QTest::newRow("ends today: not tomorrow")
            << "ENDTODAY"
            << ""
            << "01"
            << "" << today.addDays(1) << true << 0.0 << 0.0 << ""
            << "" << 0;
        QTest::newRow("two valid rows: the first delivered")
            << "TWOVALID"
            << ""
            << "01"
            << "" << today << true << 70.0 << 80.5 << "2026/03/01"
            << "" << 107;
        QTest::newRow("dates with blanks: compared trimmed, kept as stored")
            << "PADDED"
            << ""
            << "01"
            << "" << today << true << 17.0 << 19.55 << "2026/03/15"
            << "2026/03/15 " << 114;
        QTest::newRow("link code") << "L100"
                                   << "L100-2"
                                   << "01"
                                   << "" << today << true << 90.0 << 103.5 << "2026/01/01"
                                   << "" << 109;
        QTest::newRow("empty link code") << "L100"
                                         << ""
                                         << "01"
                                         << "" << today << true << 91.0 << 104.65 << "2026/01/01"
                                         << "" << 110;
        QTest::newRow("no row for the price code") << "CODE2"
                                                   << ""
                                                   << "01"
                                                   << "" << today << false << 0.0 << 0.0 << ""
                                                   << "" << 0;
        QTest::newRow("other price code") << "CODE2"
                                          << ""
                                          << "02"
                                          << "" << today << true << 12.0 << 13.8 << "2026/01/01"
                                          << "" << 111;
        QTest::newRow("no price row at all") << "NOPRICE"
                                             << ""
                                             << "01"
                                             << "" << today << false << 0.0 << 0.0 << ""
                                             << "" << 0;
        QTest::newRow("other branch, session branch") << "BR2"
                                                      << ""
                                                      << "01"
                                                      << "" << today << false << 0.0 << 0.0 << ""
                                                      << "" << 0;
        QTest::newRow("other branch named") << "BR2"
                                            << ""
                                            << "01"
                                            << "02" << today << true << 14.0 << 16.1 << "2026/01/01"
                                            << "" << 112;
        QTest::newRow("quote in the code") << "O'BRIEN"
                                           << ""
                                           << "01"
                                           << "" << today << true << 16.0 << 18.4 << "2026/01/01"
                                           << "" << 113;
    }
    void sellPrice()
    {
        QFETCH(QString, stockCode);
        QFETCH(QString, linkCode);
        QFETCH(QString, priceCode);
        QFETCH(QString, branch);
        QFETCH(QDate, today);
        QFETCH(bool, result);
        QFETCH(double, excl);
        QFETCH(double, incl);
        QFETCH(QString, fromDate);
        QFETCH(QString, toDate);
        QFETCH(int, recId);
        DialogScript dialogs;
        // A price from before must never show through.
        QVERIFY(sfi_GetSellPrice(QStringLiteral("FULL"), QString(), QStringLiteral("01"), QString(),
                                 QString()));
        QCOMPARE(gPIncl, 115.0);
        Clock::setFixed(QDateTime(today, QTime(23, 59)));
        QCOMPARE(sfi_GetSellPrice(stockCode, linkCode, priceCode, branch, QString()), result);
        QCOMPARE(gPExcl, excl);
        QCOMPARE(gPIncl, incl);
        QCOMPARE(gPFromDate, fromDate);
        QCOMPARE(gPToDate, toDate);
        QCOMPARE(gIRecID, recId);
        if (recId == 0) {
            QCOMPARE(gPMUP, 0.0);
            QCOMPARE(gPMaxDiscV, 0.0);
            QCOMPARE(gPPriceRule, QString());
            QCOMPARE(gPRounding, QString());
        }
        QVERIFY(dialogs.requests().isEmpty());
        QVERIFY(!gData->vLoadQuery1.isActive());
    }

    void sellPriceFillsEveryField()
    {
        QVERIFY(sfi_GetSellPrice(QStringLiteral("FULL"), QString(), QStringLiteral("01"), QString(),
                                 QString()));
        QCOMPARE(gPExcl, 100.0);
        QCOMPARE(gPIncl, 115.0);
        QCOMPARE(gPFromDate, QStringLiteral("2026/03/01"));
        QCOMPARE(gPToDate, QStringLiteral("2026/04/30"));
        QCOMPARE(gPMUP, 47.5);
        QCOMPARE(gPGP, 32.2);
        QCOMPARE(gPDiscP, 5.0);
        QCOMPARE(gPDiscV, 1.25);
        QCOMPARE(gPMaxDiscP, 10.0);
        QCOMPARE(gPMaxDiscV, 11.5);
        QCOMPARE(gPDefaultMUP, 45.0);
        QCOMPARE(gPDefaultGP, 31.0);
        QCOMPARE(gPPriceRule, QStringLiteral("STD"));
        QCOMPARE(gPRounding, QStringLiteral("0.99"));
        QCOMPARE(gIRecID, 120);

        // Nulls read as 0 and empty texts.
        QVERIFY(sfi_GetSellPrice(QStringLiteral("NULLS"), QString(), QStringLiteral("01"),
                                 QString(), QString()));
        QCOMPARE(gPExcl, 0.0);
        QCOMPARE(gPIncl, 23.0);
        QCOMPARE(gPToDate, QString());
        QCOMPARE(gPMUP, 0.0);
        QCOMPARE(gPDefaultGP, 0.0);
        QCOMPARE(gPPriceRule, QString());
        QCOMPARE(gIRecID, 121);
    }

    void sellPriceOfAnotherCompany()
    {
        // The company is a key of the read: company 02 has no rows.
        QVERIFY(!sfi_GetSellPrice(QStringLiteral("EXP"), QString(), QStringLiteral("01"), QString(),
                                  QStringLiteral("02")));
        gCO = QStringLiteral("02");
        QVERIFY(!sfi_GetSellPrice(QStringLiteral("EXP"), QString(), QStringLiteral("01"), QString(),
                                  QString()));
        QVERIFY(sfi_GetSellPrice(QStringLiteral("EXP"), QString(), QStringLiteral("01"), QString(),
                                 QStringLiteral("01")));
        QCOMPARE(gPExcl, 20.0);
    }

    void sellPriceTableUnreadable()
    {
        QTemporaryDir dir;
        connectScratch(dir);
        QVERIFY(sfi_GetSellPrice(QStringLiteral("EXP"), QString(), QStringLiteral("01"), QString(),
                                 QString()));
        gData->Lumivar.execute(QStringLiteral("DROP TABLE STKPrice"));
        DialogScript dialogs;
        QVERIFY(!sfi_GetSellPrice(QStringLiteral("EXP"), QString(), QStringLiteral("01"), QString(),
                                  QString()));
        QCOMPARE(gPExcl, 0.0);
        QCOMPARE(gPIncl, 0.0);
        QCOMPARE(gPFromDate, QString());
        QCOMPARE(gIRecID, 0);
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("200011"));
        QVERIFY2(e.message.startsWith(QStringLiteral("SQL Error Reading : STKPRICE \r")),
                 qPrintable(e.message));
        QVERIFY(!e.message.startsWith(QStringLiteral("SQL Error Reading : STKPRICE \r\r")));
        QCOMPARE(e.prgName, QStringLiteral("SysSTK"));
        QCOMPARE(e.routine, QStringLiteral("sk_GetSellPrice"));
        QVERIFY(!gData->vLoadQuery1.isActive());
    }

    // ---- On hand -------------------------------------------------------------------

    void onhand_data()
    {
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QString>("wh");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("co");
        QTest::addColumn<double>("onhand");
        QTest::addColumn<double>("purOrder");
        QTest::addColumn<double>("salesOrder");
        QTest::addColumn<double>("laybye");
        QTest::addColumn<double>("dispatch");

        QTest::newRow("every warehouse of the stock branch")
            << "B1"
            << ""
            << ""
            << "" << 14.5 << 11.0 << 22.0 << 44.0 << 33.0;
        QTest::newRow("one warehouse") << "B1"
                                       << "02"
                                       << ""
                                       << "" << 4.5 << 10.0 << 20.0 << 40.0 << 30.0;
        QTest::newRow("every branch of the company")
            << "B1"
            << ""
            << "*ALL*"
            << "" << 21.5 << 111.0 << 222.0 << 444.0 << 333.0;
        QTest::newRow("every branch, one warehouse")
            << "B1"
            << "01"
            << "*ALL*"
            << "" << 17.0 << 101.0 << 202.0 << 404.0 << 303.0;
        QTest::newRow("small letters name a branch") << "B1"
                                                     << ""
                                                     << "*all*"
                                                     << "" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("another branch") << "B1"
                                        << ""
                                        << "02"
                                        << "" << 7.0 << 100.0 << 200.0 << 400.0 << 300.0;
        QTest::newRow("another company") << "B1"
                                         << ""
                                         << ""
                                         << "02" << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative") << "NEG"
                                  << ""
                                  << ""
                                  << "" << -3.5 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("no balance rows") << "NONE"
                                         << ""
                                         << ""
                                         << "" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("quote in the code") << "O'B"
                                           << ""
                                           << ""
                                           << "" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void onhand()
    {
        QFETCH(QString, stockCode);
        QFETCH(QString, wh);
        QFETCH(QString, branch);
        QFETCH(QString, co);
        QFETCH(double, onhand);
        QFETCH(double, purOrder);
        QFETCH(double, salesOrder);
        QFETCH(double, laybye);
        QFETCH(double, dispatch);
        DialogScript dialogs;
        // Left over from before: the lookup resets every scratch parameter.
        gDParam1 = gDParam2 = gDParam3 = gDParam4 = gDParam5 = 99;
        gSParam1 = QStringLiteral("kept?");
        gIParam3 = 7;
        gBParam2 = false;
        QCOMPARE(sfi_GetOnhandStock(stockCode, wh, branch, co), onhand);
        QCOMPARE(gDParam1, purOrder);
        QCOMPARE(gDParam2, salesOrder);
        QCOMPARE(gDParam3, laybye);
        QCOMPARE(gDParam4, dispatch);
        QCOMPARE(gDParam5, 0.0);
        QCOMPARE(gSParam1, QString());
        QCOMPARE(gIParam3, 0);
        QCOMPARE(gBParam2, true);
        QVERIFY(dialogs.requests().isEmpty());
        // Left open on its row of sums.
        QVERIFY(gData->vLoadQuery1.isActive());
        QCOMPARE(gData->vLoadQuery1.recordCount(), 1);
    }

    void onhandTableUnreadable()
    {
        QTemporaryDir dir;
        connectScratch(dir);
        gData->Lumivar.execute(QStringLiteral("DROP TABLE STKBalance"));
        DialogScript dialogs;
        gDParam1 = 5;
        QCOMPARE(sfi_GetOnhandStock(QStringLiteral("B1"), QString(), QString(), QString()), 0.0);
        QCOMPARE(gDParam1, 0.0);
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("200009"));
        QVERIFY2(e.message.startsWith(QStringLiteral("SQL Error Reading : STKBALANCE \r")),
                 qPrintable(e.message));
        QCOMPARE(e.prgName, QStringLiteral("SysSTK"));
        QCOMPARE(e.routine, QStringLiteral("sk_GetOnhandStock"));
    }
};

QTEST_MAIN(tst_SysSTKFindItem)
#include "tst_SysSTKFindItem.moc"
