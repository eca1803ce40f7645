/*
 * Checks the print run of the price-label list from a list line up to the printed labels. A line
 * becomes one row of values for the #STK910R temp table, a run loads one row per label copy into
 * that table with its pictures, and the report, the PDF file or the raw printer reads the rows
 * back. The table lives in the till connection of one TillSession shared by all tests through
 * g_till. cleanup drops the table after each test, so tableExists shows what a run left behind.
 * Tests call Create_TempTable before Load_TempTable, or let run, dxPrintClick or
 * stk910_PrintLabels do the whole run. Small subclasses plant a trigger after the create step or
 * fill the disk in the print step, to reach the failure paths.
 */
#include "labels/STK910Print.h"

#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "frame/SysTillLogIn.h"
#include "labels/LabelSamples.h"
#include "labels/STK910.h"
#include "labels/SysPrtPriceLabel01.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "platform/report/RecordSource.h"
#include "platform/sql/Query.h"
#include "platform/widgets/ColumnComboBox.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"
#include "reports/SysReport.h"
#include "reports/SysTempTables.h"
#include "app/Application.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TillSession.h"
#include "ui_STK910.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <sqlite3.h>

namespace
{

// A line as the label list holds it: number cells written "%.2f" and whole
// numbers plain.
LabelLine line(const QString &stockCode, int labels,
               const QString &sellIncl = QStringLiteral("10.00"),
               const QString &units = QStringLiteral("1"))
{
    // Every line gets the same excl. price, pack size, barcode and print date; only the stock
    // code, count, incl. price and units vary. So in a test, a difference in the rows comes from
    // those four.
    LabelLine l;
    l.setCell(LabelLine::StockCode, stockCode);
    l.setCell(LabelLine::Description, QStringLiteral("Item ") + stockCode);
    l.setCell(LabelLine::SellExcl, QStringLiteral("8.70"));
    l.setCell(LabelLine::SellIncl, sellIncl);
    l.setCell(LabelLine::Units, units);
    l.setCell(LabelLine::NoOfLabels, QString::number(labels));
    l.setCell(LabelLine::PackSize, QStringLiteral("500G"));
    l.setCell(LabelLine::Barcode, QStringLiteral("6001234567890"));
    l.setCell(LabelLine::PrintDate, QStringLiteral("2026/05/04"));
    return l;
}

// The position of a column in the insert order, which is the order of stk910r_RowValues; -1 for a
// name that is not there.
int column(const QString &name)
{
    return int(stk910r_InsertColumns().indexOf(name));
}

// The session of the test program; the run's table lives in its till connection.
TillSession *g_till = nullptr;

// The session's result text, as the expected strings show it: fields joined by "|", rows by ";",
// empty when no row comes back.
QString rows(const QString &sql)
{
    return g_till->rows(sql);
}

// The table is a temp table of the till connection, so it is looked for in sqlite_temp_master
// under its full name.
bool tableExists()
{
    return !rows(QStringLiteral("SELECT name FROM sqlite_temp_master WHERE name = '#STK910R'"))
                .isEmpty();
}

// An empty array when no image has the code, so a test can compare against it directly.
QByteArray imageData(const QString &code)
{
    sqlsrv::Query q(&tData->LumivarTILL, false);
    q.setSql(QStringLiteral("SELECT ImageData FROM SysRepImages WHERE ImageCode = '%1'").arg(code));
    q.open();
    return q.recordCount() ? q.field(0).asBytes() : QByteArray();
}

// The parameter grid is emptied first, so the one BRANCH row added here is the only parameter.
// Column 0 takes the section, 1 the number and 3 the value; column 2 stays empty.
void setBranchParam(int number, const QString &value)
{
    grdParams.reset();
    const int row = grdParams.addDataRow();
    grdParams.setCell(0, row, QStringLiteral("BRANCH"));
    grdParams.setCell(1, row, QString::number(number));
    grdParams.setCell(3, row, value);
}

// A run whose table gets a trap planted right after it is created.
class TrappedRun : public TLabelPrintRun
{
public:
    TrappedRun(const LabelLines &lines, const LabelPrintOptions &options, const QString &trap)
        : TLabelPrintRun(lines, options), m_trap(trap)
    {
    }
    // The trap is run only once the table exists, since a trigger on #STK910R cannot be created
    // before it. A failed create is passed on unchanged.
    bool Create_TempTable() override
    {
        const bool created = TLabelPrintRun::Create_TempTable();
        if (created)
            g_till->execRaw(m_trap);
        return created;
    }

private:
    QString m_trap;
};

// A run that prints nothing and leaves the disk full behind it, so that its
// table cannot be dropped at its end.
class DiskFillingRun : public TLabelPrintRun
{
public:
    using TLabelPrintRun::TLabelPrintRun;
    // Limits file writes to 1 and reports the labels as printed, so the run goes on to its end,
    // where dropping the table then fails. The limit is kept in full so the test can take it over
    // and keep the disk full after this run object is gone.
    LabelPrintResult PrintReport() override
    {
        full = std::make_unique<TestSupport::FileSizeLimit>(1);
        return LabelPrintResult::Printed;
    }
    std::unique_ptr<TestSupport::FileSizeLimit> full;
};

// Aborts the insert of any row for stock code BAD and no other, so the rows of the lines before it
// are sent first.
const QString kRefuseInsert =
    QStringLiteral("CREATE TEMP TRIGGER refuse_rows BEFORE INSERT ON [#STK910R] WHEN "
                   "NEW.StockCode = 'BAD' BEGIN SELECT RAISE(ABORT, 'row refused'); END");
// Aborts every update of the table; the test expects the pictures to be stored by an update, so it
// is their step that fails.
const QString kRefuseUpdate =
    QStringLiteral("CREATE TEMP TRIGGER refuse_pictures BEFORE UPDATE ON [#STK910R] BEGIN "
                   "SELECT RAISE(ABORT, 'pictures refused'); END");

// The label list's status bar: message panel 1, progress panel 2.
void setUpBar(StatusBarEx &bar)
{
    // Panel 0 and panel 1 get texts, panel 2 is a progress panel without a percent, as in the
    // label list window; runs given this bar write their message to panel 1 and their progress to
    // panel 2.
    bar.addPanel(QStringLiteral("STK910"), 80);
    bar.addPanel(QStringLiteral("Price Label Print Utility"), 500);
    bar.addPanel(QString(), 300);
    bar.setPanelStyle(2, StatusBarEx::PanelStyle::Progress);
    bar.setShowPercent(2, false);
}

// Shelf labels with the LBLSHELF report; with no bar given, the run has no status bar to update.
LabelPrintOptions shelfLabels(StatusBarEx *bar = nullptr)
{
    LabelPrintOptions o;
    o.labelType = QStringLiteral("S");
    o.reportName = QStringLiteral("LBLSHELF");
    o.statusBar = bar;
    return o;
}

} // namespace

