/*
 * Builds the demo till and main databases through TestSupport and DemoSeed, then opens the
 * resulting files with SqliteFile and raw sqlite3 statements to check what the seed wrote.
 * initTestCase fixes the clock and seeds one shared folder, m_demo, which the read-only checks
 * use. Tests that need an empty schema, other options, a failing build or the command-line tool
 * build into their own temporary folders, so m_demo stays untouched. The count helper turns any
 * single-value query into a number, with -1 for any failure, and digest reduces a whole file to
 * one hash so two builds can be compared.
 */
#include "db/DemoSeed.h"
#include "platform/machine/Clock.h"
#include "platform/sql/SqliteFile.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>

namespace
{

// The fixed day for the whole test. initTestCase hands it to Clock before seeding, the date
// literals in rowsThePathsNeed are this day written as yyyy/MM/dd, and
// quotedNumbersCompareAsNumbers derives the previous month's period code from it.
const QDate kToday(2026, 3, 14);

// Both helpers map a folder to the file DemoSeed would create there for that database name, so the
// tests and the seed agree on paths.
QString tillFile(const QString &folder)
{
    return DemoSeed::databaseFile(folder, DemoSeed::tillDatabaseName());
}

QString mainFile(const QString &folder)
{
    return DemoSeed::databaseFile(folder, DemoSeed::mainDatabaseName());
}

// Every row of every table, in table-name and rowid order.
QByteArray digest(const QString &file)
{
    SqliteFile db;
    // A file that will not open gives an empty digest. seedIsDeterministic checks for a non-empty
    // result, so two missing files cannot compare equal and pass.
    if (!db.open(file))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt *tables = nullptr;
    // Tables are read in name order and rows in rowid order, so the hash depends only on the
    // stored rows, not on the order the engine happens to return them.
    sqlite3_prepare_v2(db.handle(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
        // The table name goes into the hash too, so the same rows under a different table give
        // another digest.
        hash.addData(name);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT * FROM [" + name + "] ORDER BY rowid", -1, &rows,
                           nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                // The type code is read before the bytes because fetching the bytes may convert
                // the value. Hashing it keeps the integer 1 and the text '1' apart, though both
                // give the bytes "1".
                hash.addData(QByteArray::number(sqlite3_column_type(rows, c)));
                // Bytes are taken with their explicit length, so empty values and embedded zero
                // bytes hash exactly; a NULL contributes only its type code.
                hash.addData(QByteArray(static_cast<const char *>(sqlite3_column_blob(rows, c)),
                                        sqlite3_column_bytes(rows, c)));
            }
        }
        // Each table's statement is finalized before the next table is prepared.
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    return hash.result();
}

} // namespace

class tst_DemoData : public QObject
{
    Q_OBJECT

private:
    // Owns the shared demo folder and the empty and again subfolders built by later tests; all are
    // removed when the object is destroyed.
    QTemporaryDir m_dir;
    QString m_demo; // folder of the seeded databases, built once

    // Runs a query that yields one value and returns it as a number. A file that will not open and
    // an invalid result both give -1, which never equals an expected count. Error text is logged
    // with the SQL, so a broken statement shows its reason next to the failed comparison. Boolean
    // expressions such as count(*) > 100 come back as 1 or 0.
    qlonglong count(const QString &file, const QString &sql)
    {
        SqliteFile db;
        if (!db.open(file))
            return -1;
        const QVariant v = db.scalar(sql);
        if (!db.errorText().isEmpty())
            qWarning().noquote() << sql << db.errorText();
        return v.isValid() ? v.toLongLong() : -1;
    }

private slots:
    // The clock must be fixed before the build, since seeded dates are later checked against
    // kToday.
    void initTestCase()
    {
        Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
        QVERIFY(m_dir.isValid());
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        // true asks for the demo rows; a failure here stops every test in the class.
        QVERIFY(TestSupport::createDatabases(m_demo, true));
    }

