// The SQL Server statements of the program run on the embedded engine and
// give the rows SQL Server would give.
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "tests/support/SqlTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace sqlsrv;

namespace
{

// The fixture for the shared database; every text column uses the MSSQL_CI collation. The rows
// hold the cases the tests probe: 'XYZ  ' with trailing blanks, 'g1' beside 'G1', tender types
// '01' and '1', a status 'x' in lower case, a stock code 'A[1]' holding brackets, and the small
// tables T, U, C, X, T0 and P for the translation checks.
const char *const kFixture = R"(
CREATE TABLE SysUser (RecID INTEGER PRIMARY KEY, UserCode TEXT COLLATE MSSQL_CI, UserName TEXT COLLATE MSSQL_CI);
INSERT INTO SysUser (UserCode, UserName) VALUES ('abc', 'Anna'), ('XYZ  ', 'Xavier');
CREATE TABLE SYSGrpParam (CO TEXT COLLATE MSSQL_CI, UserGroup TEXT COLLATE MSSQL_CI, ModCode TEXT COLLATE MSSQL_CI, ParamNo INTEGER, ParamValue TEXT COLLATE MSSQL_CI);
INSERT INTO SYSGrpParam VALUES ('01','G1','',10,'ten'), ('01','G1','',9,'nine'), ('01','G1','',2,'two'), ('01','G2','',1,'other'), ('01','g1','STK',3,'stk');
CREATE TABLE SYSAP (RECID INTEGER PRIMARY KEY, CO TEXT COLLATE MSSQL_CI, AP INTEGER, FromDate TEXT COLLATE MSSQL_CI, ToDate TEXT COLLATE MSSQL_CI, YearEnd TEXT COLLATE MSSQL_CI, YearEndRun TEXT COLLATE MSSQL_CI, APActive TEXT COLLATE MSSQL_CI, APOpen TEXT COLLATE MSSQL_CI, GLYear INTEGER);
INSERT INTO SYSAP (CO, AP, FromDate, ToDate, YearEnd, YearEndRun, APActive, APOpen, GLYear) VALUES ('01', 202611, '2026/11/01', '2026/11/30', 'N', '', 'N', 'N', 2026);
CREATE TABLE SYSTender (CO TEXT COLLATE MSSQL_CI, TenderType TEXT COLLATE MSSQL_CI, TenderDesc TEXT COLLATE MSSQL_CI);
INSERT INTO SYSTender VALUES ('01','01','Cash'), ('01','1','Card');
CREATE TABLE SysPrices (CO TEXT COLLATE MSSQL_CI, PriceCode TEXT COLLATE MSSQL_CI, Description TEXT COLLATE MSSQL_CI);
INSERT INTO SysPrices VALUES ('01','02','Trade'), ('01','01','Retail'), ('02','01','Other');
CREATE TABLE SysBudgetPeriods (CO TEXT COLLATE MSSQL_CI, BudgetCode TEXT COLLATE MSSQL_CI, FromAP TEXT COLLATE MSSQL_CI, ToAP TEXT COLLATE MSSQL_CI);
INSERT INTO SysBudgetPeriods VALUES ('01','B1','202401','202412');
CREATE TABLE CRDMaster (CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, Account TEXT COLLATE MSSQL_CI, Name TEXT COLLATE MSSQL_CI, BusAddress1 TEXT COLLATE MSSQL_CI, GRVAutoGLOG TEXT COLLATE MSSQL_CI);
INSERT INTO CRDMaster VALUES ('01','01','A001','Acme Supplies','1 Main Rd','N');
CREATE TABLE STKMaster (RecID INTEGER PRIMARY KEY, CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, StockCode TEXT COLLATE MSSQL_CI, LinkCode TEXT COLLATE MSSQL_CI, StockType TEXT COLLATE MSSQL_CI, Description1 TEXT COLLATE MSSQL_CI, DeptCode TEXT COLLATE MSSQL_CI, SuppCode TEXT COLLATE MSSQL_CI, Barcode TEXT COLLATE MSSQL_CI, Units INTEGER, QtyDecimal INTEGER, Status TEXT COLLATE MSSQL_CI);
INSERT INTO STKMaster VALUES (42,'01','01','A100','','S','Red shirt large','D1','S100','6001234567890',1,2,'A'), (43,'01','01','B200','','S','Steel bolt M8','D2','S200','6009876543210',4,0,'A'), (44,'01','01','C300','','S','Old widget','D2','S300','6000000000017',1,0,'x'), (45,'01','01','A[1]','','S','Bracket item','D3','S100','6000000000024',0,0,'A');
CREATE TABLE STKPrice (RecID INTEGER PRIMARY KEY, CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, StockCode TEXT COLLATE MSSQL_CI, LinkCode TEXT COLLATE MSSQL_CI, PriceCode TEXT COLLATE MSSQL_CI, Excl REAL, Incl REAL);
INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl) VALUES ('01','01','A100','','01',100,115), ('01','01','B200','','01',2.5,2.875);
CREATE TABLE STKBalance (CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, StockCode TEXT COLLATE MSSQL_CI, WH TEXT COLLATE MSSQL_CI, Onhand REAL, PurOrder REAL);
INSERT INTO STKBalance VALUES ('01','01','A100','01',1234.5,0), ('01','01','A100','02',0.25,1), ('01','01','B200','01',10,0);
CREATE TABLE STKGRVHead (CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, Account TEXT COLLATE MSSQL_CI, TxTp TEXT COLLATE MSSQL_CI, GRVNo INTEGER, DocNo TEXT COLLATE MSSQL_CI);
INSERT INTO STKGRVHead VALUES ('01','01','A001','STKGRV',123,'INV-12'), ('01','01','A001','STKGRV',120,'INV-9'), ('01','01','A001','STKGRV',45,'X-12');
CREATE TABLE STKGRVDetl (CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, TxTp TEXT COLLATE MSSQL_CI, GRVNo INTEGER, StockCode TEXT COLLATE MSSQL_CI, LinkCode TEXT COLLATE MSSQL_CI, [LineNo] INTEGER, Description1 TEXT COLLATE MSSQL_CI, Barcode TEXT COLLATE MSSQL_CI, RecvQty REAL, RecvPrice REAL);
INSERT INTO STKGRVDetl VALUES ('01','01','STKGRV',123,'A100','',2,'Shirt (GRV)','GRVBAR',3,9.5), ('01','01','STKGRV',123,'B200','',1,'Bolt (GRV)','',10,0.9), ('01','01','STKGRV',120,'A100','',1,'Shirt','',5,9);
CREATE TABLE SYSAudit (CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, ModCode TEXT COLLATE MSSQL_CI, FormCode TEXT COLLATE MSSQL_CI, StockCode TEXT COLLATE MSSQL_CI, LinkCode TEXT COLLATE MSSQL_CI, Description1 TEXT COLLATE MSSQL_CI, DTODate TEXT COLLATE MSSQL_CI, DTOTime TEXT COLLATE MSSQL_CI);
INSERT INTO SYSAudit VALUES ('01','01','STK','STKSPU','A100','','Price up','2024/03/07','08:15:00'), ('01','01','STK','STKPRC','B200','','Price set','2024/03/07','23:59:59'), ('01','01','STK','STKSPU','A100','','Yesterday','2024/03/06','23:59:59'), ('01','01','STK','STKXXX','A100','','Not price','2024/03/07','10:00:00');
CREATE TABLE STKCprHdr (RECID INTEGER PRIMARY KEY, CO TEXT COLLATE MSSQL_CI, Branch TEXT COLLATE MSSQL_CI, CprNo INTEGER, Description TEXT COLLATE MSSQL_CI, FromDate TEXT COLLATE MSSQL_CI, ToDate TEXT COLLATE MSSQL_CI);
INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, FromDate, ToDate) VALUES ('01','01',5,'Easter','2024/03/01','2024/03/31'), ('01','01',12,'Winter','2024/06/01','2024/06/30');
CREATE TABLE T (A INTEGER, B INTEGER);
INSERT INTO T VALUES (1,12), (2,11), (3,10), (4,9), (5,8), (6,7), (7,6), (8,5), (9,4), (10,3), (11,2), (12,1);
CREATE TABLE U (B INTEGER);
INSERT INTO U VALUES (5), (3), (1), (4), (2);
CREATE TABLE C (N INTEGER);
INSERT INTO C VALUES (2), (9);
CREATE TABLE X (A INTEGER, B TEXT COLLATE MSSQL_CI, FromAP TEXT COLLATE MSSQL_CI, [Group] INTEGER);
INSERT INTO X VALUES (2, '5', 'ab', 7);
CREATE TABLE T0 (RecID INTEGER PRIMARY KEY, Qty INTEGER);
INSERT INTO T0 VALUES (1, 5), (2, NULL);
CREATE TABLE P (RecID INTEGER PRIMARY KEY, A TEXT COLLATE MSSQL_CI);
INSERT INTO P (A) VALUES ('Paint'), ('paint  ');
)";

// The temporary-table statements, exactly as the temporary-table routines build them.
const char *const kCreateLabels =
    "CREATE TABLE [dbo].[#STK910R] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
    "[StockCode]  nvarchar(25) NOT NULL ,[LinkCode]  nvarchar(25) NOT NULL ,[PrintCode]  "
    "nvarchar(25) NOT NULL ,[Description1]  nvarchar(50) NOT NULL ,[Description3]  nvarchar(50) "
    "NOT NULL ,[Excl01]  float DEFAULT 0 NOT NULL, [Incl01]  float DEFAULT 0 NOT NULL, [Excl02]  "
    "float DEFAULT 0 NOT NULL, [Incl02]  float DEFAULT 0 NOT NULL, [FromDate]  nvarchar(10) NOT "
    "NULL ,[ToDate]  nvarchar(10) NOT NULL ,[Units]  int DEFAULT 0 NOT NULL, [PackSize]  "
    "nvarchar(20) NOT NULL ,[LabelCnt]  int DEFAULT 0 NOT NULL, [Barcode]  nvarchar(25) NOT NULL "
    ",[BinLocation]  nvarchar(20) NOT NULL ,[SuppCode]  nvarchar(25) NOT NULL ,[CostCode]  "
    "nvarchar(25) NOT NULL ,[MinBuy]  int DEFAULT 0 NOT NULL, [PromoCode]  nvarchar(5) NOT NULL "
    ",[PromoDesc]  nvarchar(50) NOT NULL ,[PrintDate]  nvarchar(10) NOT NULL ,[Status]  "
    "nvarchar(1) NOT NULL ,[DCItem]  nvarchar(1) NOT NULL ,[UnitPrice]  float DEFAULT 0 NOT NULL, "
    "[Express]  nvarchar(1) NOT NULL ,[TileItem]  nvarchar(1) NOT NULL ,[SQMBox]  float DEFAULT 0 "
    "NOT NULL, [ShowDate]  nvarchar(1) NOT NULL ,[Title]  nvarchar(100) NOT NULL ,[AvgSalesQty]  "
    "float DEFAULT 0 NOT NULL, [ImageSmall]  Image, [ImageLarge]  Image) ;\r\n";

// One label row in the form the program builds it. Every value is quoted whatever the column's
// type, the two image columns get '', and the apostrophe in O''Brien is doubled. The statement
// ends in " ;\r\n", so two copies joined run as a batch of two statements.
const char *const kInsertLabel =
    "INSERT INTO #STK910R ( [StockCode], [LinkCode], [PrintCode], [Description1], [Description3], "
    "[Excl01], [Incl01], [Excl02], [Incl02], [FromDate], [ToDate], [Units], [PackSize], "
    "[LabelCnt], [Barcode], [BinLocation], [SuppCode], [CostCode], [MinBuy], [PromoCode], "
    "[PromoDesc], [PrintDate], [Status], [DCItem], [UnitPrice], [ImageSmall], [ImageLarge], "
    "[Express], [TileItem], [SQMBox], [ShowDate], [Title], [AvgSalesQty]  ) VALUES ( "
    "'A100','','A100','O''Brien tea 500g','','12.5','14.4','0','0','2024/03/01','','4','500G','3',"
    "'6001234567890','B01','S100','CC1','1','','','2024/03/07','A','N','3.6','','','N','N','0','Y',"
    "'','0') ;\r\n";

// Drops #STK910R only when OBJECT_ID finds it, so it runs without error whether or not the table
// exists; labelTable runs it both ways.
const char *const kDropLabels =
    "IF OBJECT_ID('tempdb..#STK910R') IS NOT NULL  DROP TABLE #STK910R ;\r\n";

