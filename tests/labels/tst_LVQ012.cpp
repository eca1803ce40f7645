/*
 * Tests the linked-item picker TfrmLVQ012 against a lookup database seeded once from kItems. Each
 * test sets xStockCode and opens the picker through run(), which answers DialogService::execModal
 * with a script that presses keys or clicks on the live dialog. The test then checks the dialog
 * result and the xReturnCode, xReturnRecID and xReturnUnits outputs. init() reconnects, selects
 * the branch and fixes the clock before every test, so each picker reads the same rows. The last
 * two tests show the picker directly, with DialogScript recording dialogs, to check a quoted stock
 * code and a missing table.
 */
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ012.h"
#include "platform/machine/Clock.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/NavBar.h"
#include "platform/widgets/StatusBarEx.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LookupDatabase.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_LVQ012.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace
{

// One parent PW row (type P, blank LinkCode) with five S rows: RecID 9 has Status 'X' and RecID 11
// is branch '02', so only RecIDs 10, 8 and 7 are expected on screen. The SOLO parent has no S rows
// at all, which gives the empty list.
const char *const kItems = R"(
INSERT INTO STKMaster (RecID, CO, Branch, StockCode, LinkCode, StockType, Description1, Units, Barcode, SuppCode, Variant, Singles, Status) VALUES
 (6,  '01', '01', 'PW', '',       'P', 'PAINT - CHOOSE A SIZE', 0, '6001000000011', 'SUP-PW',   '',      '',  ''),
 (7,  '01', '01', 'PW', 'PW-1L',  'S', 'PAINT 1L',              1, '6001000000028', 'SUP-PW1',  'WHITE', 'N', ''),
 (8,  '01', '01', 'PW', 'PW-4PK', 'S', 'PAINT 1L X 4',          4, '6001000000035', 'SUP-PW4',  'WHITE', 'Y', ''),
 (9,  '01', '01', 'PW', 'PW-OLD', 'S', 'PAINT OLD TIN',         2, '6001000000042', 'SUP-PWO',  '',      'N', 'X'),
 (10, '01', '01', 'PW', 'PW-20L', 'S', 'PAINT 20L',             20, '6001000000059', 'SUP-PW20', 'WHITE', 'Y', ''),
 (11, '01', '02', 'PW', 'PW-BR2', 'S', 'PAINT OTHER BRANCH',    50, '6001000000066', 'SUP-BR2',  '',      'Y', ''),
 (12, '01', '01', 'SOLO', '',     'P', 'PARENT WITHOUT ITEMS',  0, '6001000000073', 'SUP-SOLO', '',      '',  '');
)";

} // namespace

// m_db lives for the whole run; initTestCase fills it once and init() only reconnects to it.
class tst_LVQ012 : public QObject
{
    Q_OBJECT

    LookupDatabase m_db;

    // Shows the picker through the dialog seam and lets `script` drive it.
    int run(TfrmLVQ012 &picker, const std::function<void(TfrmLVQ012 &)> &script)
    {
        // Answers 0 for any window other than this picker, so only the picker is scripted; the
        // picker's result() after the script becomes execModal's return value.
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            if (r.window != &picker)
                return 0;
            // Shows the picker and lets queued events run before the script, so the grid and focus
            // are already set up when the script reads or types.
            picker.show();
            QCoreApplication::processEvents();
            script(picker);
            return picker.result();
        });
        return DialogService::execModal(&picker);
    }

    // Reads LinkCode in model row order, which is the order the grid shows, so the test can check
    // both filtering and sorting.
    static QStringList linkCodes(const TfrmLVQ012 &picker)
    {
        QStringList codes;
        const DataGridModel *m = picker.ui->cxGrid1->gridModel();
        for (int row = 0; row < m->rowCount(); ++row)
            codes << m->text(row, QStringLiteral("LinkCode"));
        return codes;
    }

    // Keys go to the focused widget, falling back to the picker itself when nothing has focus,
    // e.g. while the grid is empty.
    static void key(TfrmLVQ012 &picker, Qt::Key k)
    {
        QWidget *target = picker.focusWidget() ? picker.focusWidget() : &picker;
        QTest::keyClick(target, k);
    }