class tst_STK910Print : public QObject
{
    Q_OBJECT
    std::unique_ptr<TillSession> m_till;

private slots:
    // One session for the whole program; g_till lets the helpers above and the trapped runs reach
    // its connection.
    void initTestCase()
    {
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        g_till = m_till.get();
    }
    void cleanupTestCase()
    {
        g_till = nullptr;
        m_till.reset();
    }
    // createRefused and lockedTillDatabase disconnect or reconnect the till, so each test makes
    // sure it is connected before it starts.
    void init()
    {
        grdParams.reset();
        gStatusMsg1.clear();
        gStatusType1.clear();
        if (!tData->LumivarTILL.isConnected())
            tData->ConnectDB_TIL();
    }
    // Dropped after every test, pass or fail, so a table left behind by one test is not taken for
    // the next test's.
    void cleanup() { stt_DropTempTable(QStringLiteral("STK910R")); }

    // ---- the values of a row ----

    // A row's numbers and its print code are read where the line holds them;
    // they are what the general readers give for the same cells.
    void readersAgree_data()
    {
        // The cells cover blanks, signs, exponents, a decimal comma, non-ASCII text, more digits
        // than a double holds, numbers too large for an int, a lone letter and a tab.
        QTest::addColumn<QString>("cell");
        const char *const cells[] = {"", "   ", "0", "-0", "12.5", " 12.5 ", "-3.25", "+4",
                                     "--1", "1e3", "1E-6", "2.5e+10", "12,50", "abc",
                                     "1,5\u00e9", "\u00e9", "1234567890.123456789",
                                     "0.1234567890123456789", "9999999.99", "-9999999.995",
                                     "123456789012345678", "99999999999", "7", " A", "\t"};
        for (const char *c : cells)
            QTest::addRow("'%s'", c) << QString::fromUtf8(c);
    }
    void readersAgree()
    {
        QFETCH(QString, cell);
        LabelLine line;
        line.setCell(LabelLine::StockCode, QStringLiteral("A100"));
        line.setCell(LabelLine::NoOfLabels, QStringLiteral("1"));
        // The same cell goes into all five number columns, so one row checks the decimal,
        // whole-number and link-code readers against each other.
        for (const int column : {int(LabelLine::SellExcl), int(LabelLine::SellIncl),
                                 int(LabelLine::Units), int(LabelLine::MinBuy),
                                 int(LabelLine::LinkCode)})
            line.setCell(column, cell);
        const QStringList names = stk910r_InsertColumns();
        const QVector<QVariant> row = stk910r_RowValues(line, QStringLiteral("N"), QString());
        const auto at = [&](const char *name) { return row.at(names.indexOf(QLatin1String(name))); };
        // The expected price is the line's number written as text and read back, so the row must
        // hold the number as that text form gives it, not the raw cell.
        const double decimal = VclText::floatToStr(line.number(LabelLine::SellExcl)).toDouble();
        QCOMPARE(at("Excl01").toDouble(), decimal);
        QCOMPARE(at("Incl01").toDouble(), decimal);
        QCOMPARE(at("Units").toInt(), VclText::cellToInt(cell));
        QCOMPARE(at("MinBuy").toInt(), VclText::cellToInt(cell));
        QCOMPARE(line.integer(LabelLine::Units), VclText::cellToInt(cell));
        // A link code that trims to nothing prints the stock code; any other is printed as typed,
        // cut to its first 25 characters.
        QCOMPARE(at("PrintCode").toString(),
                 VclText::trim(cell).isEmpty() ? QStringLiteral("A100") : cell.left(25));
        LabelLine blank;
        blank.setCell(LabelLine::StockCode, cell);
        // A line counts as empty exactly when its stock code trims to nothing.
        QCOMPARE(blank.isEmpty(), VclText::trim(cell).isEmpty());
    }


