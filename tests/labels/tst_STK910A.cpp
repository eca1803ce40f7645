/*
 * Drives the label line window TfrmSTK910A by keyboard and mouse against the demo databases, and
 * checks what it shows and what it writes into a label list. Before each test, init starts a fresh
 * TillSession, logs in, connects the main database and builds a List whose LabelList feeds a
 * StringGrid; cleanup tears both down. open() hands the window that LabelList, a mode, a row and
 * two price codes, then waits until the window is shown and started. enterCode and settle type a
 * code and let the field's exit work run. Results are read from the window's fields, the global
 * status message and type, the dialogs a DialogScript captures and the grid rows.
 */
#include "app/Application.h"
#include "data/DataULVQ.h"
#include "db/DemoSeed.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysTillLogIn.h"
#include "labels/LVQ010.h"
#include "labels/LabelList.h"
#include "labels/STK910.h"
#include "labels/STK910A.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "platform/widgets/EditEx.h"
#include "platform/widgets/NavBar.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"
#include "ui_STK910.h"
#include "ui_STK910A.h"

#include <QAction>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

namespace
{

// One value of the main database, as text.
QString mainValue(const QString &sql)
{
    // Runs the statement on the global Lumivar connection, so expected values come from the live
    // demo data rather than from numbers written into the tests.
    const sqlsrv::ResultSet r = gData->Lumivar.open(sql);
    return r.rows.isEmpty() ? QString() : r.rows.first().first().toString();
}

// Pumps the event loop exactly three times rather than waiting on a condition. Any work the window
// queues more than three passes deep would still be pending when the test checks its fields.
void settle()
{
    // Field exits run once the focus change is over.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A label list with `lines` filled lines, as the line window gets it.
struct List {
    // The model the window edits: open() passes its address as xGrid, so every add, update or
    // delete lands here.
    LabelList lines;
    StringGrid view;
    // Tests read rows through this pointer. It always points at view, the grid bound to lines in
    // the constructor.
    StringGrid *grid = &view;

    // Binding the view to the list lets tests see row counts and cells as the grid shows them. A
    // fresh list shows two rows with row 1 empty, and the tests count label lines from row 1.
    List() { view.setGridModel(&lines); }

    // Fills only the stock and link code cells; every other cell keeps LabelLine's default. That
    // is enough for the duplicate and delete checks, which compare only these codes.
    void addLine(const QString &stockCode, const QString &linkCode = QString())
    {
        LabelLine line;
        line.setCell(LabelLine::StockCode, stockCode);
        line.setCell(LabelLine::LinkCode, linkCode);
        lines.add(line);
    }
};

} // namespace

// Every test gets its own session and list, made in init and dropped in cleanup, so lines and
// status text start afresh in each test.
class tst_STK910A : public QObject
{
    Q_OBJECT

    std::unique_ptr<TillSession> m_till;
    std::unique_ptr<List> m_list;

    // Opens the line window on the list, shown and started.
    std::unique_ptr<TfrmSTK910A> open(int mode, int row = 0, const QString &pc1 = "01",
                                      const QString &pc2 = QString())
    {
        // A new window on each call. The returned unique_ptr owns it, so the window is destroyed
        // when the test's variable goes out of scope.
        auto w = std::make_unique<TfrmSTK910A>();
        // The tests use 1 to add a line, 2 to update the line at row, 3 to delete it and 4 to view
        // it.
        w->xFunction = mode;
        // The window gets the LabelList itself, not the StringGrid; the test reads its changes
        // back through the grid bound to that list.
        w->xGrid = &m_list->lines;
        // Grid row of the line to update, delete or view. Add tests leave it at 0.
        w->xRow = row;
        w->xPriceCode01 = pc1;
        // An empty second price code shows as [] in the second price labels and leaves the second
        // prices at 0.00, as emptySecondPriceCode checks.
        w->xPriceCode02 = pc2;
        w->show();
        // Key events reach only an active window. A timeout only warns, so the test runs on and
        // fails at its first check instead.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("line window not active");
        // isShown reports that the window's own start-up has run. Waiting up to 2000 ms for it
        // keeps the first key from arriving before the fields are set up.
        if (!QTest::qWaitFor([&] { return w->isShown(); }, 2000))
            qWarning("window did not start");
        return w;
    }

