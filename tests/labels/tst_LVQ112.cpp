// The promotion browser, driven by keys on the demo promotions.
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ112.h"
#include "labels/STK910Import.h"
#include "platform/machine/Clock.h"
#include "platform/widgets/DataGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LookupDatabase.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_LVQ112.h"

#include <QTemporaryDir>
#include <QtTest>

// Uses the demo database; every test opens a fresh dialog on it.
class tst_LVQ112 : public QObject
{
    Q_OBJECT

    LookupDatabase m_db;

    // Shows the dialog as the modal loop would and waits for its list.
    static void open(TfrmLVQ112 &dlg)
    {
        // qWaitForWindowActive makes key clicks reach an active window.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Waits until the list query is active or at least has its text, which also covers a load
        // that failed.
        QTRY_VERIFY(dlg.Query1.isActive() || !dlg.Query1.text().isEmpty());
    }

    // CPRNO of each row in shown order, for checking both content and order.
    static QStringList shownNumbers(const TfrmLVQ112 &dlg)
    {
        QStringList out;
        for (int r = 0; r < dlg.ui->cxGrid1->rowCount(); ++r)
            out.append(dlg.ui->cxGrid1->cellText(r, QStringLiteral("CPRNO")));
        return out;
    }

private slots:
    void initTestCase()
    {
        // Fixed before createDemo(200), so demo dates derive from the fixed clock.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        QVERIFY(m_db.createDemo(200));
    }

    void cleanupTestCase() { Clock::reset(); }

    void init() { LookupDatabase::selectBranch(); }