    void rowValues_data()
    {
        QTest::addColumn<LabelLine>("item");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");

        LabelLine l = line(QStringLiteral("A100"), 3);
        QTest::newRow("stock code") << l << "StockCode" << QVariant(QStringLiteral("A100"));
        QTest::newRow("copies in every row") << l << "LabelCnt" << QVariant(3);
        // With 1 unit the unit price is left at 0 rather than repeating the price of 10.
        QTest::newRow("units 1: no unit price") << l << "UnitPrice" << QVariant(0.0);
        QTest::newRow("decimal cell") << l << "Incl01" << QVariant(10.0);
        QTest::newRow("empty decimal cell") << l << "Excl02" << QVariant(0.0);
        QTest::newRow("picture left empty") << l << "ImageSmall" << QVariant(QByteArray(""));
        QTest::newRow("blank link code prints the stock code")
            << l << "PrintCode" << QVariant(QStringLiteral("A100"));

        QTest::newRow("units 4, Sell Incl. 10: 2.5 a unit")
            << line(QStringLiteral("A"), 1, QStringLiteral("10.00"), QStringLiteral("4"))
            << "UnitPrice" << QVariant(2.5);
        // 0.25 over 2 units is 0.125; a half rounds to the even cent, so 0.12 and not 0.13.
        QTest::newRow("unit price rounded to cents, halves to even")
            << line(QStringLiteral("A"), 1, QStringLiteral("0.25"), QStringLiteral("2"))
            << "UnitPrice" << QVariant(0.12);
        // 0 units give no unit price instead of a division by zero.
        QTest::newRow("units 0: no unit price")
            << line(QStringLiteral("A"), 1, QStringLiteral("10.00"), QStringLiteral("0"))
            << "UnitPrice" << QVariant(0.0);
        QTest::newRow("units not a number")
            << line(QStringLiteral("A"), 1, QStringLiteral("10.00"), QStringLiteral("four"))
            << "Units" << QVariant(0);
        // A count written as 2.00 is read as the whole number 2.
        QTest::newRow("labels written with decimals") << [] {
            LabelLine x = line(QStringLiteral("A"), 0);
            x.setCell(LabelLine::NoOfLabels, QStringLiteral("2.00"));
            return x;
        }() << "LabelCnt" << QVariant(2);

        LabelLine blankLink = line(QStringLiteral("A100"), 1);
        blankLink.setCell(LabelLine::LinkCode, QStringLiteral("   "));
        QTest::newRow("link code of blanks prints the stock code")
            << blankLink << "PrintCode" << QVariant(QStringLiteral("A100"));
        LabelLine link = line(QStringLiteral("A100"), 1);
        link.setCell(LabelLine::LinkCode, QStringLiteral("  L7"));
        QTest::newRow("link code kept as stored")
            << link << "PrintCode" << QVariant(QStringLiteral("  L7"));

        LabelLine longTexts = line(QStringLiteral("A100"), 1);
        longTexts.setCell(LabelLine::Description, QString(60, QLatin1Char('d')));
        longTexts.setCell(LabelLine::BinLocation, QString(25, QLatin1Char('b')));
        longTexts.setCell(LabelLine::PromoCode, QStringLiteral("1234567"));
        QTest::newRow("description cut to 50")
            << longTexts << "Description1" << QVariant(QString(50, QLatin1Char('d')));
        QTest::newRow("bin location cut to 20")
            << longTexts << "BinLocation" << QVariant(QString(20, QLatin1Char('b')));
        QTest::newRow("promotion code cut to 5")
            << longTexts << "PromoCode" << QVariant(QStringLiteral("12345"));
    }
    void rowValues()
    {
        QFETCH(LabelLine, item);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        const QVector<QVariant> values = stk910r_RowValues(item, QStringLiteral("N"), QString());
        // One value per insert column, 33 in all.
        QCOMPARE(values.size(), 33);
        QCOMPARE(values.at(::column(column)), value);
    }

    // The table declares 33 columns. ImageSmall is at index 31 with picture type 'P', but in the
    // inserts the pictures come right after UnitPrice, so the two orders differ.
    void columns()
    {
        QCOMPARE(stk910r_Columns().size(), 33);
        // The table ends with the two pictures; the inserts give them after UnitPrice.
        QCOMPARE(QLatin1String(stk910r_Columns().at(31).name), QLatin1String("ImageSmall"));
        QCOMPARE(stk910r_Columns().at(31).type, 'P');
        QCOMPARE(stk910r_InsertColumns().indexOf(QStringLiteral("ImageSmall")),
                 stk910r_InsertColumns().indexOf(QStringLiteral("UnitPrice")) + 1);
    }