// A short GRV detail table: RecID plus eight columns of text, float and int types, enough for
// grvRowValues and boundValuesIntoATable to test widths and conversions.
const char *const kCreateGrvDetail =
    "CREATE TABLE [dbo].[#STK299RBDT] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
    "[StockCode]  nvarchar(25) NOT NULL ,[LinkCode]  nvarchar(25) NOT NULL ,[PrintCode]  "
    "nvarchar(25) NOT NULL ,[Description1]  nvarchar(50) NOT NULL ,[RecvQty]  float DEFAULT 0 NOT "
    "NULL, [PrevGRVNo]  int DEFAULT 0 NOT NULL, [SizeQty]  float DEFAULT 0 NOT NULL, [SerialNo]  "
    "nvarchar(25) NOT NULL ) ;\r\n";

// The GRV document tables exactly as built.
// STK299RBHD: 33 columns
const char *const kGrvHeader =
    "CREATE TABLE [dbo].[#STK299RBHD] ([RecID]                  int IDENTITY(1, 1) NOT NULL, [A"
    "ccount]  nvarchar(10) NOT NULL ,[Name]  nvarchar(50) NOT NULL ,[Addr1]  nvarchar(50) NOT N"
    "ULL ,[Addr2]  nvarchar(50) NOT NULL ,[Addr3]  nvarchar(50) NOT NULL ,[Addr4]  nvarchar(50)"
    " NOT NULL ,[Addr5]  nvarchar(50) NOT NULL ,[GRVNo]  nvarchar(10) NOT NULL ,[GRVDate]  nvar"
    "char(10) NOT NULL ,[DocNo]  nvarchar(20) NOT NULL ,[DocDate]  nvarchar(10) NOT NULL ,[DocT"
    "ype]  nvarchar(1) NOT NULL ,[DocReference]  nvarchar(20) NOT NULL ,[DocTotalExcl]  float D"
    "EFAULT 0 NOT NULL, [DocTotalIncl]  float DEFAULT 0 NOT NULL, [DocTax]  float DEFAULT 0 NOT"
    " NULL, [OrderNo]  nvarchar(10) NOT NULL ,[GRVStatus]  nvarchar(1) NOT NULL ,[TaxIndicator]"
    "  nvarchar(1) NOT NULL ,[WH]  nvarchar(10) NOT NULL ,[WHName]  nvarchar(20) NOT NULL ,[Buy"
    "erCode]  nvarchar(10) NOT NULL ,[BuyerName]  nvarchar(50) NOT NULL ,[AuthDate]  nvarchar(1"
    "0) NOT NULL ,[AuthUser]  nvarchar(10) NOT NULL ,[GRVTotalExcl]  float DEFAULT 0 NOT NULL, "
    "[GRVTotalIncl]  float DEFAULT 0 NOT NULL, [GRVTax]  float DEFAULT 0 NOT NULL, [GRVDiscount"
    "]  float DEFAULT 0 NOT NULL, [GRVLineDiscounts]  float DEFAULT 0 NOT NULL, [GRVLines]  int"
    " DEFAULT 0 NOT NULL, [CCYCode]  nvarchar(5) NOT NULL ) ;";

// STK299RBDT: 46 columns
const char *const kGrvDetail =
    "CREATE TABLE [dbo].[#STK299RBDT] ([RecID]                  int IDENTITY(1, 1) NOT NULL, [S"
    "tockCode]  nvarchar(25) NOT NULL ,[LinkCode]  nvarchar(25) NOT NULL ,[PrintCode]  nvarchar"
    "(25) NOT NULL ,[Description1]  nvarchar(50) NOT NULL ,[RecvQty]  float DEFAULT 0 NOT NULL,"
    " [RecvFreeQty]  float DEFAULT 0 NOT NULL, [RecvPrice]  float DEFAULT 0 NOT NULL, [RecvDisc"
    "ount]  float DEFAULT 0 NOT NULL, [RecvTax]  float DEFAULT 0 NOT NULL, [RecvTotal]  float D"
    "EFAULT 0 NOT NULL, [RecvDocCharges]  float DEFAULT 0 NOT NULL, [RecvDocDisc]  float DEFAUL"
    "T 0 NOT NULL, [PrevGRVNo]  int DEFAULT 0 NOT NULL, [PrevGRVDate]  nvarchar(10) NOT NULL ,["
    "PrevGRVQty]  float DEFAULT 0 NOT NULL, [PrevGRVFreeQty]  float DEFAULT 0 NOT NULL, [PrevGR"
    "VPrice]  float DEFAULT 0 NOT NULL, [BarCode]  nvarchar(25) NOT NULL ,[SuppCode]  nvarchar("
    "25) NOT NULL ,[DiscDesc]  nvarchar(50) NOT NULL ,[DiscType]  nvarchar(1) NOT NULL ,[DiscVa"
    "lue]  float DEFAULT 0 NOT NULL, [DiscExcl]  float DEFAULT 0 NOT NULL, [DiscIncl]  float DE"
    "FAULT 0 NOT NULL, [RecvCases]  int DEFAULT 0 NOT NULL, [InvCases]  int DEFAULT 0 NOT NULL,"
    " [ScaleType]  nvarchar(1) NOT NULL ,[PriceCode]  nvarchar(10) NOT NULL ,[PriceDesc]  nvarc"
    "har(50) NOT NULL ,[Excl]  float DEFAULT 0 NOT NULL, [Incl]  float DEFAULT 0 NOT NULL, [MUP"
    "]  float DEFAULT 0 NOT NULL, [GP]  float DEFAULT 0 NOT NULL, [OldExcl]  float DEFAULT 0 NO"
    "T NULL, [OldIncl]  float DEFAULT 0 NOT NULL, [OldMUP]  float DEFAULT 0 NOT NULL, [OldGP]  "
    "float DEFAULT 0 NOT NULL, [SizeItem]  nvarchar(1) NOT NULL ,[SizeCode]  nvarchar(25) NOT N"
    "ULL ,[SizeQty]  float DEFAULT 0 NOT NULL, [CostExcl]  float DEFAULT 0 NOT NULL, [CostIncl]"
    "  float DEFAULT 0 NOT NULL, [TotalCostExcl]  float DEFAULT 0 NOT NULL, [TotalCostIncl]  fl"
    "oat DEFAULT 0 NOT NULL, [SerialNo]  nvarchar(25) NOT NULL ) ;";

// STK299RBRTN: 12 columns
const char *const kGrvReturns =
    "CREATE TABLE [dbo].[#STK299RBRTN] ([RecID]                  int IDENTITY(1, 1) NOT NULL, ["
    "StockCode]  nvarchar(25) NOT NULL ,[LinkCode]  nvarchar(25) NOT NULL ,[Description1]  nvar"
    "char(50) NOT NULL ,[RecvQty]  float DEFAULT 0 NOT NULL, [RecvFreeQty]  float DEFAULT 0 NOT"
    " NULL, [RecvPrice]  float DEFAULT 0 NOT NULL, [RecvDiscount]  float DEFAULT 0 NOT NULL, [R"
    "ecvTax]  float DEFAULT 0 NOT NULL, [RecvTotal]  float DEFAULT 0 NOT NULL, [Barcode]  nvarc"
    "har(25) NOT NULL ,[SuppCode]  nvarchar(25) NOT NULL ) ;";

// STK299RBRSR: 4 columns
const char *const kGrvSerials =
    "CREATE TABLE [dbo].[#STK299RBRSR] ([RecID]                  int IDENTITY(1, 1) NOT NULL, ["
    "StockCode]  nvarchar(25) NOT NULL ,[LinkCode]  nvarchar(25) NOT NULL ,[SerialNo]  nvarchar"
    "(25) NOT NULL ) ;";

// Pastes the four values between quotes unchanged, so a quote inside a value must already be
// doubled by the caller, as the O''Brien row does. In kCreateGrvDetail, RecvQty and SizeQty are
// float and PrevGRVNo is int, so each text is converted by the column it lands in.
QString grvDetailInsert(const QString &description, const QString &qty, const QString &prev,
                        const QString &sizeQty)
{
    return QStringLiteral("INSERT INTO #STK299RBDT ( [StockCode], [LinkCode], [PrintCode], "
                          "[Description1], [RecvQty], [PrevGRVNo], [SizeQty], [SerialNo] ) VALUES "
                          "( 'A100','','A100','%1','%2','%3','%4','') ;\r\n")
        .arg(description, qty, prev, sizeQty);
}

// The period statement of the log-in, one batch line per period.
QString periodLine(const QString &ap, const QString &from, const QString &to)
{
    // One IF EXISTS ... ELSE per period for company 01. A period already in SYSAP only gets
    // APActive and APOpen set to 'Y' and keeps its other fields. A new one is inserted with every
    // value quoted, GLYear '0' included.
    return QStringLiteral("IF EXISTS ( SELECT RECID FROM SYSAP WHERE CO = '01' AND AP = '%1' ) "
                          "UPDATE SYSAP SET "
                          "[APActive] = 'Y',[APOpen] = 'Y' WHERE CO = '01' AND AP = '%1' ELSE "
                          "INSERT INTO SYSAP "
                          "( [CO], [AP], [FromDate], [ToDate], [YearEnd], [YearEndRun], "
                          "[APActive], [APOpen],  "
                          "[GLYear]    ) VALUES ( '01','%1','%2','%3','N','','Y','Y','0') ;\r\n")
        .arg(ap, from, to);
}

} // namespace

class tst_Dialect : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it goes before the directory holding the fixture's file. Most tests
    // that write or create #tables use a Connection of their own, mostly on a fresh database.
    Connection m_db{QStringLiteral("fixture")};

