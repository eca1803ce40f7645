// The GRV browser, driven by keys on the demo GRVs.
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ200.h"
#include "labels/STK910Import.h"
#include "platform/machine/Clock.h"
#include "platform/machine/VclText.h"
#include "platform/widgets/DataGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LookupDatabase.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_LVQ200.h"

#include <QTemporaryDir>
#include <QtTest>

// Uses the demo database; branch globals are set in init() before each test.
class tst_LVQ200 : public QObject
{
    Q_OBJECT

    LookupDatabase m_db;

    // Waits only for Query1 to have text, so failed loads and search lists also count as loaded.
    static void open(TfrmLVQ200 &dlg)
    {
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTRY_VERIFY(!dlg.Query1.text().isEmpty());
    }

    // GRV numbers as integers; sorted ascending on request because search lists carry no ORDER BY.
    static QStringList numbers(const TfrmLVQ200 &dlg, bool sorted = false)
    {
        QList<int> n;
        for (int r = 0; r < dlg.ui->cxGrid1->rowCount(); ++r)
            n.append(dlg.ui->cxGrid1->cellText(r, QStringLiteral("GRVNO")).toInt());
        if (sorted)
            std::sort(n.begin(), n.end());
        QStringList out;
        for (int v : n)
            out.append(QString::number(v));
        return out;
    }

    // The search panel's text typed and entered with a key.
    static void search(TfrmLVQ200 &dlg, Qt::Key panelKey, const QString &text)
    {
        // The panel key goes to whatever has focus. The search panel must then show, with its edit
        // focused.
        QTest::keyClick(QApplication::focusWidget(), panelKey);
        QVERIFY(dlg.ui->pnlSearch->isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.ui->edSearchText);
        // Select all first, so the typed text replaces the last search instead of appending to it.
        dlg.ui->edSearchText->selectAll();
        QTest::keyClicks(dlg.ui->edSearchText, text);
        QTest::keyClick(dlg.ui->edSearchText, Qt::Key_Return);
    }