    // The proof tool's hardest rows fill every text column of the table to
    // its full width, so that a layout proofed on them fits every label.
    void worstRowsFillEveryTextColumn()
    {
        // For every text column of type 'C', the widest sample value must be exactly the declared
        // length: a shorter one would not test the full width, a longer one could not be stored.
        MemoryRecordSource rows(LabelSamples::fields());
        LabelSamples::addWorstCaseRows(rows);
        for (const Stk910rColumn &c : stk910r_Columns()) {
            if (c.type != 'C')
                continue;
            const int field = rows.fieldIndex(QLatin1String(c.name));
            QVERIFY2(field >= 0, c.name);
            qsizetype widest = 0;
            for (int r = 0; r < rows.rowCount(); ++r)
                widest = std::max(widest, rows.value(r, field).toString().size());
            QVERIFY2(widest == c.length,
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(c.name).arg(widest).arg(c.length)));
        }
    }

    void insertText_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::newRow("decimal point") << QChar(u'.');
        QTest::newRow("decimal comma") << QChar(u',');
    }
    // The text kept for a failed run holds each line once, whatever its count,
    // and its numbers as the server reads them whatever the till's separator.
    void insertText()
    {
        // The scope guard puts the program's separator back even when a failed check leaves the
        // test early, so the other tests keep theirs.
        QFETCH(QChar, separator);
        FormatSettings &fs = FormatSettings::program();
        const QChar before = fs.decimalSeparator;
        fs.decimalSeparator = separator;
        const auto restore = qScopeGuard([&] { fs.decimalSeparator = before; });
        // Both prices are written with the till's separator, e.g. "14,40" with a comma.
        LabelLine l =
            line(QStringLiteral("A100"), 3, QStringLiteral("14") + separator + QStringLiteral("40"),
                 QStringLiteral("4"));
        l.setCell(LabelLine::SellExcl, QStringLiteral("8") + separator + QStringLiteral("70"));
        l.setCell(LabelLine::Description, QStringLiteral("O'Brien tea 500g"));
        const QString text = stk910r_InsertText(l, QStringLiteral("Y"), QString());
        QVERIFY(text.contains(QStringLiteral("INSERT INTO #STK910R ( [StockCode], [LinkCode], "
                                             "[PrintCode], [Description1], ")));
        // Whatever the separator, the numbers go out with a point (8.7 and 14.4); the quote in the
        // description is doubled, and TOP (3) makes the server repeat the one SELECT for the 3
        // copies.
        QVERIFY(text.contains(QStringLiteral("[AvgSalesQty]  ) SELECT TOP (3) 'A100','','A100',"
                                             "'O''Brien tea 500g','','8.7','14.4','0','0',")));
        // 3.6 is the unit price: 14.4 over 4 units.
        QVERIFY(text.contains(QStringLiteral(",'3.6','','',")));
        l.setCell(LabelLine::NoOfLabels, QStringLiteral("1000000"));
        // The line is in the text once, whatever its count: 1000000 has 6 more digits than 3 and
        // appears twice, in TOP and in LabelCnt, so the text grows by 12.
        QCOMPARE(stk910r_InsertText(l, QStringLiteral("Y"), QString()).size(), text.size() + 12);
    }

    // ---- the rows in the table ----

    void loadTable_data()
    {
        // Each expected row is StockCode|RecID|LabelCnt, in RecID order; every copy of a line
        // carries the line's full count.
        QTest::addColumn<LabelLines>("lines");
        QTest::addColumn<QString>("expected"); // StockCode|RecID|LabelCnt per row

        // A line of 0 labels adds no row, and its RecIDs are not used up.
        QTest::newRow("3 labels and 0 labels")
            << LabelLines{line(QStringLiteral("A"), 3), line(QStringLiteral("B"), 0)}
            << "A|1|3;A|2|3;A|3|3";
        QTest::newRow("copies stay together in list order")
            << LabelLines{line(QStringLiteral("A"), 2), line(QStringLiteral("B"), 2)}
            << "A|1|2;A|2|2;B|3|2;B|4|2";
        QTest::newRow("blank and negative lines give no rows")
            << LabelLines{line(QStringLiteral("   "), 4), line(QStringLiteral("A"), -2),
                          line(QStringLiteral("B"), 1)}
            << "B|1|1";
        // A list holding one empty line gives an empty table, not an error.
        QTest::newRow("empty list") << LabelLines{LabelLine()} << "";
        {
            // Runs of one-copy lines longer than one insert statement takes,
            // broken by lines of several copies and blank lines.
            LabelLines lines;
            QStringList expected;
            int recId = 0;
            // The first 70 lines are one copy each; the rest follow this pattern by index,
            // including a 0, so the run of one-copy lines ends at places that vary.
            const QList<int> copies{1, 1, 1, 2, 1, 0, 1, 3, 1};
            for (int i = 0; i < 120; ++i) {
                const int n = i < 70 ? 1 : copies.at(i % copies.size());
                const QString code = QStringLiteral("S%1").arg(i);
                lines.append(line(code, n));
                for (int k = 0; k < n; ++k)
                    expected << QStringLiteral("%1|%2|%3").arg(code).arg(++recId).arg(n);
            }
            QTest::newRow("long runs of one copy") << lines << expected.join(u';');
        }
        {
            // Counts of a few copies and of many, mixed: the rows of a line
            // may share a statement with other lines' or be split over two,
            // and stay in list order either way.
            LabelLines lines;
            QStringList expected;
            int recId = 0;
            const QList<int> copies{7, 8, 9, 5, 6, 8, 1, 0, 5, 8, 8, 8, 3, 31, 2, 33, 32, 1, 40, 7};
            for (int i = 0; i < copies.size(); ++i) {
                const QString code = QStringLiteral("M%1").arg(i);
                lines.append(line(code, copies.at(i)));
                for (int k = 0; k < copies.at(i); ++k)
                    expected << QStringLiteral("%1|%2|%3").arg(code).arg(++recId).arg(copies.at(i));
            }
            QTest::newRow("few and many copies mixed") << lines << expected.join(u';');
        }
    }
    // Creates and loads the table without printing; the rows are read back from the session before
    // cleanup drops them.
    void loadTable()
    {
        QFETCH(LabelLines, lines);
        QFETCH(QString, expected);
        DialogScript dialogs;
        TLabelPrintRun run(lines, shelfLabels());
        QVERIFY(run.Create_TempTable());
        QVERIFY(run.Load_TempTable());
        QCOMPARE(
            rows(QStringLiteral("SELECT StockCode, RecID, LabelCnt FROM #STK910R ORDER BY RecID")),
            expected);
        QVERIFY(dialogs.errors().isEmpty());
    }

    // What the report reads back is what the list held.
    void storedValues()
    {
        // 14.40 over 4 units stores a unit price of 3.6, and the link code L100 becomes the print
        // code of both copies.
        LabelLine l = line(QStringLiteral("A100"), 2, QStringLiteral("14.40"), QStringLiteral("4"));
        l.setCell(LabelLine::Description, QStringLiteral("O'Brien tea 500g"));
        l.setCell(LabelLine::LinkCode, QStringLiteral("L100"));
        l.setCell(LabelLine::SQMBox, QStringLiteral("1.44"));
        LabelPrintOptions o = shelfLabels();
        o.printDate = true;
        // A 100-character title: the row keeps it whole, as the DISTINCT query below compares it
        // with all of o.title.
        o.title = QString(100, QLatin1Char('T'));
        DialogScript dialogs;
        TLabelPrintRun run({l}, o);
        QVERIFY(run.Create_TempTable());
        QVERIFY(run.Load_TempTable());
        QCOMPARE(rows(QStringLiteral("SELECT PrintCode, Description1, Incl01, Units, UnitPrice, "
                                     "SQMBox, ShowDate, Barcode FROM #STK910R")),
                 QStringLiteral("L100|O'Brien tea 500g|14.4|4|3.6|1.44|Y|6001234567890;"
                                "L100|O'Brien tea 500g|14.4|4|3.6|1.44|Y|6001234567890"));
        QCOMPARE(rows(QStringLiteral("SELECT DISTINCT Title FROM #STK910R")), o.title);
        // Number cells the line never set are stored as 0 and text cells as empty, in both rows.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM #STK910R WHERE LinkCode = 'L100' AND "
                                     "Excl02 = 0 AND PromoCode = '' AND MinBuy = 0")),
                 QStringLiteral("2"));
    }

    // A huge count is multiplied by the server, not sent copy by copy.
    void manyCopies()
    {
        // Pictures for 100,000 rows are another matter.
        class WithoutImages : public TLabelPrintRun
        {
        public:
            using TLabelPrintRun::TLabelPrintRun;
            // No picture is read, so only the rows of the 100,000 copies are inserted.
            bool LoadImage(const QString &) override { return false; }
        };
        DialogScript dialogs;
        WithoutImages run({line(QStringLiteral("A"), 100000), line(QStringLiteral("B"), 1)},
                          shelfLabels());
        QVERIFY(run.Create_TempTable());
        QVERIFY(run.Load_TempTable());
        // 100,001 rows: B's one row gets the RecID right after A's 100,000.
        QCOMPARE(run.rowsInserted(), qint64(100001));
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*), MIN(RecID), MAX(RecID) FROM #STK910R WHERE "
                                     "StockCode = 'A'")),
                 QStringLiteral("100000|1|100000"));
        QCOMPARE(rows(QStringLiteral("SELECT RecID FROM #STK910R WHERE StockCode = 'B'")),
                 QStringLiteral("100001"));
    }

    // ---- label images ----

    void images_data()
    {
        // An empty or all-blank parameter falls back to IMAGESMALL; a named image is used as
        // given; an image without data, a missing image or a code with a quote leaves the small
        // picture empty. The large picture is IMAGELARGE in every row.
        QTest::addColumn<QString>("branchCode"); // BRANCH 148
        QTest::addColumn<QString>("smallImage"); // the image code expected in ImageSmall
        QTest::newRow("parameter blank") << ""
                                         << "IMAGESMALL";
        QTest::newRow("parameter of blanks") << "  "
                                             << "IMAGESMALL";
        QTest::newRow("parameter names another image") << "IMAGEALT"
                                                       << "IMAGEALT";
        QTest::newRow("image without data") << "IMAGEEMPTY"
                                            << "";
        QTest::newRow("no such image") << "NOSUCH"
                                       << "";
        QTest::newRow("a quote in the code") << "IM'AGE"
                                             << "";
    }
    void images()
    {
        QFETCH(QString, branchCode);
        QFETCH(QString, smallImage);
        setBranchParam(148, branchCode);
        DialogScript dialogs;
        TLabelPrintRun run({line(QStringLiteral("A"), 2)}, shelfLabels());
        QVERIFY(run.Create_TempTable());
        QVERIFY(run.Load_TempTable());
        QVERIFY(dialogs.errors().isEmpty());

        sqlsrv::Query q(&tData->LumivarTILL, false);
        q.setSql(QStringLiteral("SELECT ImageSmall, ImageLarge FROM #STK910R"));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        const QByteArray large = imageData(QStringLiteral("IMAGELARGE"));
        QVERIFY(!large.isEmpty());
        // Every copy carries the same two pictures.
        for (q.first(); !q.eof(); q.next()) {
            QCOMPARE(q.field(0).asBytes(),
                     smallImage.isEmpty() ? QByteArray() : imageData(smallImage));
            QCOMPARE(q.field(1).asBytes(), large);
        }
    }

    // An image that cannot be read is reported; the labels go on without it.
    void imageReadError()
    {
        // The image table is renamed so that reading a picture fails; it is renamed back before
        // the checks, so a failed check does not leave it missing for the tests after this one.
        g_till->execRaw(QStringLiteral("ALTER TABLE SysRepImages RENAME TO SysRepImagesAway"));
        DialogScript dialogs;
        TLabelPrintRun run({line(QStringLiteral("A"), 1)}, shelfLabels());
        QVERIFY(run.Create_TempTable());
        const bool loaded = run.Load_TempTable();
        g_till->execRaw(QStringLiteral("ALTER TABLE SysRepImagesAway RENAME TO SysRepImages"));
        QVERIFY(loaded);
        // One error for each picture, small and large, and the load still succeeds.
        QCOMPARE(dialogs.errors().size(), 2); // small and large
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QVERIFY2(e.message.startsWith(QStringLiteral("SQL Error on Table: SysRepImages :-\r")),
                 qPrintable(e.message));
        QVERIFY(e.message.size() > 40);
        QCOMPARE(e.prgName, QStringLiteral("STK910"));
        QCOMPARE(e.routine, QStringLiteral("LoadImage"));
        // The row stays, without its pictures.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM #STK910R")), QStringLiteral("1"));
    }

    // A refused picture update says why and that the labels print without
    // their pictures; they then do.
    void imageUpdateError()
    {
        QTemporaryDir out;
        // The one answer given is yes to "Begin Print ?".
        DialogScript dialogs({true});
        LabelPrintOptions o = shelfLabels();
        o.pdfFile = out.filePath(QStringLiteral("labels.pdf"));
        TrappedRun run({line(QStringLiteral("A"), 1)}, o, kRefuseUpdate);
        QCOMPARE(run.dxPrintClick(), LabelPrintResult::Printed);
        QCOMPARE(dialogs.errors().size(), 2);
        QCOMPARE(dialogs.errors().at(0).message,
                 QStringLiteral("The label pictures could not be stored.\rpictures refused\r"
                                "The labels print without their pictures."));
        // The PDF is written even though the pictures could not be stored, and the table is
        // dropped after it.
        QVERIFY(QFile::exists(o.pdfFile));
        QVERIFY(!tableExists());
    }

    // ---- failures of the run ----

    // A refused row undoes every row: nothing prints, the reason is shown,
    // the table goes.
    void insertRefused()
    {
        // The old error log is removed so the file read at the end holds this run's statements
        // only.
        QFile::remove(WinPath::local(gSQLPath + QStringLiteral("SQLError-TILL.log")));
        // A marker value: if it is still there afterwards, no picture was read, as the load
        // stopped before the pictures.
        gPrtImageCode = QStringLiteral("untouched");
        DialogScript dialogs({true});
        // A's 3 copies come first, then BAD's 2 are refused, and C is never sent.
        TrappedRun run({line(QStringLiteral("A"), 3), line(QStringLiteral("BAD"), 2),
                        line(QStringLiteral("C"), 1)},
                       shelfLabels(), kRefuseInsert);
        QCOMPARE(run.dxPrintClick(), LabelPrintResult::NotLoaded);
        // The refused row undoes A's rows as well: 0 rows, not 3.
        QCOMPARE(run.rowsInserted(), qint64(0));
        QCOMPARE(gPrtImageCode, QStringLiteral("untouched")); // no picture was read
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QCOMPARE(e.routine, QStringLiteral("Load_TempTable"));
        QVERIFY2(e.message.contains(QStringLiteral("row refused")), qPrintable(e.message));
        // The reason is still in gErrorMsg after the table was dropped.
        QVERIFY(gErrorMsg.contains(QStringLiteral("row refused"))); // kept past the drop
        for (const DialogRequest &r : dialogs.requests())
            QVERIFY(r.kind != DialogKind::Window); // no report
        QVERIFY(!tableExists());

        // The error file holds the statements up to the refused one.
        QFile file(WinPath::local(gSQLPath + QStringLiteral("SQLError-TILL.log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Two inserts, A's and BAD's; C's statement is never written.
        QCOMPARE(text.count(QStringLiteral("INSERT INTO #STK910R")), 2);
        QVERIFY(text.contains(QStringLiteral("SELECT TOP (2) 'BAD',")));
    }

    // A table that cannot be created says why; nothing else happens.
    void createRefused()
    {
        // The till is disconnected and pointed at a database that does not exist, so creating the
        // table is the first step to fail; the name is put back before any check.
        tData->LumivarTILL.disconnect();
        const QString database = gLocDBName;
        gLocDBName = QStringLiteral("NoSuchTill");
        DialogScript dialogs({true});
        TLabelPrintRun run({line(QStringLiteral("A"), 1)}, shelfLabels());
        const LabelPrintResult result = run.dxPrintClick();
        gLocDBName = database;
        QCOMPARE(result, LabelPrintResult::NotCreated);
        QCOMPARE(dialogs.errors().size(), 1);
        QCOMPARE(dialogs.errors().first().routine, QStringLiteral("Create_TempTable"));
        QVERIFY2(dialogs.errors().first().message.contains(QStringLiteral("NoSuchTill")),
                 qPrintable(dialogs.errors().first().message));
    }

    // A table that could not be dropped at the end of a run (a full disk)
    // stays in the session. The next run drops it first; while that fails
    // too, its message gives the reason, not that the table exists; once
    // there is room again, the run goes through.
    void tableLeftByAFailedRun()
    {
        // The limit is moved out of the failing run, so the disk stays full after the run object
        // is destroyed.
        DialogScript dialogs({true, true});
        std::unique_ptr<TestSupport::FileSizeLimit> full;
        {
            // enough rows with their pictures that the table is on disk
            DiskFillingRun failing({line(QStringLiteral("A"), 200)}, shelfLabels());
            QCOMPARE(failing.run(), LabelPrintResult::Printed);
            full = std::move(failing.full);
        }
        // The run's own drop failed, so its table is still in the session, and that failure showed
        // no dialog.
        QVERIFY(tableExists());
        QVERIFY(dialogs.errors().isEmpty()); // the drop at the end is not told

        const LabelPrintResult stillFull =
            stk910_PrintLabels({line(QStringLiteral("B"), 1)}, shelfLabels());
        // The limit is lifted only once the second run has ended, so that run also meets a full
        // disk.
        full.reset();
        QCOMPARE(stillFull, LabelPrintResult::NotCreated);
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.routine, QStringLiteral("Create_TempTable"));
        QVERIFY2(e.message.startsWith(QStringLiteral("SQL Error on Table: #STK910R :-\r")),
                 qPrintable(e.message));
        // The real cause, in words.
        QVERIFY2(e.message.contains(QStringLiteral("The file is too large")), qPrintable(e.message));
        // The message gives the full disk as the cause, not the leftover table.
        QVERIFY2(!e.message.contains(QStringLiteral("already exists")), qPrintable(e.message));
        QVERIFY(tableExists());

        QTemporaryDir out;
        LabelPrintOptions o = shelfLabels();
        o.pdfFile = out.filePath(QStringLiteral("labels.pdf"));
        QCOMPARE(stk910_PrintLabels({line(QStringLiteral("C"), 3)}, o), LabelPrintResult::Printed);
        // Still the one error: the third run adds none, prints and leaves no table behind.
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY(QFile::exists(o.pdfFile));
        QVERIFY(!tableExists());
    }

    // Another program holds the till database: one wait, one message naming
    // the database and the lock, and the run ends without a change.
    void lockedTillDatabase_data()
    {
        QTest::addColumn<bool>("schemaRead");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("routine");
        // The connection reads the schema as it opens (its cache setting), so
        // a new session, like one under way, fails at the first read of a
        // stored table, the images.
        QTest::newRow("new session")
            << false << int(LabelPrintResult::NotLoaded) << "LoadImage";
        QTest::newRow("session under way")
            << true << int(LabelPrintResult::NotLoaded) << "LoadImage";
    }
    void lockedTillDatabase()
    {
        QFETCH(bool, schemaRead);
        QFETCH(int, result);
        QFETCH(QString, routine);
        tData->ConnectDB_TIL();
        // In the session under way the schema has already been read once before the other
        // connection takes its lock.
        if (schemaRead) {
            sqlsrv::Query q(&tData->LumivarTILL, false);
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM SysRepImages"));
            q.open();
        }
        // A second connection to the till file holds an exclusive transaction while the run goes;
        // it is rolled back before the checks, so a failed check does not leave the database
        // locked.
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(m_till->tillFile()).constData(), &other);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        StatusBarEx bar;
        setUpBar(bar);
        DialogScript dialogs({true});
        QElapsedTimer waited;
        waited.start();
        const LabelPrintResult ran =
            stk910_PrintLabels({line(QStringLiteral("A"), 3)}, shelfLabels(&bar));
        const qint64 ms = waited.elapsed();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(int(ran), result);
        QCOMPARE(dialogs.errors().size(), 1);
        QCOMPARE(dialogs.errors().first().routine, routine);
        const QString message = dialogs.errors().first().message;
        QVERIFY2(message.contains(QStringLiteral("\"%1\" is locked").arg(gLocDBName)),
                 qPrintable(message));
        // A run that waited for the lock twice would take 9 seconds or more.
        QVERIFY2(ms < 9000, qPrintable(QStringLiteral("waited %1 ms").arg(ms))); // not twice
        QVERIFY(!tableExists());
    }

    // No to "Begin Print ?" ends the run: the question is the only dialog, and no table is
    // created.
    void declined()
    {
        DialogScript dialogs({false});
        QCOMPARE(stk910_PrintLabels({line(QStringLiteral("A"), 1)}, shelfLabels()),
                 LabelPrintResult::Declined);
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(dialogs.questions().first().title, QStringLiteral("Shelf Labels Printing"));
        QCOMPARE(dialogs.questions().first().message, QStringLiteral("Begin Print ?"));
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(!tableExists());
    }

    // ---- printing ----

    // The preview reads the filled table; afterwards it is gone and the
    // status bar is back as it was.
    void preview()
    {
        // Questions are answered yes. While the report window is up, the row count is read and a
        // second run is started, which must return Busy instead of touching the first run's table.
        StatusBarEx bar;
        setUpBar(bar);

        QString seen;
        bool nested = false;
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            if (r.kind == DialogKind::Question)
                return 1;
            if (r.kind == DialogKind::Window) {
                seen = rows(QStringLiteral("SELECT COUNT(*) FROM #STK910R"));
                // A second F10 while the first run shows its report.
                nested = TLabelPrintRun({line(QStringLiteral("B"), 1)}, shelfLabels()).run() ==
                         LabelPrintResult::Busy;
            }
            return 0;
        });
        QCOMPARE(stk910_PrintLabels({line(QStringLiteral("A"), 5), line(QStringLiteral("B"), 2)},
                                    shelfLabels(&bar)),
                 LabelPrintResult::Printed);
        // 7 rows: 5 copies of A and 2 of B.
        QCOMPARE(seen, QStringLiteral("7"));
        QVERIFY(nested);
        QVERIFY(!tableExists());
        // After the run the progress is 0, panel 1 is back to Html, and the run's last message is
        // left in the status text.
        QCOMPARE(bar.progressPosition(2), 0);
        QCOMPARE(bar.panelStyle(1), StatusBarEx::PanelStyle::Html); // reset
        QCOMPARE(gStatusMsg1, QStringLiteral("Printing Price Tags.."));
    }

    // Unattended, the labels end up in a PDF file of 24 labels a page.
    void pdf()
    {
        // The PDF is written with no preview window.
        QTemporaryDir out;
        DialogScript dialogs({true});
        LabelPrintOptions o = shelfLabels();
        o.pdfFile = out.filePath(QStringLiteral("labels.pdf"));
        QCOMPARE(
            stk910_PrintLabels({line(QStringLiteral("A"), 30), line(QStringLiteral("B"), 20)}, o),
            LabelPrintResult::Printed);
        QFile pdf(o.pdfFile);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // page objects, not the page tree (/Pages)
        QCOMPARE(QString::fromLatin1(pdf.readAll()).count(QRegularExpression("/Type\\s*/Page\\b")),
                 3); // 50 labels
        QVERIFY(dialogs.errors().isEmpty());
    }

    // A barcode that cannot be encoded leaves a gap on the label: the labels
    // still print, and the user is told which stock item it is.
    void badBarcodeIsNamed()
    {
        QTemporaryDir out;
        StatusBarEx bar;
        setUpBar(bar);
        // One yes for each of the three runs below.
        DialogScript dialogs({true, true, true});
        LabelPrintOptions o = shelfLabels(&bar);
        o.pdfFile = out.filePath(QStringLiteral("labels.pdf"));
        LabelLine good = line(QStringLiteral("GOOD"), 1);
        // GOOD's barcode can be encoded; BAD's has a letter among its digits.
        good.setCell(LabelLine::Barcode, QStringLiteral("6001234567899"));
        LabelLine bad = line(QStringLiteral("BAD"), 2);
        bad.setCell(LabelLine::Barcode, QStringLiteral("60012345X7899"));
        QCOMPARE(stk910_PrintLabels({good, bad}, o), LabelPrintResult::Printed);
        QVERIFY(QFile::exists(o.pdfFile));
        // once for the item, with its count of labels
        QCOMPARE(sr_RunMessages.size(), 1);
        QVERIFY2(
            sr_RunMessages.first().startsWith(QStringLiteral("BAD: barcode \"60012345X7899\"")),
            qPrintable(sr_RunMessages.first()));
        QVERIFY2(sr_RunMessages.first().endsWith(QStringLiteral(" (2 labels)")),
                 qPrintable(sr_RunMessages.first()));
        // The status bar shows a warning, not an error, and the run still counts as printed.
        QCOMPARE(gStatusType1, QStringLiteral("Warn"));
        QCOMPARE(gStatusMsg1,
                 QStringLiteral("2 labels of one item not printed as laid out, stock code BAD"));
        QVERIFY(dialogs.errors().isEmpty());

        // labels and items counted apart
        LabelLine other = line(QStringLiteral("OTHER"), 1);
        other.setCell(LabelLine::Barcode, QStringLiteral("ABC"));
        QCOMPARE(stk910_PrintLabels({bad, good, other}, o), LabelPrintResult::Printed);
        // BAD's 2 labels and OTHER's 1 are 3 labels of 2 items, named by the first one in the
        // list.
        QCOMPARE(gStatusMsg1, QStringLiteral("3 labels of 2 items not printed as laid out, "
                                             "first for stock code BAD"));
        QCOMPARE(sr_RunMessages.size(), 2);
        // OTHER has a single label, so its message has no count of labels at its end.
        QVERIFY2(sr_RunMessages.at(1).startsWith(QStringLiteral("OTHER: ")) &&
                     !sr_RunMessages.at(1).contains(QLatin1String("labels)")),
                 qPrintable(sr_RunMessages.at(1)));

        // the next run that draws everything leaves no message behind
        QCOMPARE(stk910_PrintLabels({good}, o), LabelPrintResult::Printed);
        // The messages of an earlier run are cleared when a run starts, so a clean run leaves
        // none.
        QVERIFY(sr_RunMessages.isEmpty());
    }

    void noOutput_data()
    {
        QTest::addColumn<QString>("labelType");
        QTest::addColumn<QString>("message");
        // A run with no label type, or with a type that has no report, stops after the question:
        // the error stays in panel 1 and no table is created.
        QTest::newRow("no label type") << ""
                                       << "No label type is selected: nothing printed.";
        QTest::newRow("type without report")
            << "N"
            << "Label type \"N\" has no report layout: nothing printed.";
    }
    void noOutput()
    {
        QFETCH(QString, labelType);
        QFETCH(QString, message);
        StatusBarEx bar;
        setUpBar(bar);
        DialogScript dialogs({true});
        LabelPrintOptions o;
        o.labelType = labelType;
        o.statusBar = &bar;
        QCOMPARE(stk910_PrintLabels({line(QStringLiteral("A"), 1)}, o), LabelPrintResult::NoOutput);
        QCOMPARE(bar.panelStyle(1), StatusBarEx::PanelStyle::OwnerDraw); // left shown
        QCOMPARE(gStatusType1, QStringLiteral("Error"));
        QCOMPARE(gStatusMsg1, message);
        QCOMPARE(dialogs.requests().size(), 1); // the question only
        QVERIFY(!tableExists());
    }

    // The raw type sends each line once to the session's printer.
    void raw()
    {
        TestSupport::PrivateCups cups;
        // The private print server gives a test printer named Labels whose output can be read
        // back.
        LVQ_REQUIRE_CUPS(cups);
        gDefaultPrinter = QStringLiteral("Labels");
        // The empty line in the middle gives no label.
        const LabelLines lines{line(QStringLiteral("A"), 5), line(QStringLiteral("B"), 5),
                               LabelLine(), line(QStringLiteral("C"), 5)};
        StatusBarEx bar;
        setUpBar(bar);
        DialogScript dialogs({true, true});
        LabelPrintOptions o;
        o.labelType = QStringLiteral("C");
        o.statusBar = &bar;
        QCOMPARE(stk910_PrintLabels(lines, o), LabelPrintResult::Printed);
        // The printer gets exactly the stream built from the lines. The output is waited for, as
        // it reaches the server after the run returns.
        QTRY_COMPARE(cups.output(QStringLiteral("Labels")), ss_PriceLabel01Stream(lines));
        // 3 labels for 15 copies: the stream has one label per line that is not empty, whatever
        // its count.
        QCOMPARE(ss_PriceLabel01Stream(lines).count("Stock Code: "), 3);
        QVERIFY(dialogs.errors().isEmpty());

        gDefaultPrinter = QStringLiteral("Gone");
        // A printer that does not exist fails the run; its name is in the error text, and the
        // table is still dropped.
        QCOMPARE(stk910_PrintLabels(lines, o), LabelPrintResult::PrintFailed);
        QCOMPARE(gStatusType1, QStringLiteral("Error"));
        QVERIFY2(gStatusMsg1.contains(QStringLiteral("\"Gone\"")), qPrintable(gStatusMsg1));
        QVERIFY(!tableExists());
    }

    // Print Labels in the label list prints its lines with its settings; No
    // leaves the list and its exit guard as they were.
    void printFromTheList()
    {
        {
            // The log-in runs under its own dialog script, which goes at the closing brace, before
            // the responder below is installed.
            DialogScript logIn;
            QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        }
        QVERIFY(m_till->connectMain());
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        // smdi_ShowMDIChild opens the list in gMDIClientArea, so it is set to this window's area;
        // the test sets it back to null at its end.
        gMDIClientArea = area;
        main.show();

        // The first question gets No, the second Yes, and any later one 0.
        QList<bool> answers{false, true};
        int reports = 0;
        QString seen;
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            if (r.kind == DialogKind::Question)
                return answers.isEmpty() ? 0 : int(answers.takeFirst());
            if (r.kind == DialogKind::Window) {
                ++reports;
                seen = rows(QStringLiteral("SELECT StockCode, LabelCnt, Title, ShowDate FROM "
                                           "#STK910R ORDER BY RecID"));
            }
            return 0;
        });
        smdi_ShowMDIChild<TfrmSTK910>(false, QString());
        auto *w = qobject_cast<TfrmSTK910 *>(area->subWindowList().last()->widget());
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([&] { return w->isShown(); }, 2000));
        QCOMPARE(sfg_StripColCode(w->ui->cmbLabelType, 2), QStringLiteral("LBLSHELF"));

        StringGrid *grid = w->ui->grdLines;
        const LabelLine a = line(QStringLiteral("A100"), 2), b = line(QStringLiteral("B200"), 1);
        // Row 0 plus the two lines, whose cells are written straight into the grid.
        grid->setRowCount(3);
        for (int c = 0; c < LabelLine::ColumnCount; ++c) {
            grid->setCells(c, 1, a.cell(c));
            grid->setCells(c, 2, b.cell(c));
        }
        w->ui->edTitle->setText(QStringLiteral("Weekend special"));
        w->ui->chkPrintDate->setChecked(true);
        // Lines written straight into the grid leave sFormCode set, as no import cleared it.
        QVERIFY(w->sFormCode);

        // No leaves everything as it was: no report, the flag still set, no table.
        w->acGrdPrint->trigger(); // No
        QCOMPARE(reports, 0);
        QVERIFY(w->sFormCode);
        QVERIFY(!tableExists());

        w->acGrdPrint->trigger(); // Yes
        QCOMPARE(reports, 1);
        // A100 gives two rows, B200 one, each with the window's title and its print-date choice.
        QCOMPARE(seen, QStringLiteral("A100|2|Weekend special|Y;A100|2|Weekend special|Y;"
                                      "B200|1|Weekend special|Y"));
        // A print that went through clears sFormCode, the same flag an import clears.
        QVERIFY(!w->sFormCode);
        QCOMPARE(w->sShowDate, QStringLiteral("Y"));
        QCOMPARE(grid->rowCount(), 3); // the list stays as it was
        QCOMPARE(grid->cells(LabelLine::StockCode, 2), QStringLiteral("B200"));
        QVERIFY(!tableExists());
        QCOMPARE(w->ui->StatusBar1->progressPosition(2), 0);

        // The sub windows, the area pointer and the logged-in session are cleared, so no later
        // test finds them.
        area->closeAllSubWindows();
        gMDIClientArea = nullptr;
        clearLoggedInSession();
    }
};

// Started as the program is: a file-size limit fails a write, it does not end the process.
int main(int argc, char *argv[])
{
    // The program's own application object is used instead of the one QTEST_MAIN would make.
    LvqApplication app(argc, argv);
    // The DPI is set to 96, whatever the screen in use.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_STK910Print t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_STK910Print.moc"
