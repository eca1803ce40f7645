// The label list's imports driven through the window: the GRV and promotion
// fields with their checks and browsers, the import buttons and the
// price-date panel, on the demo till.
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "frame/SysTillLogIn.h"
#include "labels/LVQ112.h"
#include "labels/LVQ200.h"
#include "labels/LabelLine.h"
#include "labels/STK910.h"
#include "labels/STK910Import.h"
#include "platform/machine/WinPath.h"
#include "platform/widgets/EditEx.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LabelDesk.h"
#include "tests/support/TillSession.h"
#include "ui_LVQ112.h"
#include "ui_LVQ200.h"
#include "ui_STK910.h"

#include <QAction>
#include <QDateEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimeEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

// Runs the event loop three times, so that events posted while earlier events were handled (focus
// moves, deferred slots, queued signals set off by a key click) have all run before the next
// check.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Row 0 holds no line and is skipped: an import of 8 lines leaves 9 rows, and a grid of one row
// gives an empty list.
QStringList stockCodes(const StringGrid *grid)
{
    QStringList out;
    for (int r = 1; r < grid->rowCount(); ++r)
        out.append(grid->cells(LabelLine::StockCode, r));
    return out;
}

} // namespace

// Each test gets a new till session and main window in init and opens the label list from there.
// Every dialog the code under test asks for goes through respond, which records it and, for a
// browser window, drives it with the script in m_browse.
class tst_STK910ImportWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TillSession> m_till;
    // Reset in cleanup before m_till, so the windows go while the session they read from still
    // exists.
    std::unique_ptr<QMainWindow> m_main;
    // Every dialog request of the running test, in the order asked; init clears it, so an empty
    // list proves no dialog came up at all.
    QList<DialogRequest> m_asked;
    // How the next browser is driven: keys to its list, then its result.
    std::function<void(QDialog *)> m_browse;
    // Installed in init after the main window exists; cleanup resets it first, so no dialog
    // reaches respond once m_main is gone.
    std::unique_ptr<ScopedDialogResponder> m_responder;

    // Returns what the code under test gets from its dialog: 0 for anything but a window, and for
    // a browser the result it was left with after m_browse ran (or untouched, if no script is
    // set).
    int respond(const DialogRequest &r)
    {
        m_asked.append(r);
        // Questions, errors and window requests without a window are only recorded; 0 is their
        // answer.
        if (r.kind != DialogKind::Window || !r.window)
            return 0;
        // The browser must be shown and active before the script's key clicks, or the keys would
        // go to the list behind it.
        r.window->show();
        if (!QTest::qWaitForWindowActive(r.window))
            qWarning("browser not active");
        settle();
        if (m_browse)
            m_browse(r.window);
        // Read after the script, so Return in the browser's grid and Esc give different results,
        // and the caller takes or ignores the choice.
        const int result = r.window->result();
        // The list is the active window again (no window manager offscreen).
        m_main->activateWindow();
        return result;
    }

    // Only error dialogs: the tests that drive a browser still expect errors() to be empty.
    QList<DialogRequest> errors() const
    {
        QList<DialogRequest> out;
        for (const DialogRequest &r : m_asked)
            if (r.kind == DialogKind::Error)
                out.append(r);
        return out;
    }

    TfrmSTK910 *openList() { return LabelDesk::openList(m_main.get()); }

    // Types `text` over the field's text and presses `key` in it.
    static void enter(EditEx *field, const QString &text, Qt::Key key)
    {
        // Focus first, then select all and Backspace, so the field is empty whatever it held. With
        // empty text only the key follows, which is how the "empty" rows of the data tables are
        // typed.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, key);
        settle();
    }

    // The message panel of the window shows an error message.
    static bool showsError(TfrmSTK910 *w, const QString &text)
    {
        // A message is shown only when panel 1 is owner-drawn with type "Error" and the given
        // text; the plain Html style means the panel holds no message.
        const StatusPanelLook look = sfg_StatusPanelLook(w->ui->StatusBar1, 1);
        return w->ui->StatusBar1->panelStyle(1) == StatusBarEx::PanelStyle::OwnerDraw &&
               look.type == QLatin1String("Error") && look.text == text;
    }

