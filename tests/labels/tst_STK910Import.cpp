// The label list's bulk imports and the checks of the GRV and promotion
// numbers, run on the demo databases and on small fixtures added to them.
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/STK910Import.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/Clock.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace STK910Import;

namespace
{

// Prices and on-hand quantities by stock code, standing in for the stock
// lookups; every call is recorded with the progress shown at that moment.
struct FakeStock {
    // A price for one stock code and price code: the exclusive and inclusive price and the dates
    // it runs from and to.
    struct Price {
        double excl = 0, incl = 0;
        QString from, to;
    };
    // A price is found only when its stock|price code key has been inserted; link codes play no
    // part in the key.
    QHash<QString, Price> prices; // key: stock code + "|" + price code
    // On-hand quantity by stock code. A code missing here reads as 0.
    QHash<QString, double> onhand;
    // Each sellPrice call as stock|link|price code, in call order, so tests can count lookups and
    // see which code and link were asked for.
    QStringList priceCalls;
    // Position of status bar panel 2 at each price call, recorded only while bar is set.
    QList<int> progress;
    StatusBarEx *bar = nullptr;

    // Both lambdas capture this, so the FakeStock must outlive any ImportContext holding the
    // returned lookups.
    StockLookups lookups()
    {
        StockLookups s;
        s.sellPrice = [this](const QString &stock, const QString &link, const QString &code) {
            priceCalls.append(stock + u'|' + link + u'|' + code);
            if (bar)
                progress.append(bar->progressPosition(2));
            // A missing key gives a default Price, so the globals are written even on a miss. A
            // miss therefore leaves zero prices and empty dates in them, not the previous call's
            // values.
            const Price p = prices.value(stock + u'|' + code);
            gPExcl = p.excl;
            gPIncl = p.incl;
            gPFromDate = p.from;
            gPToDate = p.to;
            // The return value tells the import whether a price exists for that code.
            return prices.contains(stock + u'|' + code);
        };
        s.onhand = [this](const QString &stock) { return onhand.value(stock); };
        return s;
    }
};

// A line with only its stock code set, used to fill a list before an import.
LabelLine line(const QString &stockCode)
{
    LabelLine l;
    l.setCell(LabelLine::StockCode, stockCode);
    return l;
}

// The given column's cell from every line, in list order, so whole columns can be compared at
// once.
QStringList column(const LabelLines &lines, int col)
{
    QStringList out;
    for (const LabelLine &l : lines)
        out.append(l.cell(col));
    return out;
}

} // namespace

// The demo databases are made once for the whole class in initTestCase. The status bar and count
// field are rebuilt before each test.
class tst_STK910Import : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A connection named imports, separate from gData's Lumivar. The tests' own statements and the
    // imports' queries run through it.
    sqlsrv::Connection m_db{QStringLiteral("imports")};
    StatusBarEx *m_bar = nullptr;
    // The field the imports write the list's line count into.
    QLineEdit *m_count = nullptr;

    void exec(const QString &sql) { m_db.execute(sql); }
    // A statement's result as text through SqlTestSupport::rows, used here for single values.
    QString value(const QString &sql) { return SqlTestSupport::rows(m_db, sql); }