    void listsThePromotionsHighestFirst()
    {
        TfrmLVQ112 dlg;
        open(dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Stock Control : Select a Contract Price"));
        // Query text shows the company and branch filter and the CPRNO DESC order behind the
        // expected list.
        QCOMPARE(dlg.Query1.text(), QStringLiteral("SELECT * FROM STKCPRHDR WITH (NOLOCK) \r\n"
                                                   " WHERE CO = '01' AND BRANCH = '01' ORDER BY "
                                                   "CPRNO DESC\r\n"));
        // Descending as numbers: 12345 comes before 3, 2, 1.
        QCOMPARE(shownNumbers(dlg), (QStringList{"12345", "3", "2", "1"}));
        DataGrid *grid = dlg.ui->cxGrid1;
        QCOMPARE(grid->cellText(3, QStringLiteral("DESCRIPTION")),
                 QStringLiteral("WINTER PAINT SPECIAL"));
        QVERIFY(!grid->isColumnVisible(QStringLiteral("RECID")));
        QVERIFY(grid->isColumnVisible(QStringLiteral("CPRTYPE")));
        QVERIFY(!grid->isColumnVisible(QStringLiteral("DTOUSER")));
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(dlg.ui->StatusBar1->panelText(0), QStringLiteral("LVQ112"));
        QCOMPARE(dlg.ui->StatusBar1->panelText(1),
                 QStringLiteral("Stock : Standard Promotion Selection "));
    }

    void keys_data()
    {
        QTest::addColumn<QString>("typed"); // letters typed into the list first
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("cprNo");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter on the first row")
            << "" << int(Qt::Key_Return) << 12345 << "STAFF WEEKEND"
            << "2026/03/09" << int(QDialog::Accepted);
        QTest::newRow("keypad Enter") << "" << int(Qt::Key_Enter) << 12345 << "STAFF WEEKEND"
                                      << "2026/03/09" << int(QDialog::Accepted);
        // Typing "2" into the grid moves to CPRNO 2, and Return then picks that promotion.
        QTest::newRow("typing finds a number")
            << "2" << int(Qt::Key_Return) << 2 << "SUMMER GARDEN SALE"
            << "2025/11/10" << int(QDialog::Accepted);
        // Esc after typing leaves as Rejected with every output empty or zero.
        QTest::newRow("Esc leaves without a choice") << "3" << int(Qt::Key_Escape) << 0 << ""
                                                     << "" << int(QDialog::Rejected);
    }
    void keys()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, cprNo);
        QFETCH(QString, description);
        QFETCH(QString, fromDate);
        QFETCH(int, result);
        TfrmLVQ112 dlg;
        open(dlg);
        QTest::keyClicks(dlg.ui->cxGrid1, typed);
        // Keypad Enter is sent with KeypadModifier, as a real keypad key would be.
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), result);
        QCOMPARE(dlg.xCprNo, cprNo);
        QCOMPARE(dlg.xCRPRDescription, description);
        QCOMPARE(dlg.xFromDate, fromDate);
        // No row sets xCRPType; it stays empty after every choice.
        QCOMPARE(dlg.xCRPType, QString());
        QVERIFY(!dlg.Query1.isActive());
    }

    void downThenEnter()
    {
        TfrmLVQ112 dlg;
        open(dlg);
        // Two Downs from 12345 pass 3 and land on 2, whose end date is 2026/01/09.
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_Down);
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_Down);
        QTest::keyClick(dlg.ui->cxGrid1, Qt::Key_Return);
        QCOMPARE(dlg.xCprNo, 2);
        QCOMPARE(dlg.xToDate, QStringLiteral("2026/01/09"));
    }

    void emptyListStaysOpen()
    {
        // Branch 02 holds no promotions in the demo data, so the list is empty; Return does
        // nothing and only Esc closes.
        gSTKBranch = QStringLiteral("02");
        TfrmLVQ112 dlg;
        open(dlg);
        QCOMPARE(dlg.ui->cxGrid1->rowCount(), 0);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.xCprNo, 0);
    }

    // The empty database has no STKCPRHDR table, so the load fails; the error reports prgName
    // STK300 and routine BuildGrid.
    void rejectedStatement()
    {
        QTemporaryDir dir;
        SqlTestSupport::createDatabase(dir.path(), QStringLiteral("Empty"));
        sqlsrv::Connection empty(QStringLiteral("empty"));
        SqlTestSupport::connect(empty, dir.path(), QStringLiteral("Empty"));
        DialogScript dialogs;
        TfrmLVQ112 dlg;
        dlg.Query1.setConnection(&empty);
        dlg.show();
        // QTRY because the load and its error dialog follow show() through the event loop.
        QTRY_COMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QVERIFY(e.message.startsWith(QStringLiteral("SQL Error on Table: STKCPRHDR :-\r")));
        QCOMPARE(e.prgName, QStringLiteral("STK300"));
        QCOMPARE(e.routine, QStringLiteral("BuildGrid"));
        QCOMPARE(dlg.ui->cxGrid1->rowCount(), 0);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.xCprNo, 0);
    }

    void browseThroughTheDialogSeam_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("cprNo");
        QTest::addColumn<QString>("description");
        QTest::newRow("chosen") << int(Qt::Key_Return) << 3 << "BUY 3 AND SAVE";
        QTest::newRow("left") << int(Qt::Key_Escape) << 0 << "";
    }
    // BrowseContracts opens a TfrmLVQ112 through the dialog service. The responder scripts it:
    // Down from 12345 lands on 3, so "chosen" returns promotion 3, and "left" returns zeros and an
    // empty date.
    void browseThroughTheDialogSeam()
    {
        QFETCH(int, key);
        QFETCH(int, cprNo);
        QFETCH(QString, description);
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            auto *dlg = qobject_cast<TfrmLVQ112 *>(r.window);
            if (!dlg)
                return 0;
            open(*dlg);
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key_Down);
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key(key));
            return dlg->result();
        });
        const STK910Import::PromoChoice choice = STK910Import::BrowseContracts();
        QCOMPARE(choice.xCprNo, cprNo);
        QCOMPARE(choice.xCRPRDescription, description);
        QCOMPARE(choice.xFromDate, cprNo ? QStringLiteral("2026/03/20") : QString());
        QCOMPARE(choice.xCRPType, QString());
    }
};

QTEST_MAIN(tst_LVQ112)
#include "tst_LVQ112.moc"