private slots:
    // A new session per test, so the lines, globals and stored ranges of one test cannot reach the
    // next.
    void init()
    {
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        m_main = LabelDesk::open(*m_till);
        QVERIFY(m_main);
        m_asked.clear();
        m_browse = nullptr;
        m_responder = std::make_unique<ScopedDialogResponder>(
            [this](const DialogRequest &r) { return respond(r); });
        // The shared status message of an earlier test would otherwise still be there when the
        // next one checks it.
        gStatusMsg1.clear();
        gStatusType1.clear();
    }

    // Torn down in the reverse order of init; the parameter fields are reset so start values a
    // test set, as grvStartMode does, are gone for the next test.
    void cleanup()
    {
        m_responder.reset();
        m_main.reset();
        m_till.reset();
        sfg_ResetParamFields(QString());
    }

    // ---- GRV ----

    void grvCheckedWithEnterThenImported()
    {
        TfrmSTK910 *w = openList();
        // Return checks GRV 1234: the number, its account and its transaction type are kept on the
        // window, and only then are the import and print buttons shown.
        enter(w->ui->edGRVNo, QStringLiteral("1234"), Qt::Key_Return);
        QVERIFY(w->ui->btnImportGRVLines->isVisible());
        QVERIFY(w->ui->btnPrintGRV->isVisible());
        QVERIFY(!w->ui->edGRVNo->hasFocus()); // Enter moved on
        QCOMPARE(w->sGRVNo, 1234);
        QCOMPARE(w->sGRVAccount, QStringLiteral("C0001"));
        QCOMPARE(w->sGRVTxTp, QStringLiteral("STKGRV"));

        QTest::mouseClick(w->ui->btnImportGRVLines, Qt::LeftButton);
        StringGrid *grid = w->ui->grdLines;
        // 9 rows are row 0 plus 8 lines, the same 8 the label count shows.
        QCOMPARE(grid->rowCount(), 9); // the return's line comes too
        QVERIFY(!stockCodes(grid).join(u',').contains(QStringLiteral("NOLBL")));
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("8"));
        QCOMPARE(grid->cells(LabelLine::PrintDate, 1), QStringLiteral("2026/12/14"));
        // A positive incl. price shows the imported line was priced, not copied with an empty
        // price.
        QVERIFY(grid->floats(LabelLine::SellIncl, 1) > 0); // priced with the first price code
        // The progress panel is back at 0 once the import is done.
        QCOMPARE(w->ui->StatusBar1->progressPosition(2), 0);
        QVERIFY(!w->sFormCode); // the imported lines are guarded as added ones are
        QVERIFY(errors().isEmpty());
    }

    // The first three numbers are looked for and not found, so the user is told. Zero, empty and
    // negative ask for no GRV at all and give no message.
    void grvNumbersThatFindNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("message");
        QTest::newRow("unknown") << "4321" << true;
        QTest::newRow("a return, not a GRV") << "1236" << true;
        QTest::newRow("too long for a GRV number") << "99999999999" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-5" << false;
    }
    void grvNumbersThatFindNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, message);
        TfrmSTK910 *w = openList();
        enter(w->ui->edGRVNo, typed, Qt::Key_Return);
        QCOMPARE(showsError(w, QStringLiteral("GRV Number Entered was NOT FOUND")), message);
        // The panel is in its plain Html style exactly when no message is shown.
        QCOMPARE(w->ui->StatusBar1->panelStyle(1) == StatusBarEx::PanelStyle::Html, !message);
        // Only a failed lookup keeps the user in the field; without a message, Enter moves on.
        QCOMPARE(w->ui->edGRVNo->hasFocus(), message);
        QVERIFY(!w->ui->btnImportGRVLines->isVisible());
        QCOMPARE(w->sGRVNo, 0);
        // Any key resets the message panel.
        QTest::keyClick(w->ui->edGRVNo, Qt::Key_End);
        QCOMPARE(w->ui->StatusBar1->panelStyle(1), StatusBarEx::PanelStyle::Html);
        QVERIFY(errors().isEmpty());
    }

    void theCheckedGrvIsImported()
    {
        TfrmSTK910 *w = openList();
        // GRV 120 is checked; its 2 labels are what the import below must bring.
        enter(w->ui->edGRVNo, QStringLiteral("120"), Qt::Key_Return);
        // Typed after the check, without Enter: the checked GRV is imported.
        w->ui->edGRVNo->setText(QStringLiteral("1234"));
        QTest::mouseClick(w->ui->btnImportGRVLines, Qt::LeftButton);
        // 2, not the 8 of 1234, shows that the import took the checked GRV and not the text typed
        // afterwards.
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("2"));

        // A failed check takes the buttons away again: nothing is checked.
        enter(w->ui->edGRVNo, QStringLiteral("4321"), Qt::Key_Return);
        QVERIFY(!w->ui->btnImportGRVLines->isVisible());
        QVERIFY(!w->ui->btnPrintGRV->isVisible());
        QCOMPARE(w->sGRVNo, 0);
        // The lines imported from 120 stay in the list (row 0 plus 2): a failed check takes the
        // buttons away but not the lines.
        QCOMPARE(w->ui->grdLines->rowCount(), 3);
        // A failed check writes to the panel and shows no dialog.
        QVERIFY(m_asked.isEmpty());
        // Checked again, they are back.
        enter(w->ui->edGRVNo, QStringLiteral("1234"), Qt::Key_Return);
        QVERIFY(w->ui->btnImportGRVLines->isVisible());
        QVERIFY(w->ui->btnPrintGRV->isVisible());
    }

    void grvBrowser_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("field");
        QTest::newRow("chosen by its number") << true << "1235";
        QTest::newRow("left with Esc") << false << "0";
    }
    void grvBrowser()
    {
        QFETCH(bool, choose);
        QFETCH(QString, field);
        TfrmSTK910 *w = openList();
        // F2 goes to the search field, the number and Return search for it, and Return in the grid
        // takes the found row; the window's result then carries the choice.
        m_browse = [choose](QDialog *d) {
            auto *dlg = qobject_cast<TfrmLVQ200 *>(d);
            QVERIFY(dlg);
            // The browser is opened with no account set, so it lists the GRVs of every account.
            QVERIFY(dlg->xAccount.isEmpty());
            if (!choose) {
                QTest::keyClick(dlg->ui->cxGrid1, Qt::Key_Escape);
                return;
            }
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key_F2);
            QTest::keyClicks(dlg->ui->edSearchText, QStringLiteral("1235"));
            QTest::keyClick(dlg->ui->edSearchText, Qt::Key_Return);
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key_Return);
        };
        // The field's lookup button opens the browser the same way a click would.
        w->ui->edGRVNo->lookupButton()->trigger();
        settle();
        // Exactly one dialog: the browser, with no error after it.
        QCOMPARE(m_asked.size(), 1);
        // Leaving with Esc puts "0" in the field, and nothing is checked.
        QCOMPARE(w->ui->edGRVNo->text(), field);
        QCOMPARE(w->ui->btnImportGRVLines->isVisible(), choose);
        QCOMPARE(w->sGRVNo, choose ? 1235 : 0);
    }

    void grvStartMode()
    {
        // With these three globals set before the window opens, the list imports GRV 1234 of that
        // account as it starts.
        gSParam1 = QStringLiteral("STKGRV");
        gSParam2 = QStringLiteral("C0001");
        gIParam1 = 1234;
        TfrmSTK910 *w = openList();
        QCOMPARE(w->ui->grdLines->rowCount(), 9);
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("8"));
        // The lines come without a check, so the field stays at 0 and the import button stays
        // hidden.
        QCOMPARE(w->ui->edGRVNo->text(), QStringLiteral("0"));
        QVERIFY(!w->ui->btnImportGRVLines->isVisible());
        QCOMPARE(gSParam1, QString()); // acts once
    }

    // ---- Promotion ----

    void promotionCheckedOnLeaving_data()
    {
        // found gives the import button, the description and the move to the grid. An unknown or
        // too long number gives the message and keeps the user in the field. 0 and empty ask for
        // no promotion and move on quietly.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("description");
        QTest::newRow("current") << "1" << true << false << "WINTER PAINT SPECIAL";
        QTest::newRow("unknown") << "77" << false << true << "";
        QTest::newRow("no promotion 0") << "0" << false << false << "";
        QTest::newRow("too long") << "99999999999" << false << true << "";
        QTest::newRow("empty") << "" << false << false << "";
    }
    void promotionCheckedOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QFETCH(bool, message);
        QFETCH(QString, description);
        TfrmSTK910 *w = openList();
        // Tab leaves the field, and leaving is what checks it.
        enter(w->ui->edCPRNo, typed, Qt::Key_Tab);
        QCOMPARE(w->ui->btnImportPromoLines->isVisible(), found);
        QCOMPARE(w->ui->edCPRDescription->text(), description);
        QCOMPARE(showsError(w, QStringLiteral("The Contrat Pricing Number entered is Invalid")),
                 message);
        // The focus goes to one of three places, by the outcome of the check: the grid, the same
        // field, or the GRV field next to it.
        if (found)
            QVERIFY(w->ui->grdLines->hasFocus());
        else if (message)
            QVERIFY(w->ui->edCPRNo->hasFocus()); // the user stays in the field
        else
            QVERIFY(w->ui->edGRVNo->hasFocus());
        QVERIFY(errors().isEmpty());
    }

    void promotionImported_data()
    {
        QTest::addColumn<bool>("onhand");
        QTest::newRow("one label each") << false;
        QTest::newRow("on-hand labels") << true;
    }
    void promotionImported()
    {
        QFETCH(bool, onhand);
        TfrmSTK910 *w = openList();
        enter(w->ui->edCPRNo, QStringLiteral("1"), Qt::Key_Tab);
        // Set after the check and before the click: the on-hand choice is read when the import
        // runs.
        w->ui->chkPrintOnhandQty->setChecked(onhand);
        QTest::mouseClick(w->ui->btnImportPromoLines, Qt::LeftButton);
        StringGrid *grid = w->ui->grdLines;
        QCOMPARE(grid->rowCount(), 8);
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("7"));
        // All 7 lines carry promotion 1. Only without the on-hand choice is each line one label;
        // with it the count comes from stock.
        for (int r = 1; r < grid->rowCount(); ++r) {
            QCOMPARE(grid->cells(LabelLine::PromoCode, r), QStringLiteral("1"));
            if (!onhand)
                QCOMPARE(grid->ints(LabelLine::NoOfLabels, r), 1);
        }
        // The list index plus 1 is the grid row, as the grid's lines start at row 1; an item that
        // is not found gives -1 + 1 = 0 and fails the check below.
        const int units0 = stockCodes(grid).indexOf(QStringLiteral("UNITS0")) + 1;
        QVERIFY(units0 > 0);
        // An item with 0 units is imported with its 0, not left out or set to 1.
        QCOMPARE(grid->cells(LabelLine::Units, units0), QStringLiteral("0"));
    }

    void promotionBrowser_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("description");
        QTest::newRow("chosen") << true << "3"
                                << "BUY 3 AND SAVE";
        QTest::newRow("left") << false << "0"
                              << "";
    }
    void promotionBrowser()
    {
        QFETCH(bool, choose);
        QFETCH(QString, field);
        QFETCH(QString, description);
        TfrmSTK910 *w = openList();
        // A description put there beforehand shows that the browser replaces it when a promotion
        // is chosen and clears it when none is.
        w->ui->edCPRDescription->setText(QStringLiteral("EARLIER"));
        m_browse = [choose](QDialog *d) {
            auto *dlg = qobject_cast<TfrmLVQ112 *>(d);
            QVERIFY(dlg);
            // Down moves off the first row; Return takes the row, Esc leaves without one.
            QTest::keyClick(dlg->ui->cxGrid1, Qt::Key_Down);
            QTest::keyClick(dlg->ui->cxGrid1, choose ? Qt::Key_Return : Qt::Key_Escape);
        };
        // "?" and Enter open the browser; the field keeps the focus.
        enter(w->ui->edCPRNo, QStringLiteral("?"), Qt::Key_Return);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(w->ui->edCPRNo->text(), field);
        QCOMPARE(w->ui->edCPRDescription->text(), description);
        // Nothing chosen leaves no promotion to import.
        QCOMPARE(w->ui->btnImportPromoLines->isVisible(), choose);
        QVERIFY(w->ui->edCPRNo->hasFocus());
        if (choose) {
            // The chosen promotion's start date is kept on the window.
            QCOMPARE(w->sFromDate, QStringLiteral("2026/12/24"));
            // Once a promotion is chosen, leaving the field moves on to the grid, as a promotion
            // found by Tab does.
            QTest::keyClick(w->ui->edCPRNo, Qt::Key_Tab);
            settle();
            QVERIFY(w->ui->grdLines->hasFocus());
        } else {
            // The 0 left in the field lets the user go on, again and again.
            for (int i = 0; i < 2; ++i) {
                w->ui->edCPRNo->setFocus();
                QTest::keyClick(w->ui->edCPRNo, Qt::Key_Tab);
                settle();
                QVERIFY(!w->ui->edCPRNo->hasFocus());
                QVERIFY(!showsError(
                    w, QStringLiteral("The Contrat Pricing Number entered is Invalid")));
            }
        }
    }

    // Once the field no longer holds the checked promotion, its description
    // and import button go: no button is left that does nothing.
    void promotionNoLongerChecked_data()
    {
        // Each of the three takes away the checked promotion; only the unknown number also shows a
        // message.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("message");
        QTest::newRow("0 typed over it") << "0" << false;
        QTest::newRow("emptied") << "" << false;
        QTest::newRow("unknown number") << "77" << true;
    }
    void promotionNoLongerChecked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, message);
        TfrmSTK910 *w = openList();
        enter(w->ui->edCPRNo, QStringLiteral("1"), Qt::Key_Tab);
        QVERIFY(w->ui->btnImportPromoLines->isVisible());
        QCOMPARE(w->ui->edCPRDescription->text(), QStringLiteral("WINTER PAINT SPECIAL"));
        // The second value is typed over the checked one and the field is left with Tab.
        enter(w->ui->edCPRNo, typed, Qt::Key_Tab);
        QVERIFY(!w->ui->btnImportPromoLines->isVisible());
        QCOMPARE(w->ui->edCPRDescription->text(), QString());
        QCOMPARE(showsError(w, QStringLiteral("The Contrat Pricing Number entered is Invalid")),
                 message);
        // The same number checked again brings both back.
        enter(w->ui->edCPRNo, QStringLiteral("1"), Qt::Key_Tab);
        QVERIFY(w->ui->btnImportPromoLines->isVisible());
        QCOMPARE(w->ui->edCPRDescription->text(), QStringLiteral("WINTER PAINT SPECIAL"));
    }

    // Only "?" opens the browser: any other text with Enter is checked on the spot, here promotion
    // 12345.
    void otherTextWithEnterOpensNoBrowser()
    {
        TfrmSTK910 *w = openList();
        enter(w->ui->edCPRNo, QStringLiteral("12345"), Qt::Key_Return);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(w->ui->edCPRDescription->text(), QStringLiteral("STAFF WEEKEND"));
    }

    // ---- Price changes ----

    void priceChangesOfToday()
    {
        TfrmSTK910 *w = openList();
        // Price code 02 is picked as the second price, so the imported lines get a second incl.
        // price.
        w->ui->cmbPriceCode02->setCurrentIndex(
            sfg_FindComboIndex(QStringLiteral("02"), w->ui->cmbPriceCode02, true));
        // F8 in the grid opens the date panel with the focus on the from date; it starts at the
        // till's current date and runs to the end of that day.
        QTest::keyClick(w->ui->grdLines, Qt::Key_F8);
        QVERIFY(w->ui->pnlSearch->isVisible());
        QVERIFY(w->ui->edFromDate->hasFocus());
        QCOMPARE(w->ui->edFromDate->text(), QStringLiteral("2026/12/14"));
        QCOMPARE(w->ui->edToTime->text(), QStringLiteral("23:59:59"));

        // Enter imports the price changes of the range and closes the panel.
        QTest::mouseClick(w->ui->btnEnter, Qt::LeftButton);
        settle();
        QVERIFY(!w->ui->pnlSearch->isVisible());
        StringGrid *grid = w->ui->grdLines;
        QVERIFY(grid->hasFocus()); // arrow keys move in the list, not in the label types
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("14"));
        QCOMPARE(w->sPriceCode02, QStringLiteral("02"));
        for (int r = 1; r < grid->rowCount(); ++r) {
            // Each line's promotion text names price code 01, and no line has an end date.
            QVERIFY(grid->cells(LabelLine::PromoDesc, r).startsWith(QStringLiteral("PRICE 01")));
            QCOMPARE(grid->cells(LabelLine::ValidTo, r), QString());
        }
        QVERIFY(grid->floats(LabelLine::SecondIncl, 1) > 0);
        QVERIFY(!w->sFormCode);
        // The range is kept for the next window, the statement in the trace.
        QCOMPARE(sfg_ReadSession_INIFile(QStringLiteral("STK910"), QStringLiteral("STK910TT")),
                 QStringLiteral("23:59:59"));
        // The import leaves its statement in the trace file.
        QVERIFY(QFile::exists(STK910Import::priceDataTracePath()));
        QVERIFY(errors().isEmpty());
    }

    // Every import arms the exit guard: the first Esc says what a second one
    // does, the second closes and discards the lines.
    void importArmsTheExitGuard_data()
    {
        QTest::addColumn<QString>("import");
        QTest::newRow("GRV") << "grv";
        QTest::newRow("promotion") << "promotion";
        QTest::newRow("price changes") << "prices";
    }
    void importArmsTheExitGuard()
    {
        QFETCH(QString, import);
        TfrmSTK910 *w = openList();
        // A QPointer becomes null once the sub window is deleted, so the test can tell when the
        // window is really closed.
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        StringGrid *grid = w->ui->grdLines;
        if (import == QLatin1String("grv")) {
            enter(w->ui->edGRVNo, QStringLiteral("1234"), Qt::Key_Return);
            QTest::mouseClick(w->ui->btnImportGRVLines, Qt::LeftButton);
        } else if (import == QLatin1String("promotion")) {
            enter(w->ui->edCPRNo, QStringLiteral("1"), Qt::Key_Tab);
            QTest::mouseClick(w->ui->btnImportPromoLines, Qt::LeftButton);
        } else {
            QTest::keyClick(grid, Qt::Key_F8);
            QTest::mouseClick(w->ui->btnEnter, Qt::LeftButton);
        }
        settle();
        QVERIFY(grid->rowCount() > 2);
        // The Esc handling is in the grid, so the focus is put there whatever the import left.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Escape);
        settle();
        // The first Esc leaves the window open and only shows the warning.
        QVERIFY(!sub.isNull());
        const StatusPanelLook look = sfg_StatusPanelLook(w->ui->StatusBar1, 1);
        QCOMPARE(look.text,
                 QStringLiteral("Press Esc again to leave: the listed lines will be discarded"));
        QTest::keyClick(grid, Qt::Key_Escape);
        // The close is deferred, so the test waits until the sub window is gone.
        QTRY_VERIFY(sub.isNull());
    }

    // The panel by keys: Enter moves through the fields and imports from the
    // last one; a range that ends before it starts is refused, the panel open.
    void priceDatePanelByKeys_data()
    {
        // A from date one day on is after the to date, which stays at today: the import must
        // refuse it.
        QTest::addColumn<int>("fromDays"); // the from date, days from today
        QTest::addColumn<int>("lines");
        QTest::newRow("today") << 0 << 14;
        QTest::newRow("ends before it starts") << 1 << 0;
    }
    void priceDatePanelByKeys()
    {
        QFETCH(int, fromDays);
        QFETCH(int, lines);
        TfrmSTK910 *w = openList();
        QTest::keyClick(w->ui->grdLines, Qt::Key_F8);
        // Only the from date is moved; the other three fields keep the values the panel opened
        // with.
        w->ui->edFromDate->setDate(w->ui->edFromDate->date().addDays(fromDays));
        // Each Return moves the focus to the next field, and Return in the last one imports. The
        // focus is checked before each key so that a skipped field fails here.
        for (QWidget *field : {static_cast<QWidget *>(w->ui->edFromDate),
                               static_cast<QWidget *>(w->ui->edFromTime),
                               static_cast<QWidget *>(w->ui->edToDate),
                               static_cast<QWidget *>(w->ui->edToTime)}) {
            QCOMPARE(QApplication::focusWidget(), field);
            QTest::keyClick(field, Qt::Key_Return);
            settle();
        }
        QCOMPARE(w->ui->edLabelCnt->text(), QString::number(lines));
        if (lines > 0) {
            QVERIFY(!w->ui->pnlSearch->isVisible());
            QVERIFY(w->ui->grdLines->hasFocus());
            return;
        }
        QVERIFY(w->ui->pnlSearch->isVisible());
        QVERIFY(showsError(w, QStringLiteral("The To Date/Time is before the From Date/Time: "
                                             "nothing imported")));
        // A refused range is not stored for the next window.
        QCOMPARE(sfg_ReadSession_INIFile(QStringLiteral("STK910"), QStringLiteral("STK910FD")),
                 QString()); // nothing stored
        // Esc cancels: the panel goes, the focus is back in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        QVERIFY(!w->ui->pnlSearch->isVisible());
        QVERIFY(w->ui->grdLines->hasFocus());
    }

    // Cancel closes the panel and gives the focus back to the grid, with no import and no stored
    // range.
    void priceDatePanelCancelled()
    {
        TfrmSTK910 *w = openList();
        QTest::keyClick(w->ui->grdLines, Qt::Key_F8);
        QTest::mouseClick(w->ui->btnCancel, Qt::LeftButton);
        QVERIFY(!w->ui->pnlSearch->isVisible());
        QVERIFY(w->ui->grdLines->hasFocus());
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("0"));
        QCOMPARE(sfg_ReadSession_INIFile(QStringLiteral("STK910"), QStringLiteral("STK910FD")),
                 QString());
    }

    void theNextWindowStartsFromTheStoredRange()
    {
        TfrmSTK910 *w = openList();
        QTest::keyClick(w->ui->grdLines, Qt::Key_F8);
        // The from date and time are moved back before the import, so the stored range is not the
        // default one.
        w->ui->edFromDate->setDate(QDate(2026, 12, 13));
        w->ui->edFromTime->setTime(QTime(8, 30, 0));
        QTest::mouseClick(w->ui->btnEnter, Qt::LeftButton);
        settle();
        // Yesterday's changes from 08:30 on come as well (one was earlier).
        QCOMPARE(w->ui->edLabelCnt->text(), QStringLiteral("19"));
        // An import clears sFormCode and so arms the exit guard; setting it back lets a single Esc
        // close the window.
        w->sFormCode = true;
        QTest::keyClick(w->ui->grdLines, Qt::Key_Escape);
        // The close is deferred; the new window opens only once the area is empty.
        QTRY_VERIFY(gMDIClientArea->subWindowList().isEmpty());
        TfrmSTK910 *next = openList();
        // The new window starts from the stored from date and time; the to date is back at the
        // current day.
        QCOMPARE(next->ui->edFromDate->text(), QStringLiteral("2026/12/13"));
        QCOMPARE(next->ui->edFromTime->text(), QStringLiteral("08:30:00"));
        QCOMPARE(next->ui->edToDate->text(), QStringLiteral("2026/12/14"));
    }
};

// The Qt Test main runs every private slot with init and cleanup around each one.
QTEST_MAIN(tst_STK910ImportWindow)
#include "tst_STK910ImportWindow.moc"