    // Types a code into the stock code field and leaves it with Tab.
    static void enterCode(TfrmSTK910A &w, const QString &code)
    {
        // Select all and Delete empty the field first, so a code typed over an earlier one
        // replaces it. The code is then typed key by key as a user would, and an empty code types
        // nothing.
        EditEx *ed = w.ui->edStockCode;
        ed->setFocus();
        ed->selectAll();
        QTest::keyClick(ed, Qt::Key_Delete);
        QTest::keyClicks(ed, code);
        // Tab leaves the field, which runs its exit check. settle then gives that check time to
        // finish before the caller looks at the result.
        QTest::keyClick(ed, Qt::Key_Tab);
        settle();
    }

    // The status text the window sets for its checks. init clears it, so an empty result means
    // nothing was reported.
    static QString message() { return gStatusMsg1; }

private slots:
    void init()
    {
        // A fresh session for each test; ok() must hold before anything else runs.
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        {
            // This DialogScript lives only for the login, so any dialog raised while logging in is
            // caught by this one and ends with it. It never reaches the test's own DialogScript.
            DialogScript dialogs;
            QVERIFY(sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        }
        // The main database is connected only after the login has succeeded.
        QVERIFY(m_till->connectMain());
        m_list = std::make_unique<List>();
        // Both status globals are cleared so message() and gStatusType1 show only what this test's
        // window writes.
        gStatusMsg1.clear();
        gStatusType1.clear();
    }
    void cleanup()
    {
        // The list is released before the session, the reverse of the order init made them in.
        m_list.reset();
        m_till.reset();
    }

    // One Enter is one action and shows each failure once: a locked main
    // database fails every read of the search alike, each read's first failure
    // is shown in turn and its repeats are logged; a NUL that a scanner or a
    // paste brought in is refused at the field.
    void oneMessagePerEnter_data()
    {
        // The code column goes into the field whole. locked takes an exclusive lock on the main
        // database file first. errors lists the error dialog numbers in the order they are shown,
        // and status is the status text left afterwards.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("status");
        QTest::newRow("main database locked")
            << "PW100-1L" << true << QStringList{"900001", "900003", "900005"}
            << "Please enter a Valid Stock Code";
        // The NUL row expects no error dialog at all; only the status text reports the refusal.
        QTest::newRow("NUL in the code")
            << QStringLiteral("PW100") + QChar(0) + "-1L" << false << QStringList{}
            << "The code holds a NUL character: type or scan it again";
    }
    void oneMessagePerEnter()
    {
        QFETCH(QString, code);
        QFETCH(bool, locked);
        QFETCH(QStringList, errors);
        QFETCH(QString, status);
        auto w = open(1);
        // A second sqlite connection outside the program. It stays null when the row does not
        // lock.
        sqlite3 *other = nullptr;
        if (locked) {
            // The session's own main database file, so the lock falls on the data the window
            // reads.
            const QString file = DemoSeed::databaseFile(m_till->folder(),
                                                        DemoSeed::mainDatabaseName());
            sqlite3_open(QFile::encodeName(file).constData(), &other);
            // BEGIN EXCLUSIVE takes sqlite's exclusive lock, so reads through the program's
            // connection fail as locked for as long as the transaction stays open. The comparison
            // makes sure the lock was really taken.
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        DialogScript dialogs;
        EditEx *ed = w->ui->edStockCode;
        ed->setFocus();
        // setText puts the whole code in at once, NUL included, as a scanner or a paste would,
        // rather than as keys.
        ed->setText(code);
        // One Return is the single user action whose dialogs are counted below.
        QTest::keyClick(ed, Qt::Key_Return);
        settle();
        // The lock is dropped only after the Enter and its follow-up work have run. It is dropped
        // before the checks, so a failed check below cannot leave the database locked.
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        QStringList numbers;
        // Every captured error dialog must mention the lock. For the NUL row the list is empty and
        // the loop runs zero times.
        for (const DialogRequest &e : dialogs.errors()) {
            numbers << e.errorNo;
            QVERIFY2(e.message.contains(QStringLiteral("locked")), qPrintable(e.message));
        }
        // The numbers must match in count and order, so a repeated dialog for the same read fails
        // the comparison.
        QCOMPARE(numbers, errors);
        if (locked) {
            // The stock master read by the other codes failed alike: into the error file.
            QFile log(WinPath::local(sfg_ErrorFilePath()));
            // The error file path comes from sfg_ErrorFilePath and is turned into a local path
            // before it is opened.
            QVERIFY(log.open(QIODevice::ReadOnly));
            // The count must be exactly three; one more or one fewer logged failure fails the
            // test.
            QCOMPARE(log.readAll().count("900001"), qsizetype(3));
        }
        QCOMPARE(message(), status);
        // After the refusal the focus stays in the stock code field and no description is filled
        // in, so no item was taken.
        QVERIFY(ed->hasFocus());
        QCOMPARE(w->ui->edDescription1->text(), QString());
    }

    void addByAnyCode_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("stock code") << "StockCode";
        QTest::newRow("barcode") << "BarCode";
        QTest::newRow("supplier code") << "SuppCode";
    }
    void addByAnyCode()
    {
        QFETCH(QString, column);
        // Reads UNITS4's own stock code, barcode or supplier code from the demo data, so each row
        // types a different kind of code for the same item.
        const QString typed =
            mainValue("SELECT " + column + " FROM STKMaster WHERE StockCode = 'UNITS4'");
        QVERIFY(!typed.isEmpty());
        // Expected prices come from STKPrice for price codes 01 and 02, the two codes open() is
        // given below.
        const double incl01 =
            mainValue("SELECT Incl FROM STKPrice WHERE StockCode = 'UNITS4' AND PriceCode = '01'")
                .toDouble();
        const double excl02 =
            mainValue("SELECT Excl FROM STKPrice WHERE StockCode = 'UNITS4' AND PriceCode = '02'")
                .toDouble();
        DialogScript dialogs;
        auto w = open(1, 0, "01", "02");
        // In add mode the window starts with the focus in the stock code field.
        QVERIFY(w->ui->edStockCode->hasFocus());
        enterCode(*w, typed);
        // The item's own stock code comes back, whatever was typed.
        QCOMPARE(w->ui->edStockCode->text(), QStringLiteral("UNITS4"));
        QCOMPARE(w->ui->edDescription1->text(), QStringLiteral("AA BATTERIES 4 PACK"));
        // A found item locks the stock code field and moves the focus to the number of labels.
        QVERIFY(w->ui->edStockCode->isReadOnly());
        QVERIFY(w->ui->edNumofLables->hasFocus());
        QCOMPARE(w->ui->edIncl01->floatValue(), incl01);

        // F10 saves from the labels field, and the window then closes with Accepted.
        QTest::keyClick(w->ui->edNumofLables, Qt::Key_F10);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        StringGrid *g = m_list->grid;
        // Still two rows: the line went into the empty row 1 instead of being appended after it.
        QCOMPARE(g->rowCount(), 2); // the empty line was used
        QCOMPARE(g->cells(LabelLine::StockCode, 1), QStringLiteral("UNITS4"));
        // The sell price is stored as text with two decimals, the same formatFixed the test uses
        // for its expectation.
        QCOMPARE(g->cells(LabelLine::SellIncl, 1), VclText::formatFixed(incl01, 2));
        QCOMPARE(g->cells(LabelLine::Units, 1), QStringLiteral("4"));
        // No number was typed, so one label is saved. The minimum buy defaults to 1.00 and the
        // print date to sfg_Date(0).
        QCOMPARE(g->cells(LabelLine::NoOfLabels, 1), QStringLiteral("1"));
        QCOMPARE(g->cells(LabelLine::MinBuy, 1), QStringLiteral("1.00"));
        QCOMPARE(g->cells(LabelLine::PrintDate, 1), sfg_Date(0));
        QCOMPARE(g->cells(LabelLine::PackSize, 1), QStringLiteral("4 PACK"));
        // The second price shown is saved with the line.
        QCOMPARE(g->cells(LabelLine::SecondExcl, 1), VclText::formatFixed(excl02, 2));
        // Only the sign of the second inclusive price is checked, because the test reads no
        // expected value for it from the database.
        QVERIFY(g->floats(LabelLine::SecondIncl, 1) > 0);
        // Nothing in this add asked for a dialog.
        QVERIFY(dialogs.requests().isEmpty());
    }

    void enterWithLabelsSavesAndAppends()
    {
        // One line is already listed, so the new line is appended as row 2 rather than filling an
        // empty row.
        m_list->addLine(QStringLiteral("GLOVE01"));
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, QStringLiteral("UNITS1"));
        EditEx *labels = w->ui->edNumofLables;
        labels->selectAll();
        QTest::keyClicks(labels, QStringLiteral("5"));
        // Return in the labels field with a number above zero saves just as F10 does. Compare
        // enterWithNoLabelsDoesNotSave, where Return with 0 does nothing.
        QTest::keyClick(labels, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        StringGrid *g = m_list->grid;
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->cells(LabelLine::StockCode, 2), QStringLiteral("UNITS1"));
        QCOMPARE(g->cells(LabelLine::NoOfLabels, 2), QStringLiteral("5"));
        QCOMPARE(g->cells(LabelLine::PrintDate, 2), sfg_Date(0));
        QCOMPARE(g->cells(LabelLine::MinBuy, 2), QStringLiteral("1.00"));
    }