private slots:
    void initTestCase()
    {
        // Checked first: createDatabase and connect both work inside this directory.
        QVERIFY(m_dir.isValid());
        SqlTestSupport::createDatabase(m_dir.path(), QStringLiteral("till"),
                                       QString::fromUtf8(kFixture));
        SqlTestSupport::connect(m_db, m_dir.path(), QStringLiteral("till"));
    }

    void statementRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("anyOrder");

        // Each row gives a statement as the program sends it, its rows as the test support writes
        // them (rows joined by ';', fields by '|', null as NULL), and whether the row order may
        // differ.
        QTest::newRow("user code typed in capitals")
            << "SELECT UserName FROM SysUser \r\n WHERE UserCode = 'ABC'"
            << "Anna" << false;
        // 'xyz' finds the stored 'XYZ  ': the comparison folds case and ignores the stored
        // trailing blanks.
        QTest::newRow("stored code with trailing blanks")
            << "SELECT UserName FROM SysUser \r\n WHERE UserCode = 'xyz'"
            << "Xavier" << false;
        // ModCode = '' leaves out the 'g1'/'STK' row, and UserGroup = 'G1' leaves out G2. ParamNo
        // is INTEGER, so ORDER BY gives 2, 9, 10 rather than the text order 10, 2, 9.
        QTest::newRow("group parameters by number")
            << "SELECT ParamNo, ParamValue FROM SYSGrpParam  WHERE ModCode = '' AND UserGroup = "
               "'G1' ORDER BY ParamNo "
            << "2|two;9|nine;10|ten" << false;
        // Dates held as yyyy/mm/dd text compare in date order, so 2026/11/14 lies between FromDate
        // and ToDate of period 202611, whose APActive is still 'N'.
        QTest::newRow("period covering a date")
            << "SELECT AP, APActive FROM SYSAP\r\n WHERE CO = '01'\r\n AND FromDate <= "
               "'2026/11/14'\r\n AND ToDate >= '2026/11/14'"
            << "202611|N" << false;
        // Texts compare as texts: '1' does not equal '01', so only the Card row is found.
        QTest::newRow("tender types 01 and 1 differ")
            << "SELECT TenderDesc FROM SYSTender\r\n WHERE CO = '01'\r\n AND TenderType = '1'"
            << "Card" << false;
        QTest::newRow("lock hint")
            << "SELECT PriceCode, Description FROM SysPrices WITH (NOLOCK)  WHERE CO = '01' ORDER "
               "BY PriceCode"
            << "01|Retail;02|Trade" << false;
        // Account 'a001' matches 'A001' by case folding; a bracketed [Name] and a hint after two
        // blanks both have to parse.
        QTest::newRow("bracketed name and hint after two blanks")
            << "SELECT [Name] FROM CRDMaster  WITH (NOLOCK) WHERE CO = '01' AND Branch = '01' AND "
               "Account = 'a001'"
            << "Acme Supplies" << false;
        QTest::newRow("text joined with +")
            << "SELECT BudgetCode, ' [ ' + FromAP + '  to  ' + ToAP + ']' AS Period FROM "
               "SysBudgetPeriods WHERE CO = '01'"
            << "B1| [ 202401  to  202412]" << false;
        // Both columns are text, so + joins 'D1' and 'S100'. In the next row both are integers, so
        // + adds Units 4 and QtyDecimal 0 of RecID 43.
        QTest::newRow("text columns joined with +")
            << "SELECT DeptCode + SuppCode AS X FROM STKMaster WHERE RecID = '42'"
            << "D1S100" << false;
        // Units 4 plus QtyDecimal 0 gives 4, a sum and not the joined text '40'.
        QTest::newRow("number columns added with +")
            << "SELECT Units + QtyDecimal AS X FROM STKMaster WHERE RecID = '43'"
            << "4" << false;
        // GRVNo is INTEGER but compared with '123'. The text is converted to int, so receipt 123
        // is left out and only A100's receipt 120 remains, with RecvQty 5 and RecvPrice 9.
        QTest::newRow("previous receipts, TOP(10)")
            << "SELECT TOP(10) GRVNo, RecvQty, RecvPrice FROM STKGRVDetl WITH (NOLOCK) WHERE CO = "
               "'01' AND Branch = '01' AND StockCode = 'A100' AND LinkCode = '' AND TxTp = "
               "'STKGRV' AND GRVNo <> '123' ORDER BY GRVNo DESC"
            << "120|5|9" << false;
        // TOP 1 applies after the ORDER BY: the highest RecID is 45, whose code is 'A[1]'.
        QTest::newRow("TOP n after ORDER BY")
            << "SELECT TOP 1 StockCode FROM STKMaster ORDER BY RecID DESC"
            << "A[1]" << false;
        // LIKE '12%' on the integer GRVNo matches 123 and 120 by their digits but not 45. There is
        // no ORDER BY, so the two rows may come in either order.
        QTest::newRow("GRV browser, LIKE on a number column")
            << "SELECT TOP(1000) T0.GRVNo, T0.DocNo, T1.[Name] FROM STKGRVHead T0 WITH (NOLOCK) "
               "INNER JOIN CRDMaster T1 WITH (NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[Branch] = '01' "
               "AND T1.[Account] = T0.[Account] WHERE T0.[CO] = '01' AND T0.[Branch] = '01' AND "
               "T0.[TxTp] = 'STKGRV' AND T0.GRVNo LIKE '12%'"
            << "123|INV-12|Acme Supplies;120|INV-9|Acme Supplies" << true;
        // ORDER BY T0.[GRVNo] DESC runs before TOP(2), giving 123 then 120 and leaving out 45.
        QTest::newRow("GRV browser, ordered")
            << "SELECT TOP(2) T0.GRVNo FROM STKGRVHead T0 WITH (NOLOCK) INNER JOIN CRDMaster T1 "
               "WITH (NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[Branch] = '01' AND T1.[Account] = "
               "T0.[Account] WHERE T0.[CO] = '01' AND T0.[Branch] = '01' AND T0.[TxTp] = 'STKGRV' "
               "ORDER BY T0.[GRVNo] DESC"
            << "123;120" << false;
        // Traced: A[1] has Units 0 and no balances, so SUM is null and FORMAT gives NULL, while
        // ISNULL turns its missing prices into 0. A100 sums 1234.5 + 0.25 = 1234.75, divides by
        // Units 1, rounds to 1235 and writes it with 'N2' as 1,235.00. B200 gives 10 / 4 = 2.5,
        // rounded to 3 and written 'N0'. C300's status 'x' equals 'X', so it is left out.
        QTest::newRow("stock browser")
            << "SELECT TOP 1000 T0.RecID, T0.StockCode, T0.Description1, ISNULL(T1.Excl, 0.00) AS "
               "Excl, ISNULL(T1.Incl, 0.00) AS Incl, FORMAT(ROUND(CASE WHEN T0.Units = 0 THEN "
               "SUM(T2.Onhand) ELSE SUM(T2.Onhand) / T0.Units END, 0), 'N' + CAST(T0.QtyDecimal "
               "AS nvarchar(1))) AS Onhand FROM STKMaster T0 WITH (NOLOCK) LEFT OUTER JOIN "
               "STKPrice T1 WITH (NOLOCK) ON T1.CO = T0.CO AND T1.Branch = T0.Branch AND "
               "T1.StockCode = T0.StockCode AND T1.LinkCode = T0.LinkCode AND T1.PriceCode = '01' "
               "LEFT OUTER JOIN STKBalance T2 WITH (NOLOCK) ON T2.CO = T0.CO AND T2.Branch = "
               "T0.Branch AND T2.StockCode = T0.StockCode WHERE T0.CO = '01' AND T0.Branch = '01' "
               "AND T0.StockType <> 'P' AND T0.Status <> 'X' GROUP BY T0.RecID, T0.StockCode, "
               "T0.Description1, T0.Units, T0.QtyDecimal, T1.Excl, T1.Incl ORDER BY T0.Description1"
            << "45|A[1]|Bracket item|0|0|NULL;42|A100|Red shirt large|100|115|1,235.00;"
               "43|B200|Steel bolt M8|2.5|2.875|3"
            << false;
        // '%b2%' finds B200 through StockCode by case folding; the LinkCode half of the OR matches
        // nothing, because every LinkCode is empty.
        QTest::newRow("code search in either column")
            << "SELECT StockCode FROM STKMaster T0 WITH (NOLOCK) WHERE T0.CO = '01' AND "
               "(T0.StockCode LIKE '%b2%' OR T0.LinkCode LIKE '%b2%')"
            << "B200" << false;
        // '%BOLT%' in capitals finds 'Steel bolt M8'.
        QTest::newRow("upper-case search finds mixed case")
            << "SELECT StockCode FROM STKMaster T0 WHERE T0.Description1 LIKE '%BOLT%'"
            << "B200" << false;
        // Both words, 'red' and 'SHIRT', must occur, each in any case; only 'Red shirt large'
        // holds both.
        QTest::newRow("search words joined with AND")
            << "SELECT StockCode FROM STKMaster T0 WHERE T0.CO = '01' AND (T0.Description1 LIKE "
               "'%red%') AND (T0.Description1 LIKE '%SHIRT%')"
            << "A100" << false;
        // The first character must be a or b in any case, and the second anything but 1. A100
        // fails on its '1' and C300 on its 'C', which leaves B200 (RecID 43) and A[1] (RecID 45).
        QTest::newRow("LIKE character class")
            << "SELECT StockCode FROM STKMaster WHERE StockCode LIKE '[ab][^1]%' ORDER BY RecID"
            << "B200;A[1]" << false;
        // '[[]' stands for a literal '['; the ']' that follows outside any class is an ordinary
        // character. So the pattern matches exactly the code A[1].
        QTest::newRow("LIKE bracket taken literally")
            << "SELECT StockCode FROM STKMaster WHERE StockCode LIKE 'A[[]1]'"
            << "A[1]" << false;
        // CONCAT builds 'yyyy/mm/dd hh:mm:ss', which CONVERT reads with style 111. The 2024/03/06
        // row falls outside the day and STKXXX is not in the IN list. Both remaining rows share
        // one DTODate, so their order is free.
        QTest::newRow("price changes of a day")
            << "SELECT DISTINCT T0.FormCode, T0.StockCode, T0.Description1 AS AuditDesc, "
               "T2.Description1, T0.DTODate FROM SYSAudit T0 WITH (NOLOCK) INNER JOIN STKMaster "
               "T2 WITH (NOLOCK) ON T0.CO = T2.CO AND T0.Branch = T2.Branch AND T0.StockCode = "
               "T2.StockCode AND T0.LinkCode = T2.LinkCode WHERE T0.CO = '01' AND T0.Branch = "
               "'01' AND T0.ModCode = 'STK' AND T0.FormCode IN ('STKSPA', 'STKSPU', 'STKPRC') AND "
               "CONVERT(DATETIME, CONCAT(T0.DTODATE, ' ', T0.DTOTIME), 111) BETWEEN "
               "CONVERT(DATETIME, '2024/03/07 00:00:00', 111) AND CONVERT(DATETIME, '2024/03/07 "
               "23:59:59', 111) ORDER BY T0.DTODate DESC"
            << "STKSPU|A100|Price up|Red shirt large|2024/03/07;"
               "STKPRC|B200|Price set|Steel bolt M8|2024/03/07"
            << true;
        // No balance row matches 'Z999', so both SUMs are null, not 0.
        QTest::newRow("on hand of an item without balances")
            << "SELECT SUM(Onhand) AS Onhand, SUM(PurOrder) AS PurOrder FROM STKBalance WITH "
               "(NOLOCK) WHERE CO = '01' AND Branch = '01' AND StockCode = 'Z999'"
            << "NULL|NULL" << false;
        // 'a100' matches A100 by case folding: Onhand 1234.5 + 0.25 = 1234.75 and PurOrder 0 + 1 =
        // 1.
        QTest::newRow("on hand summed")
            << "SELECT SUM(Onhand) AS Onhand, SUM(PurOrder) AS PurOrder FROM STKBalance WITH "
               "(NOLOCK) WHERE CO = '01' AND Branch = '01' AND StockCode = 'a100'"
            << "1234.75|1" << false;
        // The INTEGER PRIMARY KEY compared with the text '42' still finds row 42.
        QTest::newRow("record id quoted")
            << "SELECT StockCode, Units FROM STKMaster WITH (NOLOCK) WHERE RecID = '42'"
            << "A100|1" << false;
        // '05' is converted to int 5 to meet CprNo, so the leading zero does not matter.
        QTest::newRow("promotion number quoted with a zero")
            << "SELECT [CprNo], [Description] FROM STKCprHdr WITH (NOLOCK) WHERE [CO] = '01' AND "
               "[Branch] = '01' AND [CprNo] = '05'"
            << "5|Easter" << false;
        // SELECT * starts with RECID, given 1 and 2 in insert order. Table and column names
        // written in capitals still resolve, and CPRNO DESC puts Winter, number 12, first.
        QTest::newRow("promotions newest first")
            << "SELECT * FROM STKCPRHDR WITH (NOLOCK)  WHERE CO = '01' AND BRANCH = '01' ORDER BY "
               "CPRNO DESC"
            << "2|01|01|12|Winter|2024/06/01|2024/06/30;1|01|01|5|Easter|2024/03/01|2024/03/31"
            << false;
        QTest::newRow("GRV lines by line number")
            << "SELECT T0.StockCode, T0.[LineNo] FROM STKGRVDetl T0 WITH (NOLOCK) WHERE T0.CO = "
               "'01' AND T0.Branch = '01' AND T0.TxTp = 'STKGRV' AND T0.GRVNo = '123' ORDER BY "
               "T0.[LineNo]"
            << "B200|1;A100|2" << false;
        // Status 'x' equals 'X', so C300 is left out; the rest come by Units DESC: 4, 1, 0.
        QTest::newRow("lower-case archived status")
            << "SELECT StockCode, Units FROM STKMaster WHERE CO = '01' AND Branch = '01' AND "
               "StockType <> 'P' AND Status <> 'X' ORDER BY Units DESC"
            << "B200|4;A100|1;A[1]|0" << false;
        // TenderType '01' exists (Cash), so IF EXISTS runs the first SELECT, and in the next row
        // IF NOT EXISTS runs the ELSE.
        QTest::newRow("IF EXISTS choosing a query")
            << "IF EXISTS (SELECT 1 FROM SYSTender WHERE TenderType = '01') SELECT 'yes' AS A ELSE "
               "SELECT 'no' AS A"
            << "yes" << false;
        QTest::newRow("IF NOT EXISTS choosing a query")
            << "IF NOT EXISTS (SELECT 1 FROM SYSTender WHERE TenderType = '01') SELECT 'yes' AS A "
               "ELSE SELECT 'no' AS A"
            << "no" << false;
        // The 0.00 that replaces the null comes back written as 0 in the row text.
        QTest::newRow("null replaced") << "SELECT ISNULL(NULL, 0.00) AS V"
                                       << "0" << false;
        // CONCAT treats the null as empty text and writes the number 2 as text.
        QTest::newRow("CONCAT with null and number") << "SELECT CONCAT('a', NULL, 2) AS X"
                                                     << "a2" << false;
        QTest::newRow("server number format") << "SELECT FORMAT(1234.5, 'N2') AS X"
                                              << "1,234.50" << false;
        // Neither the semicolon inside the literal nor the one in the trailing comment splits the
        // statement; the comment is ignored.
        QTest::newRow("semicolons inside quotes and comments")
            << "SELECT 'a;b' AS X -- a comment; with a semicolon"
            << "a;b" << false;
        // Hint, #name, TOP, + and ISNULL inside a literal are returned exactly as written, not
        // rewritten.
        QTest::newRow("keywords inside a literal")
            << "SELECT 'WITH (NOLOCK) #X TOP 5 + ISNULL(' AS A"
            << "WITH (NOLOCK) #X TOP 5 + ISNULL(" << false;
    }

    // A SqlError becomes a test failure carrying the engine's message. With anyOrder set, both
    // sides are split at ';' and sorted before comparing.
    void statementRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(bool, anyOrder);
        QString actual;
        try {
            actual = SqlTestSupport::rows(m_db, sql);
        } catch (const SqlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        if (anyOrder) {
            QStringList a = actual.split(u';'), b = expected.split(u';');
            a.sort();
            b.sort();
            QCOMPARE(a, b);
        } else {
            QCOMPARE(actual, expected);
        }
    }

    // Each construct the translation handles gives the server's rows, or is
    // refused. T holds A 1 to 12 with B = 13 - A; U holds B 5, 3, 1, 4, 2;
    // C holds N 2, 9; X one row: A 2, B '5', FromAP 'ab', Group 7.
    void translatedStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("names");    // the columns joined by '|'; empty: not checked
        QTest::addColumn<QString>("expected"); // the rows, or the refusal's message

        // The server's message for a text that cannot become int; %1 is that text.
        const QString notInt = QStringLiteral(
            "Conversion failed when converting the varchar value '%1' to data type int.");

        // Lock hints.
        QTest::newRow("lock hint dropped")
            << "SELECT PriceCode FROM SysPrices WITH (NOLOCK)  WHERE CO = '01' ORDER BY PriceCode"
            << ""
            << "01;02";
        // A bare (NOLOCK) right after the table name is dropped too; the names column also checks
        // the columns come back as A and B.
        QTest::newRow("bare hint dropped") << "SELECT * FROM T (NOLOCK) WHERE A = 1"
                                           << "A|B"
                                           << "1|12";
        // TOP.
        QTest::newRow("TOP(n) after ORDER BY") << "SELECT TOP(10) A FROM T ORDER BY A DESC"
                                               << ""
                                               << "12;11;10;9;8;7;6;5;4;3";
        // U ordered by B gives 1, 2, 3; T's rows with those B are A 12, 11, 10, returned by A as
        // 10, 11, 12.
        QTest::newRow("TOP in a sub-query")
            << "SELECT A FROM T WHERE B IN (SELECT TOP 3 B FROM U ORDER BY B) ORDER BY A"
            << ""
            << "10;11;12";
        // With no ORDER BY, the sub-queries take rows in insert order, as the expected rows show:
        // C gives 2 and U gives 5, 3, 1. B in (5, 3, 1) matches A 8, 10 and 12, and TOP 2 keeps 8
        // and 10.
        QTest::newRow("TOP in sub-queries and in a count")
            << "SELECT TOP (SELECT TOP 1 N FROM C) A FROM T WHERE B IN (SELECT TOP 3 B FROM U)"
            << ""
            << "8;10";
        // Refused with a message rather than run with other rules.
        QTest::newRow("TOP WITH TIES refused") << "SELECT TOP 10 WITH TIES A FROM T ORDER BY A"
                                               << ""
                                               << "TOP ... WITH TIES is not known on the embedded "
                                                  "engine.";
        // Names, literals and comments.
        QTest::newRow("schema prefix") << "SELECT * FROM dbo.SysUser"
                                       << "RecID|UserCode|UserName"
                                       << "1|abc|Anna;2|XYZ  |Xavier";
        // N'abc' is plain text. The comment nests, so c is still inside it. "X""Y" is a quoted
        // name with a doubled quote, giving X"Y, and -- N'd' is a trailing comment.
        QTest::newRow("national literal, nested comment, quoted name")
            << "SELECT N'abc' /* a /* b */ c */ AS \"X\"\"Y\" -- N'd'"
            << "X\"Y"
            << "abc";
        // "Group" is a column whose name is a keyword; "Group No" is a name with a blank in it.
        QTest::newRow("quoted names: a keyword, a blank")
            << "SELECT \"Group\" AS \"Group No\" FROM X"
            << "Group No"
            << "7";
        // + and -.
        QTest::newRow("text + chain") << "SELECT ' [ ' + UPPER(FromAP) + ']' AS P FROM X"
                                      << "P"
                                      << " [ AB]";
        // FromAP is text, so + joins it as written, ' [ ab'; the row before shows UPPER working
        // inside such a chain.
        QTest::newRow("+ chain of a text column") << "SELECT ' [ ' + FromAP + ']' AS P FROM X"
                                                  << ""
                                                  << " [ ab]";
        // A is int, so + adds, and ' [ ' cannot become an int; the message names that literal.
        QTest::newRow("+ chain of a number column") << "SELECT ' [ ' + A + ']' AS P FROM X"
                                                    << "" << notInt.arg(" [ ");
        // A is 2, so CASE gives B + 'x' = '5x', joined to '[' as '[5x'. The - 1 then tries to make
        // '[5x' an int and fails with that text.
        QTest::newRow("CASE one term of a chain")
            << "SELECT '[' + CASE WHEN A > 1 THEN B + 'x' ELSE 'y' END - 1 FROM X"
            << "" << notInt.arg("[5x");
        // A > 5 is false, so ELSE gives 'y', the chain gives '[y', and that text fails the int
        // conversion.
        QTest::newRow("CASE one term of a chain, ELSE taken")
            << "SELECT '[' + CASE WHEN A > 5 THEN B + 'x' ELSE 'y' END - 1 FROM X"
            << "" << notInt.arg("[y");
        // 2 * 3 goes first: 1 + 6 - 4 = 3.
        QTest::newRow("number arithmetic untouched") << "SELECT 1 + 2 * 3 - 4"
                                                     << ""
                                                     << "3";
        // Dates.
        QTest::newRow("date conversion")
            << "SELECT T0.FormCode FROM SYSAudit T0 WHERE CONVERT(DATETIME, CONCAT(T0.DTODATE, "
               "' ', T0.DTOTIME), 111) BETWEEN CONVERT(DATETIME, '2024/03/07 08:00', 111) AND "
               "CONVERT(DATETIME, '2024/03/07 12:00', 111) ORDER BY T0.DTOTime"
            << ""
            << "STKSPU;STKXXX";
        // The datetime is written as yyyy-mm-dd hh:mm:ss.mmm, here from '2024/03/07' and
        // '23:59:59' joined by a blank.
        QTest::newRow("date conversion, its value")
            << "SELECT CONVERT(DATETIME, CONCAT(T0.DTODATE, ' ', T0.DTOTIME), 111) AS D FROM "
               "SYSAudit T0 WHERE T0.FormCode = 'STKPRC'"
            << ""
            << "2024-03-07 23:59:59.000";
        // CAST to a text type: the server's lengths and overflows.
        const auto cast = [](const char *name, const char *sql, const char *expected) {
            // The names column is left empty, so only the value or the message is compared.
            QTest::newRow(name) << QString::fromUtf8(sql) << QString()
                                << QString::fromUtf8(expected);
        };
        // nvarchar(9) keeps the first 9 of the 12 characters.
        cast("CAST text cut to its length", "SELECT CAST('abcdefghijkl' AS nvarchar(9))",
             "abcdefghi");
        // varchar without a length is 30 long in CAST, so 40 x's become 30.
        cast("CAST text without a length: 30",
             "SELECT CAST('xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' AS varchar)",
             "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        cast("CAST text to max", "SELECT CAST('abcdefghijkl' AS nvarchar(max))", "abcdefghijkl");
        // char(4) pads 'ab' with two blanks, visible between the brackets.
        cast("CAST text to char padded", "SELECT '[' + CAST('ab' AS char(4)) + ']'", "[ab  ]");
        cast("CAST number that fits", "SELECT CAST(12345 AS nvarchar(5))", "12345");
        // An int too long for varchar(n) becomes '*'. The next rows show that nvarchar(n), numbers
        // beyond int and decimals raise the overflow message instead.
        cast("CAST int too long for varchar", "SELECT CAST(123456 AS varchar(5))", "*");
        cast("CAST int too long for nvarchar", "SELECT CAST(123456 AS nvarchar(5))",
             "Arithmetic overflow error converting expression to data type nvarchar.");
        cast("CAST large number too long", "SELECT CAST(12345678901 AS varchar(5))",
             "Arithmetic overflow error converting expression to data type varchar.");
        cast("CAST decimal too long", "SELECT CAST(1.5 AS nvarchar(2))",
             "Arithmetic overflow error converting expression to data type nvarchar.");
        // ISNULL takes the type of its first value, nvarchar(3), so 'null' is cut to 'nul'.
        cast("CAST NULL", "SELECT ISNULL(CAST(NULL AS nvarchar(3)), 'null')", "nul");
    }

    void translatedStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, names);
        QFETCH(QString, expected);
        QString actual;
        try {
            actual = SqlTestSupport::rows(m_db, sql);
            // Names are compared only when given, by opening the statement a second time; a
            // refusal there lands in the same catch.
            if (!names.isEmpty())
                QCOMPARE(m_db.open(sql).names.join(u'|'), names);
        } catch (const SqlError &e) {
            // A refusal's message becomes the actual text, so it is compared just like rows.
            actual = e.message();
        }
        QCOMPARE(actual, expected);
    }

    // Statements on #tables, run in order on a session of their own.
    void tempTableStatements_data()
    {
        QTest::addColumn<QStringList>("statements"); // :imgBlob is a picture of 10 bytes
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("expected"); // its rows, or the first refusal's message

        // Code is NOT NULL with no default, Qty is float with default 0, and Pic is an Image
        // column that allows null.
        const QString create = QStringLiteral(
            "CREATE TABLE [dbo].[#T1] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
            "[Code]  nvarchar(10) NOT NULL ,[Qty]  float DEFAULT 0 NOT NULL, [Pic]  Image)");
        // picture defaults to NULL; pass "''" for an empty picture.
        const auto insert = [](const char *code, const char *picture = "NULL") {
            return QStringLiteral("INSERT INTO #T1 ( [Code], [Pic] ) VALUES ( '%1', %2 )")
                .arg(QLatin1String(code), QLatin1String(picture));
        };
        const QString labels = QString::fromUtf8(kCreateLabels);
        const QString label = QString::fromUtf8(kInsertLabel);
        const QString dropLabels = QString::fromUtf8(kDropLabels);

        // abc, def and ghi get RecIDs 1, 2 and 3. def is deleted and its 2 is not reused. Qty
        // takes its default 0, stored as real. A null Pic has a null DATALENGTH, while '' has 0.
        QTest::newRow("temporary table created: numbers never reused, typed columns")
            << QStringList{create, insert("abc"), insert("def"),
                           "DELETE FROM #T1 WHERE Code = 'def'", insert("ghi", "''")}
            << "SELECT RecID, Code, Qty, typeof(Qty), DATALENGTH(Pic) FROM #T1 ORDER BY RecID"
            << "1|abc|0|real|NULL;3|ghi|0|real|0";
        // 'ABC  ' finds 'abc' in a #table too: case folded, trailing blanks ignored.
        QTest::newRow("temporary table created: codes compared as the server compares")
            << QStringList{create, insert("abc")} << "SELECT RecID FROM #T1 WHERE Code = 'ABC  '"
            << "1";
        // Code may not be null and has no default, so the insert is refused with the server's
        // message and the select never runs.
        QTest::newRow("temporary table created: the code required")
            << QStringList{create, "INSERT INTO #T1 ( [Qty] ) VALUES ( '1' )"}
            << "SELECT COUNT(*) FROM #T1"
            << "Cannot insert the value NULL into column 'Code', table '#T1'; column does not "
               "allow nulls. INSERT fails.";
        // After the existence test drops #STK910R, reading it gives the engine's own no-such-table
        // message.
        QTest::newRow("existence test before a drop: dropped")
            << QStringList{labels, label, dropLabels} << "SELECT COUNT(*) FROM #STK910R"
            << "no such table: #STK910R";
        // The existence test alone finds nothing to drop; counting SysUser's 2 users shows the
        // session still answers afterwards.
        QTest::newRow("existence test before a drop: nothing to drop")
            << QStringList{dropLabels} << "SELECT COUNT(*) FROM SysUser"
            << "2";
        // Two label rows, then one UPDATE with no WHERE sets the bound 10 bytes into the image of
        // both.
        QTest::newRow("#name in an update")
            << QStringList{labels, label, label, "UPDATE #STK910R SET  IMAGESMALL = :imgBlob "}
            << "SELECT RecID, DATALENGTH(ImageSmall) FROM #STK910R ORDER BY RecID"
            << "1|10;2|10";
    }

    void tempTableStatements()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, select);
        QFETCH(QString, expected);
        // Each data row gets its own Connection to the fixture database, so each row starts with
        // no #tables; the first three rows each create #T1.
        Connection c(QStringLiteral("temp"));
        SqlTestSupport::connect(c, m_dir.path(), QStringLiteral("till"));
        // The byte count is given as 10, so the embedded zero byte is kept. The picture is bound
        // only to statements naming :imgBlob.
        const Params picture{
            {QStringLiteral("imgBlob"), QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10)}};
        QString actual;
        try {
            // Statements run in order; the first refusal skips the rest and the select, and its
            // message is compared.
            for (const QString &sql : statements)
                c.execute(sql, sql.contains(QLatin1String(":imgBlob")) ? picture : Params());
            actual = SqlTestSupport::rows(c, select);
        } catch (const SqlError &e) {
            actual = e.message();
        }
        QCOMPARE(actual, expected);
    }

    // Program-built text of great depth: each level answers as a shallow one
    // would, and the layer sets no level limit of its own: what the engine
    // cannot parse, the engine refuses. Depth 8 is the last at which the CAST
    // still fits its 9 characters.
    void deepNesting_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("expected"); // for T0's rows (Qty 5, Qty null), or the refusal

        // Depths 1, 3 and 8 must answer as shallow text would; at 8000 the engine's parser
        // refuses.
        for (int depth : {1, 3, 8, 8000}) {
            const QByteArray n = QByteArray::number(depth);
            const auto twice = [](const QString &v) { return v + u';' + v; };
            const bool parsed = depth < 8000;
            const QString tooDeep = QStringLiteral("parser stack overflow");
            // For Qty 5, each level adds 1, giving 5 + depth. For a null Qty, the innermost null +
            // 1 is null and ISNULL makes it 0, and each further level adds 1, giving depth - 1. At
            // depth 3 that is 8;2.
            QTest::newRow("number + in ISNULL, depth " + n)
                << "ISNULL(("
                << "T0.Qty"
                << " + 1), 0)" << depth
                << (parsed ? QStringLiteral("%1;%2").arg(5 + depth).arg(depth - 1) : tooDeep);
            // Each level appends 'a' and casts to nvarchar(9): at depth 8 'x' plus 8 a's is
            // exactly 9 characters. Both T0 rows give the same text, hence twice.
            QTest::newRow("text + in CAST, depth " + n)
                << "CAST("
                << "'x'"
                << " + 'a' AS nvarchar(9))" << depth
                << (parsed ? twice(u'x' + QString(depth, u'a')) : tooDeep);
            // Converting the converted datetime again gives the same value at every level, once
            // per T0 row.
            QTest::newRow("CONVERT in CONVERT, depth " + n)
                << "CONVERT(DATETIME, "
                << "'2024/03/07'"
                << " , 111)" << depth
                << (parsed ? twice(QStringLiteral("2024-03-07 00:00:00.000")) : tooDeep);
        }
    }

    void deepNesting()
    {
        QFETCH(QString, open);
        QFETCH(QString, inner);
        QFETCH(QString, close);
        QFETCH(int, depth);
        QFETCH(QString, expected);
        // open is repeated depth times, then inner, then close depth times. At depth 2:
        // ISNULL((ISNULL((T0.Qty + 1), 0) + 1), 0).
        const QString sql = QStringLiteral("SELECT %1 AS V FROM T0 ORDER BY RecID")
                                .arg(open.repeated(depth) + inner + close.repeated(depth));
        QString actual;
        try {
            actual = SqlTestSupport::rows(m_db, sql);
        } catch (const SqlError &e) {
            actual = e.message();
        }
        QCOMPARE(actual, expected);
    }

    // A chain of IF ... ELSE takes the branch of the first test that holds,
    // however long it is.
    void longIfElseChain_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("holding"); // the tests that hold
        QTest::newRow("short, first holds") << 3 << QList<int>{0};
        QTest::newRow("short, none holds") << 3 << QList<int>{};
        // Tests 1 and 2 both hold, and only test 1's branch may run.
        QTest::newRow("short, two hold: the first taken") << 3 << QList<int>{1, 2};
        QTest::newRow("long, last holds") << 3000 << QList<int>{2999};
    }

    void longIfElseChain()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, holding);
        QString sql;
        // Test k looks for code 'abc', an existing user, when k is in holding, and otherwise for
        // 'U<k>', which no user has; its branch selects k.
        for (int k = 0; k < length; ++k) {
            const QString code = holding.contains(k) ? QStringLiteral("abc") // a user's code
                                                     : QStringLiteral("U%1").arg(k);
            sql += QStringLiteral("IF EXISTS (SELECT 1 FROM SysUser WHERE UserCode = '%1') "
                                  "SELECT %2 AS N ELSE ")
                       .arg(code)
                       .arg(k);
        }
        // The final ELSE answers -1 when no test holds.
        sql += QStringLiteral("SELECT -1 AS N");

        // The whole chain runs as one statement whose result has the single column N, whichever
        // branch ran.
        const ResultSet r = m_db.open(sql);
        QCOMPARE(r.names, QStringList{QStringLiteral("N")});
        QCOMPARE(SqlTestSupport::rows(m_db, sql),
                 QString::number(holding.isEmpty() ? -1 : holding.first()));
    }

    void sessionId()
    {
        // @@SPID must come back as digits only, and the test requires a value above 50.
        const QString spid = SqlTestSupport::rows(m_db, QStringLiteral("SELECT @@SPID AS SPID"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+$")).match(spid).hasMatch(),
                 qPrintable(spid));
        QVERIFY(spid.toInt() > 50);
    }

    void refusedStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");

        // Month 13 cannot be read, which gives the server's conversion message.
        QTest::newRow("unreadable date")
            << "SELECT CONVERT(DATETIME, '2024/13/01', 111) AS X"
            << "Conversion failed when converting date and/or time from character string.";
        // FORMAT refuses a text argument with the server's own wording.
        QTest::newRow("format of a text")
            << "SELECT FORMAT('abc', 'N2') AS X"
            << "Argument data type nvarchar is invalid for argument 1 of format function.";
        // Units is int and outranks text, so the description must become an int, and 'Red shirt
        // large' cannot.
        QTest::newRow("text added to a number column")
            << "SELECT Units + Description1 AS X FROM STKMaster WHERE RecID = '42'"
            << "Conversion failed when converting the varchar value 'Red shirt large' to data type "
               "int.";
        // An unknown function is refused with a message that names it.
        QTest::newRow("unknown function") << "SELECT LEN('abc') AS X"
                                          << "The function LEN is not known on the embedded engine.";
        // PERCENT after TOP is refused rather than read as a row count.
        QTest::newRow("TOP PERCENT")
            << "SELECT TOP 10 PERCENT StockCode FROM STKMaster"
            << "TOP ... PERCENT is not known on the embedded engine.";
    }

    // A statement that runs is a failure here; a refusal must carry exactly the expected message.
    void refusedStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        try {
            SqlTestSupport::rows(m_db, sql);
            QFAIL("the statement ran");
        } catch (const SqlError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // SQL a shop may write into a report template: the server's answer, or
    // the statement refused with a message; never a third answer.
    void serverAnswers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("answer");  // the rows, or
        QTest::addColumn<QString>("refusal"); // the message

        // Appended to SELECT lists: RecID 43 is the bolt, with Units 4.
        const QString bolt = QStringLiteral(" FROM STKMaster WHERE RecID = 43"); // 4 units
        const QString notInt = QStringLiteral(
            "Conversion failed when converting the varchar value '%1' to data type int.");

        // int ranks above every text type: the text is converted, or fails.
        QTest::newRow("number + text") << "SELECT 49 + '21' AS X"
                                       << "70"
                                       << "";
        // int outranks text on either side of +, so '21' becomes 21 and the sum is 70.
        QTest::newRow("text + number") << "SELECT '21' + 49 AS X"
                                       << "70"
                                       << "";
        // 'x' cannot become an int, which gives the conversion message with 'x'.
        QTest::newRow("word + number") << "SELECT 'x' + 1 AS X"
                                       << "" << notInt.arg("x");
        // Only whole-number text converts to int: '1.5' fails although it is a number.
        QTest::newRow("decimal text + int") << "SELECT '1.5' + 1 AS X"
                                            << "" << notInt.arg("1.5");
        // The decimal operand outranks int, so '1.5' becomes a decimal: 1.5 + 0.25 = 1.75.
        QTest::newRow("decimal text + decimal") << "SELECT '1.5' + 0.25 AS X"
                                                << "1.75"
                                                << "";
        // A blank text converts to 0, so the sum is 5.
        QTest::newRow("blank text + number") << "SELECT ' ' + 5 AS X"
                                             << "5"
                                             << "";
        // The chain runs left to right: 'a' + 'b' joins to 'ab', which then fails to become an
        // int.
        QTest::newRow("text + text, then a number") << "SELECT 'a' + 'b' + 1 AS X"
                                                    << "" << notInt.arg("ab");
        // 1 + 2 = 3 first, then '3' becomes 3: 6.
        QTest::newRow("number + number, then a text") << "SELECT 1 + 2 + '3' AS X"
                                                      << "6"
                                                      << "";
        // 3000000000 is above the int limit of 2147483647, which gives the overflow message rather
        // than the conversion one.
        QTest::newRow("text beyond int")
            << "SELECT 1 + '3000000000' AS X"
            << ""
            << "The conversion of the varchar value '3000000000' overflowed an int column.";
        // The caption cannot become int; the next row writes Units as text first, giving 'Units:
        // 4'.
        QTest::newRow("caption + number column")
            << "SELECT 'Units: ' + Units AS X" + bolt << "" << notInt.arg("Units: ");
        QTest::newRow("caption + number column written as text")
            << "SELECT 'Units: ' + CAST(Units AS nvarchar(5)) AS X" + bolt << "Units: 4"
            << "";
        // Joining with null gives null, not 'a'.
        QTest::newRow("text + null") << "SELECT 'a' + NULL AS X"
                                     << "NULL"
                                     << "";
        // Units 4 minus '1' converted to 1 gives 3; 'x' in the next row cannot be converted.
        QTest::newRow("number column - text") << "SELECT Units - '1' AS X" + bolt << "3"
                                              << "";
        QTest::newRow("number column - word")
            << "SELECT Units - 'x' AS X" + bolt << "" << notInt.arg("x");
        // Subtraction has no meaning for two texts, so it is refused before any conversion.
        QTest::newRow("text - text")
            << "SELECT 'a' - 'b' AS X"
            << ""
            << "Operand data type varchar is invalid for subtract operator.";
        // CASE is one operand of the chain around it.
        QTest::newRow("text + CASE + text")
            << "SELECT '[' + CASE WHEN Units > 1 THEN 'many' ELSE 'one' END + ']' AS X" + bolt
            << "[many]"
            << "";
        // The + inside the THEN branch joins StockCode and '*': B200*.
        QTest::newRow("chain inside CASE")
            << "SELECT CASE WHEN Units > 1 THEN StockCode + '*' ELSE StockCode END AS X" + bolt
            << "B200*"
            << "";
        // Units 4 > 1 gives 10, and + 1 adds: 11.
        QTest::newRow("CASE of numbers + number")
            << "SELECT CASE WHEN Units > 1 THEN 10 ELSE 20 END + 1 AS X" + bolt << "11"
            << "";
        // Literals, names and comments.
        QTest::newRow("national literal") << "SELECT N'abc' AS X"
                                          << "abc"
                                          << "";
        // N'steel BOLT m8' matches 'Steel bolt M8' by case folding.
        QTest::newRow("national literal compared")
            << "SELECT StockCode FROM STKMaster WHERE Description1 = N'steel BOLT m8'"
            << "B200"
            << "";
        // The doubled quote stands for one quote, and two national literals join like plain texts.
        QTest::newRow("national literals joined") << "SELECT N'O''Brien ' + N'é' AS X"
                                                  << "O'Brien é"
                                                  << "";
        QTest::newRow("nested comment") << "SELECT 1 /* a /* b */ c */ AS X"
                                        << "1"
                                        << "";
        QTest::newRow("comment never closed") << "SELECT 1 AS X /* a /* b */"
                                              << ""
                                              << "Missing end comment mark '*/'.";
        // A double-quoted name is a column name, so it gives the description, not the text
        // "Description1".
        QTest::newRow("quoted name") << "SELECT \"Description1\" AS X" + bolt << "Steel bolt M8"
                                     << "";
        // "abc" names no column, which gives the engine's message and not the text abc.
        QTest::newRow("quoted name of no column") << "SELECT \"abc\" AS X"
                                                  << ""
                                                  << "no such column: abc";
        // Case mapping of every letter, one character for one.
        QTest::newRow("UPPER of an accent") << "SELECT UPPER('é') AS X"
                                            << "É"
                                            << "";
        // Accented capitals map to their small letters one for one.
        QTest::newRow("LOWER of accents") << "SELECT LOWER(N'ÉCOLE ÀÖ') AS X"
                                          << "école àö"
                                          << "";
        // ß has no one-letter capital, so UPPER leaves it as ß and the length stays the same.
        QTest::newRow("UPPER keeps sharp s") << "SELECT UPPER(N'straße') AS X"
                                             << "STRAßE"
                                             << "";
        QTest::newRow("UPPER of a column")
            << "SELECT UPPER(Description1) AS X" + bolt << "STEEL BOLT M8"
            << "";
        // UPPER of a number gives its digits.
        QTest::newRow("UPPER of a number") << "SELECT UPPER(12) AS X"
                                           << "12"
                                           << "";

        // Texts compared wherever they come from: case folded, trailing
        // blanks ignored. P holds 'Paint' and 'paint  '.
        const auto holds = [](const char *condition) {
            // holds gives 1 when the condition is true and 0 otherwise.
            return QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END AS X")
                .arg(QLatin1String(condition));
        };
        // count gives how many of P's two rows meet the condition.
        const auto count = [](const char *condition) {
            return QStringLiteral("SELECT COUNT(*) FROM P WHERE %1").arg(QLatin1String(condition));
        };
        QTest::newRow("literals, case") << holds("'A' = 'a'") << "1"
                                        << "";
        QTest::newRow("literals, trailing blanks") << holds("'x' = 'x  '") << "1"
                                                   << "";
        // 'x' and 'X ' are equal once case is folded and trailing blanks are ignored, so <> is
        // false.
        QTest::newRow("literals, <>") << holds("'x' <> 'X '") << "0"
                                      << "";
        // 'a' < 'B' holds because case is folded before ordering.
        QTest::newRow("literals, <") << holds("'a' < 'B'") << "1"
                                     << "";
        // Only trailing blanks are ignored: ' x' keeps its leading blank and differs from 'x'.
        QTest::newRow("literals, leading blank counts") << holds("' x' = 'x'") << "0"
                                                        << "";
        // Both 'Paint' and 'paint  ' equal 'PAINT'.
        QTest::newRow("column as it stands") << count("A = 'PAINT'") << "2"
                                             << "";
        QTest::newRow("column through ISNULL") << count("ISNULL(A, '') = 'PAINT'") << "2"
                                               << "";
        QTest::newRow("column through LTRIM") << count("LTRIM(A) = 'PAINT'") << "2"
                                              << "";
        // UPPER(A) and LOWER(A) compare equal once folded, so no row differs.
        QTest::newRow("two expressions") << count("UPPER(A) <> LOWER(A)") << "0"
                                         << "";
        // 'Paint' + 'x' is 'Paintx', which equals 'PAINTX'; 'paint  ' + 'x' keeps its blanks
        // before the x and differs, so 1.
        QTest::newRow("expression joined with +") << count("A + 'x' = 'PAINTX'") << "1"
                                                  << "";
        QTest::newRow("expression in a list") << count("LTRIM(A) IN ('x', 'PAINT')") << "2"
                                              << "";
        // Both rows equal 'PAINT' after LTRIM, so none is outside the list.
        QTest::newRow("expression not in a list") << count("LTRIM(A) NOT IN ('PAINT')") << "0"
                                                  << "";
        QTest::newRow("literal between") << holds("'b' BETWEEN 'A' AND 'C'") << "1"
                                         << "";
        QTest::newRow("literal not between") << holds("'b' NOT BETWEEN 'A' AND 'C'") << "0"
                                             << "";
        // UPPER('a') is 'A', which matches WHEN 'a' under case folding, giving 1.
        QTest::newRow("CASE of an expression") << "SELECT CASE UPPER('a') WHEN 'a' THEN 1 END"
                                               << "1"
                                               << "";
        // Trailing blanks of the text are ignored by LIKE.
        QTest::newRow("LIKE ignores the text's trailing blanks") << holds("'abc ' LIKE 'abc'")
                                                                 << "1"
                                                                 << "";
        // A blank at the end of the pattern must be met: 'abc  ' has one, so it matches, while
        // 'abc' in the next row does not.
        QTest::newRow("LIKE with a pattern's blank") << holds("'abc  ' LIKE 'abc '") << "1"
                                                     << "";
        QTest::newRow("LIKE, the pattern's blank needed") << holds("'abc' LIKE 'abc '") << "0"
                                                          << "";
        // 'paint  ' LIKE 'PAINT' holds as well, so both rows count.
        QTest::newRow("LIKE of a padded column") << count("A LIKE 'PAINT'") << "2"
                                                 << "";
        // 'b' is found in 'ABC' whatever the case, giving AxC.
        QTest::newRow("REPLACE whatever the case") << "SELECT REPLACE('ABC', 'b', 'x')"
                                                   << "AxC"
                                                   << "";
        // Ordered with case folded: A, b, C; a case-sensitive order would give A, C, b.
        QTest::newRow("ORDER BY an expression")
            << "SELECT N FROM (SELECT 'b' AS N UNION ALL SELECT 'A' UNION ALL SELECT 'C') T "
               "ORDER BY LTRIM(N)"
            << "A;b;C"
            << "";
        // DESC on the folded value puts B before a.
        QTest::newRow("ORDER BY the name of an expression")
            << "SELECT LTRIM(N) AS M FROM (SELECT 'a' AS N UNION ALL SELECT 'B') T ORDER BY M DESC"
            << "B;a"
            << "";
        // RTRIM gives 'Paint' and 'paint', which fold into one group holding both rows.
        QTest::newRow("GROUP BY an expression")
            << "SELECT COUNT(*) FROM P GROUP BY RTRIM(A)"
            << "2"
            << "";
        // Both rows fold to one distinct value, written as 'Paint'.
        QTest::newRow("DISTINCT expression") << "SELECT DISTINCT RTRIM(A) FROM P"
                                             << "Paint"
                                             << "";
        QTest::newRow("DISTINCT expression, named as written")
            << "SELECT COUNT(*) FROM (SELECT DISTINCT UPPER(A) FROM P) D"
            << "1"
            << "";
        // UNION removes 'A  ' as a duplicate of 'a', leaving one row.
        QTest::newRow("UNION of literals")
            << "SELECT COUNT(*) FROM (SELECT 'a' AS X UNION SELECT 'A  ') U"
            << "1"
            << "";
        // The folding still applies to the column L of the inner query.
        QTest::newRow("outer query on an inner expression")
            << "SELECT COUNT(*) FROM (SELECT LTRIM(A) AS L FROM P) D WHERE L = 'paint'"
            << "2"
            << "";

        // A number meets a text: the text is converted to the number's type.
        QTest::newRow("number > digits") << holds("10 > '9'") << "1"
                                         << "";
        // Both sides are text, so '10' sorts before '9' and the test is false.
        QTest::newRow("digits > digits") << holds("'10' > '9'") << "0"
                                         << "";
        // '1.50' becomes the decimal 1.5 to meet the number, and the two are equal.
        QTest::newRow("decimal = digits") << holds("1.5 = '1.50'") << "1"
                                          << "";
        // 'x' cannot become an int to meet 10.
        QTest::newRow("number > word") << holds("10 > 'x'") << ""
                                       << notInt.arg("x");
        // Each text in the list converts to int: '07' is 7.
        QTest::newRow("number in digit texts") << holds("7 IN ('07', '8')") << "1"
                                               << "";
        // ISNULL gives the first value's type.
        QTest::newRow("ISNULL cut to the first value's length")
            << "SELECT '[' + ISNULL(CAST(NULL AS nvarchar(2)), 'b c') + ']'"
            << "[b ]"
            << "";
        // The first value's type char(3) pads 'b' with two blanks.
        QTest::newRow("ISNULL padded to a char")
            << "SELECT '[' + ISNULL(CAST(NULL AS char(3)), 'b') + ']'"
            << "[b  ]"
            << "";
        // The null int takes '7', converted to int 7, and + 1 gives 8.
        QTest::newRow("ISNULL of an int, digits") << "SELECT ISNULL(CAST(NULL AS int), '7') + 1"
                                                  << "8"
                                                  << "";
        // 'x' must become the first value's int type and cannot.
        QTest::newRow("ISNULL of an int, a word") << "SELECT ISNULL(CAST(NULL AS int), 'x')"
                                                  << "" << notInt.arg("x");
        // The first value is not null, so 'x' is never converted.
        QTest::newRow("ISNULL of a value") << "SELECT ISNULL(CAST(5 AS int), 'x')"
                                           << "5"
                                           << "";
        // Conversions to numbers.
        QTest::newRow("CAST digits to int") << "SELECT CAST(' 12 ' AS int)"
                                            << "12"
                                            << "";
        // The fraction is cut toward zero: -2.7 gives -2.
        QTest::newRow("CAST decimal to int") << "SELECT CAST(-2.7 AS int)"
                                             << "-2"
                                             << "";
        // Text converts to int only when it is a whole number: '1.5' and 'x' both fail.
        QTest::newRow("CAST decimal text to int") << "SELECT CAST('1.5' AS int)"
                                                  << "" << notInt.arg("1.5");
        QTest::newRow("CAST word to int") << "SELECT CAST('x' AS int)"
                                          << "" << notInt.arg("x");
        // 300 exceeds tinyint's range of 0 to 255.
        QTest::newRow("CAST beyond tinyint")
            << "SELECT CAST(300 AS tinyint)"
            << ""
            << "Arithmetic overflow error converting expression to data type tinyint.";
        // '2.5' becomes float 2.5, and times 2 gives 5.
        QTest::newRow("CONVERT to float") << "SELECT CONVERT(float, '2.5') * 2"
                                          << "5"
                                          << "";
        // SUBSTRING counts from 1; positions before it are empty.
        QTest::newRow("SUBSTRING before the start") << "SELECT SUBSTRING('abcdef', -1, 3)"
                                                    << "a"
                                                    << "";
        // Positions 0 and 1 are taken and only 1 exists, giving 'a'; from -1 with length 3,
        // positions -1, 0 and 1 also leave 'a'.
        QTest::newRow("SUBSTRING from 0") << "SELECT SUBSTRING('abcdef', 0, 2)"
                                          << "a"
                                          << "";
        // From position 5, only 'e' and 'f' exist.
        QTest::newRow("SUBSTRING past the end") << "SELECT SUBSTRING('abcdef', 5, 10)"
                                                << "ef"
                                                << "";
        // In 'Steel bolt M8', characters 7 to 10 are 'bolt'.
        QTest::newRow("SUBSTRING of a column") << "SELECT SUBSTRING(Description1, 7, 4)" + bolt
                                               << "bolt"
                                               << "";
        // A negative length is refused with the server's message.
        QTest::newRow("SUBSTRING of a negative length")
            << "SELECT SUBSTRING('abc', 2, -1)"
            << ""
            << "Invalid length parameter passed to the substring function.";
        // '*', '/' and '%'.
        QTest::newRow("text * text")
            << "SELECT '4' * '7'"
            << ""
            << "Operand data type varchar is invalid for multiply operator.";
        // '4' becomes int 4: 28. Two texts cannot be multiplied at all.
        QTest::newRow("text * number") << "SELECT '4' * 7"
                                       << "28"
                                       << "";
        // '4.5' must become int to meet 2 and cannot.
        QTest::newRow("decimal text * int") << "SELECT '4.5' * 2"
                                            << "" << notInt.arg("4.5");
        // '4.5' becomes a decimal to meet 1.5: 4.5 / 1.5 = 3.
        QTest::newRow("text / decimal") << "SELECT '4.5' / 1.5"
                                        << "3"
                                        << "";
        // Units 4: 4 / 3 gives the whole number 1 and 4 % 3 gives 1, so 2.
        QTest::newRow("whole numbers divide whole") << "SELECT Units / 3 + Units % 3" + bolt << "2"
                                                    << "";
        // Units - 4 is 0, so the division is refused.
        QTest::newRow("division by zero") << "SELECT 10 / (Units - 4)" + bolt << ""
                                          << "Divide by zero error encountered.";
        // 1 + 4 * 2 - 3 = 6: the product first, then the sum and difference left to right.
        QTest::newRow("products then sums") << "SELECT 1 + Units * 2 - '3'" + bolt << "6"
                                            << "";
        // TOP.
        QTest::newRow("TOP (-1)") << "SELECT TOP (-1) RecID FROM P"
                                  << ""
                                  << "A TOP N or FETCH rows count value may not be negative.";
        // The expression 1 + 0 gives one row, the lowest RecID.
        QTest::newRow("TOP of an expression") << "SELECT TOP (1 + 0) RecID FROM P ORDER BY RecID"
                                              << "1"
                                              << "";
        // CONVERT to a text type gives CAST's answer.
        QTest::newRow("CONVERT int too long for varchar") << "SELECT CONVERT(varchar(2), 669)"
                                                          << "*"
                                                          << "";
        // nvarchar without a length holds 99 in full.
        QTest::newRow("CONVERT without a length") << "SELECT CONVERT(nvarchar, 99)"
                                                  << "99"
                                                  << "";
        // 669 needs 3 characters; nvarchar(2) raises the overflow, while varchar(2) in the row
        // before gives '*'.
        QTest::newRow("CONVERT int too long for nvarchar")
            << "SELECT CONVERT(nvarchar(2), 669)"
            << ""
            << "Arithmetic overflow error converting expression to data type nvarchar.";
        // A style applied to text leaves the text as it is.
        QTest::newRow("CONVERT of a text with a style") << "SELECT CONVERT(varchar(10), 'ab', 111)"
                                                        << "ab"
                                                        << "";
        // Style 1 for a float is refused with a message naming it.
        QTest::newRow("CONVERT of a float with a style")
            << "SELECT CONVERT(varchar(20), 1.5E0, 1)"
            << ""
            << "CONVERT of a float with style 1 is not known on the embedded engine.";
        // The message quotes the whole CONVERT it cannot handle.
        QTest::newRow("CONVERT to an unknown type")
            << "SELECT CONVERT(xml, 'a')"
            << ""
            << "CONVERT to this type is not known on the embedded engine: CONVERT(xml, 'a')";
    }

    void serverAnswers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, answer);
        QFETCH(QString, refusal);
        // An empty refusal means the statement must run and give answer; otherwise it must throw
        // that message. Each mismatch prints what actually happened.
        try {
            const QString rows = SqlTestSupport::rows(m_db, sql);
            QVERIFY2(refusal.isEmpty(), qPrintable("ran: " + rows));
            QCOMPARE(rows, answer);
        } catch (const SqlError &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(), refusal);
        }
    }

    void periodsReopenedOrInserted()
    {
        // A fresh copy of the fixture, so the SYSAP changes stay away from the shared database.
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"),
                                       QString::fromUtf8(kFixture));
        Connection c(QStringLiteral("periods"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        // Both period lines run as one batch inside the transaction.
        c.startTransaction();
        c.execute(periodLine(QStringLiteral("202611"), QStringLiteral("2026/11/01"),
                             QStringLiteral("2026/11/30")) +
                  periodLine(QStringLiteral("202612"), QStringLiteral("2026/12/01"),
                             QStringLiteral("2026/12/31")));
        c.commit();
        // 202611 existed with 'N', 'N' and GLYear 2026, so it is set to 'Y', 'Y' and keeps 2026.
        // 202612 is inserted with GLYear 0, and its AP, sent as the text '202612', is stored as an
        // integer.
        QCOMPARE(
            SqlTestSupport::rows(
                c, QStringLiteral("SELECT AP, FromDate, ToDate, YearEnd, YearEndRun, "
                                  "APActive, APOpen, GLYear, typeof(AP) FROM SYSAP ORDER BY AP")),
            QStringLiteral("202611|2026/11/01|2026/11/30|N||Y|Y|2026|integer;"
                           "202612|2026/12/01|2026/12/31|N||Y|Y|0|integer"));
    }

    void labelTable()
    {
        QTemporaryDir dir;
        // Created with no fixture, so only #tables made below exist.
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("labels"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));

        c.execute(QString::fromUtf8(kDropLabels)); // nothing to drop: no error
        c.execute(QString::fromUtf8(kCreateLabels));
        // Two copies in one batch give RecIDs 1 and 2. The quoted '12.5' is stored as real, and
        // the '' image as a blob of length 0.
        c.execute(QString::fromUtf8(kInsertLabel) + QString::fromUtf8(kInsertLabel));
        QCOMPARE(SqlTestSupport::rows(
                     c, QStringLiteral("SELECT RecID, StockCode, Description1, Excl01, Units, "
                                       "LabelCnt, typeof(Excl01), typeof(ImageSmall), "
                                       "length(ImageSmall) FROM #STK910R ORDER BY RecID")),
                 QStringLiteral("1|A100|O'Brien tea 500g|12.5|4|3|real|blob|0;"
                                "2|A100|O'Brien tea 500g|12.5|4|3|real|blob|0"));

        // The Query path binds the bytes with setBlobParam; the UPDATE has no WHERE, so both rows
        // count in rowsAffected.
        Query images(&c);
        images.setSql(QStringLiteral("UPDATE #STK910R SET  IMAGESMALL = :imgBlob "));
        const QByteArray picture("\x89PNG\r\n\x1a\n\0\x01", 10);
        images.setBlobParam(QStringLiteral("imgBlob"), picture);
        images.execute();
        QCOMPARE(images.rowsAffected(), 2);
        Query read(&c);
        read.setSql(QStringLiteral("SELECT ImageSmall FROM #STK910R WHERE RecID = '2'"));
        read.open();
        // The field is named in capitals though created as ImageSmall, and the bytes read back
        // must equal those bound.
        QCOMPARE(read.fieldByName(QStringLiteral("IMAGESMALL")).asBytes(), picture);

        // The same table again: the existence test drops the old one first.
        c.execute(QString::fromUtf8(kDropLabels));
        // The table is made again after the drop, so RecID starts from 1 and only the new row is
        // present.
        c.execute(QString::fromUtf8(kCreateLabels));
        c.execute(QString::fromUtf8(kInsertLabel));
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT RecID FROM #STK910R")),
                 QStringLiteral("1"));
        c.execute(QString::fromUtf8(kDropLabels));
        // After the last drop, reading the table must throw.
        QVERIFY_THROWS_EXCEPTION(SqlError,
                                 SqlTestSupport::rows(c, QStringLiteral("SELECT * FROM #STK910R")));
    }

    void tableSeenOnlyByItsSession()
    {
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        // Two sessions on one database file.
        Connection a(QStringLiteral("a")), b(QStringLiteral("b"));
        SqlTestSupport::connect(a, dir.path(), QStringLiteral("till"));
        SqlTestSupport::connect(b, dir.path(), QStringLiteral("till"));
        a.execute(QString::fromUtf8(kCreateLabels));
        a.execute(QString::fromUtf8(kInsertLabel));
        Query other(&a);
        other.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM #STK910R"));
        other.open();
        // The creating session sees its own #table and its one row.
        QCOMPARE(other.fieldByName(QStringLiteral("N")).asInteger(), 1);
        // The other session does not see a's #table, so reading it throws.
        QVERIFY_THROWS_EXCEPTION(SqlError,
                                 SqlTestSupport::rows(b, QStringLiteral("SELECT * FROM #STK910R")));
    }

    void grvRowValues_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("sizeQty");
        QTest::addColumn<QString>("expected"); // stored row, or the server's message

        // SizeQty '' becomes 0 in the float column; typeof(SizeQty) shows it stored as real.
        QTest::newRow("empty text in a number column is 0") << "Shirt"
                                                            << "2.5"
                                                            << "12"
                                                            << ""
                                                            << "Shirt|2.5|12|0|real";
        // Exponent form is accepted in a float column.
        QTest::newRow("exponent form") << "Shirt"
                                       << "1E-6"
                                       << "0"
                                       << "3"
                                       << "Shirt|1E-6|0|3|real";
        // ' 7 ' converts to 7, and the empty PrevGRVNo becomes 0.
        QTest::newRow("blank number") << "Shirt"
                                      << " 7 "
                                      << ""
                                      << "0"
                                      << "Shirt|7|0|0|real";
        // 50 characters fill Description1's nvarchar(50) exactly; 51 in the next row are refused
        // with the table and column named.
        QTest::newRow("description of 50 characters") << QString(50, u'x') << "1"
                                                      << "1"
                                                      << "1" << QString(50, u'x') + "|1|1|1|real";
        QTest::newRow("description of 51 characters")
            << QString(51, u'x') << "1"
            << "1"
            << "1"
            << "String or binary data would be truncated in table '#STK299RBDT', column "
               "'Description1'.";
        // Blanks beyond the width are cut without a refusal.
        QTest::newRow("trailing blanks beyond the width: cut")
            << QString(50, u'x') + "  "
            << "1"
            << "1"
            << "1" << QString(50, u'x') + "|1|1|1|real";
        // PrevGRVNo is int, so '1.5' fails the conversion.
        QTest::newRow("decimal into a whole-number column")
            << "Shirt"
            << "1"
            << "1.5"
            << "1"
            << "Conversion failed when converting the varchar value '1.5' to data type int.";
        // RecvQty is float and 'abc' is not a number.
        QTest::newRow("word into a float column") << "Shirt"
                                                  << "abc"
                                                  << "1"
                                                  << "1"
                                                  << "Error converting data type varchar to float.";
        // 3000000000 is above the int limit of 2147483647.
        QTest::newRow("number beyond int")
            << "Shirt"
            << "1"
            << "3000000000"
            << "1"
            << "The conversion of the varchar value '3000000000' overflowed an int column.";
        // The value is already doubled for grvDetailInsert, and the semicolon inside the literal
        // does not split the batch.
        QTest::newRow("quote in a value") << "O''Brien; tea"
                                          << "1"
                                          << "1"
                                          << "1"
                                          << "O'Brien; tea|1|1|1|real";
    }

    void grvRowValues()
    {
        QFETCH(QString, description);
        QFETCH(QString, qty);
        QFETCH(QString, prev);
        QFETCH(QString, sizeQty);
        QFETCH(QString, expected);
        // A fresh database per row, so each insert finds #STK299RBDT empty.
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("grv"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        c.execute(QString::fromUtf8(kCreateGrvDetail));
        QString actual;
        try {
            c.execute(grvDetailInsert(description, qty, prev, sizeQty));
            actual = SqlTestSupport::rows(
                c, QStringLiteral("SELECT Description1, RecvQty, PrevGRVNo, "
                                  "SizeQty, typeof(SizeQty) FROM #STK299RBDT"));
        } catch (const SqlError &e) {
            actual = e.message();
        }
        QCOMPARE(actual, expected);
    }

    void grvTables_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");

        // Each count includes RecID.
        QTest::newRow("header") << kGrvHeader << "#STK299RBHD" << 33;
        QTest::newRow("detail") << kGrvDetail << "#STK299RBDT" << 46;
        QTest::newRow("returns") << kGrvReturns << "#STK299RBRTN" << 12;
        QTest::newRow("serials") << kGrvSerials << "#STK299RBRSR" << 4;
    }

    void grvTables()
    {
        QFETCH(QString, create);
        QFETCH(QString, table);
        QFETCH(int, columns);
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("grvtables"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        // The create text has no line end, so "\r\n" is added to match the other batches.
        c.execute(create + QStringLiteral("\r\n"));
        Query q(&c);
        q.setSql(QStringLiteral("SELECT * FROM ") + table);
        q.open();
        QCOMPARE(q.fieldCount(), columns);
        // The identity column comes first.
        QCOMPARE(q.fieldNames().first(), QStringLiteral("RecID"));
        c.execute(QStringLiteral("IF OBJECT_ID('tempdb..%1') IS NOT NULL  DROP TABLE %1 ;\r\n")
                      .arg(table));
        // After the drop, the same Query can no longer open.
        QVERIFY_THROWS_EXCEPTION(SqlError, q.open());
    }

    void serialRowsInOneBatch()
    {
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("serials"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        c.execute(QString::fromUtf8(kGrvSerials) + QStringLiteral("\r\n"));
        c.startTransaction();
        // Two inserts in one batch inside a transaction give RecIDs 1 and 2 in order.
        c.execute(QStringLiteral("INSERT INTO #STK299RBRSR ( [StockCode], [LinkCode], [SerialNo] ) "
                                 "VALUES ( 'A100','','SN-1') ;\r\n"
                                 "INSERT INTO #STK299RBRSR ( [StockCode], [LinkCode], [SerialNo] ) "
                                 "VALUES ( 'A100','','SN-2') ;\r\n"));
        c.commit();
        QCOMPARE(SqlTestSupport::rows(
                     c, QStringLiteral("SELECT RecID, SerialNo FROM #STK299RBRSR ORDER BY RecID")),
                 QStringLiteral("1|SN-1;2|SN-2"));
    }

    void boundValuesIntoATable_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("expected");

        // Bound texts are converted by the column's type: '2.5' becomes real in RecvQty, and '12'
        // becomes integer in PrevGRVNo.
        QTest::newRow("texts converted") << "2.5"
                                         << "12"
                                         << "2.5|real|12|integer";
        // Empty bound texts become 0 in both columns.
        QTest::newRow("empty texts are 0") << ""
                                           << ""
                                           << "0|real|0|integer";
        QTest::newRow("word into a float column") << "abc"
                                                  << "1"
                                                  << "Error converting data type varchar to float.";
        QTest::newRow("decimal into a whole-number column")
            << "1"
            << "1.5"
            << "Conversion failed when converting the varchar value '1.5' to data type int.";
    }

    void boundValuesIntoATable()
    {
        QFETCH(QString, qty);
        QFETCH(QString, prev);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("bound"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        c.execute(QString::fromUtf8(kCreateGrvDetail));
        // :s appears twice and is bound once. O'Brien is bound as it stands, with no doubling.
        // SizeQty gets the literal ''.
        Query insert(&c);
        insert.setSql(
            QStringLiteral("INSERT INTO #STK299RBDT ( [StockCode], [LinkCode], [PrintCode], "
                           "[Description1], [RecvQty], [PrevGRVNo], [SizeQty], [SerialNo] ) "
                           "VALUES ( :s, '', :s, :d, :q, :p, '', '')"));
        insert.setParam(QStringLiteral("s"), QStringLiteral("A100"));
        insert.setParam(QStringLiteral("d"), QStringLiteral("O'Brien"));
        insert.setParam(QStringLiteral("q"), qty);
        insert.setParam(QStringLiteral("p"), prev);
        QString actual;
        try {
            insert.execute();
            actual = SqlTestSupport::rows(
                c, QStringLiteral("SELECT RecvQty, typeof(RecvQty), PrevGRVNo, typeof(PrevGRVNo) "
                                  "FROM #STK299RBDT"));
        } catch (const SqlError &e) {
            actual = e.message();
        }
        QCOMPARE(actual, expected);
    }

    void textLengths_data()
    {
        QTest::addColumn<QStringList>("statements"); // run one by one up to a refusal
        QTest::addColumn<QVariant>("bound");         // the value of :v
        QTest::addColumn<QString>("expected");       // refusal, then the rows kept

        // %1 takes the VALUES list: one row, or the 25-row list below.
        const QString insert = QStringLiteral(
            "INSERT INTO #L ( [Code], [Qty], [Name], [Size, Colour], [Memo] ) VALUES %1");
        const auto row = [&](const QString &values) { return insert.arg("( " + values + " )"); };
        const auto truncated = [](const QString &column) {
            return QStringLiteral("String or binary data would be truncated in table '#L', "
                                  "column '%1'.")
                .arg(column);
        };
        // 25 rows in one INSERT, each named 'N' except row 20, whose 'Name20' has 6 characters,
        // one more than Name's nvarchar(5).
        QString twentyFive;
        for (int r = 1; r <= 25; ++r)
            twentyFive += QStringLiteral("%1( 'C%2', %2, %3, 'S', '' )")
                              .arg(r == 1 ? QString() : QStringLiteral(", "))
                              .arg(r)
                              .arg(r == 20 ? QStringLiteral("'Name20'") : QStringLiteral("'N'"));
        const QString longMemo = QString(5000, u'm');

        // Every value at its width: 'ABCD' is 4, 'Anna ' is 5 with its blank kept, 'XL' is within
        // 3, and Memo holds 5000 characters.
        QTest::newRow("every column at its width")
            << QStringList{row("'ABCD', 1, 'Anna ', 'XL', '" + longMemo + "'")} << QVariant()
            << " / ABCD|Anna |XL|5000";
        // 'XXXL' has 4 characters for nvarchar(3), so the row is refused and nothing is kept.
        QTest::newRow("too long in a later column")
            << QStringList{row("'AB', 1, 'Anna', 'XXXL', ''")} << QVariant()
            << truncated("Size, Colour") + " / ";
        // 'Johanna' (7 for 5) and 'XXXL' are both too long; Name comes first in table order and is
        // the one named.
        QTest::newRow("several too long: the first in table order named")
            << QStringList{row("'AB', 1, 'Johanna', 'XXXL', ''")} << QVariant()
            << truncated("Name") + " / ";
        // 'AB   ' is cut to 'AB  ' and 'Anna        ' to 'Anna ', keeping the blanks that fit.
        QTest::newRow("trailing blanks beyond the width: cut")
            << QStringList{row("'AB   ', 1, 'Anna        ', 'S', ''")} << QVariant()
            << " / AB  |Anna |S|0";
        // Widths count characters, not bytes: 'Ñandú' is 5 characters and fits.
        QTest::newRow("accented: n characters, more bytes")
            << QStringList{row(QStringLiteral("'Ñoño', 1, 'Ñandú', 'É', ''"))} << QVariant()
            << QStringLiteral(" / Ñoño|Ñandú|É|0");
        QTest::newRow("accented: n + 1 characters")
            << QStringList{row(QStringLiteral("'Ñoño', 1, 'Ñandúé', 'É', ''"))} << QVariant()
            << truncated("Name") + " / ";
        // Five characters fit Name, but the same five are one too many for Code's 4 in the next
        // row.
        QTest::newRow("non-Latin: n characters")
            << QStringList{row(QStringLiteral("'日本', 1, '日本語の本', '語', ''"))} << QVariant()
            << QStringLiteral(" / 日本|日本語の本|語|0");
        QTest::newRow("non-Latin: n + 1 characters")
            << QStringList{row(QStringLiteral("'日本語の本', 1, 'x', '語', ''"))} << QVariant()
            << truncated("Code") + " / ";
        QTest::newRow("null fits") << QStringList{row("'AB', 1, NULL, NULL, NULL")} << QVariant()
                                   << " / AB|NULL|NULL|NULL";
        // A bound number is measured by its digits: 12345 fits nvarchar(5), and 123456 in the next
        // row does not.
        QTest::newRow("bound number measured as its text")
            << QStringList{row("'AB', 1, :v, 'S', ''")} << QVariant(12345) << " / AB|12345|S|0";
        QTest::newRow("bound number one digit too long")
            << QStringList{row("'AB', 1, :v, 'S', ''")} << QVariant(123456)
            << truncated("Name") + " / ";
        QTest::newRow("bound text too long")
            << QStringList{row("'AB', 1, :v, 'S', ''")} << QVariant(QStringLiteral("Anna-Lena"))
            << truncated("Name") + " / ";
        // The refused UPDATE leaves the row as inserted, still 'Anna'.
        QTest::newRow("update too long: the row unchanged")
            << QStringList{row("'AB', 1, 'Anna', 'S', ''"),
                           "UPDATE #L SET Qty = 2, Name = 'Anna-Lena' WHERE Code = 'AB'"}
            << QVariant() << truncated("Name") + " / AB|Anna|S|0";
        // 'XL  ' is cut to 'XL ' for nvarchar(3), and Name takes the bound 'Lena'.
        QTest::newRow("update that fits")
            << QStringList{row("'AB', 1, 'Anna', 'S', ''"),
                           "UPDATE #L SET [Size, Colour] = 'XL  ', Name = :v"}
            << QVariant(QStringLiteral("Lena")) << " / AB|Lena|XL |0";
        // The multi-row insert is refused as a whole: none of its 25 rows is kept, while the row
        // inserted before it stays.
        QTest::newRow("20th of 25 rows too long: none kept")
            << QStringList{row("'AB', 1, 'Anna', 'S', ''"), insert.arg(twentyFive)} << QVariant()
            << truncated("Name") + " / AB|Anna|S|0";
    }

    // Declared text widths of a #table, checked row by row as the server
    // checks them.
    void textLengths()
    {
        QFETCH(QStringList, statements);
        QFETCH(QVariant, bound);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("lengths"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        // Code is nvarchar(4) NOT NULL, Name nvarchar(5), [Size, Colour] nvarchar(3) with a comma
        // and a blank in its name, and Memo nvarchar(max).
        c.execute(QStringLiteral(
            "CREATE TABLE [dbo].[#L] ([RecID] int IDENTITY(1, 1) NOT NULL, [Code] nvarchar(4) "
            "NOT NULL, [Qty] int DEFAULT 0 NOT NULL, [Name] nvarchar(5), [Size, Colour] "
            "nvarchar(3), [Memo] nvarchar(max))"));
        QString refusal;
        // In the caller's transaction a refused statement leaves nothing of its own.
        c.startTransaction();
        // Each statement runs in its own Query; the first refusal is kept and ends the loop.
        for (const QString &sql : statements) {
            Query q(&c);
            q.setSql(sql);
            // Any colon in the statement binds v, even when bound is an invalid QVariant.
            if (sql.contains(u':'))
                q.setParam(QStringLiteral("v"), bound);
            try {
                q.execute();
            } catch (const SqlError &e) {
                refusal = e.message();
                break;
            }
        }
        // Committed after a refusal: statements before it stay, and the refused one leaves
        // nothing.
        c.commit();
        // The refusal, or empty text, then " / " and the rows kept, so one string checks both.
        QCOMPARE(refusal + " / " +
                     SqlTestSupport::rows(c, QStringLiteral("SELECT Code, Name, [Size, Colour], "
                                                            "length(Memo) FROM #L ORDER BY RecID")),
                 expected);
    }

    void tableDefinitions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message"); // empty: created

        // A table with RecID alone is created without error.
        QTest::newRow("no columns besides RecID")
            << "CREATE TABLE [dbo].[#T0] ([RecID]                  int IDENTITY(1, 1) NOT NULL)"
            << "";
        QTest::newRow("text column last")
            << "CREATE TABLE [dbo].[#T1] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
               "[Code]  nvarchar(10) NOT NULL )"
            << "";
        QTest::newRow("money column")
            << "CREATE TABLE [dbo].[#T2] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
               "[Amt]  money DEFAULT 0 NOT NULL)"
            << "";
        // [Code] is followed directly by [Qty] with no type between them, which gives a syntax
        // message naming '[Qty]'.
        QTest::newRow("type letter in lower case gives no type")
            << "CREATE TABLE [dbo].[#T3] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
               "[Code]  [Qty]  float DEFAULT 0 NOT NULL)"
            << "Incorrect syntax near '[Qty]'.";
        // widget is no known type; counted after RecID, Code is column #2.
        QTest::newRow("unknown type")
            << "CREATE TABLE [dbo].[#T4] ([RecID]                  int IDENTITY(1, 1) NOT NULL, "
               "[Code]  widget)"
            << "Column, parameter, or variable #2: Cannot find data type widget.";
    }

    void tableDefinitions()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
        Connection c(QStringLiteral("defs"));
        SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
        try {
            // " ;\r\n" is appended as the program's statements end.
            c.execute(sql + QStringLiteral(" ;\r\n"));
            // Reached only when the table was created, which the row allows only when its message
            // is empty.
            QCOMPARE(QString(), message);
        } catch (const SqlError &e) {
            QCOMPARE(e.message(), message);
        }
    }
};

// No widget is used here, so no GUI application object is created.
QTEST_GUILESS_MAIN(tst_Dialect)
#include "tst_Dialect.moc"