    // Clock::reset pairs with the setFixed call in initTestCase.
    void cleanupTestCase() { Clock::reset(); }

    // Builds the schema without demo rows into its own folder. The exact table counts of 75 and 15
    // mean any table added to or dropped from the schema must be reflected here. The two zero
    // counts show that the false flag leaves tables empty.
    void schemaHoldsEveryTableEmpty()
    {
        const QString folder = m_dir.filePath(QStringLiteral("empty"));
        QVERIFY(TestSupport::createDatabases(folder, false));
        QCOMPARE(count(tillFile(folder),
                       QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")),
                 75);
        QCOMPARE(count(mainFile(folder),
                       QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")),
                 15);
        QCOMPARE(count(tillFile(folder), QStringLiteral("SELECT count(*) FROM SysUser")), 0);
        QCOMPARE(count(mainFile(folder), QStringLiteral("SELECT count(*) FROM STKMaster")), 0);
    }

    // Each row is a UserCode as typed, matched against the stored demo user. Letter case and
    // trailing blanks are ignored, but a leading blank or a prefix does not match.
    void textComparesAsOnTheServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("same") << "DEMO" << true;
        QTest::newRow("small letters") << "demo" << true;
        QTest::newRow("trailing blanks") << "Demo   " << true;
        QTest::newRow("leading blank") << " DEMO" << false;
        QTest::newRow("shorter") << "DEM" << false;
    }

    // Checks the match count, then asks the engine for the query plan of the same statement and
    // requires IX_SysUser_1 in it, so the index serves the comparison that ignores case and
    // blanks.
    void textComparesAsOnTheServer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        const QString file = tillFile(m_demo);
        const QString sql =
            QStringLiteral("SELECT count(*) FROM SysUser WHERE UserCode = '%1'").arg(typed);
        QCOMPARE(count(file, sql), found ? 1 : 0);
        // The lookup index carries the same collation, so the plan uses it.
        SqliteFile db;
        QVERIFY(db.open(file));
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.handle(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(),
                                    -1, &stmt, nullptr),
                 SQLITE_OK);
        QString plan;
        // Column 3 of an EXPLAIN QUERY PLAN row is its detail text. Rows are joined without a
        // separator, which is enough for the contains check.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
        QVERIFY2(plan.contains(QStringLiteral("IX_SysUser_1")), qPrintable(plan));
    }

    // Each row names a text column and its declared width; main selects the main file over the
    // till file.
    void overlongTextIsRefused_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        QTest::newRow("user code") << false << "SysUser"
                                   << "UserCode" << 10;
        QTest::newRow("catalogue code") << false << "STKDept"
                                        << "DeptCode" << 10;
        QTest::newRow("stock code") << true << "STKMaster"
                                    << "StockCode" << 25;
        QTest::newRow("description") << true << "STKMaster"
                                     << "Description1" << 60;
        QTest::newRow("GRV line description") << true << "STKGRVDetl"
                                              << "Description1" << 60;
    }

    // Builds a fresh empty schema per row, so the final count sees only this row's inserts. Worked
    // for width 10: ten A's insert, ten B's plus two blanks insert, eleven C's fail a CHECK
    // constraint, and the table holds 2 rows, so the refused insert left nothing.
    void overlongTextIsRefused()
    {
        QFETCH(bool, main);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, width);
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path(), false));
        const QString file = main ? mainFile(dir.path()) : tillFile(dir.path());
        SqliteFile db;
        QVERIFY(db.open(file));
        QVERIFY2(db.insert(table, {column}, {QString(width, QLatin1Char('A'))}),
                 qPrintable(db.errorText()));
        // Blanks beyond the width are lost silently on the server, not refused.
        QVERIFY(
            db.insert(table, {column}, {QString(width, QLatin1Char('B')) + QStringLiteral("  ")}));
        QVERIFY(!db.insert(table, {column}, {QString(width + 1, QLatin1Char('C'))}));
        QVERIFY2(db.errorText().contains(QLatin1String("CHECK constraint failed")),
                 qPrintable(db.errorText()));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 2);
    }

    // Pins down how quoted values compare. Code columns such as CO keep leading zeros as text,
    // while numeric columns match quoted literals and sort as numbers.
    void quotedNumbersCompareAsNumbers()
    {
        const QString till = tillFile(m_demo);
        // Codes stay text: '01' is not '1'.
        QCOMPARE(
            count(till, QStringLiteral(
                            "SELECT count(*) FROM SYSTender WHERE CO = '01' AND TenderType = '1'")),
            1);
        QCOMPARE(count(till, QStringLiteral("SELECT count(*) FROM SYSTender WHERE CO = '1'")), 0);
        // Numbers are numbers: quoted period codes match, parameter numbers sort 2 < 10 < 148.
        const int period = kToday.addMonths(-1).year() * 100 + kToday.addMonths(-1).month();
        QCOMPARE(
            count(till, QStringLiteral("SELECT count(*) FROM SYSAP WHERE CO = '01' AND AP = '%1'")
                            .arg(period)),
            1);
        // The comparison yields 1 only when the ParamNo values come back in exactly this numeric
        // order; text order would put 10 before 2.
        QCOMPARE(count(till, QStringLiteral(
                                 "SELECT group_concat(ParamNo) = '2,6,10,11,12,17,41,148' FROM "
                                 "(SELECT ParamNo FROM SysParameter WHERE CO = '01' AND Branch = "
                                 "'01' AND ModCode = '' AND UserCode = '' ORDER BY ParamNo)")),
                 1);
        // GRVNo is matched with the quoted '1234', the same form the statement shapes send.
        QCOMPARE(count(mainFile(m_demo),
                       QStringLiteral("SELECT count(*) FROM STKGRVHead WHERE CO = '01' AND Branch "
                                      "= '01' AND TxTp = 'STKGRV' AND GRVNo = '1234'")),
                 1);
    }

    // Twelve-digit codes with their expected check digits; a code that is too short or contains a
    // letter gives -1.
    void eanCheckDigit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("digit");
        QTest::newRow("known") << "400638133393" << 1;
        QTest::newRow("known 2") << "590123412345" << 7;
        QTest::newRow("isbn") << "978020137962" << 4;
        QTest::newRow("short") << "12345" << -1;
        QTest::newRow("letters") << "60000000000X" << -1;
    }

    // For a valid code, appending the computed digit must pass isValidEan13, and appending the
    // next digit (9 wraps to 0) must fail, so the validator really checks the last digit.
    void eanCheckDigit()
    {
        QFETCH(QString, code);
        QFETCH(int, digit);
        QCOMPARE(DemoSeed::ean13CheckDigit(code), digit);
        if (digit >= 0) {
            QVERIFY(DemoSeed::isValidEan13(code + QString::number(digit)));
            QVERIFY(!DemoSeed::isValidEan13(code + QString::number((digit + 1) % 10)));
        }
    }

    // Every Barcode in both stock tables must be a valid EAN-13, and rows > 0 stops an empty table
    // from passing unchecked. The default build holds 5000 items with 5000 distinct barcodes, so
    // barcodes are unique across STKMaster.
    void everyBarcodeIsValidEan13()
    {
        SqliteFile db;
        QVERIFY(db.open(mainFile(m_demo)));
        for (const char *table : {"STKMaster", "STKAltBarCodes"}) {
            sqlite3_stmt *stmt = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db.handle(), QByteArray("SELECT Barcode FROM ") + table, -1,
                                        &stmt, nullptr),
                     SQLITE_OK);
            int rows = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const QString code =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                QVERIFY2(DemoSeed::isValidEan13(code),
                         qPrintable(QLatin1String(table) + QLatin1Char(' ') + code));
                ++rows;
            }
            sqlite3_finalize(stmt);
            QVERIFY(rows > 0);
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM STKMaster")).toInt(), 5000);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT Barcode) FROM STKMaster")).toInt(),
                 5000);
    }

    // Each row is a count on the till file (main false) or the main file, compared exactly with
    // the expected value. Rows written as count(*) > N or as other comparisons expect 1 for true.
    void rowsThePathsNeed_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        // The seed's initial password, used as the value looked up in the initial password row.
        const QString marker = DemoSeed::demoInitialPassword();
        // Log-in of DEMO at company 01, branch 01, till 01.
        QTest::newRow("active user")
            << false
            << "SELECT count(*) FROM SysUser WHERE UserCode = 'DEMO' AND UserPswd = 'DEMO' AND "
               "Status = 'A' AND AllowCash = 'Y' AND UserGroup = 'ADMIN'"
            << 1;
        // Exactly one user has a status other than A.
        QTest::newRow("inactive user")
            << false << "SELECT count(*) FROM SysUser WHERE Status <> 'A'" << 1;
        QTest::newRow("initial password")
            << false
            << QStringLiteral("SELECT count(*) FROM SysUser WHERE UserPswd = '%1' AND Status = 'A'")
                   .arg(marker)
            << 1;
        QTest::newRow("company")
            << false
            << "SELECT count(*) FROM SysCompany WHERE CO = '01' AND COName <> '' AND CORegNo <> ''"
            << 1;
        QTest::newRow("company parameters")
            << false
            << "SELECT count(*) FROM SysParameter WHERE CO = '01' AND Branch = '' AND ModCode = '' "
               "AND UserCode = '' AND ParamNo = 33"
            << 1;
        QTest::newRow("branches")
            << false << "SELECT count(*) FROM SYSBranch WHERE CO = '01' AND Branch IN ('01', '02')"
            << 2;
        QTest::newRow("shared stock branch")
            << false
            << "SELECT count(*) FROM SYSBRShare WHERE CO = '01' AND Branch = '02' AND SHSTK = '01'"
            << 1;
        QTest::newRow("group")
            << false << "SELECT count(*) FROM SysUserGroup WHERE CO = '01' AND UserGroup = 'ADMIN'"
            << 1;
        QTest::newRow("group parameters") << false
                                          << "SELECT count(*) FROM SYSGrpParam WHERE ModCode = '' "
                                             "AND UserGroup = 'ADMIN' AND ParamNo IN (27, 28, 34)"
                                          << 3;
        QTest::newRow("till with cash-up") << false
                                           << "SELECT count(*) FROM POSTillMaster WHERE CO = '01' "
                                              "AND Branch = '01' AND TillNo = '01' AND CashupNo > 0"
                                           << 1;
        // Joins tenders to branch 01 parameters 10 to 13 whose value is a TenderType; three must
        // match.
        QTest::newRow("tenders of the branch")
            << false
            << "SELECT count(*) FROM SYSTender T JOIN SysParameter P ON P.CO = T.CO AND "
               "P.ParamValue = T.TenderType WHERE P.Branch = '01' AND P.ParamNo BETWEEN 10 AND 13"
            << 3;
        QTest::newRow("VAT 15%") << false
                                 << "SELECT count(*) FROM SYSTAX WHERE TaxRate = 15 AND FromDate "
                                    "<= '2026/03/14' AND ToDate = ''"
                                 << 1;
        // Zero SYSAP rows may span kToday, so the case of a day outside every period has data to
        // run on.
        QTest::newRow("no period covers today")
            << false
            << "SELECT count(*) FROM SYSAP WHERE CO = '01' AND FromDate <= '2026/03/14' AND ToDate "
               ">= '2026/03/14'"
            << 0;
        QTest::newRow("closed later periods") << false
                                              << "SELECT count(*) FROM SYSAP WHERE CO = '01' AND "
                                                 "AP IN ('202605', '202606') AND APOpen = 'N'"
                                              << 2;
        QTest::newRow("default label type")
            << false
            << "SELECT count(*) FROM SysParameter P JOIN SysCodeMaster C ON C.CO = P.CO AND "
               "C.CodeType = 'STKLBL' AND C.Code = P.ParamValue WHERE P.Branch = '01' AND "
               "P.ModCode = 'STK' AND P.ParamNo = 224"
            << 1;
        // Printing and report functions.
        QTest::newRow("label types")
            << false
            << "SELECT count(*) FROM SysCodeMaster WHERE CO = '01' AND CodeType = 'STKLBL' AND "
               "((Code = 'S' AND UserFld2 = 'LBLSHELF') OR (Code = 'P' AND UserFld2 = 'LBLPROMO') "
               "OR (Code = 'R' AND UserFld2 = 'LBLROLL') OR (Code = 'C' AND UserFld2 = ''))"
            << 4;
        QTest::newRow("price codes")
            << false << "SELECT count(*) FROM SysPrices WHERE CO = '01'" << 3;
        QTest::newRow("images")
            << false
            << "SELECT count(*) FROM SysRepImages WHERE CO = '01' AND ImageCode IN ('IMAGESMALL', "
               "'IMAGELARGE') AND length(ImageData) > 100"
            << 2;
        // typeof and length together demand a zero-length blob, not NULL and not empty text.
        QTest::newRow("empty image")
            << false
            << "SELECT count(*) FROM SysRepImages WHERE ImageCode = 'IMAGEEMPTY' AND "
               "typeof(ImageData) = 'blob' AND length(ImageData) = 0"
            << 1;
        QTest::newRow("default warehouse")
            << false
            << "SELECT count(*) FROM SYSWH W JOIN SysParameter P ON P.CO = W.CO AND P.Branch = "
               "W.Branch AND P.ParamValue = W.WH WHERE P.ParamNo = 2 AND P.ModCode = ''"
            << 2;
        QTest::newRow("messages") << false
                                  << "SELECT count(*) FROM SYSMESSAGE WHERE CO = '01' AND BRANCH = "
                                     "'01' AND MODCODE = 'STK' AND MSGCODE = 'LBL01'"
                                  << 1;
        QTest::newRow("debtor balance") << false
                                        << "SELECT count(*) FROM DEBBALANCE WHERE CO = '01' AND "
                                           "BRANCH = '01' AND ACCOUNT = 'D0001' AND AP = '202603'"
                                        << 1;
        // Label paths on the main database.
        QTest::newRow("parent and linked")
            << true
            << "SELECT count(*) FROM STKMaster WHERE CO = '01' AND Branch = '01' AND StockCode = "
               "'pw100' AND StockType <> 'P'"
            << 3;
        QTest::newRow("kits and archived")
            << true
            << "SELECT count(*) FROM STKMaster WHERE StockCode IN ('KIT001', 'KIT002', 'ARCH001') "
               "AND (StockType = 'K' OR KitFunction IN ('3', '4') OR Status = 'X')"
            << 3;
        QTest::newRow("units 0, 1, 4")
            << true << "SELECT count(DISTINCT Units) FROM STKMaster WHERE Units IN (0, 1, 4)" << 3;
        QTest::newRow("barcode equals a stock code")
            << true
            << "SELECT count(*) FROM STKMaster A JOIN STKMaster B ON B.StockCode = A.Barcode" << 1;
        // COLLATE BINARY is needed because the column's own comparison ignores case; without it
        // every description would equal its lower-case form.
        QTest::newRow("lower-case descriptions")
            << true
            << "SELECT count(*) > 100 FROM STKMaster WHERE Description1 = lower(Description1) "
               "COLLATE BINARY AND Description1 <> upper(Description1) COLLATE BINARY"
            << 1;
        QTest::newRow("two prices valid today")
            << true
            << "SELECT count(*) FROM STKPrice WHERE StockCode = 'TWOPRICE' AND PriceCode = '01' "
               "AND FromDate <= '2026/03/14' AND (ToDate = '' OR ToDate >= '2026/03/14')"
            << 2;
        QTest::newRow("item without a price")
            << true << "SELECT count(*) FROM STKPrice WHERE StockCode = 'NOPRICE'" << 0;
        QTest::newRow("expired rows before open-ended")
            << true
            << "SELECT count(*) > 100 FROM STKPrice WHERE PriceCode = '01' AND ToDate <> '' AND "
               "ToDate < '2026/03/14'"
            << 1;
        // Onhand sums fractional values, so the total is compared within 1e-9 rather than for
        // exact equality.
        QTest::newRow("balance 14.7")
            << true
            << "SELECT abs(sum(Onhand) - 14.7) < 1e-9 FROM STKBalance WHERE StockCode = 'BALMULTI'"
            << 1;
        QTest::newRow("negative balance")
            << true
            << "SELECT count(*) FROM STKBalance WHERE StockCode = 'BALNEG' AND Onhand = -3.5" << 1;
        QTest::newRow("alternative barcodes with link")
            << true << "SELECT count(*) FROM STKAltBarCodes WHERE LinkCode <> ''" << 1;
        QTest::newRow("alternative suppliers")
            << true << "SELECT count(*) > 100 FROM STKAltSuppliers" << 1;
        QTest::newRow("GRV 1234 lines") << true
                                        << "SELECT count(*) FROM STKGRVDetl WHERE CO = '01' AND "
                                           "Branch = '01' AND TxTp = 'STKGRV' AND GRVNo = '1234'"
                                        << 10;
        // GRVNo is compared with the bare number 1234 here, unlike the quoted form in the previous
        // row; both must find lines of the same GRV.
        QTest::newRow("GRV 1234 no-label items")
            << true
            << "SELECT count(*) FROM STKGRVDetl T0 JOIN STKMaster T1 ON T1.CO = T0.CO AND "
               "T1.Branch = T0.Branch AND T1.StockCode = T0.StockCode AND T1.LinkCode = "
               "T0.LinkCode WHERE T0.TxTp = 'STKGRV' AND T0.Branch = '01' AND T0.GRVNo = 1234 AND "
               "T1.PrintLabel = 'N'"
            << 3;
        QTest::newRow("GRV 51-character line")
            << true
            << "SELECT count(*) FROM STKGRVDetl WHERE GRVNo = 1234 AND length(Description1) = 51"
            << 1;
        QTest::newRow("GRV serials, sizes, prices, discounts")
            << true
            << "SELECT (SELECT count(*) FROM STKGRVDSer) > 0 AND (SELECT count(*) FROM "
               "STKGRVDSizes) > 0 AND (SELECT count(*) FROM STKGRVDPrice) > 0 AND (SELECT count(*) "
               "FROM STKGRVDDisc) > 0"
            << 1;
        QTest::newRow("GRV numbers starting 12")
            << true
            << "SELECT count(DISTINCT GRVNo) FROM STKGRVHead WHERE Branch = '01' AND TxTp = "
               "'STKGRV' AND GRVNo LIKE '12%'"
            << 4;
        // A LEFT JOIN with IS NULL keeps only headers with no CRDMaster row in branch 01; exactly
        // one such header must exist.
        QTest::newRow("GRV creditor missing")
            << true
            << "SELECT count(*) FROM STKGRVHead H LEFT JOIN CRDMaster C ON C.CO = H.CO AND "
               "C.Branch = '01' AND C.Account = H.Account WHERE C.Account IS NULL"
            << 1;
        QTest::newRow("promotion lines")
            << true
            << "SELECT count(*) FROM STKCprDet WHERE CO = '01' AND Branch = '01' AND CprNo = '1'"
            << 8;
        QTest::newRow("promotion 0 absent")
            << true << "SELECT count(*) FROM STKCprHdr WHERE CprNo = '0'" << 0;
        QTest::newRow("price changes today")
            << true
            << "SELECT count(*) > 5 FROM SYSAudit WHERE ModCode = 'STK' AND FormCode IN ('STKSPA', "
               "'STKSPU', 'STKPRC') AND DTODATE = '2026/03/14'"
            << 1;
        QTest::newRow("price changes other days")
            << true << "SELECT count(DISTINCT DTODATE) FROM SYSAudit WHERE Branch = '01'" << 4;
    }

    // count returns qlonglong, so expected is widened to match; a failed query's -1 fails every
    // row.
    void rowsThePathsNeed()
    {
        QFETCH(bool, main);
        QFETCH(QString, sql);
        QFETCH(int, expected);
        QCOMPARE(count(main ? mainFile(m_demo) : tillFile(m_demo), sql), qlonglong(expected));
    }

    // The stored bytes must decode as PNG at 480 by 160. Data that fails to decode gives a null
    // image whose size never matches.
    void imagesArePictures()
    {
        SqliteFile db;
        QVERIFY(db.open(tillFile(m_demo)));
        const QByteArray png = db.scalar(QStringLiteral("SELECT ImageData FROM SysRepImages WHERE "
                                                        "CO = '01' AND ImageCode = 'IMAGELARGE'"))
                                   .toByteArray();
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), QSize(480, 160));
    }

    // A second demo build into another folder, under the same fixed clock, must produce files with
    // identical digests. The last check rules out two empty digests comparing equal.
    void seedIsDeterministic()
    {
        const QString again = m_dir.filePath(QStringLiteral("again"));
        QVERIFY(TestSupport::createDatabases(again, true));
        QCOMPARE(digest(tillFile(again)), digest(tillFile(m_demo)));
        QCOMPARE(digest(mainFile(again)), digest(mainFile(m_demo)));
        QVERIFY(!digest(mainFile(again)).isEmpty());
    }

    // The items option replaces the default item count, taking STKMaster from 5000 rows down to
    // 300.
    void itemCountIsAnOption()
    {
        QTemporaryDir dir;
        DemoSeed::Options options;
        options.items = 300;
        QVERIFY(TestSupport::createDatabases(dir.path(), options));
        QCOMPARE(count(mainFile(dir.path()), QStringLiteral("SELECT count(*) FROM STKMaster")),
                 300);
    }

    // Writes three files into a reports folder and builds with it; only the two .json files become
    // SysRepTemplates rows. The template object fills columns regardless of key case, so sql02
    // fills SQL02. A file without RepName takes its name from the file name. The layout object is
    // stored compactly with its keys sorted, as the expected ReportTemplate bytes show.
    void reportLayoutsBecomeTemplates()
    {
        QTemporaryDir dir;
        const QString reports = dir.filePath(QStringLiteral("reports"));
        QVERIFY(QDir().mkpath(reports));
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile f(QDir(reports).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write(QStringLiteral("LBLSHELF.json"),
              "{\"template\": {\"Description\": \"Shelf labels\", \"SQL01\": \"SELECT * FROM "
              "#STK910R\", \"OrderBy01\": \"RecID\"},\n                                            "
              "      \"layout\": {\"page\": {\"width\": 210},  \"bands\": []}}");
        write(QStringLiteral("other.json"), "{\"template\": {\"RepName\": \"STK299B\", \"sql02\": "
                                            "\"SELECT 1\"}, \"layout\": {\"a\": 1}}");
        write(QStringLiteral("notes.txt"), "not a layout");

        DemoSeed::Options options;
        options.items = 100;
        options.reportsDir = reports;
        const QString folder = dir.filePath(QStringLiteral("db"));
        QVERIFY(TestSupport::createDatabases(folder, options));
        SqliteFile db;
        QVERIFY(db.open(tillFile(folder)));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM SysRepTemplates")).toInt(), 2);
        // The lookup uses lblshelf in small letters, so it also relies on RepName comparing
        // without regard to case.
        QCOMPARE(db.scalar(QStringLiteral("SELECT SQL01 || '|' || OrderBy01 || '|' || Description "
                                          "FROM SysRepTemplates WHERE RepName = 'lblshelf'"))
                     .toString(),
                 QStringLiteral("SELECT * FROM #STK910R|RecID|Shelf labels"));
        QCOMPARE(
            db.scalar(QStringLiteral(
                          "SELECT ReportTemplate FROM SysRepTemplates WHERE RepName = 'LBLSHELF'"))
                .toByteArray(),
            QByteArray("{\"bands\":[],\"page\":{\"width\":210}}"));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT SQL02 FROM SysRepTemplates WHERE RepName = 'STK299B'"))
                .toString(),
            QStringLiteral("SELECT 1"));
        db.close();

        // A broken layout fails the build and leaves no database behind.
        write(QStringLiteral("broken.json"),
              "{\"template\": {\"NoSuchColumn\": \"x\"}, \"layout\": {}}");
        const QString second = dir.filePath(QStringLiteral("db2"));
        QString error;
        // Called directly so the error text can be read. broken.json names a column the template
        // table lacks, and the error must name both the file and the key.
        QVERIFY(!DemoSeed::createDatabases(tillFile(second), mainFile(second),
                                           TestSupport::sourcePath(QStringLiteral("db")), options,
                                           &error));
        QVERIFY2(error.contains(QLatin1String("broken.json")) &&
                     error.contains(QLatin1String("NoSuchColumn")),
                 qPrintable(error));
        // No file may remain in the second folder after the failure, so no half-built database is
        // left behind.
        QVERIFY(QDir(second).entryList(QDir::Files).isEmpty());
    }

    // A till file already present stops the build. The build reports "already exists", keeps the
    // file's bytes and creates no main file, so the check happens before anything is written.
    void existingFilesAreLeftAlone()
    {
        QTemporaryDir dir;
        QFile till(tillFile(dir.path()));
        QVERIFY(till.open(QIODevice::WriteOnly));
        till.write("keep me");
        till.close();
        QString error;
        QVERIFY(!DemoSeed::createDatabases(tillFile(dir.path()), mainFile(dir.path()),
                                           TestSupport::sourcePath(QStringLiteral("db")),
                                           DemoSeed::Options(), &error));
        QVERIFY(error.contains(QLatin1String("already exists")));
        QVERIFY(till.open(QIODevice::ReadOnly));
        QCOMPARE(till.readAll(), QByteArray("keep me"));
        QVERIFY(!QFileInfo::exists(mainFile(dir.path())));
    }

    // Runs the lvq_makedb tool from the build tree with demo data and 100 items, waiting up to 60
    // seconds. It must exit with 0 and leave exactly 100 STKMaster rows.
    void toolBuildsBothFiles()
    {
        QTemporaryDir dir;
        QProcess tool;
        tool.start(TestSupport::buildPath(QStringLiteral("lvq_makedb")),
                   {QStringLiteral("--demo"), QStringLiteral("--items"), QStringLiteral("100"),
                    QStringLiteral("--schema-dir"), TestSupport::sourcePath(QStringLiteral("db")),
                    QStringLiteral("--till"), tillFile(dir.path()), QStringLiteral("--main"),
                    mainFile(dir.path())});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QCOMPARE(count(mainFile(dir.path()), QStringLiteral("SELECT count(*) FROM STKMaster")),
                 100);

        // A second run refuses to overwrite, with a reason.
        tool.start(TestSupport::buildPath(QStringLiteral("lvq_makedb")),
                   {QStringLiteral("--schema-dir"), TestSupport::sourcePath(QStringLiteral("db")),
                    QStringLiteral("--till"), tillFile(dir.path()), QStringLiteral("--main"),
                    mainFile(dir.path())});
        // The second run targets the same two files without --demo and must exit with 1 and say
        // "already exists" on standard error.
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("already exists"));
    }
};

// Runs every private slot under a QCoreApplication. The moc include is required because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(tst_DemoData)
#include "tst_DemoData.moc"