    // Each failed check shows its message, keeps the window open and leaves
    // the list as it was.
    void checksRefuseTheLine_data()
    {
        // leaveMessage is the status after Tab leaves the code field, empty when that step is not
        // checked. saveMessage is the status after F10, and focus is the object name of the widget
        // that must hold the focus after the refusal.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("leaveMessage");
        QTest::addColumn<QString>("saveMessage");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing entered") << ""
                                         << "1"
                                         << "Enter a Valid Stock Code"
                                         << "Select the Stock Item"
                                         << "edStockCode";
        // An unknown code leaves no item, so the save fails on its zero price rather than on the
        // code.
        QTest::newRow("not found") << "NOSUCHITEM"
                                   << "1"
                                   << "Please enter a Valid Stock Code"
                                   << "Price CANNOT be ZERO"
                                   << "edStockCode";
        QTest::newRow("no price") << "NOPRICE"
                                  << "1"
                                  << "No Price Found for Price Code : 01"
                                  << "Price CANNOT be ZERO"
                                  << "edStockCode";
        // Zero, empty, negative and barcode-length counts all get the same message at F10 and keep
        // the focus in the labels field.
        QTest::newRow("zero labels") << "UNITS1"
                                     << "0"
                                     << ""
                                     << "Select the Number of Labels to Print"
                                     << "edNumofLables";
        QTest::newRow("no labels") << "UNITS1"
                                   << ""
                                   << ""
                                   << "Select the Number of Labels to Print"
                                   << "edNumofLables";
        QTest::newRow("negative labels") << "UNITS1"
                                         << "-2"
                                         << ""
                                         << "Select the Number of Labels to Print"
                                         << "edNumofLables";
        QTest::newRow("barcode scanned into labels") << "UNITS1"
                                                     << "6009000000015"
                                                     << ""
                                                     << "Select the Number of Labels to Print"
                                                     << "edNumofLables";
    }
    void checksRefuseTheLine()
    {
        QFETCH(QString, code);
        QFETCH(QString, labels);
        QFETCH(QString, leaveMessage);
        QFETCH(QString, saveMessage);
        QFETCH(QString, focus);
        DialogScript dialogs;
        auto w = open(1);
        // An empty code types nothing, so the field is still empty when Tab leaves it.
        enterCode(*w, code);
        // Rows whose code is found leave no message at the code field, so for them only the F10
        // message is checked.
        if (!leaveMessage.isEmpty()) {
            QCOMPARE(message(), leaveMessage);
            QCOMPARE(gStatusType1, QStringLiteral("Error"));
        }
        EditEx *count = w->ui->edNumofLables;
        // setText puts the count in without typing and the focus is set afterwards, so the count
        // field's key handling plays no part here.
        count->setText(labels);
        count->setFocus();
        settle();
        QTest::keyClick(count, Qt::Key_F10);
        QCOMPARE(message(), saveMessage);
        QCOMPARE(gStatusType1, QStringLiteral("Error"));
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // After a price refusal the code field is unlocked and its lookup button enabled again, so
        // another item can be typed or browsed.
        if (saveMessage == QLatin1String("Price CANNOT be ZERO")) {
            QVERIFY(!w->ui->edStockCode->isReadOnly());
            QVERIFY(w->ui->edStockCode->lookupButton()->isEnabled());
        }
        // Whatever was refused, the list still shows its single empty line.
        QCOMPARE(m_list->grid->rowCount(), 2);
        QVERIFY(m_list->grid->cells(LabelLine::StockCode, 1).isEmpty());
        QVERIFY(dialogs.requests().isEmpty());
    }