private slots:
    void initTestCase()
    {
        // A fixed clock, so the print date the imports stamp on each line, and Clock::today, are
        // the same in every run.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        DemoSeed::Options options;
        // The demo is seeded with 200 items.
        options.items = 200;
        QVERIFY(TestSupport::createDatabases(m_dir.path(), options));
        SqlTestSupport::connect(m_db, m_dir.path(), DemoSeed::mainDatabaseName());
        // gData is created here and deleted in cleanupTestCase. Its Lumivar connection points at
        // the same main database, so the program's own lookups read the same data as m_db.
        gData = new TgData;
        SqlTestSupport::connect(gData->Lumivar, m_dir.path(), DemoSeed::mainDatabaseName());
        // prog is the folder init points gEXEPath at. Its SQL and TEMP subfolders are made up
        // front; convenienceWritesThatFail replaces them with files to see writes fail.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("prog/SQL")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("prog/TEMP")));

        // Small fixtures beside the demo data: GRV 9001 and promotion 9001.
        exec(QStringLiteral(
            "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Description1, Barcode, "
            "SuppCode, Status, Units, PackSize, PrintLabel, SQMBox, AvgSalesQty) VALUES "
            "('01', '01', 'FXLOWER', '', 'SMALL N TAKES LABELS', '6001', 'S1', 'A', 1, 'EA', 'n', "
            "1.44, 2.5),"
            "('01', '01', 'FXBLANK', '', 'BLANK TAKES LABELS', '6002', 'S2', 'A', 3, '3PK', '', 0, "
            "0),"
            "('01', '01', 'FXNEG', '', 'NEGATIVE RECEIPT', '6003', 'S3', 'A', 12, 'BOX', 'Y', 0, "
            "0),"
            "('01', '01', 'FXU0', '', 'NO UNITS', '6004', 'S4', 'A', 0, '', 'Y', 0, 0),"
            "('01', '01', 'FXU3', '', 'THREE UNITS', '6005', 'S5', 'A', 3, '', 'Y', 0, 0),"
            "('01', '01', 'FXU12', '', 'TWELVE UNITS', '6006', 'S6', 'A', 12, '', 'Y', 0, 0),"
            "('01', '01', 'FXUNEG', '', 'NEGATIVE ON HAND', '6007', 'S7', 'A', 1, '', 'Y', 0, 0)"));
        // GRV 9001 exists only for branch 01, with transaction type STKGRV.
        exec(QStringLiteral(
            "INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, Account, GRVStatus) VALUES "
            "('01', '01', 'STKGRV', 9001, 'C0001', 'O')"));
        exec(QStringLiteral(
            "INSERT INTO STKGRVDetl (CO, Branch, TxTp, GRVNo, LineNo, StockCode, LinkCode, "
            "Description1, Units, PackSize, RecvQty, RecvFreeQty, Barcode, SuppCode) VALUES "
            "('01', '01', 'STKGRV', 9001, 1, 'FXLOWER', '', 'GRV DESC 1', 6, 'CASE', 2, 0.5, '', "
            "'DN-1'),"
            "('01', '01', 'STKGRV', 9001, 2, 'FXBLANK', '', 'GRV DESC 2', 1, '', 0, 4, '', 'DN-2'),"
            "('01', '01', 'STKGRV', 9001, 3, 'FXNEG', '', 'GRV DESC 3', 1, '', -2.5, 0, '', "
            "'DN-3'),"
            "('01', '01', 'STKGRV', 9001, 4, 'NOITEM', '', 'NOT ON STOCK MASTER', 1, '', 5, 0, '', "
            "'')"));
        // Promotion 9001, with its own description and period; its lines carry their own prices.
        exec(QStringLiteral(
            "INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, FromDate, ToDate, CPRTYPE) "
            "VALUES ('01', '01', 9001, 'UNIT TEST PROMO', '2026/03/01', '2026/03/31', 'STD')"));
        // FromQty becomes each line's minimum buy; for example, FXU12's 2 shows as 2.00. The four
        // items cover 3, 12, 1 and 0 units.
        exec(QStringLiteral(
            "INSERT INTO STKCprDet (CO, Branch, CprNo, StockCode, LinkCode, Description1, "
            "PriceExcl, PriceIncl, FromQty) VALUES "
            "('01', '01', 9001, 'FXU3', '', 'PROMO THREE', 8.7, 10, 1),"
            "('01', '01', 9001, 'FXU12', '', 'PROMO TWELVE', 17.39, 20, 2),"
            "('01', '01', 9001, 'FXUNEG', '', 'PROMO NEGATIVE', 1, 1.15, 1),"
            "('01', '01', 9001, 'FXU0', '', 'PROMO NO UNITS', 2, 2.3, 3)"));
    }

    void init()
    {
        // These globals are reset before every test, since validateGrv, statements and
        // convenienceWritesThatFail change them.
        gCO = QStringLiteral("01");
        gSTKBranch = QStringLiteral("01");
        gEXEPath = m_dir.filePath(QStringLiteral("prog")) + u'/';
        // A fresh status bar for each test. Panel 2 is a progress panel without a percent:
        // FakeStock reads it, and the imports return it to 0.
        delete m_bar;
        m_bar = new StatusBarEx;
        m_bar->addPanel(QStringLiteral("STK910"), 80);
        m_bar->addPanel(QStringLiteral("Price Label Print Utility"), 500);
        m_bar->addPanel(QString(), 300);
        m_bar->setPanelStyle(2, StatusBarEx::PanelStyle::Progress);
        m_bar->setShowPercent(2, false);
        delete m_count;
        // The count starts at 0, which grvWithoutLines expects to find unchanged.
        m_count = new QLineEdit(QStringLiteral("0"));
    }

    void cleanupTestCase()
    {
        // gData is set to null after the delete so nothing later reaches the freed object through
        // the global; the clock is then released.
        delete m_bar;
        delete m_count;
        delete gData;
        gData = nullptr;
        Clock::reset();
    }

    // ---- numbers of the two fields ----

    void fieldNumbers_data()
    {
        // text goes through fieldValue; value is the number it returns, and fits is whether ok
        // comes back true.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("empty") << "" << 0 << true;
        QTest::newRow("zero") << "0" << 0 << true;
        QTest::newRow("negative") << "-5" << -5 << true;
        QTest::newRow("blanks around") << " 1234 " << 1234 << true;
        // 2147483647 is the largest 32-bit int. One more is refused with 0 and false.
        QTest::newRow("largest") << "2147483647" << 2147483647 << true;
        QTest::newRow("one more") << "2147483648" << 0 << false;
        QTest::newRow("25 digits") << "1234567890123456789012345" << 0 << false;
        QTest::newRow("no number") << "12a" << 0 << false;
    }
    void fieldNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, fits);
        // ok starts as the opposite of the expected answer, so the check below proves that
        // fieldValue wrote it.
        bool ok = !fits;
        QCOMPARE(fieldValue(text, &ok), value);
        QCOMPARE(ok, fits);
    }

    // ---- statements ----

    void statements()
    {
        // The number goes into the statement as a quoted literal, with company and branch 01 as
        // init set them.
        QCOMPARE(validateGrvSql(123),
                 QStringLiteral("SELECT Account, GRVNo, TxTp FROM STKGRVHead WITH (NOLOCK) WHERE "
                                "CO = '01' AND Branch = '01' AND TxTp = 'STKGRV' AND GRVNo = "
                                "'123'"));
        QCOMPARE(loadGrvSql(123),
                 QStringLiteral(
                     "SELECT T0.*, T1.Barcode, T1.SuppCode, T1.BinLocation, T1.DCItem, "
                     "T1.Express, T1.TileItem, T1.PrintLabel, T1.CostCode, T1.SQMBox, "
                     "T1.Description3, T1.AvgSalesQty FROM STKGRVDetl T0 WITH (NOLOCK) INNER "
                     "JOIN STKMaster T1 WITH (NOLOCK) ON T0.CO = T1.CO AND T0.Branch = T1.Branch "
                     "AND T0.StockCode = T1.StockCode AND T0.LinkCode = T1.LinkCode WHERE T0.CO "
                     "= '01' AND T0.Branch = '01' AND T0.GRVNo = '123'"));
        // A branch holding a quote: the quote is doubled inside its literal, so the statement
        // stays whole.
        gSTKBranch = QStringLiteral("O'B");
        QCOMPARE(contractDetailsSql(QStringLiteral("5")),
                 QStringLiteral("SELECT [CprNo], [Description] FROM STKCprHdr WITH (NOLOCK) "
                                "WHERE [CO] = '01' AND [Branch] = 'O''B' AND [CprNo] = '5'"));
        gSTKBranch = QStringLiteral("01");
        QCOMPARE(extractPromoSql(5),
                 QStringLiteral(
                     "SELECT T0.CO, T0.Branch, T0.Description, T0.FromDate, T0.ToDate, T1.*, "
                     "T2.Status, T2.DCItem, T2.Express, T2.TileItem, T2.PackSize, T2.PrintLabel, "
                     "T2.BarCode, T2.SuppCode, T2.BinLocation, T2.CostCode, T2.SQMBox, "
                     "T2.Description3, T2.AvgSalesQty, T2.Units FROM STKCprHdr T0 WITH (NOLOCK) "
                     "INNER JOIN STKCprDet T1 WITH (NOLOCK) ON T0.CO = T1.CO AND T0.Branch = "
                     "T1.Branch AND T0.CprNo = T1.CprNo INNER JOIN STKMaster T2 WITH (NOLOCK) ON "
                     "T1.CO = T2.CO AND T1.Branch = T2.Branch AND T1.StockCode = T2.StockCode AND "
                     "T1.LinkCode = T2.LinkCode WHERE T1.CO = '01' AND T1.Branch = '01' AND "
                     "T1.CprNo = '5'"));
        // Date and time are joined with a space inside one literal for each end of the range.
        const PriceRange range{QStringLiteral("2024/03/07"), QStringLiteral("00:00:00"),
                               QStringLiteral("2024/03/07"), QStringLiteral("23:59:59")};
        QCOMPARE(
            priceDataSql(range),
            QStringLiteral(
                "SELECT DISTINCT T0.FormCode, T0.FieldDesc, T0.Account, T0.StockCode, "
                "T0.LinkCode, T0.Description1 AS AuditDesc, T2.Description1, T2.Description3, "
                "T0.DTODate, T2.Units, T2.Status, T2.DCItem, T2.Express, T2.TileItem, "
                "T2.PackSize, T2.Barcode, T2.SuppCode, T2.BinLocation, T2.CostCode, T2.SQMBox, "
                "T2.AvgSalesQty FROM SYSAudit T0 WITH (NOLOCK) INNER JOIN STKMaster T2 WITH "
                "(NOLOCK) ON T0.CO = T2.CO AND T0.Branch = T2.Branch AND T0.StockCode = "
                "T2.StockCode AND T0.LinkCode = T2.LinkCode WHERE T0.CO = '01' AND T0.Branch = "
                "'01' AND T0.ModCode = 'STK' AND T0.FormCode IN ('STKSPA', 'STKSPU', 'STKPRC') "
                "AND CONVERT(DATETIME, CONCAT(T0.DTODATE, ' ', T0.DTOTIME), 111) BETWEEN "
                "CONVERT(DATETIME, '2024/03/07 00:00:00', 111) AND CONVERT(DATETIME, "
                "'2024/03/07 23:59:59', 111) ORDER BY T0.DTODate DESC"));
        // A typed quote stays inside its literal.
        const PriceRange quoted{QStringLiteral("2024/03/07'"), QStringLiteral("x"),
                                QStringLiteral("y"), QStringLiteral("z")};
        // A from-date ending in a quote, with time x, gives a literal with that quote doubled,
        // followed by a space and x.
        QVERIFY(priceDataSql(quoted).contains(QStringLiteral("'2024/03/07'' x'")));
    }

    // ---- GRV ----

    void validateGrv_data()
    {
        // lookedUp says whether a statement was sent. Zero, negative and too-long numbers are
        // refused before any query. Unknown numbers, and a return that shares its number with a
        // GRV, are looked up and not found.
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("GRV of the stock branch") << "01"
                                                 << "1234" << true << "C0001" << true;
        // Another branch's GRV 1234 is found with that branch's account, so the branch in the
        // statement comes from gSTKBranch.
        QTest::newRow("another branch's GRV") << "02"
                                              << "1234" << true << "C0006" << true;
        QTest::newRow("return, not a GRV") << "02"
                                           << "1235" << false << "" << true;
        QTest::newRow("unknown") << "01"
                                 << "4321" << false << "" << true;
        QTest::newRow("zero") << "01"
                              << "0" << false << "" << false;
        QTest::newRow("negative") << "01"
                                  << "-1234" << false << "" << false;
        QTest::newRow("too long for an Integer") << "01"
                                                 << "99999999999" << false << "" << false;
    }
    void validateGrv()
    {
        QFETCH(QString, branch);
        QFETCH(QString, field);
        QFETCH(bool, found);
        QFETCH(QString, account);
        QFETCH(bool, lookedUp);
        gSTKBranch = branch;
        DialogScript dialogs;
        sqlsrv::Query query(&m_db);
        // Preset so the test can see which members get written. A found GRV sets all three; a miss
        // sets the number to 0 and the account to empty, and keeps the transaction type.
        GrvChoice grv{55, QStringLiteral("OLD"), QStringLiteral("KEPT")};
        QCOMPARE(Validate_GRV(query, field, grv), found);
        QCOMPARE(grv.sGRVAccount, account);
        QCOMPARE(grv.sGRVNo, found ? field.toInt() : 0);
        QCOMPARE(grv.sGRVTxTp, found ? QStringLiteral("STKGRV") : QStringLiteral("KEPT"));
        // The query's text stays empty when no statement was sent.
        QCOMPARE(query.text().isEmpty(), !lookedUp);
        // Whatever the outcome, the query is left inactive.
        QVERIFY(!query.isActive());
        QVERIFY(dialogs.requests().isEmpty());
    }

    void grvOfDemo()
    {
        FakeStock stock;
        stock.bar = m_bar;
        LabelList list;
        // A reference into the list, so it sees the lines the import adds.
        const LabelLines &lines = list.lines();
        // The context bundles the list to fill, the status bar for progress, the price and on-hand
        // lookups, and the count field.
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        DialogScript dialogs;
        // GRV 1234, priced with price code 01.
        QVERIFY(Load_GRV(query, 1234, QStringLiteral("01"), ctx));

        // Ten lines, three of items that never get labels, and the line of
        // the return that shares the number (the lines are read whatever
        // their transaction type).
        QCOMPARE(lines.size(), 8);
        QVERIFY(!column(lines, LabelLine::StockCode).join(u',').contains(QStringLiteral("NOLBL")));
        QCOMPARE(m_count->text(), QStringLiteral("8"));
        // One price lookup per added line; skipped rows are not priced.
        QCOMPARE(stock.priceCalls.size(), 8);
        QVERIFY(stock.priceCalls.first().endsWith(QStringLiteral("|01")));
        // The progress ran over all eleven rows, the skipped ones included.
        QCOMPARE(stock.progress, (QList<int>{36, 45, 54, 63, 72, 81, 90, 100}));
        // The progress panel is back at 0 once the import ends.
        QCOMPARE(m_bar->progressPosition(2), 0);
        QVERIFY(!query.isActive());
        QVERIFY(dialogs.requests().isEmpty());

        // Received 2.5 with 1 free gives 3 labels, 0.4 gives none.
        const QString twoAndHalf = value(QStringLiteral(
            "SELECT StockCode FROM STKGRVDetl WHERE GRVNo = 1234 AND Branch = '01' AND TxTp = "
            "'STKGRV' AND RecvQty = 2.5"));
        const QString pointFour = value(QStringLiteral(
            "SELECT StockCode FROM STKGRVDetl WHERE GRVNo = 1234 AND Branch = '01' AND TxTp = "
            "'STKGRV' AND RecvQty = 0.4"));
        // Positions of the two stock codes found by query above, rather than named in the test.
        const int a = column(lines, LabelLine::StockCode).indexOf(twoAndHalf);
        const int b = column(lines, LabelLine::StockCode).indexOf(pointFour);
        QVERIFY(a >= 0 && b >= 0);
        // 2.5 received plus 1 free is 3.5, which gives 3 labels. 0.4 gives 0, yet that line is
        // still added.
        QCOMPARE(lines[a].cell(LabelLine::NoOfLabels), QStringLiteral("3"));
        QCOMPARE(lines[b].cell(LabelLine::NoOfLabels), QStringLiteral("0"));

        // The barcode and supplier's code are the item's, not the delivery note's.
        QCOMPARE(lines[a].cell(LabelLine::Barcode),
                 value(QStringLiteral("SELECT Barcode FROM STKMaster WHERE StockCode = '") +
                       twoAndHalf + QStringLiteral("'")));
        // The barcode must not be empty, so the comparison above cannot pass by matching two empty
        // strings.
        QVERIFY(!lines[a].cell(LabelLine::Barcode).isEmpty());
        QVERIFY(!lines[a].cell(LabelLine::SuppCode).startsWith(QStringLiteral("DN-")));
        for (const LabelLine &l : std::as_const(lines)) {
            // Every line gets the fixed clock's day as its print date and a minimum buy of 1.00.
            QCOMPARE(l.cell(LabelLine::PrintDate), QStringLiteral("2026/03/10"));
            QCOMPARE(l.cell(LabelLine::MinBuy), QStringLiteral("1.00"));
            QCOMPARE(l.cell(LabelLine::SellIncl), QStringLiteral("0.00")); // no fake price
            // Load_GRV is given no second price code, so the second price stays empty.
            QCOMPARE(l.cell(LabelLine::SecondExcl), QString());
        }
    }

    void grvLines()
    {
        FakeStock stock;
        // A price only for FXLOWER under code 02, the code this load uses.
        stock.prices.insert(
            QStringLiteral("FXLOWER|02"),
            {10.5, 12.08, QStringLiteral("2026/01/01"), QStringLiteral("2026/12/31")});
        LabelList list;
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        // Loaded with price code 02; gSTKBranch is still 01 from init, so GRV 9001 is found.
        QVERIFY(Load_GRV(query, 9001, QStringLiteral("02"), ctx));

        // "n" and blank take labels; a line whose item is gone gives none.
        QCOMPARE(column(lines, LabelLine::StockCode), (QStringList{"FXLOWER", "FXBLANK", "FXNEG"}));
        // The description, units 6 and pack CASE come from the GRV line. The barcode 6001,
        // supplier code S1, 1.44 and 2.50 come from STKMaster. The price and its dates come from
        // the lookup, and 2 received plus 0.5 free give 2 labels.
        QCOMPARE(lines[0].cells(),
                 (QStringList{"FXLOWER",    "",  "GRV DESC 1", "10.50", "12.08", "2026/01/01",
                              "2026/12/31", "6", "CASE",       "2",     "6001",  "S1",
                              "1.00",       "",  "",           "",      "",      "2026/03/10",
                              "",           "",  "",           "",      "1.44",  "",
                              "",           "",  "2.50"}));
        // FXBLANK received only 4 free, which still counts as 4 labels. No price was set up for
        // it, so it has no validity date.
        QCOMPARE(lines[1].cell(LabelLine::NoOfLabels), QStringLiteral("4"));
        QCOMPARE(lines[1].cell(LabelLine::ValidFrom), QString());
        // -2.5 received becomes -2, so the count is truncated toward zero rather than rounded
        // down.
        QCOMPARE(lines[2].cell(LabelLine::NoOfLabels), QStringLiteral("-2"));
    }

    void grvAppends_data()
    {
        // before is the list's content as the import finds it; stockCodes is the whole list
        // afterwards.
        QTest::addColumn<LabelLines>("before");
        QTest::addColumn<QStringList>("stockCodes");
        // A list holding only one empty line counts as new, and the imported lines replace that
        // empty line.
        QTest::newRow("new list") << LabelLines{LabelLine()}
                                  << QStringList{"FXLOWER", "FXBLANK", "FXNEG"};
        QTest::newRow("no line at all")
            << LabelLines{} << QStringList{"FXLOWER", "FXBLANK", "FXNEG"};
        // Listed lines stay, and FXLOWER is added again beside the one already there; no duplicate
        // check applies.
        QTest::newRow("after listed lines")
            << LabelLines{line(QStringLiteral("A")), line(QStringLiteral("FXLOWER"))}
            << QStringList{"A", "FXLOWER", "FXLOWER", "FXBLANK", "FXNEG"};
        // Only the first line counts as the empty line of a new list.
        QTest::newRow("an empty line below a listed one")
            << LabelLines{line(QStringLiteral("A")), LabelLine()}
            << QStringList{"A", "", "FXLOWER", "FXBLANK", "FXNEG"};
    }
    void grvAppends()
    {
        QFETCH(LabelLines, before);
        QFETCH(QStringList, stockCodes);
        FakeStock stock;
        LabelList list(before);
        const LabelLines &lines = list.lines();
        // No status bar here, so the import must run without one.
        ImportContext ctx{&list, nullptr, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        QVERIFY(Load_GRV(query, 9001, QStringLiteral("01"), ctx));
        QCOMPARE(column(lines, LabelLine::StockCode), stockCodes);
        // The count field shows the size of the whole list, listed lines included, not just the
        // lines added.
        QCOMPARE(m_count->text(), QString::number(stockCodes.size()));
        // A second import adds the same lines again.
        QVERIFY(Load_GRV(query, 9001, QStringLiteral("01"), ctx));
        // Three more lines: nothing is replaced or merged when the same GRV is loaded again.
        QCOMPARE(lines.size(), stockCodes.size() + 3);
    }

    void grvIntoTheGrid()
    {
        LabelList list;
        StringGrid grid;
        grid.setGridModel(&list);
        // Every column starts at 40 so any growth is easy to see.
        for (int c = 0; c < LabelLine::ColumnCount; ++c)
            grid.setColumnWidth(c, 40);
        grid.resize(800, 300);
        grid.show();
        FakeStock stock;
        // Grows the columns from StockCode to Description. It is handed to the import as the
        // context's fifth member.
        const auto fit = [&grid] {
            for (int col = LabelLine::StockCode; col <= LabelLine::Description; ++col)
                grid.autoGrowColumn(col);
        };
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count, fit};
        sqlsrv::Query query(&m_db);
        QVERIFY(Load_GRV(query, 9001, QStringLiteral("01"), ctx));
        // Four grid rows for three lines: grid row 0 is not a line, so lines start at row 1.
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.cells(LabelLine::StockCode, 1), QStringLiteral("FXLOWER"));
        QCOMPARE(grid.cells(LabelLine::StockCode, 3), QStringLiteral("FXNEG"));
        QCOMPARE(grid.cells(LabelLine::MinBuy, 3), QStringLiteral("1.00"));
        // ints reads the count cell as a number; FXLOWER's 2.5 received gives 2.
        QCOMPARE(grid.ints(LabelLine::NoOfLabels, 1), 2);
        // The description column grew to its text; the others kept their width.
        QVERIFY(grid.columnWidth(LabelLine::Description) > 40);
        // Barcode comes after Description in the column order, so it keeps its width of 40.
        QCOMPARE(grid.columnWidth(LabelLine::Barcode), 40);
        QCOMPARE(m_count->text(), QStringLiteral("3"));
    }

    void grvWithoutLines()
    {
        DialogScript dialogs;
        FakeStock stock;
        LabelList list({line(QStringLiteral("A"))});
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        // GRV 4321 has no lines, yet the load still reports success.
        QVERIFY(Load_GRV(query, 4321, QStringLiteral("01"), ctx));
        // The listed line stays and nothing is added.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(m_count->text(), QStringLiteral("0")); // untouched
        QVERIFY(dialogs.requests().isEmpty());
    }

    void rejectedReads()
    {
        // A second database without the tables the imports read.
        QTemporaryDir dir;
        // Every statement against this database fails, which drives each routine down its error
        // path.
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("Empty"));
        sqlsrv::Connection empty(QStringLiteral("empty"));
        SqlTestSupport::connect(empty, dir.path(), QStringLiteral("Empty"));
        FakeStock stock;
        LabelList list({line(QStringLiteral("A"))});
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&empty);
        DialogScript dialogs;

        // Preset values show what a failed validation writes: the number is reset to 0.
        GrvChoice grv{1, QStringLiteral("C1"), QStringLiteral("STKGRV")};
        QVERIFY(!Validate_GRV(query, QStringLiteral("1234"), grv));
        QCOMPARE(grv.sGRVNo, 0);
        // Load_GRV and ExtractPromo still return true after their read fails, while Validate_GRV
        // and GetContractDetails return false. GetContractDetails leaves the description as it
        // was.
        QVERIFY(Load_GRV(query, 1234, QStringLiteral("01"), ctx));
        QString desc = QStringLiteral("KEPT");
        QVERIFY(!GetContractDetails(query, QStringLiteral("1"), &desc));
        QCOMPARE(desc, QStringLiteral("KEPT"));
        QVERIFY(ExtractPromo(query, 1, false, ctx));
        QVERIFY(!query.isActive());
        QCOMPARE(lines.size(), 1);

        const QList<DialogRequest> errors = dialogs.errors();
        // One error dialog per routine, in call order.
        QCOMPARE(errors.size(), 4);
        const QStringList expected[4] = {
            {"999999", "SQL Error on Table: STKGRVHead :-\r", "Validate_GRV"},
            {"910003", "SQL Error on Table: STKGRVDETL :-\r", "Load_GRV"},
            {"999999", "SQL Error on Table: STKCprHdr :-\r", "GetContractDetails"},
            {"910003", "SQL Error on Table: STKCPRDET :-\r", "ExtractPromo"},
        };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(errors[i].errorNo, expected[i][0]);
            QVERIFY2(errors[i].message.startsWith(expected[i][1]), qPrintable(errors[i].message));
            // The message is longer than its fixed opening, so the reason the database gave
            // follows it.
            QVERIFY(errors[i].message.size() > expected[i][1].size()); // the server's reason
            QCOMPARE(errors[i].prgName, QStringLiteral("STK910"));
            QCOMPARE(errors[i].routine, expected[i][2]);
        }
    }

    // ---- Promotion ----

    void contractDetails_data()
    {
        // The number goes in as typed text. A leading zero still finds promotion 12345, 0 is
        // looked up and not found, and a number too long for an int is refused without a query.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("current") << "1" << true << "WINTER PAINT SPECIAL" << true;
        QTest::newRow("as typed, leading zero") << "012345" << true << "STAFF WEEKEND" << true;
        QTest::newRow("no promotion 0") << "0" << false << "KEPT" << true;
        QTest::newRow("unknown") << "77" << false << "KEPT" << true;
        QTest::newRow("too long for an Integer") << "99999999999" << false << "KEPT" << false;
    }
    void contractDetails()
    {
        QFETCH(QString, field);
        QFETCH(bool, found);
        QFETCH(QString, description);
        QFETCH(bool, lookedUp);
        DialogScript dialogs;
        sqlsrv::Query query(&m_db);
        QString desc = QStringLiteral("KEPT");
        // desc is written only when the promotion is found.
        QCOMPARE(GetContractDetails(query, field, &desc), found);
        QCOMPARE(desc, description);
        QCOMPARE(query.text().isEmpty(), !lookedUp);
        QVERIFY(dialogs.requests().isEmpty());
    }

    // Each import names what it does in the message panel while it runs and
    // clears it when it ends.
    void importStatusTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("GRV") << 0 << "Extracting GRV Lines...";
        QTest::newRow("promotion") << 1 << "Extracting Promotion Lines...";
        QTest::newRow("price changes") << 2 << "Extracting Price Data";
    }
    void importStatusTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        FakeStock stock;
        DialogScript dialogs;
        LabelList list;
        // What the status bar says whenever a line is placed.
        QStringList seen;
        // Records panel 1's type and text each time the list resets its model, which the import
        // does as it places lines.
        const auto watch = [&] {
            const StatusPanelLook look = sfg_StatusPanelLook(m_bar, 1);
            seen << look.type + u'|' + look.text;
        };
        connect(&list, &QAbstractItemModel::modelReset, this, watch);
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        // Today by the fixed clock, in the date form the price range takes.
        const QString today = Clock::today().toString(QStringLiteral("yyyy/MM/dd"));
        if (kind == 0)
            QVERIFY(Load_GRV(query, 1234, QStringLiteral("01"), ctx));
        else if (kind == 1)
            QVERIFY(ExtractPromo(query, 1, false, ctx));
        else
            QVERIFY(Extract_Price_Data(
                query, {today, QStringLiteral("00:00:00"), today, QStringLiteral("23:59:59")},
                QStringLiteral("01"), QString(), false, ctx));
        // At least one reset happened, so the loop below has something to check.
        QVERIFY(!seen.isEmpty());
        for (const QString &s : std::as_const(seen))
            QCOMPARE(s, QStringLiteral("Info|") + text);
        QVERIFY(m_bar->panelStyle(1) != StatusBarEx::PanelStyle::OwnerDraw); // cleared
        QVERIFY(dialogs.requests().isEmpty());
    }

    void promotionOfDemo()
    {
        FakeStock stock;
        // Two listed lines, so the promotion's lines are appended after them.
        LabelList list({line(QStringLiteral("A")), line(QStringLiteral("B"))});
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        QVERIFY(ExtractPromo(query, 1, false, ctx));
        // Eight promotion lines, one of an item no longer on the stock master.
        QCOMPARE(lines.size(), 2 + 7);
        QCOMPARE(m_count->text(), QStringLiteral("9"));
        QVERIFY(stock.priceCalls.isEmpty()); // the promotion's own prices
        // PW100 is among the lines. GONE001, whose item has left STKMaster, is not.
        QVERIFY(column(lines, LabelLine::StockCode).contains(QStringLiteral("PW100")));
        QVERIFY(!column(lines, LabelLine::StockCode).contains(QStringLiteral("GONE001")));
        for (int i = 2; i < lines.size(); ++i) {
            // Each promotion line carries the promotion's number, description and period, one
            // label and the print date.
            QCOMPARE(lines[i].cell(LabelLine::PromoCode), QStringLiteral("1"));
            QCOMPARE(lines[i].cell(LabelLine::PromoDesc), QStringLiteral("WINTER PAINT SPECIAL"));
            QCOMPARE(lines[i].cell(LabelLine::ValidFrom), QStringLiteral("2026/03/05"));
            QCOMPARE(lines[i].cell(LabelLine::ValidTo), QStringLiteral("2026/04/04"));
            QCOMPARE(lines[i].cell(LabelLine::NoOfLabels), QStringLiteral("1"));
            QCOMPARE(lines[i].cell(LabelLine::PrintDate), QStringLiteral("2026/03/10"));
        }
    }

    void promotionLabels_data()
    {
        QTest::addColumn<bool>("onhandLabels");
        QTest::addColumn<QStringList>("labels");
        // FXU3: 7 on hand, 3 units; FXU12: 7 and 12; FXUNEG: -3.5 and 1; FXU0: 7 and 0.
        QTest::newRow("one each") << false << QStringList{"1", "1", "1", "1"};
        // With on-hand labels the count is on hand divided by units, truncated toward zero, with 0
        // units counted as 1. So 7/3 gives 2, 7/12 gives 0, -3.5/1 gives -3, and 7 with 0 units
        // gives 7.
        QTest::newRow("on hand in whole units") << true << QStringList{"2", "0", "-3", "7"};
    }
    void promotionLabels()
    {
        QFETCH(bool, onhandLabels);
        QFETCH(QStringList, labels);
        FakeStock stock;
        // On-hand quantities by code; any other code would read 0.
        stock.onhand = {{QStringLiteral("FXU3"), 7},
                        {QStringLiteral("FXU12"), 7},
                        {QStringLiteral("FXUNEG"), -3.5},
                        {QStringLiteral("FXU0"), 7}};
        LabelList list;
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        QVERIFY(ExtractPromo(query, 9001, onhandLabels, ctx));
        QCOMPARE(column(lines, LabelLine::StockCode),
                 (QStringList{"FXU3", "FXU12", "FXUNEG", "FXU0"}));
        QCOMPARE(column(lines, LabelLine::NoOfLabels), labels);
        // FXU12's line: prices 17.39 and 20.00 and the period from the promotion, and units 12 and
        // barcode 6006 from STKMaster. FromQty 2 becomes minimum buy 2.00, followed by the
        // promotion number, its description and status A.
        QCOMPARE(lines[1].cells(), (QStringList{"FXU12",      "",      "PROMO TWELVE",
                                                "17.39",      "20.00", "2026/03/01",
                                                "2026/03/31", "12",    "",
                                                labels[1],    "6006",  "S6",
                                                "2.00",       "9001",  "UNIT TEST PROMO",
                                                "A",          "",      "2026/03/10",
                                                "",           "",      "",
                                                "",           "0",     "",
                                                "",           "",      "0.00"}));
        // Four lines in the list, and the count field says 4.
        QCOMPARE(m_count->text(), QStringLiteral("4"));
    }

    void demoWithTheProgramsLookups()
    {
        LabelList list;
        const LabelLines &lines = list.lines();
        // stockLookups() gives the program's lookups; the test checks their results against
        // sfi_GetSellPrice and sfi_GetOnhandStock called directly.
        ImportContext ctx{&list, m_bar, stockLookups(), m_count};
        sqlsrv::Query query(&m_db);

        // GRV lines priced as valid today; a price code without prices gives 0.00.
        QVERIFY(Load_GRV(query, 1234, QStringLiteral("01"), ctx));
        // Price code 09 has no prices in the demo, so these 8 lines get 0.00 and no dates.
        QVERIFY(Load_GRV(query, 1234, QStringLiteral("09"), ctx));
        // 8 lines from each load, with the 09 lines after the 01 lines.
        QCOMPARE(lines.size(), 16);
        for (int i = 0; i < 8; ++i) {
            const LabelLine &l = lines[i];
            // Each 01 line is priced again here. The call leaves its results in gPIncl and
            // gPFromDate, which the line must match.
            QVERIFY(sfi_GetSellPrice(l.stockCode(), l.linkCode(), QStringLiteral("01"), QString(),
                                     QString()));
            QVERIFY(gPIncl > 0);
            QCOMPARE(l.cell(LabelLine::SellIncl), VclText::formatFixed(gPIncl, 2));
            QCOMPARE(l.cell(LabelLine::ValidFrom), gPFromDate);
            const LabelLine &none = lines[i + 8];
            QCOMPARE(none.cell(LabelLine::SellExcl), QStringLiteral("0.00"));
            QCOMPARE(none.cell(LabelLine::SellIncl), QStringLiteral("0.00"));
            QCOMPARE(none.cell(LabelLine::ValidFrom), QString());
            QCOMPARE(none.cell(LabelLine::ValidTo), QString());
        }

        // On-hand labels of the promotion, the item of 0 units counted singly.
        LabelList promo;
        const LabelLines &promoLines = promo.lines();
        // The same context with a new list; the count field and status bar are shared.
        ctx.list = &promo;
        QVERIFY(ExtractPromo(query, 1, true, ctx));
        const QStringList codes = column(promoLines, LabelLine::StockCode);
        for (const char *code : {"UNITS0", "UNITS4"}) {
            const int at = codes.indexOf(QString::fromLatin1(code));
            QVERIFY(at >= 0);
            // 0 units count as 1, and int() truncates the quotient, matching what the import
            // stores.
            const int units = qMax(1, promoLines[at].cell(LabelLine::Units).toInt());
            const double onhand =
                sfi_GetOnhandStock(QString::fromLatin1(code), QString(), QString(), QString());
            QCOMPARE(promoLines[at].cell(LabelLine::NoOfLabels),
                     QString::number(int(onhand / units)));
        }
    }

    // ---- Price changes ----

    void priceChanges_data()
    {
        // The four strings make up the range, and count is the number of lines expected. A range
        // whose end lies before its start finds nothing.
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<QString>("fromTime");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QString>("toTime");
        QTest::addColumn<int>("count");
        // Today: 12 of the demo's rows, one item changed twice in a day (one
        // line), a linked item; not another form, nor an item that is gone.
        QTest::newRow("today") << "2026/03/10"
                               << "00:00:00"
                               << "2026/03/10"
                               << "23:59:59" << 14;
        QTest::newRow("since yesterday") << "2026/03/09"
                                         << "00:00:00"
                                         << "2026/03/10"
                                         << "23:59:59" << 20;
        QTest::newRow("end before start") << "2026/03/10"
                                          << "23:59:59"
                                          << "2026/03/10"
                                          << "00:00:00" << 0;
        QTest::newRow("an empty day") << "2026/03/01"
                                      << "00:00:00"
                                      << "2026/03/01"
                                      << "23:59:59" << 0;
    }
    void priceChanges()
    {
        QFETCH(QString, fromDate);
        QFETCH(QString, fromTime);
        QFETCH(QString, toDate);
        QFETCH(QString, toTime);
        QFETCH(int, count);
        FakeStock stock;
        DialogScript dialogs;
        LabelList list;
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        const PriceRange range{fromDate, fromTime, toDate, toTime};
        QVERIFY(Extract_Price_Data(query, range, QStringLiteral("01"), QString(), false, ctx));
        QVERIFY(dialogs.requests().isEmpty());
        // With nothing found the list keeps one empty line, so its size is at least 1.
        QCOMPARE(lines.size(), qMax(1, count));
        // The count field shows the number of lines, or 0 when nothing was found.
        QCOMPARE(m_count->text(), count ? QString::number(count) : QStringLiteral("0"));
        if (count == 0) {
            QVERIFY(lines[0].isEmpty());
            return;
        }
        // Newest day first; one price lookup per line; the second price is 0.
        QStringList days;
        for (const LabelLine &l : std::as_const(lines)) {
            QCOMPARE(l.cell(LabelLine::SecondExcl), QStringLiteral("0.00"));
            QCOMPARE(l.cell(LabelLine::SecondIncl), QStringLiteral("0.00"));
            QCOMPARE(l.cell(LabelLine::ValidTo), QString());
            QCOMPARE(l.cell(LabelLine::NoOfLabels), QStringLiteral("1"));
            // The description names the price code that changed.
            QVERIFY(l.cell(LabelLine::PromoDesc).startsWith(QStringLiteral("PRICE 01 CHANGED")));
        }
        // One lookup per line: with no second price code, only the first is looked up.
        QCOMPARE(stock.priceCalls.size(), count);
        // The linked item changed twice that day gets one lookup, so one line.
        QCOMPARE(stock.priceCalls.filter(QStringLiteral("PW100-4PK")).size(), 1);
        // The statement is left in the trace file.
        QFile trace(priceDataTracePath());
        QVERIFY(trace.open(QIODevice::ReadOnly));
        // The file holds only this statement and a CRLF, so each run replaces what an earlier
        // import wrote.
        QCOMPARE(QString::fromUtf8(trace.readAll()), priceDataSql(range) + QStringLiteral("\r\n"));
    }

    void priceChangeLine()
    {
        // The audited stock code whose link code is PW100-4PK.
        const QString code = value(QStringLiteral(
            "SELECT StockCode FROM SYSAudit WHERE Branch = '01' AND FormCode = 'STKPRC' AND "
            "LinkCode = 'PW100-4PK'"));
        FakeStock stock;
        // Prices under codes 01 and 02 with different validity, and 14.7 on hand.
        stock.prices.insert(code + QStringLiteral("|01"),
                            {100, 115, QStringLiteral("2026/02/01"), QStringLiteral("2026/12/31")});
        stock.prices.insert(code + QStringLiteral("|02"),
                            {90, 103.5, QStringLiteral("2026/02/02"), QString()});
        stock.onhand.insert(code, 14.7);
        LabelList list;
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        // A range covering a single second.
        const PriceRange range{QStringLiteral("2026/03/10"), QStringLiteral("11:00:00"),
                               QStringLiteral("2026/03/10"), QStringLiteral("11:00:00")};
        // Second price code 02, with on-hand labels asked for.
        QVERIFY(Extract_Price_Data(query, range, QStringLiteral("01"), QStringLiteral("02"), true,
                                   ctx));
        QCOMPARE(lines.size(), 1);
        const LabelLine &l = lines[0];
        QCOMPARE(l.cell(LabelLine::StockCode), code);
        QCOMPARE(l.cell(LabelLine::LinkCode), QStringLiteral("PW100-4PK"));
        QCOMPARE(l.cell(LabelLine::SellExcl), QStringLiteral("100.00"));
        QCOMPARE(l.cell(LabelLine::SellIncl), QStringLiteral("115.00"));
        QCOMPARE(l.cell(LabelLine::ValidFrom), QStringLiteral("2026/02/01")); // the first price's
        QCOMPARE(l.cell(LabelLine::ValidTo), QString());
        // Units is the item's 4, yet 14.7 on hand gives 14 labels: truncated, and not divided by
        // units as the promotion import does.
        QCOMPARE(l.cell(LabelLine::Units), QStringLiteral("4"));
        QCOMPARE(l.cell(LabelLine::NoOfLabels), QStringLiteral("14")); // not divided by units
        QCOMPARE(l.cell(LabelLine::MinBuy), QStringLiteral("1.00"));
        QCOMPARE(l.cell(LabelLine::SecondExcl), QStringLiteral("90.00"));
        QCOMPARE(l.cell(LabelLine::SecondIncl), QStringLiteral("103.50"));
        QCOMPARE(l.cell(LabelLine::PrintDate), QStringLiteral("2026/03/10"));
        // Two lookups, 01 then 02, each with the line's link code.
        QCOMPARE(stock.priceCalls, (QStringList{code + QStringLiteral("|PW100-4PK|01"),
                                                code + QStringLiteral("|PW100-4PK|02")}));
    }

    void unreadableStamp()
    {
        FakeStock stock;
        DialogScript dialogs;
        LabelList list({line(QStringLiteral("A"))});
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        // 25:61:00 is not a valid time, so the server's date conversion fails when the statement
        // runs.
        const PriceRange range{QStringLiteral("2026/03/10"), QStringLiteral("25:61:00"),
                               QStringLiteral("2026/03/10"), QStringLiteral("23:59:59")};
        QVERIFY(Extract_Price_Data(query, range, QStringLiteral("01"), QString(), false, ctx));
        QCOMPARE(lines.size(), 1);
        // One error dialog, naming SYSAUDIT and the routine ExtractPrChg; the listed line stays.
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QVERIFY(e.message.startsWith(QStringLiteral("SQL Error on Table: SYSAUDIT :-\r")));
        QCOMPARE(e.prgName, QStringLiteral("STK910"));
        QCOMPARE(e.routine, QStringLiteral("ExtractPrChg"));
        QVERIFY(!query.isActive());
        // The failed statement is the one left in the trace file.
        QFile trace(priceDataTracePath());
        QVERIFY(trace.open(QIODevice::ReadOnly));
        // The trace is written even when the statement fails, so it holds the failing text.
        QVERIFY(trace.readAll().contains("25:61:00"));
    }

    void convenienceWritesThatFail()
    {
        // A program folder whose "SQL" and "Temp" are files, not folders.
        QTemporaryDir prog;
        // Files named SQL and Temp take the place of folders, so writes below them fail.
        for (const char *name : {"SQL", "Temp"}) {
            QFile f(prog.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // gEXEPath points into this temporary folder only until the next init sets it back.
        gEXEPath = prog.path() + u'/';
        const PriceRange range{QStringLiteral("2026/03/10"), QStringLiteral("00:00:00"),
                               QStringLiteral("2026/03/10"), QStringLiteral("23:59:59")};
        storePriceRange(range); // loses the range, and nothing else
        // Reading back gives an empty range after the failed store.
        QCOMPARE(storedPriceRange().fromDate, QString());

        FakeStock stock;
        DialogScript dialogs;
        LabelList list;
        const LabelLines &lines = list.lines();
        ImportContext ctx{&list, m_bar, stock.lookups(), m_count};
        sqlsrv::Query query(&m_db);
        // The import does not depend on those writes: it still lists 14 lines and raises no
        // dialog.
        QVERIFY(Extract_Price_Data(query, range, QStringLiteral("01"), QString(), false, ctx));
        QCOMPARE(lines.size(), 14);
        QVERIFY(dialogs.requests().isEmpty());
    }

    void storedRange()
    {
        const PriceRange range{QStringLiteral("2026/03/01"), QStringLiteral("08:00:00"),
                               QStringLiteral("2026/03/02"), QStringLiteral("17:30:00")};
        // Stored, then read back; each of the four parts must survive.
        storePriceRange(range);
        const PriceRange back = storedPriceRange();
        QCOMPARE(back.fromDate, range.fromDate);
        QCOMPARE(back.fromTime, range.fromTime);
        QCOMPARE(back.toDate, range.toDate);
        QCOMPARE(back.toTime, range.toTime);
        // The to time can also be read back through sfg_ReadSession_INIFile with STK910 and
        // STK910TT.
        QCOMPARE(sfg_ReadSession_INIFile(QStringLiteral("STK910"), QStringLiteral("STK910TT")),
                 QStringLiteral("17:30:00"));
    }
};

// QTEST_MAIN builds the application and runs the class's slots, calling initTestCase once first
// and cleanupTestCase once last.
QTEST_MAIN(tst_STK910Import)
#include "tst_STK910Import.moc"
