/*
 * Drives the stock-item browser TfrmLVQ010 from the keyboard, the mouse and its nav bar against a
 * seeded lookup database, and checks what it lists, how it searches and what it hands back. Each
 * test builds a browser, optionally sets its x-inputs, then calls run(), which answers the modal
 * request by showing the window and running a script on it. Linked-item pickers (TfrmLVQ012) that
 * the browser opens are answered the same way through a second script. Error dialogs are not shown
 * but collected in m_errors for the test to count. init() reconnects the shared database and pins
 * branch and clock before every test, and a few tests swap in a fresh database in a temporary
 * directory.
 */
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ010.h"
#include "labels/LVQ012.h"
#include "platform/machine/Clock.h"
#include "platform/sql/SqliteFile.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/NavBar.h"
#include "platform/widgets/StatusBarEx.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LookupDatabase.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_LVQ010.h"
#include "ui_LVQ012.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace
{

// Company 01, branch 01; the browser's price code (CO 33) is "01".
const char *const kItems = R"(
INSERT INTO STKMaster (RecID, CO, Branch, StockCode, LinkCode, StockType, Description1, Description2, DeptCode, SuppCode, Barcode, Units, QtyDecimal, Supplier, Status, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl) VALUES
 (1,  '01', '01', 'B12',  '',       'S', 'BOLT STEEL M8',   'HEX HEAD', 'HW',  'ACME-1', '6001000000011', 1, 0, 'C0001', '',  5, 5.75, 4.9, 5.64),
 (2,  '01', '01', 'X120', '',       'S', 'STEEL BOLT M10',  '',         'HW',  'ACME-2', '6001000000028', 4, 0, 'C0001', '',  0, 0, 0, 0),
 (3,  '01', '01', 'BZ',   '',       'S', 'BOLT ZINC',       '',         'HW',  'ZZ-3',   '6001000000035', 0, 0, 'C0001', '',  0, 0, 0, 0),
 (4,  '01', '01', 'ANC',  '',       'S', 'anchor bolt',     '',         'HW',  'ZZ-4',   '6001000004200', 1, 2, 'C0001', '',  0, 0, 0, 0),
 (5,  '01', '01', 'LNK',  'L-12',   'S', 'LINKED ITEM',     '',         'GEN', 'ZZ-5',   '6001000000059', 1, 0, 'C0001', '',  0, 0, 0, 0),
 (6,  '01', '01', 'PW',   '',       'P', 'PAINT PARENT',    '',         'PNT', 'ZZ-6',   '6001000000066', 1, 0, 'C0001', '',  0, 0, 0, 0),
 (7,  '01', '01', 'PW',   'PW-1L',  'S', 'PAINT 1L',        '',         'PNT', 'ZZ-7',   '6001000000073', 1, 0, 'C0001', '',  0, 0, 0, 0),
 (8,  '01', '01', 'PW',   'PW-4PK', 'S', 'PAINT 1L X 4',    'PACK',     'PNT', 'ZZ-8',   '6001000000080', 4, 0, 'C0001', '',  0, 0, 0, 0),
 (9,  '01', '01', 'OLD',  '',       'S', 'ARCHIVED ITEM',   '',         'GEN', 'ZZ-9',   '6001000000097', 1, 0, 'C0001', 'X', 0, 0, 0, 0),
 (10, '01', '01', 'TWO',  '',       'S', 'TWO PRICES',      '',         'GEN', 'ZZ-10',  '6001000000103', 1, 0, 'C0001', '',  0, 0, 0, 0),
 (11, '01', '01', 'NOP',  '',       'S', 'NO PRICE ITEM',   '',         'GEN', 'ZZ-11',  '6001000000110', 1, 0, 'C0001', '',  0, 0, 0, 0),
 (12, '01', '01', 'QUO',  '',       'S', 'MEN''S GLOVES',   '',         'GEN', 'ZZ-12',  '6001000000127', 1, 0, 'C0002', '',  0, 0, 0, 0),
 (13, '01', '01', 'BIG',  '',       'S', 'ZZ BIG ONHAND',   '',         'GEN', 'ZZ-13',  '6001000000134', 1, 0, 'C0001', '',  0, 0, 0, 0),
 (14, '01', '02', 'BR2',  '',       'S', 'BOLT OTHER BRANCH', '',       'HW',  'ACME-3', '6001000000141', 1, 0, 'C0001', '',  0, 0, 0, 0);
INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl, FromDate, ToDate) VALUES
 ('01', '01', 'B12',  '',       '01', 10,     11.5,   '2026/01/01', ''),
 ('01', '01', 'B12',  '',       '02', 9,      10.35,  '2026/01/01', ''),
 ('01', '01', 'X120', '',       '01', 1234.5, 1419.68,'2026/01/01', ''),
 ('01', '01', 'PW',   'PW-4PK', '01', 300,    345,    '2026/01/01', ''),
 ('01', '01', 'TWO',  '',       '01', 20,     23,     '2025/01/01', '2025/12/31'),
 ('01', '01', 'TWO',  '',       '01', 25,     28.75,  '2026/01/01', '');
INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES
 ('01', '01', 'B12',  '01', 5),
 ('01', '01', 'B12',  '02', 3),
 ('01', '01', 'X120', '01', 17),
 ('01', '01', 'BZ',   '01', 9),
 ('01', '01', 'ANC',  '01', 14.7),
 ('01', '01', 'BIG',  '01', 12345),
 ('01', '02', 'B12',  '01', 100);
)";

// The starting list, by description.
const QStringList kAll = {"ANC",   "B12",    "BZ",   "L-12", "QUO", "NOP",
                          "PW-1L", "PW-4PK", "X120", "TWO",  "TWO", "BIG"};