    // Full list, GRVNo descending; 555 appears twice because two demo GRVs share that number.
    const QStringList m_all{"2010", "2009", "2008", "2007", "2006", "2005", "2004", "2003",
                            "2002", "2001", "1235", "1234", "555",  "555",  "120",  "12"};

private slots:
    void initTestCase()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        QVERIFY(m_db.createDemo(200));
    }

    void cleanupTestCase() { Clock::reset(); }

    void init()
    {
        LookupDatabase::selectBranch();
        // The join reads CRDMaster for branch '01', taken from this global.
        gCRDBranch = QStringLiteral("01");
    }

    void listsTheGrvsHighestFirst()
    {
        TfrmLVQ200 dlg;
        open(dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Select a GRV"));
        // Not the return 1234, not Bellville's own, not GRV 777 whose creditor is missing.
        QCOMPARE(numbers(dlg), m_all);
        // The inner join to CRDMaster drops GRVs with no creditor, and TOP(1000) caps the list.
        QCOMPARE(dlg.Query1.text(),
                 QStringLiteral("SELECT TOP(1000) T0.*, T1.[Name], T1.[GRVAutoGLOG] FROM "
                                "STKGRVHead T0 WITH (NOLOCK) INNER JOIN CRDMaster T1 WITH "
                                "(NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[Branch] = '01' AND "
                                "T1.[Account] = T0.[Account] WHERE T0.[CO] = '01' AND "
                                "T0.[Branch] = '01' AND T0.[TxTp] = 'STKGRV' ORDER BY "
                                "T0.[GRVNo] DESC\r\n"));
        DataGrid *grid = dlg.ui->cxGrid1;
        // Row found by number so the checks don't depend on its position.
        const int row = numbers(dlg).indexOf(QStringLiteral("1234"));
        QCOMPARE(grid->cellText(row, QStringLiteral("GRVSTATUS")), QStringLiteral("Pin Imported"));
        QCOMPARE(grid->cellText(row, QStringLiteral("ACCOUNT")), QStringLiteral("C0001"));
        QCOMPARE(grid->cellText(row, QStringLiteral("DOCNO")), QStringLiteral("INV71234"));
        QCOMPARE(grid->cellText(row, QStringLiteral("GRVDATE")), QStringLiteral("2026/03/08"));
        // Money with the program's thousands separator, two decimals.
        const double total =
            grid->gridModel()->value(row, QStringLiteral("GRVTOTALINCL")).toDouble();
        // Expected text is built with the same format call, so separators follow the program's
        // locale.
        QCOMPARE(grid->cellText(row, QStringLiteral("GRVTOTALINCL")),
                 VclText::formatFloat(QStringLiteral(",0.00;-,0.00"), total));
        QVERIFY(grid->cellText(row, QStringLiteral("GRVTOTALINCL")).contains(u'.'));
        // The GRVAutoGLOG column shows a check box that is checked only when the stored text is
        // exactly Y.
        const int autoGlog = grid->gridModel()->columnOf(QStringLiteral("GRVAutoGLOG"));
        const QString stored = grid->gridModel()->text(row, QStringLiteral("GRVAutoGLOG"));
        QCOMPARE(grid->model()->index(row, autoGlog).data(Qt::CheckStateRole).toInt(),
                 int(stored == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked));
        QCOMPARE(dlg.ui->StatusBar1->panelText(0), QStringLiteral("LVQ200"));
        QCOMPARE(dlg.ui->StatusBar1->panelText(1), QStringLiteral("Select a GRV"));
        QVERIFY(!dlg.ui->pnlSearch->isVisible());
    }

    // Nine upper-case codes get names. Lower case, unknown codes and blank come back exactly as
    // stored, so the mapping is case-sensitive.
    void statusNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("O") << "O"
                           << "GRV Open";
        QTest::newRow("W") << "W"
                           << "Waiting Pins";
        QTest::newRow("P") << "P"
                           << "Pin Imported";
        QTest::newRow("V") << "V"
                           << "Pins Verified";
        QTest::newRow("R") << "R"
                           << "Ready.Auth";
        QTest::newRow("S") << "S"
                           << "Scanning";
        QTest::newRow("T") << "T"
                           << "Scan Done/Open";
        QTest::newRow("X") << "X"
                           << "Parked";
        QTest::newRow("C") << "C"
                           << "Authorised";
        QTest::newRow("lower case as stored") << "o"
                                              << "o";
        QTest::newRow("unknown as stored") << "Q"
                                           << "Q";
        QTest::newRow("blank") << ""
                               << "";
    }
    void statusNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Called as a static, so no dialog or database is needed.
        QCOMPARE(TfrmLVQ200::cxGrid1DBTableView1GRVSTATUSGetDisplayText(stored), shown);
    }

    // End then Up reaches the second-last row, 120 in m_all, and Return accepts it with xReturn
    // "OK".
    void chooseWithEnter()
    {
        TfrmLVQ200 dlg;
        open(dlg);
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_End);
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_Up);
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.xGRVNo, 120);
        QCOMPARE(dlg.xReturn, QStringLiteral("OK"));
        QVERIFY(!dlg.Query1.isActive());
    }

    // F2 matches GRV numbers that begin with the text; F3 matches supplier documents that contain
    // it. Typed text is upper-cased, so "inv70555" finds both 555s. "9" finds nothing because no
    // GRV number starts with 9.
    void searches_data()
    {
        QTest::addColumn<int>("panelKey");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("found"); // sorted
        QTest::newRow("GRV numbers that begin with 12")
            << int(Qt::Key_F2) << "12"
            << "GRV No." << QStringList{"12", "120", "1234", "1235"};
        QTest::newRow("supplier documents that hold 12")
            << int(Qt::Key_F3) << "12"
            << "Supp.Doc.No." << QStringList{"12", "120", "1234", "1235"};
        QTest::newRow("document numbers typed in small letters")
            << int(Qt::Key_F3) << "inv70555"
            << "Supp.Doc.No." << QStringList{"555", "555"};
        QTest::newRow("nothing found") << int(Qt::Key_F2) << "9"
                                       << "GRV No." << QStringList{};
        // A quote is searched as text: no rows and no error dialog.
        QTest::newRow("a quote stays text") << int(Qt::Key_F3) << "1'2"
                                            << "Supp.Doc.No." << QStringList{};
    }
    void searches()
    {
        QFETCH(int, panelKey);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QStringList, found);
        DialogScript dialogs;
        TfrmLVQ200 dlg;
        open(dlg);
        search(dlg, Qt::Key(panelKey), text);
        QCOMPARE(dlg.ui->lblSearch->text(), label);
        QCOMPARE(dlg.ui->edSearchText->text(), text.toUpper());
        QVERIFY(!dlg.ui->pnlSearch->isVisible());
        QVERIFY(dlg.isVisible());
        QCOMPARE(numbers(dlg, true), found);
        // A search list is not ordered; Ctrl+R brings the full list back.
        QVERIFY(!dlg.Query1.text().contains(QStringLiteral("ORDER BY")));
        // Ctrl+R on the grid reloads the full ordered list after any search.
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(numbers(dlg), m_all);
        QVERIFY(dialogs.requests().isEmpty());
    }

    void searchPanelKeys()
    {
        TfrmLVQ200 dlg;
        open(dlg);
        search(dlg, Qt::Key_F2, QStringLiteral("555"));
        QCOMPARE(numbers(dlg), (QStringList{"555", "555"}));

        // The edit keeps the last text; a blank search only hides the panel.
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_F3);
        QCOMPARE(dlg.ui->edSearchText->text(), QStringLiteral("555"));
        dlg.ui->edSearchText->clear();
        QTest::keyClick(dlg.ui->edSearchText, Qt::Key_Return);
        QVERIFY(!dlg.ui->pnlSearch->isVisible());
        QCOMPARE(numbers(dlg), (QStringList{"555", "555"}));

        // Esc hides the panel first, then leaves.
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_F2);
        QVERIFY(dlg.ui->pnlSearch->isVisible());
        QTest::keyClick(dlg.ui->edSearchText, Qt::Key_Escape);
        QVERIFY(!dlg.ui->pnlSearch->isVisible());
        QVERIFY(dlg.isVisible());
        // Esc on the dialog itself then leaves, setting xReturn to CANCEL.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.xReturn, QStringLiteral("CANCEL"));
        QCOMPARE(dlg.xGRVNo, 0);
    }

    // Cancel hides the panel, returns focus to the grid and leaves the full list as it was.
    void cancelButton()
    {
        TfrmLVQ200 dlg;
        open(dlg);
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_F2);
        QCOMPARE(dlg.ui->btnCancel->text(), QStringLiteral("&Cancel"));
        QTest::mouseClick(dlg.ui->btnCancel, Qt::LeftButton);
        QVERIFY(!dlg.ui->pnlSearch->isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.ui->cxGrid1);
        QCOMPARE(numbers(dlg), m_all);
    }

    // xAccount is set before open, so the first load already adds the account filter; C0002 owns
    // 2010, 2002 and 555.
    void oneCreditor()
    {
        TfrmLVQ200 dlg;
        dlg.xAccount = QStringLiteral("C0002");
        open(dlg);
        QCOMPARE(numbers(dlg), (QStringList{"2010", "2002", "555"}));
        QVERIFY(dlg.Query1.text().contains(QStringLiteral(" AND T0.[Account] = 'C0002' ")));
    }

    // Closing by the close box leaves xReturn empty, unlike Esc, which sets CANCEL.
    void closeBoxLeavesNoAnswer()
    {
        TfrmLVQ200 dlg;
        open(dlg);
        dlg.close();
        QCOMPARE(dlg.xReturn, QString());
        QCOMPARE(dlg.xGRVNo, 0);
    }

    // 1005 GRVs for one creditor; TOP(1000) with descending order keeps 1005 down to 6 (1005 −
    // 999).
    void aThousandAtMost()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::createDatabases(dir.path(), false));
        sqlsrv::Connection db(QStringLiteral("many"));
        SqlTestSupport::connect(db, dir.path(), DemoSeed::mainDatabaseName());
        QStringList batch{QStringLiteral(
            "INSERT INTO CRDMaster (CO, Branch, Account, Name) VALUES ('01', '01', 'C1', 'ONE')")};
        for (int no = 1; no <= 1005; ++no)
            batch.append(QStringLiteral("INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, "
                                        "Account) VALUES ('01', '01', 'STKGRV', %1, 'C1')")
                             .arg(no));
        // All inserts are joined into one batch so they run in a single execute call.
        db.execute(batch.join(QStringLiteral(" ;\r\n")));
        TfrmLVQ200 dlg;
        dlg.Query1.setConnection(&db);
        open(dlg);
        QCOMPARE(dlg.ui->cxGrid1->rowCount(), 1000);
        QCOMPARE(dlg.ui->cxGrid1->cellText(0, QStringLiteral("GRVNO")), QStringLiteral("1005"));
        QCOMPARE(dlg.ui->cxGrid1->cellText(999, QStringLiteral("GRVNO")), QStringLiteral("6"));
    }

    // This dialog reports errorNo 200A-001 with prgName LVQ200. Return on the empty list does
    // nothing, and Esc leaves with CANCEL.
    void rejectedStatement()
    {
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("Empty"));
        sqlsrv::Connection empty(QStringLiteral("empty"));
        SqlTestSupport::connect(empty, dir.path(), QStringLiteral("Empty"));
        DialogScript dialogs;
        TfrmLVQ200 dlg;
        dlg.Query1.setConnection(&empty);
        dlg.show();
        QTRY_COMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("200A-001"));
        QVERIFY(e.message.startsWith(QStringLiteral("SQL Error on Table: STKGRVHead :-\r")));
        QCOMPARE(e.prgName, QStringLiteral("LVQ200"));
        QCOMPARE(e.routine, QStringLiteral("BuildGrid"));
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.xGRVNo, 0);
        QCOMPARE(dlg.xReturn, QStringLiteral("CANCEL"));
    }

    void browseThroughTheDialogSeam_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("grvNo");
        QTest::newRow("chosen") << int(Qt::Key_Return) << 2009;
        QTest::newRow("left") << int(Qt::Key_Escape) << 0;
    }
    // BrowseGRV returns the chosen number: Down from 2010 lands on 2009, and Esc gives 0. The
    // dialog must not remain a child of owner afterwards.
    void browseThroughTheDialogSeam()
    {
        QFETCH(int, key);
        QFETCH(int, grvNo);
        QWidget owner;
        TfrmLVQ200 *seen = nullptr;
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            auto *dlg = qobject_cast<TfrmLVQ200 *>(r.window);
            if (!dlg)
                return 0;
            seen = dlg;
            open(*dlg);
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key_Down);
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key(key));
            return dlg->result();
        });
        QCOMPARE(STK910Import::BrowseGRV(&owner), grvNo);
        QVERIFY(seen);
        QVERIFY(owner.findChildren<TfrmLVQ200 *>().isEmpty()); // freed
    }
};

QTEST_MAIN(tst_LVQ200)
#include "tst_LVQ200.moc"