    // Enter with no number of labels is no save: nothing is checked or written.
    void enterWithNoLabelsDoesNotSave()
    {
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, QStringLiteral("UNITS1"));
        EditEx *count = w->ui->edNumofLables;
        QVERIFY(count->hasFocus());
        count->setText(QStringLiteral("0"));
        // Cleared here so the check below can tell that Return wrote no status at all, not even an
        // error.
        gStatusMsg1.clear();
        // Return with 0 labels is not a save. The same 0 with F10 is refused with a message in
        // checksRefuseTheLine.
        QTest::keyClick(count, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QCOMPARE(message(), QString());
        QVERIFY(m_list->grid->cells(LabelLine::StockCode, 1).isEmpty());
    }

    // A number of labels that is no whole number in range is refused with
    // the message; what was typed stays as typed.
    void enterWithAnImpossibleNumberOfLabels_data()
    {
        QTest::addColumn<QString>("typed");
        // 2.5 is not a whole number, and 12345678901234 does not fit a 32-bit int.
        QTest::newRow("not whole") << "2.5";
        QTest::newRow("beyond 32 bits") << "12345678901234";
    }
    void enterWithAnImpossibleNumberOfLabels()
    {
        QFETCH(QString, typed);
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, QStringLiteral("UNITS1"));
        EditEx *count = w->ui->edNumofLables;
        QVERIFY(count->hasFocus());
        count->selectAll();
        QTest::keyClicks(count, typed);
        // The field keeps the typed text as it is; it neither filters out the dot nor cuts the
        // long number.
        QCOMPARE(count->text(), typed);
        QTest::keyClick(count, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QCOMPARE(message(), QStringLiteral("Select the Number of Labels to Print"));
        QVERIFY(count->hasFocus());
        // The refusal leaves the text as typed, so the user can correct it in place.
        QCOMPARE(count->text(), typed);
        QVERIFY(m_list->grid->cells(LabelLine::StockCode, 1).isEmpty());
    }