using Script = std::function<void(TfrmLVQ010 &)>;
using PickerScript = std::function<void(TfrmLVQ012 &)>;

// Sends one key press the way a user would, so the browser's own focus decides which widget
// reacts.
void key(QWidget &window, QKeyCombination k)
{
    // Falls back to the window when nothing inside has focus, so a press is never lost.
    QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
    // QKeyCombination carries the key and its modifiers together; keyClick needs them apart, e.g.
    // Ctrl+F3 becomes Key_F3 with ControlModifier.
    QTest::keyClick(target, k.key(), k.keyboardModifiers());
}

// Types into the search edit whatever currently has focus, so the edit's own case handling is what
// the test sees.
void type(TfrmLVQ010 &b, const QString &text)
{
    QTest::keyClicks(b.ui->edSearchText, text);
}

// Stock code, or link code when there is one, of every listed row.
QStringList codes(const TfrmLVQ010 &b)
{
    // The result is in grid order, which is the order the browser's statement sorted the rows.
    QStringList out;
    // Reads through the grid's model rather than the view, so hidden columns such as LinkCode can
    // still be read.
    const DataGridModel *m = b.ui->cxGrid1->gridModel();
    for (int row = 0; row < m->rowCount(); ++row) {
        // Child rows that share a stock code, like the PW pack sizes, differ only by link code, so
        // it is the better name for them.
        const QString link = m->text(row, QStringLiteral("LinkCode"));
        // For example, the row with stock code LNK and link code L-12 is reported as L-12, and B12
        // with no link code as B12.
        out << (link.isEmpty() ? m->text(row, QStringLiteral("StockCode")) : link);
    }
    return out;
}

// Gives the first listed row with the stock code, or -1 when none is listed; for the two TWO rows
// it finds the upper one.
int rowOf(const TfrmLVQ010 &b, const QString &stockCode)
{
    const DataGridModel *m = b.ui->cxGrid1->gridModel();
    for (int row = 0; row < m->rowCount(); ++row)
        if (m->text(row, QStringLiteral("StockCode")) == stockCode)
            return row;
    // -1 reaches callers such as cellText unchanged, so a missing code shows up as a failed
    // comparison rather than as a wrong row.
    return -1;
}

} // namespace

// Qt Test fixture: each private slot is one test, init() runs before each, and the _data slots
// feed rows to the slot of the same name.
class tst_LVQ010 : public QObject
{
    Q_OBJECT

    LookupDatabase m_db;

    // Shows the browser through the dialog seam and lets `script` drive it
    // with keys; `picker` drives a linked-item picker it opens.
    int run(TfrmLVQ010 &browser, const Script &script, const PickerScript &picker = {})
    {
        // The responder stays installed only for this call and gets every dialog request made
        // while the browser runs, including those the browser makes itself.
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            // Errors are recorded and answered with 0, so a failing query never blocks the test on
            // a message box.
            if (r.kind == DialogKind::Error) {
                m_errors << r;
                return 0;
            }
            // The linked-item picker is the only other window answered with a script; its own
            // result becomes the answer the browser receives.
            if (auto *p = qobject_cast<TfrmLVQ012 *>(r.window)) {
                p->show();
                // Lets the shown window lay out and take focus before the script presses keys on
                // it.
                QCoreApplication::processEvents();
                // Without a picker script the picker is only shown and returns whatever result it
                // already has.
                if (picker)
                    picker(*p);
                return p->result();
            }
            // Any other window that asks to be shown is declined with 0.
            if (r.window != &browser)
                return 0;
            browser.show();
            QCoreApplication::processEvents();
            // The script must end the dialog, by Escape or by a selection, because its result is
            // read as soon as it returns.
            script(browser);
            // Accepted or Rejected as the browser set it, passed back out of execModal to the
            // test.
            return browser.result();
        });
        // Goes through the dialog service instead of exec(), which is what lets the responder run
        // the script rather than a real event loop.
        return DialogService::execModal(&browser);
    }

    // Filled only by run(); cleared in init() so each test counts only its own errors.
    QList<DialogRequest> m_errors;