private slots:
    // Built once per run; each test's init() reconnects instead of rebuilding the tables.
    void initTestCase() { QVERIFY(m_db.create(QString::fromUtf8(kItems))); }

    void init()
    {
        m_db.reconnect();
        LookupDatabase::selectBranch();
        // Clock is fixed before each test so any time-dependent code in the picker sees the same
        // moment.
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    }

    void showsTheLinkedItemsLargestFirst()
    {
        TfrmLVQ012 picker;
        picker.xStockCode = QStringLiteral("PW");
        picker.xDescription1 = QStringLiteral("PAINT - CHOOSE A SIZE");
        run(picker, [](TfrmLVQ012 &p) {
            QCOMPARE(p.windowTitle(), QStringLiteral("STOCK MASTER : Select a LINKED Item"));
            QCOMPARE(p.size(), QSize(810, 413));
            QCOMPARE(p.ui->edStockCode->text(), QStringLiteral("PW"));
            QCOMPARE(p.ui->edDescription1->text(), QStringLiteral("PAINT - CHOOSE A SIZE"));
            QVERIFY(p.ui->edStockCode->isReadOnly());
            QCOMPARE(p.ui->edDescription1->focusPolicy(), Qt::ClickFocus); // out of the tab order
            // Parent, archived item and other branch are left out.
            QCOMPARE(linkCodes(p), (QStringList{QStringLiteral("PW-20L"), QStringLiteral("PW-4PK"),
                                                QStringLiteral("PW-1L")}));
            // The grid has focus from the start, so Enter and arrow keys act on rows without a
            // click.
            QCOMPARE(p.focusWidget(), p.ui->cxGrid1);
            DataGrid *grid = p.ui->cxGrid1;
            QStringList headers;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{"LinkCode", "Description1", "Units", "BarCode",
                                           "SuppCode", "Variant", "Singles"}));
            QVERIFY(!grid->isColumnVisible(QStringLiteral("RecID")));
            // Row 0 is PW-20L (RecID 10), whose barcode in kItems is 6001000000059.
            QCOMPARE(grid->cellText(0, QStringLiteral("BarCode")), QStringLiteral("6001000000059"));
            QCOMPARE(p.ui->StatusBar1->panelText(0), QStringLiteral("LVQ012"));
            QCOMPARE(p.ui->StatusBar1->panelText(1),
                     QStringLiteral("STOCK MASTER : Linked Item Selection "));
            // Esc ends the modal loop so execModal returns and the test can finish.
            key(p, Qt::Key_Escape);
        });
    }

    // Rows follow the order 20L, 4PK, 1L: Down then keypad Enter picks the second row, giving
    // PW-4PK with RecID 8 and 4 units. After Esc the outputs stay empty, with RecID 0 and Units 1.
    void choosing_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("recId");
        QTest::addColumn<int>("units");
        QTest::newRow("Enter on the first row")
            << QList<int>{Qt::Key_Return} << int(QDialog::Accepted) << "PW-20L" << 10 << 20;
        QTest::newRow("keypad Enter on the second row")
            << QList<int>{Qt::Key_Down, Qt::Key_Enter} << int(QDialog::Accepted) << "PW-4PK" << 8
            << 4;
        QTest::newRow("last row") << QList<int>{Qt::Key_End, Qt::Key_Return}
                                  << int(QDialog::Accepted) << "PW-1L" << 7 << 1;
        QTest::newRow("Esc") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << int(QDialog::Rejected)
                             << "" << 0 << 1;
    }
    void choosing()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, result);
        QFETCH(QString, code);
        QFETCH(int, recId);
        QFETCH(int, units);
        TfrmLVQ012 picker;
        picker.xStockCode = QStringLiteral("PW");
        const int r = run(picker, [&](TfrmLVQ012 &p) {
            for (int k : keys)
                key(p, Qt::Key(k));
        });
        QCOMPARE(r, result);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.xReturnCode, code);
        QCOMPARE(picker.xReturnRecID, recId);
        QCOMPARE(picker.xReturnUnits, units);
        // Query1 must be closed once the picker has closed, whichever way it was left.
        QVERIFY(!picker.Query1.isActive());
    }

    // A click and then a double-click on row 1 chooses PW-4PK (RecID 8). A second picker then uses
    // the dxSelect nav item on the first row, giving RecID 10.
    void doubleClickAndSelectItem()
    {
        TfrmLVQ012 picker;
        picker.xStockCode = QStringLiteral("PW");
        run(picker, [](TfrmLVQ012 &p) {
            DataGrid *grid = p.ui->cxGrid1;
            const QModelIndex index = grid->model()->index(1, 2);
            const QPoint at = grid->visualRect(index).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        });
        QCOMPARE(picker.xReturnRecID, 8);

        TfrmLVQ012 second;
        second.xStockCode = QStringLiteral("PW");
        run(second,
            [](TfrmLVQ012 &p) { p.ui->dxNavBar1->item(QStringLiteral("dxSelect"))->click(); });
        QCOMPARE(second.xReturnRecID, 10);
    }

    // SOLO has no linked rows, so Return and dxSelect must leave the picker open with its outputs
    // untouched. Only dxExit closes it, as Rejected with Units still 1.
    void emptyListStaysOpen()
    {
        TfrmLVQ012 picker;
        picker.xStockCode = QStringLiteral("SOLO");
        const int r = run(picker, [](TfrmLVQ012 &p) {
            QCOMPARE(p.ui->cxGrid1->rowCount(), 0);
            key(p, Qt::Key_Return);
            QVERIFY(p.isVisible());
            QCOMPARE(p.xReturnRecID, 0);
            QCOMPARE(p.xReturnCode, QString());
            p.ui->dxNavBar1->item(QStringLiteral("dxSelect"))->click();
            QVERIFY(p.isVisible());
            p.ui->dxNavBar1->item(QStringLiteral("dxExit"))->click();
        });
        QCOMPARE(r, int(QDialog::Rejected));
        QCOMPARE(picker.xReturnRecID, 0);
        QCOMPARE(picker.xReturnUnits, 1);
    }

    // Shown directly, without run(), because only the load is checked. The quote is matched as
    // part of the code, so no rows match and no dialog is raised.
    void quoteInTheStockCode()
    {
        DialogScript dialogs;
        TfrmLVQ012 picker;
        picker.xStockCode = QStringLiteral("PW' OR '1'='1");
        picker.show();
        QCoreApplication::processEvents();
        QCOMPARE(picker.ui->cxGrid1->rowCount(), 0);
        QVERIFY(dialogs.requests().isEmpty());
        picker.close();
    }

    // Points Lumivar at freshly created databases and drops STKMaster, so the grid load fails
    // while the picker stays open.
    void unreadableTable()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path()));
        SqlTestSupport::connect(gData->Lumivar, dir.path(), QStringLiteral("Lumivar"));
        gData->Lumivar.execute(QStringLiteral("DROP TABLE STKMaster"));
        DialogScript dialogs;
        TfrmLVQ012 picker;
        picker.xStockCode = QStringLiteral("PW");
        picker.show();
        QCoreApplication::processEvents();
        QCOMPARE(picker.ui->cxGrid1->rowCount(), 0);
        QVERIFY(picker.isVisible());
        // Exactly one error dialog, carrying errorNo 999999, prgName LVQ012 and routine BuildGrid.
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QVERIFY2(e.message.startsWith(QStringLiteral("SQL Error on Table: STKMaster :-\r")),
                 qPrintable(e.message));
        // The message must run past the fixed prefix, so the database's own error text follows it.
        QVERIFY(e.message.size() > QStringLiteral("SQL Error on Table: STKMaster :-\r").size());
        QCOMPARE(e.prgName, QStringLiteral("LVQ012"));
        QCOMPARE(e.routine, QStringLiteral("BuildGrid"));
        picker.close();
    }
};

QTEST_MAIN(tst_LVQ012)
#include "tst_LVQ012.moc"