    // Found, but its details cannot be read: the reason in the error dialog,
    // the item refused in the status bar.
    void unreadableItemDetails()
    {
        // With this column dropped from STKMaster the item can still be found. The detail read the
        // test expects to fail, in routine GetStockDetails, then fails with an SQL error.
        gData->Lumivar.execute(QStringLiteral("ALTER TABLE STKMaster DROP COLUMN AvgSalesQty"));
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, QStringLiteral("UNITS1"));
        QCOMPARE(message(), QStringLiteral("The Stock Code entered is Invalid"));
        QCOMPARE(gStatusType1, QStringLiteral("Error"));
        QVERIFY(w->ui->edStockCode->hasFocus());
        // Exactly one error dialog, naming the table, the program and the routine.
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QVERIFY(e.message.startsWith(QLatin1String("SQL Error on Table: STKMaster :-\r")));
        QCOMPARE(e.prgName, QStringLiteral("STK910A"));
        QCOMPARE(e.routine, QStringLiteral("GetStockDetails"));
    }

    void sameItemIsRefusedOnlyWithTheSameLinkCode()
    {
        // UNITS1 is listed under another link code. The UNITS1 line added below has an empty link
        // code.
        m_list->addLine(QStringLiteral("UNITS1"), QStringLiteral("OTHER"));
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, QStringLiteral("UNITS1"));
        // Same item but a different link code, so the save goes through and a row is appended.
        QTest::keyClick(w->ui->edNumofLables, Qt::Key_F10);
        QVERIFY(!w->isVisible()); // another link code: accepted
        QCOMPARE(m_list->grid->rowCount(), 3);