private slots:
    // Seeds the shared lookup database once with kItems; a failed create stops every test from
    // running on missing data.
    void initTestCase() { QVERIFY(m_db.create(QString::fromUtf8(kItems))); }

    void init()
    {
        // A fresh connection per test; tests that connect gData->Lumivar to a temporary database
        // do not leave it connected for the next one.
        m_db.reconnect();
        // Selects the branch that the seeded rows and the statement's "T0.Branch = '01'" condition
        // use.
        LookupDatabase::selectBranch(true);
        // A fixed clock gives every run the same date, 15 March 2026, whatever day the tests run.
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        m_errors.clear();
    }

    // Checks the first showing with no inputs set: window, status bar, columns, numbers and the
    // rows listed.
    void startingList()
    {
        TfrmLVQ010 browser;
        const int result = run(browser, [](TfrmLVQ010 &b) {
            QCOMPARE(b.windowTitle(), QStringLiteral("Select a Stock Item"));
            QCOMPARE(b.size(), QSize(984, 511));
            QVERIFY(b.ui->pnlSearch->isHidden());
            QCOMPARE(b.ui->pnlSearch->title(), QStringLiteral("Search Options"));
            QCOMPARE(b.ui->StatusBar1->panelText(0), QStringLiteral("LVQ010"));
            QCOMPARE(b.ui->StatusBar1->panelText(1), QStringLiteral("Select a Stock Item"));
            // Focus goes to the grid, not the search edit, because the search panel starts hidden.
            QCOMPARE(b.focusWidget(), b.ui->cxGrid1);
            // Parents, archived items and other branches are not listed; an item with
            // two price rows for the code is listed once per price.
            QCOMPARE(codes(b), kAll);

            // Only the columns not hidden count; cost columns and fields used for lookup stay in
            // the model but out of view.
            DataGrid *grid = b.ui->cxGrid1;
            QStringList headers;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{"Stock Code", "Link Code", "Description #1", "Onhand",
                                           "Selling Excl.", "Selling Incl.", "Suppliers Code",
                                           "BarCode", "Dept.Code"}));
            QCOMPARE(grid->columnWidth(grid->gridModel()->columnOf(QStringLiteral("Description1"))),
                     280);

            // Reads the shown, formatted text of a field in the first row with the given stock
            // code.
            const auto cell = [&](const char *code, const char *field) {
                return grid->cellText(rowOf(b, QLatin1String(code)), QLatin1String(field));
            };
            QCOMPARE(cell("B12", "Excl"), QStringLiteral("10.00"));
            QCOMPARE(cell("B12", "Incl"), QStringLiteral("11.50"));
            // 1234.5 is shown with two decimals and a space between thousands.
            QCOMPARE(cell("X120", "Excl"), QStringLiteral("1 234.50"));
            // NOP has no price row for code 01, so the outer join leaves NULL and ISNULL turns it
            // into 0.00.
            QCOMPARE(cell("NOP", "Excl"), QStringLiteral("0.00"));
            QCOMPARE(cell("NOP", "Incl"), QStringLiteral("0.00"));
            // On hand: every warehouse of the branch, in whole selling units.
            QCOMPARE(cell("B12", "Onhand"), QStringLiteral("8"));
            // X120 has 17 on hand and 4 units, so 17 / 4 = 4.25, rounded to 4 and formatted with
            // QtyDecimal 0.
            QCOMPARE(cell("X120", "Onhand"), QStringLiteral("4"));
            // ANC: 14.7 / 1 rounds to 15 and QtyDecimal 2 formats it as N2, giving 15.00.
            QCOMPARE(cell("ANC", "Onhand"), QStringLiteral("15.00"));
            // Formatted with N0, which puts a comma between thousands, unlike the grid's own money
            // columns.
            QCOMPARE(cell("BIG", "Onhand"), QStringLiteral("12,345"));
            // NOP has no balance rows, so SUM is NULL and the cell is empty rather than 0.
            QCOMPARE(cell("NOP", "Onhand"), QString());
            // Units 0: the sum undivided, and the rest of the list still loads.
            QCOMPARE(cell("BZ", "Onhand"), QStringLiteral("9"));
            // Column 5 of row 0 must be centred in both directions.
            QCOMPARE(grid->gridModel()
                         ->data(grid->gridModel()->index(0, 5), Qt::TextAlignmentRole)
                         .value<Qt::Alignment>(),
                     Qt::Alignment(Qt::AlignCenter));

            // Both TWO rows are gathered and sorted because their order in the list is not fixed
            // by the ordered fields.
            QStringList twoPrices;
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->gridModel()->text(row, QStringLiteral("StockCode")) == "TWO")
                    twoPrices << grid->cellText(row, QStringLiteral("Incl"));
            twoPrices.sort();
            // The old price, which ended on 2025/12/31, is still listed beside the current one;
            // the price join does not look at the dates.
            QCOMPARE(twoPrices, (QStringList{"23.00", "28.75"}));

            // F11 has no command, so the browser must stay open and unchanged.
            key(b, Qt::Key_F11); // no command
            QVERIFY(b.isVisible());
            key(b, Qt::Key_Escape);
        });
        // Escape rejects, and every output stays at its starting value.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(browser.xRecID, 0);
        QCOMPARE(browser.xStockCode, QString());
        QCOMPARE(browser.xDescription1, QString());
        // The browser's query is closed once the dialog ends.
        QVERIFY(!browser.Query1.isActive());
        QVERIFY(m_errors.isEmpty());
    }

    // Builds the list statement with FormShow() alone, without showing the window, and compares it
    // in full.
    void listStatement()
    {
        TfrmLVQ010 browser;
        browser.FormShow();
        // The three parts join into one statement: the select and its conditions, the group by,
        // then the order by.
        QCOMPARE(browser.sMainSQL + browser.sMainGroupBy + browser.sMainOrd,
                 QStringLiteral(
                     "SELECT TOP 1000 T0.RecID, T0.StockCode, T0.LinkCode, T0.StockType, "
                     "T0.Description1, T0.Description2, T0.DeptCode, T0.SuppCode, T0.Barcode, "
                     "T0.LastCostExcl, T0.LastCostIncl, T0.AvgCostExcl, T0.AvgCostIncl, T0.Units, "
                     "ISNULL(T1.Excl, 0.00) AS Excl, ISNULL(T1.Incl, 0.00) AS Incl, "
                     "FORMAT(ROUND(CASE WHEN T0.Units = 0 THEN SUM(T2.Onhand) ELSE SUM(T2.Onhand) "
                     "/ T0.Units END, 0), 'N' + CAST(T0.QtyDecimal AS nvarchar(1))) AS Onhand "
                     "FROM STKMaster T0 WITH (NOLOCK) LEFT OUTER JOIN STKPrice T1 WITH (NOLOCK) "
                     "ON T1.CO = T0.CO AND T1.Branch = T0.Branch AND T1.StockCode = T0.StockCode "
                     "AND T1.LinkCode = T0.LinkCode AND T1.PriceCode = '01' LEFT OUTER JOIN "
                     "STKBalance T2 WITH (NOLOCK) ON T2.CO = T0.CO AND T2.Branch = T0.Branch AND "
                     "T2.StockCode = T0.StockCode WHERE T0.CO = '01' AND T0.Branch = '01' AND "
                     "T0.StockType <> 'P' AND T0.Status <> 'X' GROUP BY T0.Description1, "
                     "T0.RecID, T0.StockCode, T0.LinkCode, T0.StockType, T0.Description2, "
                     "T0.DeptCode, T0.SuppCode, T0.Barcode, T0.LastCostExcl, T0.LastCostIncl, "
                     "T0.AvgCostExcl, T0.AvgCostIncl, T0.Units, T0.QtyDecimal, T1.Excl, T1.Incl "
                     "ORDER BY T0.Description1, T0.RecID, T0.StockCode, T0.LinkCode, "
                     "T0.StockType, T0.Description2, T0.DeptCode, T0.SuppCode, T0.Barcode, "
                     "T0.LastCostExcl, T0.LastCostIncl, T0.AvgCostExcl, T0.AvgCostIncl, T0.Units, "
                     "T0.QtyDecimal, T1.Excl, T1.Incl"));

        // Every input value is quoted, inner quotes doubled.
        TfrmLVQ010 quoted;
        // Trimmed to S' and quoted with its quote doubled; a special type also replaces the
        // StockType <> 'P' condition with StockType = that type.
        quoted.xSpecialStkType = QStringLiteral(" S' ");
        quoted.xSupplier = QStringLiteral("O'X");
        // Trimmed, kept in its own case, and wrapped in % so it matches anywhere in Description1.
        quoted.xStartText = QStringLiteral(" men's ");
        quoted.FormShow();
        // Shows the built statement when the check fails, so the mismatch can be read in the test
        // log.
        QVERIFY2(quoted.sMainSQL.endsWith(QStringLiteral(
                     " AND T0.StockType = 'S''' AND T0.Supplier = 'O''X' AND T0.Description1 "
                     "LIKE '%men''s%' AND T0.Status <> 'X'")),
                 qPrintable(quoted.sMainSQL));
    }

    void searches_data()
    {
        QTest::addColumn<QKeyCombination>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");

        // Matches the stock code or the link code anywhere: B12 and X120 by stock code, LNK by its
        // link code L-12; BR2 is in another branch.
        QTest::newRow("F2 stock or link code")
            << QKeyCombination(Qt::Key_F2) << "12" << QStringList{"B12", "L-12", "X120"};
        // The underscore still matches any single character, so B_2 finds B12 even though no code
        // holds an underscore.
        QTest::newRow("F2 keeps the pattern characters")
            << QKeyCombination(Qt::Key_F2) << "B_2" << QStringList{"B12"};
        // Typed text is uppercased, so bolt is matched as BOLT at the start of the description;
        // STEEL BOLT M10 and anchor bolt do not start with it.
        QTest::newRow("F3 description begins with")
            << QKeyCombination(Qt::Key_F3) << "bolt" << QStringList{"B12", "BZ"};
        // Each word must appear: BOLT STEEL M8 and STEEL BOLT M10 hold both BOLT and STEEL; BOLT
        // ZINC lacks STEEL.
        QTest::newRow("F3 words joined by +")
            << QKeyCombination(Qt::Key_F3) << "BOLT+STEEL" << QStringList{"B12", "X120"};
        // The quote in MEN'S is kept in the value and matches MEN'S GLOVES without breaking the
        // statement.
        QTest::newRow("F3 with a quote")
            << QKeyCombination(Qt::Key_F3) << "MEN'S" << QStringList{"QUO"};
        // A + with no words around it adds no condition, so the whole list comes back.
        QTest::newRow("F3 + alone lists as before") << QKeyCombination(Qt::Key_F3) << "+" << kAll;
        // Keeps the lowercase text, and the match ignores case: anchor bolt matches as well as the
        // three uppercase BOLT items.
        QTest::newRow("Ctrl+F3 description anywhere")
            << QKeyCombination(Qt::CTRL | Qt::Key_F3) << "bolt"
            << QStringList{"ANC", "B12", "BZ", "X120"};
        QTest::newRow("F4 department")
            << QKeyCombination(Qt::Key_F4) << "hw" << QStringList{"ANC", "B12", "BZ", "X120"};
        // PN matches PNT from its start; only the two PW children are listed because the PW parent
        // is type P.
        QTest::newRow("F4 start of the department code")
            << QKeyCombination(Qt::Key_F4) << "PN" << QStringList{"PW-1L", "PW-4PK"};
        QTest::newRow("F5 barcode") << QKeyCombination(Qt::Key_F5) << "4200" << QStringList{"ANC"};
        // acme becomes ACME; ACME-3 belongs to BR2 in branch 02 and is not listed.
        QTest::newRow("F6 supplier's code")
            << QKeyCombination(Qt::Key_F6) << "acme" << QStringList{"B12", "X120"};
        QTest::newRow("no match") << QKeyCombination(Qt::Key_F2) << "ZZZNONE" << QStringList{};
        // Typed text with quotes only finds nothing and raises no SQL error, which searches()
        // checks through m_errors.
        QTest::newRow("quote that would end the literal")
            << QKeyCombination(Qt::Key_F2) << "X' OR '1'='1" << QStringList{};
    }
    void searches()
    {
        // One row of searches_data per run: the command key, the typed text and the expected codes
        // in list order.
        QFETCH(QKeyCombination, command);
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        TfrmLVQ010 browser;
        run(browser, [&](TfrmLVQ010 &b) {
            // The command opens the search panel and puts the cursor in its edit.
            key(b, command);
            QVERIFY(!b.ui->pnlSearch->isHidden());
            QCOMPARE(b.focusWidget(), b.ui->edSearchText);
            type(b, text);
            // Enter with text runs the search, hides the panel and hands focus back to the grid.
            key(b, Qt::Key_Return);
            QVERIFY(b.ui->pnlSearch->isHidden());
            QCOMPARE(b.focusWidget(), b.ui->cxGrid1);
            QCOMPARE(codes(b), listed);
            QVERIFY(b.isVisible());
            key(b, Qt::Key_Escape);
        });
        // Every search, including the one with quotes, must run without an error dialog.
        QVERIFY(m_errors.isEmpty());
    }

    // Each command sets its own label; the description hint shows only for the two description
    // searches.
    void searchCommandsAndTheirLabels_data()
    {
        QTest::addColumn<QKeyCombination>("command");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("hint");
        QTest::newRow("F2") << QKeyCombination(Qt::Key_F2) << "Stock Code" << false;
        QTest::newRow("F3") << QKeyCombination(Qt::Key_F3) << "Description" << true;
        QTest::newRow("Ctrl+F3") << QKeyCombination(Qt::CTRL | Qt::Key_F3) << "Generic Desc."
                                 << true;
        QTest::newRow("F4") << QKeyCombination(Qt::Key_F4) << "Department." << false;
        QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << "Barcode" << false;
        QTest::newRow("F6") << QKeyCombination(Qt::Key_F6) << "Suppliers Code" << false;
    }
    void searchCommandsAndTheirLabels()
    {
        QFETCH(QKeyCombination, command);
        QFETCH(QString, label);
        QFETCH(bool, hint);
        TfrmLVQ010 browser;
        run(browser, [&](TfrmLVQ010 &b) {
            // Open another search first: its text stays, except for Ctrl+F3.
            key(b, Qt::Key_F5);
            type(b, QStringLiteral("77"));
            key(b, command);
            QCOMPARE(b.ui->lblSearchText->text(), label);
            QCOMPARE(b.ui->lblDescText->isHidden(), !hint);
            // Ctrl+F3 empties the edit; every other command keeps the earlier text.
            QCOMPARE(b.ui->edSearchText->text(), command == QKeyCombination(Qt::CTRL | Qt::Key_F3)
                                                     ? QString()
                                                     : QStringLiteral("77"));
            QCOMPARE(b.focusWidget(), b.ui->edSearchText);
            // The first Escape closes the search panel, the second closes the browser.
            key(b, Qt::Key_Escape);
            key(b, Qt::Key_Escape);
        });
    }

    // Ctrl+F3 switches off uppercasing for the rest of this showing, and the switch is not carried
    // to a new browser.
    void anyCaseAfterCtrlF3()
    {
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            key(b, Qt::Key_F2);
            type(b, QStringLiteral("ab"));
            // Before Ctrl+F3 the edit uppercases what is typed.
            QCOMPARE(b.ui->edSearchText->text(), QStringLiteral("AB"));
            key(b, Qt::CTRL | Qt::Key_F3);
            QCOMPARE(b.ui->edSearchText->text(), QString());
            type(b, QStringLiteral("ab"));
            QCOMPARE(b.ui->edSearchText->text(), QStringLiteral("ab"));
            // Closes only the panel; the browser, and its any-case state, stay.
            key(b, Qt::Key_Escape);
            // For the rest of the showing, whatever the search.
            key(b, Qt::Key_F3);
            type(b, QStringLiteral("c"));
            // F3 keeps the earlier text and now adds lowercase c unchanged.
            QCOMPARE(b.ui->edSearchText->text(), QStringLiteral("abc"));
            key(b, Qt::Key_F2);
            type(b, QStringLiteral("d"));
            QCOMPARE(b.ui->edSearchText->text(), QStringLiteral("abcd"));
            QVERIFY(b.searchAnyCase());
            key(b, Qt::Key_Escape);
            key(b, Qt::Key_Escape);
        });
        // A new showing starts in capitals again.
        TfrmLVQ010 again;
        // A new browser starts in capitals again: ab is shown as AB.
        run(again, [](TfrmLVQ010 &b) {
            key(b, Qt::Key_F3);
            type(b, QStringLiteral("ab"));
            QCOMPARE(b.ui->edSearchText->text(), QStringLiteral("AB"));
            key(b, Qt::Key_Escape);
            key(b, Qt::Key_Escape);
        });
    }

    // Each search is run on the whole list, and Ctrl+R or the nav bar's restore item brings the
    // whole list back.
    void restoreGrid()
    {
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            key(b, Qt::Key_F3);
            type(b, QStringLiteral("BOLT"));
            key(b, Qt::Key_Return);
            // BOLT STEEL M8 and BOLT ZINC, the two descriptions starting with BOLT.
            QCOMPARE(codes(b).size(), 2);
            // Searches start again from the whole list; they do not narrow each other.
            key(b, Qt::Key_F6);
            // The edit is cleared first because switching from F3 to F6 keeps the old text.
            b.ui->edSearchText->clear();
            type(b, QStringLiteral("ZZ-1"));
            b.ui->btnSearch->click();
            // ZZ-1 matches ZZ-10 to ZZ-13, so NOP, QUO, BIG and both TWO rows, in description
            // order; the earlier BOLT search does not narrow it.
            QCOMPARE(codes(b), (QStringList{"QUO", "NOP", "TWO", "TWO", "BIG"}));
            key(b, Qt::CTRL | Qt::Key_R);
            QCOMPARE(codes(b), kAll);
            QCOMPARE(b.focusWidget(), b.ui->cxGrid1);
            // The F3 item opens the panel; restoring the list with it still open must still give
            // the whole list.
            b.ui->dxNavBar1->item(QStringLiteral("dxSearchF3"))->click();
            b.ui->dxNavBar1->item(QStringLiteral("dxRestoreGrid"))->click();
            QCOMPARE(codes(b), kAll);
            key(b, Qt::Key_Escape);
            key(b, Qt::Key_Escape);
        });
    }

    // Blank search text never changes the list: Enter is ignored, and the Search button only hides
    // the panel.
    void emptySearchTextOnlyClosesThePanel()
    {
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            key(b, Qt::Key_F3);
            type(b, QStringLiteral("   "));
            // Three spaces count as no text, so the panel stays open.
            key(b, Qt::Key_Return); // Enter needs a text
            QVERIFY(!b.ui->pnlSearch->isHidden());
            // The button, unlike Enter, closes the panel even with nothing to search for.
            b.ui->btnSearch->click();
            QVERIFY(b.ui->pnlSearch->isHidden());
            QCOMPARE(codes(b), kAll);
            key(b, Qt::Key_F2);
            // Cancel hides the panel and returns focus to the grid.
            b.ui->btnCancel->click();
            QVERIFY(b.ui->pnlSearch->isHidden());
            QCOMPARE(b.focusWidget(), b.ui->cxGrid1);
            key(b, Qt::Key_Escape);
        });
    }

    // Escape first closes an open search panel; only a second Escape closes the browser.
    void escTwice()
    {
        TfrmLVQ010 browser;
        const int result = run(browser, [](TfrmLVQ010 &b) {
            // Moving off the first row does not select it; nothing is handed back when the browser
            // is rejected.
            key(b, Qt::Key_Down);
            key(b, Qt::Key_F2);
            key(b, Qt::Key_Escape);
            QVERIFY(b.ui->pnlSearch->isHidden());
            QVERIFY(b.isVisible());
            QCOMPARE(b.focusWidget(), b.ui->cxGrid1);
            key(b, Qt::Key_Escape);
            QVERIFY(!b.isVisible());
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(browser.xRecID, 0);
        QCOMPARE(browser.xStockCode, QString());
        QCOMPARE(browser.xLinkCode, QString());
        QCOMPARE(browser.xDescription1, QString());
        QCOMPARE(browser.xDescription2, QString());
        QCOMPARE(browser.xStockType, QString());
    }

    // A selection by Enter, double click or the nav bar's Select item accepts the dialog and
    // copies the row's fields to the x-outputs.
    void selecting()
    {
        TfrmLVQ010 browser;
        const int result = run(browser, [](TfrmLVQ010 &b) {
            // Row 0 is ANC; one Down makes B12, RecID 1, current.
            key(b, Qt::Key_Down);
            key(b, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(browser.xRecID, 1);
        QCOMPARE(browser.xStockCode, QStringLiteral("B12"));
        QCOMPARE(browser.xLinkCode, QString());
        QCOMPARE(browser.xDescription1, QStringLiteral("BOLT STEEL M8"));
        QCOMPARE(browser.xDescription2, QStringLiteral("HEX HEAD"));
        QCOMPARE(browser.xStockType, QStringLiteral("S"));

        TfrmLVQ010 byMouse;
        run(byMouse, [](TfrmLVQ010 &b) {
            DataGrid *grid = b.ui->cxGrid1;
            // Takes the centre of the X120 row's cell in column 3 so the clicks land on that row
            // whatever the column widths.
            const QPoint at =
                grid->visualRect(grid->model()->index(rowOf(b, QStringLiteral("X120")), 3))
                    .center();
            // The first click makes the row current and the double click then selects it, giving
            // X120's RecID 2.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        });
        QCOMPARE(byMouse.xRecID, 2);

        TfrmLVQ010 byItem;
        run(byItem,
            [](TfrmLVQ010 &b) { b.ui->dxNavBar1->item(QStringLiteral("dxSelect"))->click(); });
        QCOMPARE(byItem.xRecID, 4);
    }

    // Typing in the grid moves to the first row matching what is typed: NO reaches NO PRICE ITEM,
    // whose stock code is NOP.
    void typingSearchesTheList()
    {
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            QTest::keyClicks(b.ui->cxGrid1, QStringLiteral("NO"));
            key(b, Qt::Key_Return);
        });
        QCOMPARE(browser.xStockCode, QStringLiteral("NOP"));
    }

    // While the panel is open, Select runs the search instead of choosing a row, and the browser
    // stays open.
    void selectWithThePanelOpenSearches()
    {
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            key(b, Qt::Key_F3);
            type(b, QStringLiteral("BOLT"));
            b.ui->dxNavBar1->item(QStringLiteral("dxSelect"))->click();
            QVERIFY(b.isVisible());
            QVERIFY(b.ui->pnlSearch->isHidden());
            // The F3 search for BOLT gives its two rows, the same as pressing Enter would.
            QCOMPARE(codes(b), (QStringList{"B12", "BZ"}));
            key(b, Qt::Key_Escape);
        });
        QCOMPARE(browser.xRecID, 0);
    }

    // Enter does nothing without a current row, but the Select item closes the browser rejected
    // with empty outputs.
    void selectOnAnEmptyList()
    {
        TfrmLVQ010 browser;
        const int result = run(browser, [](TfrmLVQ010 &b) {
            key(b, Qt::Key_F2);
            type(b, QStringLiteral("ZZZNONE"));
            key(b, Qt::Key_Return);
            QCOMPARE(b.ui->cxGrid1->rowCount(), 0);
            // The grid is empty, so Enter must not select and must not close the browser.
            key(b, Qt::Key_Return); // Enter needs a current row
            QVERIFY(b.isVisible());
            b.ui->dxNavBar1->item(QStringLiteral("dxSelect"))->click();
            QVERIFY(!b.isVisible());
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(browser.xRecID, 0);
        QCOMPARE(browser.xStockCode, QString());
    }

    // Inputs set before showing: a start text, a supplier and a special stock type, each filtering
    // the first list.
    void inputs_data()
    {
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("stockType");
        QTest::addColumn<QStringList>("listed");
        // A lone ?, trimmed of spaces, means no start text, so everything is listed.
        QTest::newRow("? is no start text") << " ? "
                                            << ""
                                            << "" << kAll;
        // Matched anywhere in the description, so anchor bolt and STEEL BOLT M10 count as well.
        QTest::newRow("start text anywhere in the description")
            << "BOLT"
            << ""
            << "" << QStringList{"ANC", "B12", "BZ", "X120"};
        QTest::newRow("start text with a quote") << "men's"
                                                 << ""
                                                 << "" << QStringList{"QUO"};
        // Only QUO has supplier C0002.
        QTest::newRow("supplier") << ""
                                  << "C0002"
                                  << "" << QStringList{"QUO"};
        // The quotes stay part of the supplier value, so nothing matches and no error follows.
        QTest::newRow("supplier with a quote") << ""
                                               << "C' OR '1'='1"
                                               << "" << QStringList{};
        // P replaces the rule that hides parents, so only the PW parent, which has no link code,
        // is listed.
        QTest::newRow("parents only") << ""
                                      << ""
                                      << "P" << QStringList{"PW"};
    }
    void inputs()
    {
        // Set on the browser before run(), because the list is built when the window is shown.
        QFETCH(QString, startText);
        QFETCH(QString, supplier);
        QFETCH(QString, stockType);
        QFETCH(QStringList, listed);
        TfrmLVQ010 browser;
        browser.xStartText = startText;
        browser.xSupplier = supplier;
        browser.xSpecialStkType = stockType;
        run(browser, [&](TfrmLVQ010 &b) {
            QCOMPARE(codes(b), listed);
            key(b, Qt::Key_Escape);
        });
        // None of the inputs, including those with quotes, may raise an error dialog.
        QVERIFY(m_errors.isEmpty());
    }

    // Only an exact uppercase Y shows the cost columns; lowercase y or empty keeps them hidden.
    void costColumns_data()
    {
        QTest::addColumn<QString>("showCosts");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("y") << "y" << false;
        QTest::newRow("empty") << "" << false;
    }
    void costColumns()
    {
        QFETCH(QString, showCosts);
        QFETCH(bool, shown);
        TfrmLVQ010 browser;
        browser.xShowCosts = showCosts;
        run(browser, [&](TfrmLVQ010 &b) {
            // All four cost columns are shown or hidden together.
            for (const char *field : {"LastCostExcl", "LastCostIncl", "AvgCostExcl", "AvgCostIncl"})
                QCOMPARE(b.ui->cxGrid1->isColumnVisible(QLatin1String(field)), shown);
            // Hidden or not, the cost value is loaded: B12's AvgCostIncl 5.64 can be read either
            // way.
            QCOMPARE(b.ui->cxGrid1->cellText(rowOf(b, QStringLiteral("B12")),
                                             QStringLiteral("AvgCostIncl")),
                     QStringLiteral("5.64"));
            key(b, Qt::Key_Escape);
        });
    }

    // Selecting a parent opens the linked-item picker for it, and the outputs come from the child
    // picked there.
    void parentItemAsksForALinkedItem()
    {
        TfrmLVQ010 browser;
        // P lists only parents, so the first row is PW.
        browser.xSpecialStkType = QStringLiteral("P");
        QStringList asked;
        const int result = run(
            browser, [](TfrmLVQ010 &b) { key(b, Qt::Key_Return); },
            [&](TfrmLVQ012 &p) {
                // Records what the picker was given, so the test can show it was asked once, for
                // PW's code and description.
                asked << p.xStockCode + QLatin1Char('|') + p.xDescription1;
                // The largest unit count first: the 4-pack.
                key(p, Qt::Key_Return);
            });
        QCOMPARE(asked, QStringList{QStringLiteral("PW|PAINT PARENT")});
        QCOMPARE(result, int(QDialog::Accepted));
        // RecID 8 is PW-4PK, the child with Units 4; the outputs hold its link code, descriptions
        // and type S, not the parent's.
        QCOMPARE(browser.xRecID, 8);
        QCOMPARE(browser.xStockCode, QStringLiteral("PW"));
        QCOMPARE(browser.xLinkCode, QStringLiteral("PW-4PK"));
        QCOMPARE(browser.xDescription1, QStringLiteral("PAINT 1L X 4"));
        QCOMPARE(browser.xDescription2, QStringLiteral("PACK"));
        QCOMPARE(browser.xStockType, QStringLiteral("S"));
        // The shared query used to read the picked child is closed again after use.
        QVERIFY(!gData->vLoadQuery1.isActive());
    }

    // Escape in the picker gives up the child, and the browser stays open with the parent as its
    // current row.
    void linkedItemGivenUp()
    {
        TfrmLVQ010 browser;
        browser.xSpecialStkType = QStringLiteral("P");
        const int result = run(
            browser,
            [](TfrmLVQ010 &b) {
                key(b, Qt::Key_Return);
                // The browser stays open on the parent.
                QVERIFY(b.isVisible());
                // xRecID already holds the parent's 6, set before the picker was opened.
                QCOMPARE(b.xRecID, 6);
                key(b, Qt::Key_Escape);
            },
            [](TfrmLVQ012 &p) { key(p, Qt::Key_Escape); });
        QCOMPARE(result, int(QDialog::Rejected));
        // Left as they were: the parent's values.
        QCOMPARE(browser.xRecID, 6);
        QCOMPARE(browser.xStockType, QStringLiteral("P"));
    }

    // Whether the picked child cannot be found, or cannot be read at all; only the second raises
    // an error dialog.
    void linkedItemReadFails_data()
    {
        QTest::addColumn<bool>("breakTable");
        QTest::addColumn<int>("errors");
        QTest::newRow("chosen item gone") << false << 0;
        QTest::newRow("table unreadable") << true << 1;
    }
    void linkedItemReadFails()
    {
        QFETCH(bool, breakTable);
        QFETCH(int, errors);
        // Uses a fresh database in a temporary directory, because one case renames STKMaster and
        // would spoil the shared one.
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path()));
        SqlTestSupport::connect(gData->Lumivar, dir.path(), QStringLiteral("Lumivar"));
        // Seeds the new database with the same items as the shared one.
        gData->Lumivar.execute(QString::fromUtf8(kItems));
        TfrmLVQ010 browser;
        browser.xSpecialStkType = QStringLiteral("P");
        run(
            browser,
            [](TfrmLVQ010 &b) {
                key(b, Qt::Key_Return);
                QVERIFY(b.isVisible());
                QCOMPARE(b.xRecID, 6);
                key(b, Qt::Key_Escape);
            },
            [&](TfrmLVQ012 &p) {
                // Changes the table after the picker has loaded its rows but before the browser
                // reads the chosen child.
                if (breakTable)
                    gData->Lumivar.execute(QStringLiteral("ALTER TABLE STKMaster RENAME TO Gone"));
                else
                    gData->Lumivar.execute(QStringLiteral("DELETE FROM STKMaster WHERE RecID = 8"));
                key(p, Qt::Key_Return);
                // The picker still hands back RecID 8, so the failure is in the browser's own
                // read.
                QCOMPARE(p.xReturnRecID, 8);
            });
        // A deleted row is missed without an error; an unreadable table gives exactly one.
        QCOMPARE(m_errors.size(), errors);
        if (errors) {
            // The error names the program and the routine, ShowChildren, where the read failed.
            QCOMPARE(m_errors.first().errorNo, QStringLiteral("800001"));
            QCOMPARE(m_errors.first().message, QStringLiteral("SQL Error Reading : STKMaster"));
            QCOMPARE(m_errors.first().prgName, QStringLiteral("LVQ010"));
            QCOMPARE(m_errors.first().routine, QStringLiteral("ShowChildren"));
        }
        // The shared query is closed on both failure paths too.
        QVERIFY(!gData->vLoadQuery1.isActive());
    }

    // A list statement that fails leaves the grid empty and the browser open, and reports one
    // error from BuildGrid.
    void listUnreadable()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path()));
        SqlTestSupport::connect(gData->Lumivar, dir.path(), QStringLiteral("Lumivar"));
        // The statement joins STKPrice, so dropping it makes the whole list query fail.
        gData->Lumivar.execute(QStringLiteral("DROP TABLE STKPrice"));
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            QVERIFY(b.isVisible());
            QCOMPARE(b.ui->cxGrid1->rowCount(), 0);
            key(b, Qt::Key_Escape);
        });
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(m_errors.first().errorNo, QStringLiteral("800001"));
        QCOMPARE(m_errors.first().message, QStringLiteral("SQL Error Reading STKMASTER"));
        QCOMPARE(m_errors.first().prgName, QStringLiteral("LVQ010"));
        QCOMPARE(m_errors.first().routine, QStringLiteral("BuildGrid"));
    }

    // The list holds at most 1000 rows, taken in description order, both on showing and after a
    // search.
    void firstThousandByDescription()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path()));
        {
            // Writes straight to the database file before the browser's connection is made, so the
            // browser sees all the rows.
            SqliteFile file;
            QVERIFY(file.open(dir.filePath(QStringLiteral("Lumivar.db"))));
            // Inserts ITEM1 to ITEM1100; item i is described as DESC followed by 1101 - i in four
            // digits, so ITEM1 is DESC 1100 and ITEM1100 is DESC 0001.
            QVERIFY(file.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Description1, "
                "Units, Status) SELECT '01', '01', 'ITEM' || i, '', 'S', 'DESC ' || "
                "substr('0000' || (1101 - i), -4, 4), 1, '' FROM n")));
        }
        SqlTestSupport::connect(gData->Lumivar, dir.path(), QStringLiteral("Lumivar"));
        TfrmLVQ010 browser;
        run(browser, [](TfrmLVQ010 &b) {
            const DataGridModel *m = b.ui->cxGrid1->gridModel();
            // 1100 rows match but 1000 are listed: DESC 0001 to DESC 1000 in order, with DESC 1001
            // to DESC 1100 left out.
            QCOMPARE(m->rowCount(), 1000);
            QCOMPARE(m->text(0, QStringLiteral("Description1")), QStringLiteral("DESC 0001"));
            QCOMPARE(m->text(999, QStringLiteral("Description1")), QStringLiteral("DESC 1000"));
            // A search finding more than 1000 items lists the first 1000 too.
            key(b, Qt::Key_F3);
            type(b, QStringLiteral("DESC"));
            key(b, Qt::Key_Return);
            // DESC starts all 1100 descriptions, and the search keeps the same limit and order.
            QCOMPARE(m->rowCount(), 1000);
            QCOMPARE(m->text(999, QStringLiteral("Description1")), QStringLiteral("DESC 1000"));
            key(b, Qt::Key_Escape);
        });
    }
};

// Creates the QApplication the widgets need and runs every private slot of the fixture.
QTEST_MAIN(tst_LVQ010)
#include "tst_LVQ010.moc"
