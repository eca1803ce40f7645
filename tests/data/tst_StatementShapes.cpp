// Every statement shape the program sends runs on the demo databases.
#include "platform/machine/Clock.h"
#include "platform/sql/Query.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

using namespace sqlsrv;

// Runs each statement from shapes_data against one of two demo connections. A row passes when the
// query opens without SqlError and returns at least that row's floor of records. No column values
// are checked; only that the statement is accepted and that enough seeded rows match.
class tst_StatementShapes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The till column of each row picks the connection: true runs on m_till, false on m_main. Both
    // are connected once in initTestCase and shared by every row.
    Connection m_till{QStringLiteral("till")};
    Connection m_main{QStringLiteral("main")};

    // Opens one statement and returns how many records it produced. There is no error handling
    // here, so a SqlError raised while opening reaches the try block in shapes, which turns it
    // into a test failure.
    int count(Connection &c, const QString &sql)
    {
        // A fresh Query per call, destroyed on return, so no query object is reused between rows.
        Query q(&c, false);
        q.setSql(sql);
        q.open();
        return q.recordCount();
    }

private slots:
    // The clock is fixed before the build because the demo rows are dated from it. The date
    // literals in S16 and S49 are written for that same fixed day.
    void initTestCase()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // A failed QVERIFY returns from initTestCase, so neither connect runs against a folder
        // whose build failed, and the shapes rows are not run.
        QVERIFY(TestSupport::createDatabases(m_dir.path(), true));
        // Each connection is attached to its own database name inside the temporary folder. The
        // till connection reaches tables such as SysUser, while the main one reaches STKMaster and
        // the STKGRV tables.
        SqlTestSupport::connect(m_till, m_dir.path(), QStringLiteral("LumivarTILL"));
        SqlTestSupport::connect(m_main, m_dir.path(), QStringLiteral("Lumivar"));
    }

    // Each row gives the connection, the literal statement text and a lower bound on its record
    // count. A bound of 0 only demands that the statement parses and runs; a positive bound also
    // demands that the demo seed holds matching rows. The S numbering is not contiguous.
    void shapes_data()
    {
        QTest::addColumn<bool>("till");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("minRows");

        // The GRVNo value shared by S32 to S37, S45 and S46, spliced into the statement text with
        // +. It also falls under the LIKE '12%' pattern of S51.
        const QString grv = QStringLiteral("1234");
        // Runs on the main connection and reads a session variable, so it passes only if the
        // engine behind the connection accepts the @@ form and returns a row.
        QTest::newRow("S1") << false << "SELECT @@SPID AS SPID" << 1;
        // Statements keep the CR LF breaks and runs of blanks they are sent with, so the engine
        // must treat them as ordinary whitespace.
        QTest::newRow("S2") << true << "SELECT * FROM SysUser \r\n WHERE UserCode = 'demo'" << 1;
        QTest::newRow("S3")
            << true << "SELECT * FROM SysUserGroup \r\n WHERE CO = '01'\r\n AND UserGroup = 'ADMIN'"
            << 1;
        // A floor of 0: the row passes on an empty result as long as the statement, ORDER BY
        // included, executes.
        QTest::newRow("S4")
            << true
            << "SELECT * FROM SYSGrpParam  WHERE ModCode = '' AND UserGroup = 'CLERK' "
               "ORDER BY ParamNo "
            << 0;
        QTest::newRow("S5")
            << true
            << "SELECT * FROM SysUserParam  WHERE CO = '01' AND   Branch = '01' AND   "
               "ModCode = 'TIL' AND   UserCode = 'CLERK' ORDER BY ParamNo "
            << 0;
        QTest::newRow("S6")
            << true
            << "SELECT * FROM SYSGrpAccess  WHERE CO = '01' AND UserGroup = 'ADMIN' AND "
               "ModCode = '' ORDER BY AccessNo "
            << 0;
        QTest::newRow("S7") << true
                            << "SELECT * FROM SYSUserAccess  WHERE CO = '01' AND Branch = '01' AND "
                               "UserCode = 'DEMO' AND ModCode = '' ORDER BY AccessNo "
                            << 0;
        QTest::newRow("S8")
            << true
            << "SELECT * FROM SysParameter  WHERE CO = '01' AND   Branch = '01' AND   "
               "ModCode = 'STK' ORDER BY ParamNo "
            << 1;
        QTest::newRow("S9")
            << true
            << "SELECT * FROM SysParameter  WHERE CO = '01' AND   Branch = '' AND   "
               "ModCode = '' AND   UserCode = '' ORDER BY ParamNo ASC"
            << 1;
        QTest::newRow("S10") << true
                             << "SELECT * FROM SYSBranch \r\n WHERE CO = '01'\r\n AND BRANCH = '01'"
                             << 1;
        QTest::newRow("S11")
            << true << "SELECT * FROM SYSBRShare \r\n WHERE CO = '01'\r\n AND Branch = '02'" << 1;
        QTest::newRow("S12") << true
                             << "SELECT * FROM POSTillMaster \r\n WHERE CO = '01'\r\n AND BRANCH = "
                                "'01'\r\n AND TILLNO = '01'"
                             << 1;
        QTest::newRow("S13")
            << true
            << "SELECT * FROM SysCardDevices \r\n WHERE CO = '01'\r\n AND Branch = "
               "'01'\r\n AND DefaultTill = '01'\r\n AND Status = 'Y'"
            << 0;
        QTest::newRow("S14") << true << "SELECT * FROM SYSTender \r\n WHERE CO = '01'" << 1;
        QTest::newRow("S15") << true << "SELECT * FROM SYSTAX\r\n ORDER BY TAXCODE " << 1;
        QTest::newRow("S16") << true
                             << "SELECT * FROM SYSAP\r\n WHERE CO = '01'\r\n AND FromDate <= "
                                "'2026/12/14'\r\n AND ToDate >= '2026/12/14'"
                             << 0;
        // WITH (NOLOCK) table hints must be accepted, and the floor of 3 requires at least three
        // price codes for company 01.
        QTest::newRow("S19")
            << true
            << "SELECT PriceCode, Description FROM SysPrices WITH (NOLOCK)  WHERE CO = "
               "'01' ORDER BY PriceCode"
            << 3;
        // Text is joined with + inside the select list. The row passes with no rows, so it only
        // checks that this form of concatenation runs.
        QTest::newRow("S20 budget periods")
            << true
            << "SELECT BudYear, ' [ ' + FromAP + '  to  ' + ToAP + ']' AS Period FROM "
               "SYSBudgetPeriods WHERE CO = '01'"
            << 0;
        QTest::newRow("S21") << true
                             << "SELECT TenderDesc FROM SYSTender\r\n WHERE CO = '01'\r\n AND "
                                "TenderType = '01'"
                             << 1;
        // Square-bracketed identifiers such as [Name] must work on the main connection.
        QTest::newRow("S22") << false
                             << "SELECT [Name] FROM CRDMaster  WITH (NOLOCK) WHERE CO = '01' AND "
                                "Branch = '01' AND Account = 'C0001'"
                             << 1;
        QTest::newRow("S23") << true << "SELECT * FROM SysRepTemplates  WHERE RepName = 'LBLSHELF'"
                             << 1;
        QTest::newRow("S27") << true
                             << "SELECT WHNAME FROM SYSWH\r\n WHERE CO = '01'\r\n AND BRANCH = "
                                "'01'\r\n AND WH = '01'"
                             << 1;
        // The leading blank before SELECT is part of the statement as sent.
        QTest::newRow("S28")
            << true
            << " SELECT * FROM DEBBALANCE\r\n WHERE CO    = '01'\r\n AND BRANCH  = "
               "'01'\r\n AND ACCOUNT = 'CASH'\r\n AND AP      = '202612'"
            << 0;
        QTest::newRow("S29")
            << true
            << "SELECT MSGTEXT FROM SYSMESSAGE\r\n WHERE CO = '01'\r\n AND BRANCH = "
               "'01'\r\n AND MODCODE = 'STK'\r\n AND MSGCODE = 'M1'"
            << 0;
        QTest::newRow("S30")
            << true << "SELECT BRName FROM SYSBranch\r\n WHERE CO = '01'\r\n AND Branch = '01'"
            << 1;
        // An inner join, so the floor of 1 needs both a STKGRVHead row for the grv number and a
        // CRDMaster row for its Account in branch 01.
        QTest::newRow("S32")
            << false
            << "SELECT T0.*, T1.BusAddress1, T1.BusAddress2, T1.BusAddress3, "
               "T1.BusAddress4, T1.BusPostCode FROM STKGRVHead T0 WITH (NOLOCK) INNER "
               "JOIN CRDMaster T1 WITH (NOLOCK) ON T1.CO = T0.CO AND T1.Branch = '01' "
               "AND T1.Account = T0.Account WHERE T0.CO = '01' AND T0.Branch = '01' "
               "AND T0.TxTp = 'STKGRV' AND T0.GRVNo = '" +
                   grv + "'"
            << 1;
        // [LineNo] and [RecId] are bracketed in ORDER BY. With a LEFT OUTER JOIN each detail line
        // yields a row even without sizes, so the floor rests on STKGRVDetl alone.
        QTest::newRow("S33")
            << false
            << "SELECT T0.*, T1.SizeCode, T1.Quantity AS SizeQty, T1.CostExcl, "
               "T1.CostIncl FROM STKGRVDetl T0 WITH (NOLOCK) LEFT OUTER JOIN "
               "STKGRVDSizes T1 WITH (NOLOCK) ON T1.CO = T0.CO AND T1.Branch = "
               "T0.Branch AND T1.TxTp = T0.TxTp AND T1.GRVNo = T0.GRVNo AND "
               "T1.StockCode = T0.StockCode AND T1.LinkCode = T0.LinkCode WHERE T0.CO "
               "= '01' AND T0.Branch = '01' AND T0.TxTp = 'STKGRV' AND T0.GRVNo = '" +
                   grv + "' ORDER BY T0.[LineNo], T1.[RecId]"
            << 1;
        QTest::newRow("S34")
            << false
            << "SELECT * FROM STKGRVDSer WITH (NOLOCK) WHERE CO = '01' AND Branch = "
               "'01' AND TxTp = 'STKGRV' AND GRVNo = '" +
                   grv + "' ORDER BY [LineNo]"
            << 0;
        // TOP with parentheses caps the result at ten rows, and <> excludes the grv number itself,
        // so only other GRVNo values for UNITS4 can appear.
        QTest::newRow("S35")
            << false
            << "SELECT TOP(10) GRVNo, GRVDate, RecvQty, RecvFreeQty, RecvPrice, "
               "RecvDocDisc, RecvDiscount, RecvDocCharges, RecvCCYPrice FROM STKGRVDetl "
               "WITH (NOLOCK) WHERE CO = '01' AND Branch = '01' AND StockCode = "
               "'UNITS4' AND LinkCode = '' AND TxTp = 'STKGRV' AND GRVNo <> '" +
                   grv + "' ORDER BY GRVNo DESC"
            << 0;
        QTest::newRow("S36")
            << false
            << "SELECT * FROM STKGRVDPrice WITH (NOLOCK) WHERE CO = '01' AND Branch = "
               "'01' AND TxTp = 'STKGRV' AND GRVNo = '" +
                   grv + "' AND StockCode = 'UNITS4' AND LinkCode = '' ORDER BY [PriceCode]"
            << 0;
        QTest::newRow("S37")
            << false
            << "SELECT * FROM STKGRVDDisc WITH (NOLOCK) WHERE CO = '01' AND Branch = "
               "'01' AND GRVNO = '" +
                   grv + "' AND StockCode = 'UNITS4' AND LinkCode = '' ORDER BY SeqNo"
            << 0;
        QTest::newRow("S39")
            << true
            << "SELECT Code, Description, UserFld2 FROM SysCodeMaster WITH (NOLOCK) "
               "WHERE CO = '01' AND CodeType = 'STKLBL' ORDER BY Code"
            << 6;
        QTest::newRow("S43")
            << true
            << "SELECT ImageData FROM SysRepImages WITH (NOLOCK) WHERE CO = '01' AND "
               "ImageCode = 'IMAGESMALL'"
            << 1;
        QTest::newRow("S45")
            << false
            << "SELECT Account, GRVNo, TxTp FROM STKGRVHead WITH (NOLOCK) WHERE CO = "
               "'01' AND Branch = '01' AND TxTp = 'STKGRV' AND GRVNo = '" +
                   grv + "'"
            << 1;
        QTest::newRow("S46")
            << false
            << "SELECT T0.*, T1.Barcode, T1.SuppCode, T1.BinLocation, T1.DCItem, "
               "T1.Express, T1.TileItem, T1.PrintLabel, T1.CostCode, T1.SQMBox, "
               "T1.Description3, T1.AvgSalesQty FROM STKGRVDetl T0 WITH (NOLOCK) INNER "
               "JOIN STKMaster T1 WITH (NOLOCK) ON T0.CO = T1.CO AND T0.Branch = "
               "T1.Branch AND T0.StockCode = T1.StockCode AND T0.LinkCode = T1.LinkCode "
               "WHERE T0.CO = '01' AND T0.Branch = '01' AND T0.GRVNo = '" +
                   grv + "'"
            << 1;
        QTest::newRow("S47")
            << false
            << "SELECT [CprNo], [Description] FROM STKCprHdr WITH (NOLOCK) WHERE [CO] = "
               "'01' AND [Branch] = '01' AND [CprNo] = '1'"
            << 0;
        QTest::newRow("S48")
            << false
            << "SELECT T0.CO, T0.Branch, T0.Description, T0.FromDate, T0.ToDate, T1.*, "
               "T2.Status, T2.DCItem, T2.Express, T2.TileItem, T2.PackSize, "
               "T2.PrintLabel, T2.BarCode, T2.SuppCode, T2.BinLocation, T2.CostCode, "
               "T2.SQMBox, T2.Description3, T2.AvgSalesQty, T2.Units FROM STKCprHdr T0 "
               "WITH (NOLOCK) INNER JOIN STKCprDet T1 WITH (NOLOCK) ON T0.CO = T1.CO "
               "AND T0.Branch = T1.Branch AND T0.CprNo = T1.CprNo INNER JOIN STKMaster "
               "T2 WITH (NOLOCK) ON T1.CO = T2.CO AND T1.Branch = T2.Branch AND "
               "T1.StockCode = T2.StockCode AND T1.LinkCode = T2.LinkCode WHERE T1.CO "
               "= '01' AND T1.Branch = '01' AND T1.CprNo = '1'"
            << 0;
        // Date and time are joined with CONCAT and converted with CONVERT style 111, and the
        // bounds are literal strings. Any of these functions missing from the engine makes the row
        // fail through SqlError.
        QTest::newRow("S49")
            << false
            << "SELECT DISTINCT T0.FormCode, T0.FieldDesc, T0.Account, T0.StockCode, "
               "T0.LinkCode, T0.Description1 AS AuditDesc, T2.Description1, "
               "T2.Description3, T0.DTODate, T2.Units, T2.Status, T2.DCItem, "
               "T2.Express, T2.TileItem, T2.PackSize, T2.Barcode, T2.SuppCode, "
               "T2.BinLocation, T2.CostCode, T2.SQMBox, T2.AvgSalesQty FROM SYSAudit "
               "T0 WITH (NOLOCK) INNER JOIN STKMaster T2 WITH (NOLOCK) ON T0.CO = "
               "T2.CO AND T0.Branch = T2.Branch AND T0.StockCode = T2.StockCode AND "
               "T0.LinkCode = T2.LinkCode WHERE T0.CO = '01' AND T0.Branch = '01' AND "
               "T0.ModCode = 'STK' AND T0.FormCode IN ('STKSPA', 'STKSPU', 'STKPRC') "
               "AND CONVERT(DATETIME, CONCAT(T0.DTODATE, ' ', T0.DTOTIME), 111) BETWEEN "
               "CONVERT(DATETIME, '2026/12/01 00:00:00', 111) AND CONVERT(DATETIME, "
               "'2026/12/14 23:59:59', 111) ORDER BY T0.DTODate DESC"
            << 0;
        QTest::newRow("S50")
            << false
            << "SELECT * FROM STKCPRHDR WITH (NOLOCK)  WHERE CO = '01' AND BRANCH = "
               "'01' ORDER BY CPRNO DESC"
            << 1;
        // TOP(1000) with a LIKE prefix. The grv value starts with 12, so the floor of 1 holds when
        // that header and its branch 01 creditor exist.
        QTest::newRow("S51")
            << false
            << "SELECT TOP(1000) T0.*, T1.[Name], T1.[GRVAutoGLOG] FROM STKGRVHead T0 "
               "WITH (NOLOCK) INNER JOIN CRDMaster T1 WITH (NOLOCK) ON T1.[CO] = "
               "T0.[CO] AND T1.[Branch] = '01' AND T1.[Account] = T0.[Account] WHERE "
               "T0.[CO] = '01' AND T0.[Branch] = '01' AND T0.[TxTp] = 'STKGRV' AND "
               "T0.GRVNo LIKE '12%'"
            << 1;
        // The stock code is written in small letters while other rows use UNITS4, so the floor of
        // 1 holds only if text comparison ignores case.
        QTest::newRow("S52")
            << false
            << "SELECT RecID, StockType, StockCode, LinkCode, Description1 FROM "
               "STKMaster WHERE CO = '01' AND Branch = '01' AND StockCode = 'units4' "
               "AND (StockType <> 'K' AND KitFunction <> '3' AND KitFunction <> '4') "
               "AND Status <> 'X'"
            << 1;
        QTest::newRow("S53")
            << false
            << "SELECT StockCode, LinkCode FROM STKAltBarCodes WHERE CO = '01' AND "
               "Branch = '01' AND Barcode = '0'"
            << 0;
        // The floor of 2 needs two STKPrice rows for one item and price code 01.
        QTest::newRow("S54")
            << false
            << "SELECT * FROM STKPrice WITH (NOLOCK) WHERE CO = '01' AND Branch = '01' "
               "AND StockCode = 'TWOPRICE' AND LinkCode = '' AND PriceCode = '01'"
            << 2;
        // An aggregate without GROUP BY returns one row even when no STKBalance row matches. The
        // floor of 1 therefore checks that the SUM form runs, not that balances exist.
        QTest::newRow("S55")
            << false
            << "SELECT SUM(Onhand) AS Onhand, SUM(PurOrder) AS PurOrder, "
               "SUM(SalesOrder) AS SalesOrder, SUM(Dispatch) AS Dispatch, SUM(Laybye) "
               "AS Laybye FROM STKBalance WITH (NOLOCK) WHERE CO = '01' AND Branch = "
               "'01' AND StockCode = 'UNITS4'"
            << 1;
        // Uses TOP without parentheses, plus ISNULL, FORMAT, ROUND, CASE and CAST to nvarchar,
        // inside a grouped query with two left joins. The floor of 1 needs a STKMaster row with
        // StockType other than P, Status other than X and an A in Description1.
        QTest::newRow("S57")
            << false
            << "SELECT TOP 1000 T0.RecID, T0.StockCode, T0.LinkCode, T0.StockType, "
               "T0.Description1, T0.Description2, T0.DeptCode, T0.SuppCode, "
               "T0.Barcode, T0.LastCostExcl, T0.LastCostIncl, T0.AvgCostExcl, "
               "T0.AvgCostIncl, T0.Units, ISNULL(T1.Excl, 0.00) AS Excl, "
               "ISNULL(T1.Incl, 0.00) AS Incl, FORMAT(ROUND(CASE WHEN T0.Units = 0 "
               "THEN SUM(T2.Onhand) ELSE SUM(T2.Onhand) / T0.Units END, 0), 'N' + "
               "CAST(T0.QtyDecimal AS nvarchar(1))) AS Onhand FROM STKMaster T0 WITH "
               "(NOLOCK) LEFT OUTER JOIN STKPrice T1 WITH (NOLOCK) ON T1.CO = T0.CO "
               "AND T1.Branch = T0.Branch AND T1.StockCode = T0.StockCode AND "
               "T1.LinkCode = T0.LinkCode AND T1.PriceCode = '01' LEFT OUTER JOIN "
               "STKBalance T2 WITH (NOLOCK) ON T2.CO = T0.CO AND T2.Branch = T0.Branch "
               "AND T2.StockCode = T0.StockCode WHERE T0.CO = '01' AND T0.Branch = "
               "'01' AND T0.StockType <> 'P' AND T0.Status <> 'X' AND "
               "T0.Description1 LIKE '%A%' GROUP BY T0.RecID, T0.StockCode, "
               "T0.LinkCode, T0.StockType, T0.Description1, T0.Description2, "
               "T0.DeptCode, T0.SuppCode, T0.Barcode, T0.LastCostExcl, "
               "T0.LastCostIncl, T0.AvgCostExcl, T0.AvgCostIncl, T0.Units, "
               "T0.QtyDecimal, T1.Excl, T1.Incl ORDER BY T0.Description1"
            << 1;
        // RecID is compared with the quoted '1', so a match depends on the quoted number comparing
        // equal to the stored value.
        QTest::newRow("S59") << false << "SELECT * FROM STKMaster WITH (NOLOCK) WHERE RecID = '1'"
                             << 1;
        // ORDER BY Units DESC has to run; one matching row is enough.
        QTest::newRow("S60")
            << false
            << "SELECT RecID, StockCode, LinkCode, Description1, Units, Barcode, "
               "SuppCode, Variant, Singles FROM STKMaster WHERE CO = '01' AND Branch = "
               "'01' AND StockCode = 'PW100' AND StockType <> 'P' AND Status <> 'X' "
               "ORDER BY Units DESC"
            << 1;
    }

    // Picks the connection by the till column, runs the statement and checks the record count
    // against the floor. A SqlError from the run becomes a failure carrying the engine's message.
    void shapes()
    {
        QFETCH(bool, till);
        QFETCH(QString, sql);
        QFETCH(int, minRows);
        try {
            const int rows = count(till ? m_till : m_main, sql);
            // The failure text shows the actual count, for example "0 rows" when a floor of 1 was
            // missed.
            QVERIFY2(rows >= minRows, qPrintable(QStringLiteral("%1 rows").arg(rows)));
        } catch (const SqlError &e) {
            // qPrintable yields a temporary buffer that lives until the end of the full
            // expression, which is long enough for QFAIL to use the message.
            QFAIL(qPrintable(e.message()));
        }
    }
};

// Creates a QCoreApplication without GUI and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_StatementShapes)
#include "tst_StatementShapes.moc"
