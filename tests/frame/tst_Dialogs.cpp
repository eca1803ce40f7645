/*
 * Tests the error and question dialog helpers and the two dialog windows behind them. Most tests
 * run the helpers under a DialogScript, which records each error and question request so its
 * fields can be checked and answers questions from a scripted list. focusReturnsWhereItWas instead
 * installs a ScopedDialogResponder that behaves like a real window. UserAction scopes group errors
 * into one user action, and the errors that are not shown go to the error file under gSQLPath. The
 * window tests build TfrmCMN001 and TfrmCMN004 directly and drive them with keys; gErrorLogMsg and
 * gIniTillMode are shared by all tests, so init resets them.
 */
#include "frame/CMN001.h"
#include "frame/CMN004.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "tests/support/DialogScript.h"
#include "ui_CMN001.h"
#include "ui_CMN004.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_Dialogs : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function, so clearing the pending log line and the till
    // mode keeps one test's globals from changing the next test's dialogs.
    void init()
    {
        gErrorLogMsg.clear();
        gIniTillMode.clear();
    }

    void errorDialogPassesItsValuesInOrder()
    {
        // While dialogs lives, each error request is recorded in dialogs.errors() for the checks
        // below.
        DialogScript dialogs;
        sfg_ErrorDlg(QStringLiteral("999999"), QStringLiteral("SQL Error on Table: X :-\rgone"),
                     QStringLiteral("DataUTIL"), QStringLiteral("til_ExecSQL"));
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest r = dialogs.errors().first();
        // The helper supplies the title itself, and every value passed arrives unchanged,
        // including the carriage return in the message.
        QCOMPARE(r.title, QStringLiteral("System Error Message"));
        QCOMPARE(r.errorNo, QStringLiteral("999999"));
        QCOMPARE(r.message, QStringLiteral("SQL Error on Table: X :-\rgone"));
        QCOMPARE(r.prgName, QStringLiteral("DataUTIL"));
        QCOMPARE(r.routine, QStringLiteral("til_ExecSQL"));
        // init cleared gErrorLogMsg, so there is no pending log line to attach.
        QCOMPARE(r.logMsg, QString());
    }

    // One user action shows its first error; the ones after it go to the
    // error file, one line each. The next action shows its own first error.
    void oneErrorShownPerAction()
    {
        QTemporaryDir dir;
        // gSQLPath gets a trailing slash and points at a temporary folder, and the error file
        // named by sfg_ErrorFilePath is read back from there. It is cleared at the end so later
        // tests do not use the removed folder.
        gSQLPath = dir.path() + QLatin1Char('/');
        DialogScript dialogs;
        {
            UserAction action;
            for (const char *routine : {"first", "second", "third"}) {
                // The inner UserAction opened and closed on each pass must not start a new action,
                // so all three errors belong to the outer one.
                UserAction inner; // a nested event of the same action
                sfg_ErrorDlg(QStringLiteral("900001"), QStringLiteral("Database is locked\rnow"),
                             QStringLiteral("SysSTKFindItem"), QLatin1String(routine));
            }
        }
        // Only "first" reaches a dialog; "second" and "third" become the two lines of the file.
        QCOMPARE(dialogs.errors().size(), 1);
        QCOMPARE(dialogs.errors().first().routine, QStringLiteral("first"));
        QFile file(sfg_ErrorFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(
            QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // In the file line the carriage return in the message becomes a blank, and program and
        // routine are joined by a dot, so SysSTKFindItem and second give "SysSTKFindItem.second".
        // Text before "Error" is not checked.
        QVERIFY2(lines.at(0).endsWith(
                     QStringLiteral("Error 900001 in SysSTKFindItem.second: Database is locked now")),
                 qPrintable(lines.at(0)));
        {
            // A fresh outer action shows its own first error, so the count goes from 1 to 2.
            UserAction next;
            sfg_ErrorDlg(QStringLiteral("900002"), QStringLiteral("again"),
                         QStringLiteral("SysSTKFindItem"), QStringLiteral("next"));
        }
        QCOMPARE(dialogs.errors().size(), 2);
        gSQLPath.clear();
    }

    // Only a repeat of one failure is folded: the same number with the same
    // server message, whatever table the lookup read. Any other error of the
    // action is shown, so a failure is always told.
    void onlyRepeatsAreFolded()
    {
        QTemporaryDir dir;
        gSQLPath = dir.path() + QLatin1Char('/');
        DialogScript dialogs;
        // Seven errors are raised in one action. Entry 1 repeats entry 0 with another table name
        // but the same number and server message, and entry 6 repeats entry 5 exactly. Entry 3 has
        // the same number and prefix as a locked error but a different server message, and entries
        // 4 and 5 share "Log-In Error" but differ after the break, so all three are shown.
        const QList<std::pair<QString, QString>> raised = {
            {"999999", "SQL Error on Table: SysUser :-\rdatabase is locked"},
            {"999999", "SQL Error on Table: SYSAP :-\rdatabase is locked"}, // repeat
            {"900003", "Error Reading STKAltBarCodes : \r\rdatabase is locked"},
            {"999999", "SQL Error on Table: SYSAP :-\rno such table: SYSAP"},
            {"999999", "Log-In Error\rAccounting Periods NOT FOUND"},
            {"999999", "Log-In Error\r"},
            {"999999", "Log-In Error\r"}, // repeat
        };
        {
            UserAction action;
            for (const auto &[number, message] : raised)
                sfg_ErrorDlg(number, message, QStringLiteral("U"), QStringLiteral("r"));
        }
        QStringList shown;
        for (const DialogRequest &r : dialogs.errors())
            shown << r.message;
        // Five are shown: entries 0, 2, 3, 4 and 5.
        QCOMPARE(shown, QStringList({raised[0].second, raised[2].second, raised[3].second,
                                     raised[4].second, raised[5].second}));
        QFile file(sfg_ErrorFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // The two folded repeats are the only lines written to the error file.
        QCOMPARE(file.readAll().count('\n'), 2);
        gSQLPath.clear();
    }

    // When a dialog closes, the focus goes back where it was, not to the
    // first control of the window.
    void focusReturnsWhereItWas()
    {
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *list = new QLineEdit(&window);
        // The second edit is moved down so the two controls do not overlap and each can hold focus
        // on its own.
        list->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // While it lives, the responder answers every dialog. It opens a real dialog that takes
        // focus, then puts focus on the first edit as a closing dialog would, and returns 1, which
        // the question helper reports as yes.
        ScopedDialogResponder answer([&](const DialogRequest &) {
            // A real dialog takes the focus and gives it back to the first control.
            QDialog dialog;
            auto *edit = new QLineEdit(&dialog);
            dialog.show();
            QTest::qWaitForWindowActive(&dialog);
            edit->setFocus();
            dialog.hide();
            window.activateWindow();
            first->setFocus();
            return 1;
        });
        QVERIFY(sfg_QuestionDlg(QStringLiteral("Delete Row"), QStringLiteral("DELETE : A ?")));
        // The helper must give focus back to list, the control focused before the question;
        // QTRY_VERIFY waits for the event loop to deliver it.
        QTRY_VERIFY(list->hasFocus());
        // The error helper must keep the same rule.
        sfg_ErrorDlg(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("p"),
                     QStringLiteral("r"));
        QTRY_VERIFY(list->hasFocus());
    }

    void pendingLogLine_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        // A pending line is passed on with its blanks kept and then cleared. A line of blanks
        // alone is neither passed on nor cleared.
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("kept with its blanks, then cleared") << "  line  "
                                                            << "  line  "
                                                            << "";
        QTest::newRow("blanks only stay pending") << "   "
                                                  << ""
                                                  << "   ";
    }
    void pendingLogLine()
    {
        QFETCH(QString, pending);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        DialogScript dialogs;
        gErrorLogMsg = pending;
        // Two errors are raised in a row, and only the first may receive the pending line.
        sfg_ErrorDlg(QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("U"),
                     QStringLiteral("R"));
        sfg_ErrorDlg(QStringLiteral("2"), QStringLiteral("m"), QStringLiteral("U"),
                     QStringLiteral("R"));
        QCOMPARE(dialogs.errors().at(0).logMsg, shown);
        QCOMPARE(dialogs.errors().at(1).logMsg, QString()); // the line is shown once
        // left is what must stay in gErrorLogMsg after both calls.
        QCOMPARE(gErrorLogMsg, left);
    }

    void questionIsYesOnlyWhenAnsweredYes()
    {
        // Answers are used in order, yes and then no. Once the list is used up, a question reads
        // as no.
        DialogScript dialogs({true, false});
        QVERIFY(
            sfg_QuestionDlg(QStringLiteral("Delete"), QStringLiteral("Deleted 2 Selected Rows?")));
        QVERIFY(!sfg_QuestionDlg(QStringLiteral("Delete"), QStringLiteral("again?")));
        QVERIFY(!sfg_QuestionDlg(QStringLiteral("Delete"), QStringLiteral("no answer left")));
        // The unanswered third question is still recorded.
        QCOMPARE(dialogs.questions().size(), 3);
        QCOMPARE(dialogs.questions().at(0).title, QStringLiteral("Delete"));
        QCOMPARE(dialogs.questions().at(0).message, QStringLiteral("Deleted 2 Selected Rows?"));
    }

    void errorWindowShowsItsFields()
    {
        // The x fields are set before show because the window fills its labels from them when
        // shown.
        TfrmCMN001 dlg;
        dlg.xErrorNo = QStringLiteral("900004");
        dlg.xMessage = QStringLiteral("\rfirst\rsecond");
        dlg.xPrgName = QStringLiteral("SysInitUser");
        dlg.xRoutine = QStringLiteral("siu_Load");
        dlg.xLogMsg = QStringLiteral("log");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("System Error Message"));
        // Each carriage return in xMessage becomes a line break, the leading one included.
        QCOMPARE(dlg.ui->edMessage->toPlainText(), QStringLiteral("\nfirst\nsecond"));
        QCOMPARE(dlg.ui->lblErrorNo->text(), QStringLiteral("900004"));
        QCOMPARE(dlg.ui->lblPrgName->text(), QStringLiteral("SysInitUser"));
        QCOMPARE(dlg.ui->lblRoutine->text(), QStringLiteral("siu_Load"));
        QCOMPARE(dlg.ui->lblLogMsg->text(), QStringLiteral("log"));
        // Focus starts on the Close button, so Return presses it and the window closes as
        // Accepted.
        QCOMPARE(QApplication::focusWidget(), dlg.ui->btnClose);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void questionWindowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("result");
        // Y and N answer directly. Return presses No because No holds focus when the window opens.
        // Esc closes with no, and any other letter leaves the window open with xResult false.
        QTest::newRow("Y") << int(Qt::Key_Y) << true << true;
        QTest::newRow("N") << int(Qt::Key_N) << true << false;
        QTest::newRow("Enter presses the focused No") << int(Qt::Key_Return) << true << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << true << false;
        QTest::newRow("other letter") << int(Qt::Key_X) << false << false;
    }
    void questionWindowKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, closed);
        QFETCH(bool, result);
        TfrmCMN004 dlg;
        dlg.xTitle = QStringLiteral("Title");
        dlg.xMessage = QStringLiteral("\rSure?");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.ui->memTitle->toPlainText(), QStringLiteral("Title"));
        QCOMPARE(dlg.ui->memMessage->toPlainText(), QStringLiteral("\nSure?"));
        // The key goes to the focused widget, as a user's keystroke would, not to the dialog
        // itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(!dlg.isVisible(), closed);
        QCOMPARE(dlg.xResult, result);
    }

    void questionWindowCloseBoxIsNo()
    {
        TfrmCMN004 dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Closing through the window's close box must leave xResult false, the same as no.
        dlg.close();
        QVERIFY(!dlg.xResult);
    }

    void keyboardTillPutsKeyPictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("closeIndex");
        QTest::addColumn<int>("yesIndex");
        // Only the exact mode "K" gives the buttons key pictures: Close gets 13, the same index
        // sfg_ImageKeybd32 gives "enter", and Yes gets 16. A lower-case k or a blank mode sets no
        // index.
        QTest::newRow("K") << "K" << 13 << 16;
        QTest::newRow("lower k") << "k" << -1 << -1;
        QTest::newRow("blank") << "" << -1 << -1;
    }
    void keyboardTillPutsKeyPictures()
    {
        QFETCH(QString, mode);
        QFETCH(int, closeIndex);
        QFETCH(int, yesIndex);
        gIniTillMode = mode;
        TfrmCMN001 error;
        error.show();
        TfrmCMN004 question;
        question.show();
        auto index = [](QPushButton *b) { return b->property("imageIndex").toInt(); };
        // A button with no imageIndex property reads as -1, so it can be compared with the rows
        // that expect none.
        QCOMPARE(error.ui->btnClose->property("imageIndex").isValid() ? index(error.ui->btnClose)
                                                                      : -1,
                 closeIndex);
        QCOMPARE(question.ui->btnYes->property("imageIndex").isValid() ? index(question.ui->btnYes)
                                                                       : -1,
                 yesIndex);
        // Without key pictures, the Close button has no icon either.
        QCOMPARE(!error.ui->btnClose->icon().isNull(), closeIndex >= 0);
        // No is checked only when pictures are given, and it then gets 17.
        if (yesIndex >= 0)
            QCOMPARE(index(question.ui->btnNO), 17);
    }

    void imageKeybd32()
    {
        QPushButton button;
        button.setIcon(QIcon(QPixmap(8, 8)));
        // A button with its own picture gets index 13 in the MainMenuKBImages list for "enter".
        sfg_ImageKeybd32(&button, QStringLiteral("enter"));
        QCOMPARE(button.property("imageIndex").toInt(), 13);
        QCOMPARE(button.property("imageList").toString(), QStringLiteral("MainMenuKBImages"));
        // An unknown key name keeps the index that is already set.
        sfg_ImageKeybd32(&button, QStringLiteral("F13"));
        QCOMPARE(button.property("imageIndex").toInt(), 13); // unknown key: index unchanged
        QPushButton plain;
        plain.setIcon(QIcon(QPixmap(8, 8)));
        // On a button with no index yet, an unknown key removes the button's own icon but still
        // names the image list.
        sfg_ImageKeybd32(&plain, QStringLiteral("F13"));
        QVERIFY(plain.icon().isNull()); // own picture removed, no index to show
        QCOMPARE(plain.property("imageList").toString(), QStringLiteral("MainMenuKBImages"));
        // A known key then sets an index and gives the button an icon again.
        sfg_ImageKeybd32(&plain, QStringLiteral("alt-4"));
        QCOMPARE(plain.property("imageIndex").toInt(), 30);
        QVERIFY(!plain.icon().isNull());
    }
};

QTEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"