        // A second window with the same code and an empty link code now matches the line just
        // appended.
        auto again = open(1);
        enterCode(*again, QStringLiteral("UNITS1"));
        QTest::keyClick(again->ui->edNumofLables, Qt::Key_F10);
        // The refusal keeps the window open and the list at three rows.
        QCOMPARE(message(), QStringLiteral("Item Already Exists on Print List"));
        QVERIFY(again->isVisible());
        QCOMPARE(m_list->grid->rowCount(), 3);
    }

    // A code typed over a chosen item is looked up again.
    void retypedCodeFindsTheNewItem()
    {
        DialogScript dialogs;
        auto w = open(1);
        // NOPRICE is found but has no price for 01, which leaves the code field editable.
        enterCode(*w, QStringLiteral("NOPRICE"));
        QCOMPARE(message(), QStringLiteral("No Price Found for Price Code : 01"));
        QVERIFY(!w->ui->edStockCode->isReadOnly());
        // Typing over the code runs the lookup again and fills the fields from GLOVE01.
        enterCode(*w, QStringLiteral("GLOVE01"));
        QCOMPARE(w->ui->edStockCode->text(), QStringLiteral("GLOVE01"));
        QCOMPARE(w->ui->edDescription1->text(), QStringLiteral("MEN'S LEATHER WORK GLOVES"));
        QCOMPARE(w->ui->edIncl01->floatValue(), 79.99);
        QTest::keyClick(w->ui->edNumofLables, Qt::Key_F10);
        // F10 then saves GLOVE01 into the empty row 1.
        QCOMPARE(m_list->grid->cells(LabelLine::StockCode, 1), QStringLiteral("GLOVE01"));

        // And the other way: a priced item, then one without a price, leaves
        // no price of the first behind.
        auto w2 = open(1);
        enterCode(*w2, QStringLiteral("UNITS1"));
        // Unlocking by hand puts the field in the state a refused price leaves, without needing a
        // second item to refuse.
        w2->ui->edStockCode->setLocked(false); // as after a refused price
        enterCode(*w2, QStringLiteral("NOPRICE"));
        // UNITS1's price is cleared when NOPRICE is read, so the price shows 0 and the save is
        // refused.
        QCOMPARE(w2->ui->edIncl01->floatValue(), 0.0);
        QTest::keyClick(w2->ui->edNumofLables, Qt::Key_F10);
        QCOMPARE(message(), QStringLiteral("Price CANNOT be ZERO"));
        // Still two rows: GLOVE01 in row 1 from the first window, and nothing added by this one.
        QCOMPARE(m_list->grid->rowCount(), 2);
    }

    void onHandIsPerUnit_data()
    {
        // units is the item's Units as the window shows it. BALMULTI, with stock in two
        // warehouses, has units 1.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("units");
        QTest::newRow("units 4") << "UNITS4" << 4;
        QTest::newRow("units 1") << "UNITS1" << 1;
        QTest::newRow("units 0: undivided") << "UNITS0" << 0;
        QTest::newRow("two warehouses") << "BALMULTI" << 1;
    }
    void onHandIsPerUnit()
    {
        QFETCH(QString, code);
        QFETCH(int, units);
        // The expected on hand is the lookup's total, with its further arguments empty, divided by
        // the units; 0 units is read as 1. For example, 12 on hand with units 4 shows 3, and with
        // units 0 it shows 12.
        const double onhand =
            sfi_GetOnhandStock(code, QString(), QString(), QString()) / (units ? units : 1);
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, code);
        QCOMPARE(w->ui->edUnits->text(), QString::number(units));
        // Formatted with two decimals by formatNumber, the same as the test's expectation.
        QCOMPARE(w->ui->edOnhand->text(), VclText::formatNumber(onhand, 2));
        // The item read went all the way: the code is locked, the focus moved on.
        QVERIFY(w->ui->edStockCode->isReadOnly());
        QVERIFY(w->ui->edNumofLables->hasFocus());
    }

    void emptySecondPriceCode()
    {
        DialogScript dialogs;
        // An empty second price code; the first price code stays 01.
        auto w = open(1, 0, "01", "");
        // Each price label shows its price code in brackets, so an empty code shows as [].
        QCOMPARE(w->ui->lblIncl02->text(), QStringLiteral("Price INCL []"));
        QCOMPARE(w->ui->lblExcl02->text(), QStringLiteral("Price EXCL []"));
        QCOMPARE(w->ui->lblIncl01->text(), QStringLiteral("Price INCL [01]"));
        enterCode(*w, QStringLiteral("UNITS1"));
        // With no second code the second prices show 0.00, even for an item that has prices.
        QCOMPARE(w->ui->edIncl02->text(), QStringLiteral("0.00"));
        QCOMPARE(w->ui->edExcl02->text(), QStringLiteral("0.00"));
    }

    void updateChangesOnlyTheNumberOfLabels()
    {
        StringGrid *g = m_list->grid;
        m_list->addLine(QStringLiteral("UNITS4"));
        // The line's cells are set to values the item's own record does not hold, so any re-read
        // of the item would show in them.
        g->setCells(LabelLine::Description, 1, QStringLiteral("AS LISTED"));
        g->setCells(LabelLine::Barcode, 1, QStringLiteral("BARCODE ON THE LINE"));
        g->setFloats(LabelLine::SellIncl, 1, 44.99);
        g->setFloats(LabelLine::SecondIncl, 1, 40.49);
        g->setFloats(LabelLine::MinBuy, 1, 3);
        g->setInts(LabelLine::NoOfLabels, 1, 2);
        g->setCells(LabelLine::PrintDate, 1, QStringLiteral("2020/01/01"));
        DialogScript dialogs;
        // Update mode on row 1, with both price codes.
        auto w = open(2, 1, "01", "02");
        // Update starts in the labels field with the stock code locked and reachable only by a
        // mouse click.
        QVERIFY(w->ui->edNumofLables->hasFocus());
        QVERIFY(w->ui->edStockCode->isReadOnly());
        QCOMPARE(w->ui->edStockCode->focusPolicy(), Qt::ClickFocus);
        // The count shows the line's 2, not a default.
        QCOMPARE(w->ui->edNumofLables->text(), QStringLiteral("2"));

        // Clicking into the locked stock code and leaving it reads nothing.
        w->ui->edStockCode->setFocus(Qt::MouseFocusReason);
        // The focus came with a mouse reason because the field takes focus only by click; Tab then
        // leaves it.
        QTest::keyClick(w->ui->edStockCode, Qt::Key_Tab);
        settle();
        // The barcode is still the line's and no item record is set, so leaving the locked field
        // read no item.
        QCOMPARE(w->ui->edBarcode->text(), QStringLiteral("BARCODE ON THE LINE"));
        QCOMPARE(w->itemRecID(), 0);

        EditEx *count = w->ui->edNumofLables;
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("7"));
        // F10 saves with the new count of 7.
        QTest::keyClick(count, Qt::Key_F10);
        QVERIFY(!w->isVisible());
        QCOMPARE(g->cells(LabelLine::NoOfLabels, 1), QStringLiteral("7"));
        // Description, barcode, minimum buy and second price stay as the line had them. MinBuy
        // still reads 3, not 3.00, so that cell was not rewritten. The print date is the
        // exception: it becomes sfg_Date(0).
        QCOMPARE(g->cells(LabelLine::Description, 1), QStringLiteral("AS LISTED"));
        QCOMPARE(g->cells(LabelLine::Barcode, 1), QStringLiteral("BARCODE ON THE LINE"));
        QCOMPARE(g->cells(LabelLine::PrintDate, 1), sfg_Date(0));
        QCOMPARE(g->cells(LabelLine::MinBuy, 1), QStringLiteral("3"));
        QCOMPARE(g->cells(LabelLine::SecondIncl, 1), QStringLiteral("40.49"));
        // An update changes the line in place; no row is added.
        QCOMPARE(g->rowCount(), 2);
    }

    void exitLeavesTheList()
    {
        DialogScript dialogs;
        auto w = open(1);
        enterCode(*w, QStringLiteral("UNITS1"));
        // Escape closes the window with Rejected before any save, so the item that was read never
        // reaches the list.
        QTest::keyClick(w->ui->edNumofLables, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(m_list->grid->rowCount(), 2);
        QVERIFY(m_list->grid->cells(LabelLine::StockCode, 1).isEmpty());
    }

    void browserWithoutChoiceEmptiesTheItem()
    {
        QStringList asked;
        // Answers the browser window TfrmLVQ010 with Rejected and records its special stock type.
        // Any other dialog is recorded by its message and answered with 0.
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            if (auto *b = qobject_cast<TfrmLVQ010 *>(r.window)) {
                asked << QStringLiteral("browser:") + b->xSpecialStkType;
                return int(QDialog::Rejected);
            }
            asked << r.message;
            return 0;
        });
        auto w = open(1);
        // An old link code that the abandoned browse must clear.
        w->ui->edLinkCode->setText(QStringLiteral("OLD"));
        EditEx *ed = w->ui->edStockCode;
        ed->setFocus();
        // A ? in the code field followed by Return opens the stock browser, as the asked list
        // below shows.
        QTest::keyClicks(ed, QStringLiteral("?"));
        QTest::keyClick(ed, Qt::Key_Return);
        settle();
        // Only the browser was asked, with an empty special stock type; no other dialog followed.
        QCOMPARE(asked, QStringList{"browser:"});
        // Backing out of the browser empties the code, link code and description, keeps the focus
        // and leaves no item record.
        QCOMPARE(ed->text(), QString());
        QCOMPARE(w->ui->edLinkCode->text(), QString());
        QCOMPARE(w->ui->edDescription1->text(), QString());
        QVERIFY(ed->hasFocus());
        QCOMPARE(w->itemRecID(), 0);
    }

    void browserChoiceIsReadOnLeaving()
    {
        // GLOVE01's record id as the demo data holds it.
        const int recId =
            mainValue("SELECT RecID FROM STKMaster WHERE StockCode = 'GLOVE01'").toInt();
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            if (auto *b = qobject_cast<TfrmLVQ010 *>(r.window)) {
                // The responder fills the browser's result fields and accepts, as a user's choice
                // would.
                b->xRecID = recId;
                b->xStockCode = QStringLiteral("GLOVE01");
                b->xDescription1 = QStringLiteral("MEN'S LEATHER WORK GLOVES");
                return int(QDialog::Accepted);
            }
            return 0;
        });
        auto w = open(1);
        // Triggering the lookup button's action opens the browser without any typing.
        w->ui->edStockCode->lookupButton()->trigger();
        // The choice sets the record id and the code right away. The item's prices are read only
        // when Tab leaves the field.
        QCOMPARE(w->itemRecID(), recId);
        QCOMPARE(w->ui->edStockCode->text(), QStringLiteral("GLOVE01"));
        QTest::keyClick(w->ui->edStockCode, Qt::Key_Tab);
        settle();
        // Only after leaving the field is the price shown and the code locked.
        QCOMPARE(w->ui->edIncl01->floatValue(), 79.99);
        QVERIFY(w->ui->edStockCode->isReadOnly());
    }

    void deleteAndViewModes()
    {
        StringGrid *g = m_list->grid;
        // Two lines: A in row 1 and B in row 2.
        m_list->addLine(QStringLiteral("A"));
        m_list->addLine(QStringLiteral("B"));
        DialogScript dialogs;
        {
            // View mode disables the main panel, warns in the status bar and hides the save
            // button, so F10 leaves the window open.
            auto view = open(4, 1);
            QVERIFY(!view->ui->pnlMain->isEnabled());
            QCOMPARE(message(), QStringLiteral("VIEW Line Details Only"));
            QCOMPARE(gStatusType1, QStringLiteral("Warn"));
            QVERIFY(!view->ui->dxNavBar1->item("dxSave")->isVisible());
            QTest::keyClick(view.get(), Qt::Key_F10);
            QVERIFY(view->isVisible());
        }
        // Delete mode names the save button DELETE. F10 removes row 1, and B moves up into it.
        auto del = open(3, 1);
        QCOMPARE(message(), QStringLiteral("Press [F10] to DELETE"));
        QCOMPARE(del->ui->dxNavBar1->item("dxSave")->text(), QStringLiteral("DELETE"));
        QTest::keyClick(del.get(), Qt::Key_F10);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->cells(LabelLine::StockCode, 1), QStringLiteral("B"));
        // Deleting the last line leaves the list with one empty line rather than no rows.
        auto last = open(3, 1);
        QTest::keyClick(last.get(), Qt::Key_F10);
        QCOMPARE(g->rowCount(), 2);
        QVERIFY(g->cells(LabelLine::StockCode, 1).isEmpty());
    }
};

// Started as the program is: each key is one user action (one error message).
int main(int argc, char *argv[])
{
    LvqApplication app(argc, argv);
    tst_STK910A t;
    // qExec runs the private slots in declaration order, calling init before and cleanup after
    // each test function and each data row.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_STK910A.moc"
