/*
 * Drives the stock price label list window and its line window with simulated keys, mouse clicks
 * and closes, then checks the grid, status bar, combo boxes, the exit-guard flag sFormCode and the
 * dialogs that were raised. Before each test, init logs a till session in, builds a fresh main
 * window whose MDI area the global client-area pointer is set to, and installs a dialog responder.
 * The responder records every request, answers questions from a queue and drives line-window
 * requests from the LineScript state. Expected prices are read from the STKPrice table, so price
 * checks follow the data rather than fixed numbers. cleanup drops the responder first, then the
 * main window, then the session.
 */
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "frame/SysTillLogIn.h"
#include "labels/LabelLine.h"
#include "labels/STK910.h"
#include "labels/STK910A.h"
#include "platform/machine/Clock.h"
#include "platform/machine/VclText.h"
#include "platform/widgets/ColumnComboBox.h"
#include "platform/widgets/EditEx.h"
#include "platform/widgets/NavBar.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LabelDesk.h"
#include "tests/support/TillSession.h"
#include "ui_STK910.h"
#include "ui_STK910A.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace
{

QString mainValue(const QString &sql)
{
    // Runs the query on the Lumivar connection and returns the first column of the first row as
    // text.
    const sqlsrv::ResultSet r = gData->Lumivar.open(sql);
    return r.rows.isEmpty() ? QString() : r.rows.first().first().toString();
}

double price(const QString &stockCode, const QString &priceCode)
{
    gPExcl = gPIncl = 0;
    // Reads the Incl column for one stock code and price code. When no row matches, the empty text
    // becomes 0.0. Tests format the result to two decimals and compare it with grid cells.
    const QString v = mainValue("SELECT Incl FROM STKPrice WHERE StockCode = '" + stockCode +
                                "' AND PriceCode = '" + priceCode + "'");
    return v.toDouble();
}

void settle()
{
    // A fixed three rounds of event processing, not a wait on any condition. This lets events
    // posted by the previous key click, resize or close be handled before the next check.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What a test does with the line window when the list opens it.
struct LineScript {
    QString code;         // typed into the stock code field (add)
    QString labels;       // typed over the number of labels; empty keeps it
    bool save = true;     // F10, else Esc
    QList<int> functions; // the modes and rows the list asked for, in turn
    QList<int> rows;
};

} // namespace

// Each slot runs against the session, main window and responder that init builds anew, so no state
// is carried from one test to the next.
class tst_STK910 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TillSession> m_till;
    std::unique_ptr<QMainWindow> m_main;
    // Every dialog request the responder saw, in order, including line windows and errors as well
    // as questions.
    QList<DialogRequest> m_asked;
    // Yes/No answers, consumed one per question in the order the questions arrive.
    QList<bool> m_answers;
    LineScript m_line;
    // Routes every dialog request to respond while it lives. It is reset before the session
    // whenever the session is replaced.
    std::unique_ptr<ScopedDialogResponder> m_responder;

    // Answers questions from m_answers (No when none is left) and drives the
    // line window with m_line.
    int respond(const DialogRequest &r)
    {
        // Each request is recorded before it is handled, so tests can count line windows as well
        // as questions.
        m_asked.append(r);
        if (r.kind == DialogKind::Question)
            return !m_answers.isEmpty() && m_answers.takeFirst();
        // A request that is neither a question nor a line window is only recorded and answered 0.
        // The SQL error in labelTypesThatCannotBeRead goes this way.
        auto *line = qobject_cast<TfrmSTK910A *>(r.window);
        if (!line)
            return 0;
        // The mode and row are recorded before the window runs. After two adds and one update, for
        // example, the lists read {1, 1, 2} and {0, 0, 1}.
        m_line.functions << line->xFunction;
        m_line.rows << line->xRow;
        line->show();
        // A failed wait only warns, so the script goes on typing instead of aborting the test.
        if (!QTest::qWaitForWindowActive(line))
            qWarning("line window not active");
        if (!QTest::qWaitFor([&] { return line->isShown(); }, 2000))
            qWarning("line window did not start");
        // The stock code is typed only in mode 1 (add). Tab leaves the field so its value is taken
        // up, and settle lets that handling finish.
        if (line->xFunction == 1 && !m_line.code.isEmpty()) {
            QTest::keyClicks(line->ui->edStockCode, m_line.code);
            QTest::keyClick(line->ui->edStockCode, Qt::Key_Tab);
            settle();
        }
        if (!m_line.labels.isEmpty()) {
            line->ui->edNumofLables->setFocus();
            // Selecting all first makes the typed count replace the current one instead of being
            // appended to it.
            line->ui->edNumofLables->selectAll();
            QTest::keyClicks(line->ui->edNumofLables, m_line.labels);
        }
        // The key goes to whichever widget holds the focus inside the line window, wherever the
        // earlier typing left it.
        QTest::keyClick(QApplication::focusWidget(), m_line.save ? Qt::Key_F10 : Qt::Key_Escape);
        // The dialog result is returned as the answer, so the list sees whether the line was saved
        // or cancelled.
        return line->result();
    }

    QList<DialogRequest> questions() const
    {
        // Filters m_asked down to questions only; line windows and errors are dropped.
        QList<DialogRequest> q;
        for (const DialogRequest &r : m_asked)
            if (r.kind == DialogKind::Question)
                q << r;
        return q;
    }

    // Opens the label list as the main window does.
    TfrmSTK910 *openList() { return LabelDesk::openList(m_main.get()); }

    // Adds a line with Ins and the line window.
    void addLine(TfrmSTK910 *w, const QString &code, const QString &labels = QString())
    {
        m_line.code = code;
        m_line.labels = labels;
        // An add through this helper always saves, which overrides any save flag left by an
        // earlier step.
        m_line.save = true;
        w->ui->grdLines->setFocus();
        // The responder runs the line window inside this key click, so the new line is already in
        // the grid when the click returns.
        QTest::keyClick(w->ui->grdLines, Qt::Key_Insert);
        // The list is the active window again once the line window is gone
        // (the offscreen platform has no window manager to do it).
        m_main->activateWindow();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            qWarning("main window not active again");
    }

    bool logIn(const QString &user, const QString &password)
    {
        // Each login gets a new session, which replaces and destroys any previous one.
        m_till = std::make_unique<TillSession>();
        if (!m_till->ok())
            return false;
        {
            // The dialog script lives only for the login call, so it handles just the dialogs
            // raised while logging in.
            DialogScript dialogs;
            if (!sli_LogIn(user, password))
                return false;
        }
        return m_till->connectMain();
    }

private slots:
    void init()
    {
        // Every test starts logged in as DEMO; theUsersOwnPriceCode logs in again as another user.
        QVERIFY(logIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
        m_main = std::make_unique<QMainWindow>();
        auto *area = new QMdiArea;
        m_main->setCentralWidget(area);
        m_main->resize(1200, 760);
        // The global MDI area is pointed at this test's area, so child windows open inside this
        // main window.
        gMDIClientArea = area;
        m_main->show();
        m_asked.clear();
        m_answers.clear();
        // Script state left by an earlier test is cleared so it does not leak into this one.
        m_line = LineScript();
        m_responder = std::make_unique<ScopedDialogResponder>(
            [this](const DialogRequest &r) { return respond(r); });
        // The status globals are cleared so checks see only messages raised by this test.
        gStatusMsg1.clear();
        gStatusType1.clear();
    }
    void cleanup()
    {
        // The responder goes first, so no dialog raised while the windows close reaches this
        // test's members halfway through teardown.
        m_responder.reset();
        m_main.reset();
        m_till.reset();
    }

    void opensReadyAndClosesOnTheFirstEsc()
    {
        TfrmSTK910 *w = openList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Stock Control :  Price Label Print Uitilty"));
        // Row 0 is the header row and row 1 a blank line, so a fresh list has two rows.
        QCOMPARE(w->ui->grdLines->rowCount(), 2);
        QVERIFY(w->ui->grdLines->cells(LabelLine::StockCode, 1).isEmpty());
        QCOMPARE(w->ui->grdLines->cells(LabelLine::AvgSaleQty, 0), QStringLiteral("AvgSaleQty"));
        // The count is 0 while only the blank line exists.
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("0"));
        QVERIFY(w->ui->grdLines->hasFocus());
        // Label types of the company, the parameter's type chosen.
        QCOMPARE(w->ui->cmbLabelType->count(), 6);
        QCOMPARE(sfg_StripColCode(w->ui->cmbLabelType, 0), QStringLiteral("S"));
        QCOMPARE(sfg_StripColCode(w->ui->cmbLabelType, 2), QStringLiteral("LBLSHELF"));
        // Price codes with a blank first item; the branch's code chosen first.
        QCOMPARE(w->ui->cmbPriceCode01->count(), 4);
        QCOMPARE(w->ui->cmbPriceCode01->itemText(0), QString());
        QCOMPARE(sfg_StripCode(w->ui->cmbPriceCode01->currentText(), "-", "N"),
                 QStringLiteral("01"));
        // The second price code starts on the blank item at index 0, so sPriceCode02 is empty.
        QCOMPARE(w->ui->cmbPriceCode02->currentIndex(), 0);
        QCOMPARE(w->sPriceCode01, QStringLiteral("01"));
        QCOMPARE(w->sPriceCode02, QString());
        // True on open: the first Esc leaves without a question.
        QVERIFY(w->sFormCode);
        // Status bar: module, message panel, progress panel without its text.
        StatusBarEx *bar = w->ui->StatusBar1;
        QCOMPARE(bar->panelText(0), QStringLiteral("STK910"));
        QCOMPARE(bar->panelText(1), QStringLiteral("Price Label Print Utility"));
        QCOMPARE(bar->panelStyle(2), StatusBarEx::PanelStyle::Progress);
        // Side commands with their keys.
        NavBar *nav = w->ui->dxNavBar1;
        QCOMPARE(nav->item("dxAdd")->keyCaption(), QStringLiteral("Ins"));
        QCOMPARE(nav->item("dxUpdate")->keyCaption(), QStringLiteral("Ctrl+Enter"));
        QCOMPARE(nav->item("dxPrint")->keyCaption(), QStringLiteral("F10"));
        // Delete has no key caption; keysWithoutACommandDoNothing shows that the Delete key does
        // nothing in the grid.
        QCOMPARE(nav->item("dxDelete")->keyCaption(), QString());
        QVERIFY(!w->ui->pnlSearch->isVisible());
        QVERIFY(!w->ui->btnImportGRVLines->isVisible());

        // The QPointer becomes null once the closed sub-window is deleted, and QTRY_VERIFY waits
        // for that.
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QTest::keyClick(w->ui->grdLines, Qt::Key_Escape);
        QTRY_VERIFY(sub.isNull());
        // Leaving this way raises no dialog of any kind.
        QVERIFY(m_asked.isEmpty());
    }

    // The list is placed by its final size, 5 pixels from the top and centred
    // across the main window, when it first opens and when it is shown again.
    void firstPlacement_data()
    {
        // Each size is applied to the main window, standing in for a screen of that size.
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
        QTest::newRow("1366 x 768") << QSize(1366, 768);
    }
    void firstPlacement()
    {
        QFETCH(QSize, screen);
        m_main->resize(screen);
        settle();
        TfrmSTK910 *w = openList();
        const QWidget *sub = w->parentWidget();
        // With a main frame 1280 wide and a sub-window frame 800 wide, x is (1280 - 800) / 2 =
        // 240. An odd difference is rounded down by the integer division.
        const auto rule = [&] {
            return QPoint((m_main->frameGeometry().width() - sub->frameGeometry().width()) / 2, 5);
        };
        QCOMPARE(sub->pos(), rule());
        const QSize first = sub->size();
        // Showing the window again must leave both its size and its position unchanged.
        smdi_ShowMDIChild<TfrmSTK910>(false, QString());
        QCOMPARE(sub->size(), first);
        QCOMPARE(sub->pos(), rule());
    }

    void theUsersOwnPriceCode()
    {
        // The session and responder from init are dropped so the login can run again as another
        // user; the responder is then installed anew.
        m_responder.reset();
        m_till.reset();
        QVERIFY(logIn(QStringLiteral("CLERK"), QStringLiteral("CLERK1")));
        m_responder = std::make_unique<ScopedDialogResponder>(
            [this](const DialogRequest &r) { return respond(r); });
        TfrmSTK910 *w = openList();
        // CLERK's own code 02 is chosen, where DEMO's list starts on 01.
        QCOMPARE(w->sPriceCode01, QStringLiteral("02"));
        QCOMPARE(sfg_StripCode(w->ui->cmbPriceCode01->currentText(), "-", "N"),
                 QStringLiteral("02"));
    }

    void exitGuardAfterAddOrUpdate_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void exitGuardAfterAddOrUpdate()
    {
        QFETCH(bool, save);
        TfrmSTK910 *w = openList();
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        m_line.code = QStringLiteral("UNITS1");
        // save decides whether the line window ends with F10 or Esc.
        m_line.save = save;
        QTest::keyClick(w->ui->grdLines, Qt::Key_Insert);
        // An add is mode 1 and reports row 0.
        QCOMPARE(m_line.functions, QList<int>{1});
        QCOMPARE(m_line.rows, QList<int>{0});
        // A cancelled add leaves row 1 blank.
        QCOMPARE(w->ui->grdLines->cells(LabelLine::StockCode, 1),
                 save ? QStringLiteral("UNITS1") : QString());
        // After an add, saved or cancelled, the first Esc keeps the list open and sets sFormCode
        // again, so the second Esc closes it.
        QTest::keyClick(w->ui->grdLines, Qt::Key_Escape);
        settle();
        QVERIFY(!sub.isNull());
        QVERIFY(w->sFormCode);
        QTest::keyClick(w->ui->grdLines, Qt::Key_Escape);
        QTRY_VERIFY(sub.isNull());
    }

    // The close box goes through the exit guard: a list holding lines added
    // since the last print stays on the first close and says that a second
    // one discards them; a list with nothing unprinted closes at once.
    void closeBoxGuard_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("held");
        // An empty code means no add is attempted at all.
        QTest::newRow("nothing added") << "" << false << false;
        QTest::newRow("line added") << "UNITS1" << true << true;
        QTest::newRow("add cancelled") << "UNITS1" << false << false;
    }
    void closeBoxGuard()
    {
        QFETCH(QString, code);
        QFETCH(bool, save);
        QFETCH(bool, held);
        TfrmSTK910 *w = openList();
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!code.isEmpty()) {
            m_line.code = code;
            m_line.save = save;
            QTest::keyClick(w->ui->grdLines, Qt::Key_Insert);
        }
        // True only after a saved add; a cancelled add leaves nothing unprinted.
        QCOMPARE(w->holdsUnprinted(), held);
        // close returns false when it refuses, that is when lines are held.
        QCOMPARE(sub->close(), !held);
        settle();
        if (!held) {
            QTRY_VERIFY(sub.isNull());
            return;
        }
        QVERIFY(!sub.isNull());
        QCOMPARE(w->ui->grdLines->cells(LabelLine::StockCode, 1), code);
        QCOMPARE(gStatusType1, QStringLiteral("Warn"));
        QCOMPARE(gStatusMsg1,
                 QStringLiteral("Close again to leave: the listed lines will be discarded"));
        QVERIFY(w->sFormCode); // Esc would leave now as well
        QVERIFY(sub->close());
        QTRY_VERIFY(sub.isNull());
        // The only request recorded is the line window.
        QVERIFY(m_asked.size() == 1); // the line window, no question
    }

    void escHidesThePriceDatePanelFirst()
    {
        TfrmSTK910 *w = openList();
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        // The panel is hidden on open (see the first test), so the test shows it directly.
        w->ui->pnlSearch->show();
        w->ui->edFromDate->setFocus();
        // Esc inside the date edit hides the panel and keeps the list open, without touching the
        // exit flag.
        QTest::keyClick(w->ui->edFromDate, Qt::Key_Escape);
        settle();
        QVERIFY(!w->ui->pnlSearch->isVisible());
        QVERIFY(!sub.isNull());
        QVERIFY(w->sFormCode); // unchanged
        QTest::keyClick(w->ui->grdLines, Qt::Key_Escape);
        QTRY_VERIFY(sub.isNull());
    }

    void enterInTheDateEditsMovesOn()
    {
        TfrmSTK910 *w = openList();
        w->ui->pnlSearch->show();
        w->ui->edFromDate->setFocus();
        // Return moves the focus off the date edit while the panel stays visible.
        QTest::keyClick(w->ui->edFromDate, Qt::Key_Return);
        QVERIFY(!w->ui->edFromDate->hasFocus());
        QVERIFY(w->ui->pnlSearch->isVisible());
    }

    // Update runs on the current line; an empty line opens nothing.
    void updateKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("Enter in the list") << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter in the list") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void updateKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TfrmSTK910 *w = openList();
        StringGrid *grid = w->ui->grdLines;
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // On the blank line no window opens and the guard stays set.
        QVERIFY(m_asked.isEmpty()); // an empty line
        QVERIFY(w->sFormCode);

        addLine(w, QStringLiteral("UNITS1"));
        addLine(w, QStringLiteral("GLOVE01"));
        // Row 1 is the first line added, UNITS1.
        grid->setRow(1);
        m_line.labels = QStringLiteral("4");
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Two adds report mode 1 at row 0, then the update reports mode 2 at row 1.
        QCOMPARE(m_line.functions, (QList<int>{1, 1, 2}));
        QCOMPARE(m_line.rows, (QList<int>{0, 0, 1}));
        QCOMPARE(grid->cells(LabelLine::NoOfLabels, 1), QStringLiteral("4"));
        // The update clears the flag, so the next Esc does not leave at once.
        QVERIFY(!w->sFormCode);
    }

    void doubleClickUpdates()
    {
        TfrmSTK910 *w = openList();
        addLine(w, QStringLiteral("UNITS1"));
        StringGrid *grid = w->ui->grdLines;
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        m_line.labels = QStringLiteral("3");
        // The single click comes before the double click, as a user's would.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_line.functions, (QList<int>{1, 2}));
        QCOMPARE(grid->cells(LabelLine::NoOfLabels, 1), QStringLiteral("3"));
    }

    void keysWithoutACommandDoNothing()
    {
        TfrmSTK910 *w = openList();
        addLine(w, QStringLiteral("UNITS1"));
        // Only the requests raised after this point are checked.
        m_asked.clear();
        StringGrid *grid = w->ui->grdLines;
        // None of these keys opens a window or asks a question.
        for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_Delete})
            QTest::keyClick(grid, k);
        QVERIFY(m_asked.isEmpty());
        // F10 asks before it prints; No leaves everything as it was.
        QTest::keyClick(grid, Qt::Key_F10);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().message, QStringLiteral("Begin Print ?"));
        // m_answers is empty, so the question is answered No.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->cells(LabelLine::StockCode, 1), QStringLiteral("UNITS1"));
    }

    void labelCountCountsLines()
    {
        TfrmSTK910 *w = openList();
        addLine(w, QStringLiteral("UNITS1"), QStringLiteral("5"));
        addLine(w, QStringLiteral("GLOVE01"), QStringLiteral("5"));
        // The count is of lines, not labels: two lines of 5 labels each give 2.
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("2"));
        QCOMPARE(w->ui->grdLines->cells(LabelLine::NoOfLabels, 2), QStringLiteral("5"));
    }

    // F10 with no line that would print asks nothing and says why.
    void nothingToPrint()
    {
        TfrmSTK910 *w = openList();
        w->ui->grdLines->setFocus();
        QTest::keyClick(w->ui->grdLines, Qt::Key_F10);
        // No question is asked; the reason shows in status panel 1.
        QVERIFY(questions().isEmpty());
        const StatusPanelLook look = sfg_StatusPanelLook(w->ui->StatusBar1, 1);
        QCOMPARE(look.text, QStringLiteral("Nothing to print: no line has a stock code and a "
                                           "number of labels."));
        QVERIFY(w->sFormCode); // no run: the exit guard stays
    }

    // A title holding a NUL is refused at its field: nothing asked, nothing printed.
    void titleWithANulIsRefused()
    {
        TfrmSTK910 *w = openList();
        addLine(w, QStringLiteral("UNITS1"), QStringLiteral("5"));
        // QChar(0) puts a NUL inside the title text.
        w->ui->edTitle->setText(QStringLiteral("WEEK") + QChar(0) + QStringLiteral("END"));
        w->ui->grdLines->setFocus();
        QTest::keyClick(w->ui->grdLines, Qt::Key_F10);
        QVERIFY(questions().isEmpty());
        QCOMPARE(sfg_StatusPanelLook(w->ui->StatusBar1, 1).text,
                 QStringLiteral("The title holds a NUL character: type or scan it again"));
        // The focus is sent back to the title field.
        QVERIFY(w->ui->edTitle->hasFocus());
    }

    void deleteRows_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        // Each selected value is a grid row number, with line one at row 1; each left entry is a
        // remaining stock code.
        QTest::newRow("one of three") << 3 << QList<int>{2} << true << "Delete Row"
                                      << "DELETE : GLOVE01 ?" << QStringList{"UNITS1", "UNITS4"};
        QTest::newRow("answered No")
            << 3 << QList<int>{2} << false << "Delete Row"
            << "DELETE : GLOVE01 ?" << QStringList{"UNITS1", "GLOVE01", "UNITS4"};
        // Deleting the only line leaves a single blank line, whose stock code is empty.
        QTest::newRow("the only line") << 1 << QList<int>{1} << true << "Delete Row"
                                       << "DELETE : UNITS1 ?" << QStringList{""};
        QTest::newRow("two selected") << 3 << QList<int>{1, 3} << true << "Delete Rows"
                                      << "Deleted 2 Selected Rows?" << QStringList{"GLOVE01"};
        QTest::newRow("all selected") << 3 << QList<int>{1, 2, 3} << true << "Delete Rows"
                                      << "Deleted 3 Selected Rows?" << QStringList{""};
    }
    void deleteRows()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, selected);
        QFETCH(bool, yes);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        TfrmSTK910 *w = openList();
        const QStringList codes{"UNITS1", "GLOVE01", "UNITS4"};
        for (int i = 0; i < lines; ++i)
            addLine(w, codes.at(i));
        m_asked.clear();
        StringGrid *grid = w->ui->grdLines;
        grid->selectRows(selected);
        // Taken before the delete; the delete must leave the flag as it was.
        const bool guard = w->sFormCode;

        // Without the focus in the list nothing happens.
        w->ui->edTitle->setFocus();
        w->ui->dxNavBar1->item("dxDelete")->click();
        QVERIFY(m_asked.isEmpty());

        grid->setFocus();
        // One answer is queued for the single question the delete asks.
        m_answers = {yes};
        w->ui->dxNavBar1->item("dxDelete")->click();
        QCOMPARE(questions().size(), 1);
        QCOMPARE(questions().first().title, title);
        QCOMPARE(questions().first().message, question);
        QStringList now;
        // Starting at row 1 skips the header row.
        for (int r = 1; r < grid->rowCount(); ++r)
            now << grid->cells(LabelLine::StockCode, r);
        QCOMPARE(now, left);
        QCOMPARE(w->sFormCode, guard);
        // The count follows the list; the next line in place is selected.
        QCOMPARE(w->ui->edLabelCnt->text(), QString::number(grid->rowCount() - 1));
        QCOMPARE(grid->selectedRowCount(), 1);
        // The row that moves into the first deleted place is selected, clamped to the last row.
        // Deleting row 2 of 3 selects row 2 (now UNITS4); deleting all three leaves rowCount 2, so
        // row 1 is selected.
        QCOMPARE(grid->selectedRows().first(), qMin(selected.first(), grid->rowCount() - 1));
    }

    void priceCodeChangeWithAnEmptyListAsksNothing()
    {
        TfrmSTK910 *w = openList();
        QComboBox *combo = w->ui->cmbPriceCode01;
        combo->setFocus();
        // Down moves the combo from 01 to 02. With no lines there is nothing to reprice, so no
        // question is asked.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(w->sPriceCode01, QStringLiteral("02"));
        QVERIFY(m_asked.isEmpty());
    }

    void refusedRepricingKeepsPrices()
    {
        TfrmSTK910 *w = openList();
        addLine(w, QStringLiteral("UNITS1"));
        StringGrid *grid = w->ui->grdLines;
        // Holds UNITS1's price for code 01, formatted with two decimals.
        const QString retail = grid->cells(LabelLine::SellIncl, 1);
        QCOMPARE(retail, VclText::formatFixed(price("UNITS1", "01"), 2));
        m_asked.clear();
        QComboBox *combo = w->ui->cmbPriceCode01;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down); // "02 - Trade", answered No
        QCOMPARE(questions().size(), 1);
        QCOMPARE(questions().first().title, QStringLiteral("Change Prices on Grid"));
        QCOMPARE(questions().first().message, QStringLiteral("Confirm Update of First Price ?"));
        // The answer No keeps the grid's prices, yet the code still changes to 02.
        QCOMPARE(grid->cells(LabelLine::SellIncl, 1), retail);
        QCOMPARE(w->sPriceCode01, QStringLiteral("02"));
        // A line added now takes the new code.
        addLine(w, QStringLiteral("GLOVE01"));
        QCOMPARE(grid->cells(LabelLine::SellIncl, 2),
                 VclText::formatFixed(price("GLOVE01", "02"), 2));
    }

    void repricingBothPrices()
    {
        TfrmSTK910 *w = openList();
        addLine(w, QStringLiteral("UNITS1"));
        addLine(w, QStringLiteral("GLOVE01"));
        StringGrid *grid = w->ui->grdLines;
        // A line without any price, as an import may bring it.
        grid->addRow();
        grid->setCells(LabelLine::StockCode, 3, QStringLiteral("NOPRICE"));
        grid->setFloats(LabelLine::SellIncl, 3, 5);
        grid->setFloats(LabelLine::SellExcl, 3, 4);
        const bool guard = w->sFormCode;

        m_answers = {true};
        QComboBox *first = w->ui->cmbPriceCode01;
        first->setFocus();
        // Answered Yes, so every line is repriced with code 02.
        QTest::keyClick(first, Qt::Key_Down); // 02
        QCOMPARE(grid->cells(LabelLine::SellIncl, 1),
                 VclText::formatFixed(price("UNITS1", "02"), 2));
        QCOMPARE(grid->cells(LabelLine::SellIncl, 2),
                 VclText::formatFixed(price("GLOVE01", "02"), 2));
        // The line with no price row gets 0.00 in both the including and excluding columns.
        QCOMPARE(grid->cells(LabelLine::SellIncl, 3), QStringLiteral("0.00"));
        QCOMPARE(grid->cells(LabelLine::SellExcl, 3), QStringLiteral("0.00"));
        QCOMPARE(gStatusMsg1, QStringLiteral("Prices on Grid Updated"));
        QCOMPARE(gStatusType1, QStringLiteral("Msg"));
        QCOMPARE(w->sFormCode, guard);

        m_answers = {true};
        QComboBox *second = w->ui->cmbPriceCode02;
        second->setFocus();
        // Down from the blank item at index 0 selects the item whose code is 01.
        QTest::keyClick(second, Qt::Key_Down); // 01
        QCOMPARE(questions().last().message, QStringLiteral("Confirm Update of Second Price ?"));
        QCOMPARE(w->sPriceCode02, QStringLiteral("01"));
        QCOMPARE(grid->cells(LabelLine::SecondIncl, 1),
                 VclText::formatFixed(price("UNITS1", "01"), 2));
        // The blank item: every second price becomes 0.00.
        m_answers = {true};
        // Home returns the combo to the blank item at index 0.
        QTest::keyClick(second, Qt::Key_Home);
        QCOMPARE(w->sPriceCode02, QString());
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(grid->cells(LabelLine::SecondIncl, r), QStringLiteral("0.00"));
            QCOMPARE(grid->cells(LabelLine::SecondExcl, r), QStringLiteral("0.00"));
            // Both the stored cell text and the shown text are checked.
            QCOMPARE(grid->displayText(LabelLine::SecondIncl, r), QStringLiteral("0.00"));
        }
    }

    void shownNumberFormats()
    {
        TfrmSTK910 *w = openList();
        StringGrid *grid = w->ui->grdLines;
        grid->setCells(LabelLine::StockCode, 1, QStringLiteral("X"));
        // The values are written straight into the grid, bypassing the line window.
        grid->setFloats(LabelLine::SellIncl, 1, 12345.5);
        grid->setFloats(LabelLine::AvgSaleQty, 1, 2.125);
        grid->setFloats(LabelLine::MinBuy, 1, 1234);
        grid->setFloats(LabelLine::SQMBox, 1, 1.5);
        // 12345.5 is shown with a space between the thousands and two decimals.
        QCOMPARE(grid->displayText(LabelLine::SellIncl, 1), QStringLiteral("12 345.50"));
        QCOMPARE(grid->displayText(LabelLine::AvgSaleQty, 1), QStringLiteral("2.13"));
        // 1234 is shown without a group separator, unlike the 12 345.50 of SellIncl.
        QCOMPARE(grid->displayText(LabelLine::MinBuy, 1), QStringLiteral("1234.00"));
        QCOMPARE(grid->displayText(LabelLine::SQMBox, 1), QStringLiteral("1.50"));
        for (int c = 0; c < LabelLine::ColumnCount; ++c) {
            QString format;
            const bool isFloat = w->grdLinesGetFloatFormat(c, 1, &format);
            // Only these five column numbers report a float format, and each of them uses "%.2n".
            QCOMPARE(isFloat, c == 3 || c == 4 || c == 23 || c == 24 || c == 26);
            if (isFloat)
                QCOMPARE(format, QStringLiteral("%.2n"));
        }
    }

    void startReadsTheLastPriceRangeAndClearsScratchValues()
    {
        sfg_WriteSession_INIFile("STK910", "STK910FD", "2026/01/02");
        // A blank stored from-time comes out as 00:00:00 in the edit.
        sfg_WriteSession_INIFile("STK910", "STK910FT", "  ");
        sfg_WriteSession_INIFile("STK910", "STK910TT", "12:30:00");
        // GRV details are set the way a caller would pass them. Opening copies them into sGRVNo
        // and sGRVAccount and clears gSParam1 and gIParam1.
        gSParam1 = QStringLiteral("STKGRV");
        gSParam2 = QStringLiteral("C0001");
        gIParam1 = 1234;
        TfrmSTK910 *w = openList();
        QCOMPARE(w->sGRVNo, 1234);
        QCOMPARE(w->sGRVAccount, QStringLiteral("C0001"));
        QCOMPARE(gSParam1, QString());
        QCOMPARE(gIParam1, 0);
        QCOMPARE(w->ui->edFromDate->date(), QDate(2026, 1, 2));
        QCOMPARE(w->ui->edFromTime->time(), QTime(0, 0, 0));
        // The to date is always today here, whatever is stored.
        QCOMPARE(w->ui->edToDate->date(), Clock::today());
        QCOMPARE(w->ui->edToTime->time(), QTime(12, 30, 0));
    }

    // A stored time the edit can hold replaces its text, also without its
    // seconds; one it cannot hold is reported and the edit keeps its own.
    void storedRangeTheEditsCannotAllHold_data()
    {
        QTest::addColumn<QString>("fromTime");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QTime>("shownFrom");
        QTest::addColumn<QString>("reported");
        // An empty reported text means no warning is expected.
        QTest::newRow("without seconds") << "08:30" << "" << QTime(8, 30) << "";
        QTest::newRow("one-digit hour") << "8:30:15" << "" << QTime(8, 30, 15) << "";
        QTest::newRow("no time") << "half past 8" << "" << QTime(0, 0) << "from time \"half past 8\"";
        QTest::newRow("no date") << "" << "2026/13/45" << QTime(0, 0)
                                 << "to date \"2026/13/45\"";
    }
    void storedRangeTheEditsCannotAllHold()
    {
        QFETCH(QString, fromTime);
        QFETCH(QString, toDate);
        QFETCH(QTime, shownFrom);
        QFETCH(QString, reported);
        sfg_WriteSession_INIFile("STK910", "STK910FD", "");
        sfg_WriteSession_INIFile("STK910", "STK910FT", fromTime);
        sfg_WriteSession_INIFile("STK910", "STK910TD", toDate);
        sfg_WriteSession_INIFile("STK910", "STK910TT", "");
        TfrmSTK910 *w = openList();
        QCOMPARE(w->ui->edFromTime->time(), shownFrom);
        // The to date is today even when the stored one is not a real date, as in 2026/13/45.
        QCOMPARE(w->ui->edToDate->date(), Clock::today());
        if (reported.isEmpty()) {
            QVERIFY(gStatusMsg1.isEmpty());
        } else {
            QCOMPARE(gStatusType1, QStringLiteral("Warn"));
            // Only the part naming the field and its value is matched; the message is printed if
            // the check fails.
            QVERIFY2(gStatusMsg1.contains(reported), qPrintable(gStatusMsg1));
        }
    }

    void labelTypesThatCannotBeRead()
    {
        // Dropping the table makes the label types fail to load when the list opens.
        m_till->exec(QStringLiteral("DROP TABLE SysCodeMaster"));
        TfrmSTK910 *w = openList();
        QVERIFY(w);
        QList<DialogRequest> errors;
        for (const DialogRequest &r : m_asked)
            if (r.kind == DialogKind::Error)
                errors << r;
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().errorNo, QStringLiteral("999999"));
        // The message starts with the table name followed by a carriage return.
        QVERIFY(errors.first().message.startsWith("SQL Error on Table: SysCodeMaster :-\r"));
        QCOMPARE(errors.first().prgName, QStringLiteral("STK910"));
        QCOMPARE(errors.first().routine, QStringLiteral("LoadColumnCombo"));
        // The label type combo stays empty while the price code combo still loads its four items.
        QCOMPARE(w->ui->cmbLabelType->count(), 0);
        QCOMPARE(w->ui->cmbPriceCode01->count(), 4); // the window still opens
    }
};

QTEST_MAIN(tst_STK910)
#include "tst_STK910.moc"
