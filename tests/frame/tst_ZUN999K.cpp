/*
 * Drives the till log-in dialog TfrmZUN999K as a user would, through key presses and clicks sent
 * to the focused widget, and finally through the main window's start-up. The dialog's outcome is
 * read from the global gErrorMsg: empty when shown, "OK" after a log-in and "CANCEL" after Esc.
 * Message dialogs are caught by DialogScript, or by a ScopedDialogResponder in startUp, so a test
 * can check which errors a refusal raised and that a success raised none. TillSession supplies the
 * demo till databases; tests without one check that nothing reaches a database. The dialog must be
 * shown and active before keys are sent, because they go wherever the focus is.
 */
#include "app/Application.h"
#include "app/MAIN000.h"
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "db/DemoSeed.h"
#include "frame/DialogService.h"
#include "frame/Pictures.h"
#include "frame/SysAuthenticate.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysTillLogIn.h"
#include "frame/ZUN999K.h"
#include "platform/machine/WinIni.h"
#include "platform/machine/WinPath.h"
#include "platform/widgets/StatusBarEx.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"
#include "ui_MAIN000.h"
#include "ui_ZUN999K.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QtTest>

#include <sqlite3.h>

namespace
{

// Sends keys to whatever has the focus, as a user's keyboard does.
void type(const QString &text)
{
    // keyClicks sends the text one character at a time, so each key passes through the field's own
    // handling of capitals and length.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Keys go to the focused widget, so tests wait until the dialog is the active window before
// typing; callers check the result.
bool showAndWait(QDialog &dialog)
{
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog);
}

// The fields and the log-in of a user through the keyboard.
void logInWithKeys(const QString &code, const QString &pswd)
{
    // Return in the code field moves the focus to the password; Return in the password field
    // proceeds.
    type(code);
    press(Qt::Key_Return);
    type(pswd);
    press(Qt::Key_Return);
}

} // namespace

class tst_ZUN999K : public QObject
{
    Q_OBJECT
private slots:
    // Clears the till mode that noKeyPictures sets, so one test's mode cannot leak into the next.
    void init() { gIniTillMode.clear(); }

    void looksAsStored()
    {
        TfrmZUN999K dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Till Log-In"));
        // Checks the size and texts as stored in the form; panel 0 shows the form's code on a dark
        // panel.
        QCOMPARE(dialog.size(), QSize(450, 178));
        QCOMPARE(dialog.ui->btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.ui->btnProceed->text(), QStringLiteral("Proceed"));
        QCOMPARE(dialog.ui->btnProceed->size(), QSize(131, 40));
        QCOMPARE(dialog.ui->StatusBar1->panelCount(), 2);
        QCOMPARE(dialog.ui->StatusBar1->panelText(0), QStringLiteral("ZUN999K"));
        QVERIFY(dialog.ui->StatusBar1->isDark(0));
        QCOMPARE(dialog.ui->StatusBar1->panelText(1), QStringLiteral("Till Log-In"));
        QCOMPARE(dialog.ui->edUserPswd->echoMode(), QLineEdit::Password);
        // Polishing applies the dialog's style, which supplies the password character, so the two
        // letters then show as two '#'.
        dialog.ui->edUserPswd->setText(QStringLiteral("AB"));
        dialog.ensurePolished();
        dialog.ui->edUserPswd->ensurePolished();
        QCOMPARE(dialog.ui->edUserPswd->displayText(), QStringLiteral("##"));
    }

    void tabOrder()
    {
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        // There are five entries and the last is the code field again, so the fourth Tab must wrap
        // round to the start.
        QWidget *const order[] = {dialog.ui->edUserCode, dialog.ui->edUserPswd,
                                  dialog.ui->btnProceed, dialog.ui->btnCancel,
                                  dialog.ui->edUserCode};
        for (QWidget *expected : order) {
            QCOMPARE(QApplication::focusWidget(), expected);
            press(Qt::Key_Tab);
        }
    }

    void fieldsTakeCapitalsUpToTen()
    {
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserCode);
        // Thirteen lower-case characters go in; the field turns them into capitals and stops after
        // ten, leaving "DEMO USER ".
        type(QStringLiteral("demo user 123"));
        QCOMPARE(dialog.ui->edUserCode->text(), QStringLiteral("DEMO USER "));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserPswd);
        type(QStringLiteral("secret"));
        QCOMPARE(dialog.ui->edUserPswd->text(), QStringLiteral("SECRET"));
    }

    void blankFieldsDoNotReachTheDatabase()
    {
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        DialogScript dialogs; // no database at all: any query would fail loudly
        press(Qt::Key_Return);
        press(Qt::Key_Return); // blank code, blank password: Proceed stops at the code
        QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserCode);
        type(QStringLiteral("DEMO"));
        press(Qt::Key_Return);
        // A password of blanks counts as blank, so this time Proceed stops at the password field.
        type(QStringLiteral("   "));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserPswd);
        // When set directly, a code of blanks is also blank on Proceed, and the focus goes back to
        // the code field.
        dialog.ui->edUserCode->setText(QStringLiteral("  "));
        dialog.ui->edUserPswd->setText(QStringLiteral("DEMO"));
        QTest::mouseClick(dialog.ui->btnProceed, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserCode);
        // Had any check reached the missing database, its error would appear here as a request.
        QVERIFY(dialogs.requests().isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(gErrorMsg, QString());
    }

    // Each refused log-in shows its reason and keeps the dialog open with
    // the typed texts and the focus back in the user-code field.
    void refusedLogIn_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pswd");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown user") << ""
                                      << "NOBODY"
                                      << "DEMO"
                                      << "User Code Entered is INVALID";
        QTest::newRow("wrong password") << ""
                                        << "DEMO"
                                        << "WRONG"
                                        << "The Password entered is INVALID";
        QTest::newRow("inactive user") << ""
                                       << "OLDUSER"
                                       << "OLD123"
                                       << "This user is not ACTIVE. Contact your Supervisor";
        // NEWUSER is refused only because refusedLogIn sets the marker to this same password.
        QTest::newRow("initial password")
            << ""
            << "NEWUSER" << DemoSeed::demoInitialPassword() << sli_InitialPasswordRefused;
        // A quote in either field is compared as plain text and finds nothing.
        QTest::newRow("quote in the code") << ""
                                           << "DEMO'--"
                                           << "DEMO"
                                           << "User Code Entered is INVALID";
        QTest::newRow("quote in the password") << ""
                                               << "DEMO"
                                               << "' OR ''='"
                                               << "The Password entered is INVALID";
        // NOTENDER passes the password check; the refusal comes when its session is loaded.
        QTest::newRow("session cannot load") << ""
                                             << "NOTENDER"
                                             << "NOTEND"
                                             << "The User : NOTENDER has NO Tender Types Defined";
    }
    void refusedLogIn()
    {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QString, pswd);
        QFETCH(QString, reason);
        TillSession till;
        QVERIFY(till.ok());
        // Set so that the NEWUSER row hits the marker; other users are unaffected.
        gIniInitialPswd = DemoSeed::demoInitialPassword();
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        DialogScript dialogs;
        logInWithKeys(code, pswd);
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        // The reason follows "Log-In Error" after a carriage return, and the routine is the
        // Proceed handler.
        QCOMPARE(e.message, QStringLiteral("Log-In Error\r") + reason);
        QCOMPARE(e.prgName, QStringLiteral("ZUN999K"));
        QCOMPARE(e.routine, QStringLiteral("btnProceedClick"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(gErrorMsg, QString());
        QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserCode);
        // The typed texts stay in the fields, as far as the ten-character limit let them in.
        QCOMPARE(dialog.ui->edUserCode->text(), code.left(10));
        QCOMPARE(dialog.ui->edUserPswd->text(), pswd.left(10));
        // A refusal leaves the cursor reset.
        QCOMPARE(sfg_CurrentCursor(), QStringLiteral("RESET"));
        QCOMPARE(gCOName, QString()); // no session for a refused user
    }

    // A damaged till shows every dialog of the log-in in order: a loader's own
    // error, then the "Log-In Error" with the reason. Only a repeat of the same
    // failure within the one Enter (the period read tried twice) is folded
    // into the error file.
    void damagedDatabases_data()
    {
        // damage lists SQL run on the till database. shown holds each recorded error as routine,
        // colon, message, in order. logged counts the lines in the error file.
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<bool>("lockMain");
        QTest::addColumn<QStringList>("shown"); // routine: message
        QTest::addColumn<int>("logged");
        QTest::newRow("SysUser missing")
            << QStringList{"DROP TABLE SysUser"} << false
            << QStringList{"sli_Verify_User: SQL Error on Table: SysUser :-\rno such table: "
                           "SysUser",
                           "btnProceedClick: Log-In Error\r"}
            << 0;
        // The period read fails twice within one Enter, yet there is one dialog, and logged is 1.
        QTest::newRow("SYSAP missing")
            << QStringList{"DROP TABLE SYSAP"} << false
            << QStringList{"sui_Load_Period: SQL Error on Table: SYSAP :-\rno such table: SYSAP",
                           "btnProceedClick: Log-In Error\rAccounting Periods NOT FOUND"}
            << 1;
        // Two different loaders fail in one log-in: the terminal-ID error is shown, then the
        // log-in stops on the missing VAT rates, and nothing is logged.
        QTest::newRow("SysCardDevices missing, SYSTAX empty")
            << QStringList{"DROP TABLE SysCardDevices", "DELETE FROM SYSTAX"} << false
            << QStringList{"GetTerminalID: SQL Error on Table: SysCardDevices :-\rno such table: "
                           "SysCardDevices",
                           "btnProceedClick: Log-In Error\rNO VAT Rates Found"}
            << 0;
        // The log-in reads the till database only.
        QTest::newRow("main database locked") << QStringList{} << true << QStringList{} << 0;
    }
    void damagedDatabases()
    {
        QFETCH(QStringList, damage);
        QFETCH(bool, lockMain);
        QFETCH(QStringList, shown);
        QFETCH(int, logged);
        TillSession till;
        QVERIFY(till.ok());
        for (const QString &sql : damage)
            till.exec(sql);
        // With lockMain, a separate SQLite connection holds an exclusive transaction on the main
        // database, so any read of it during the log-in would fail.
        sqlite3 *other = nullptr;
        if (lockMain) {
            const QString file =
                DemoSeed::databaseFile(till.folder(), DemoSeed::mainDatabaseName());
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        DialogScript dialogs;
        logInWithKeys(QStringLiteral("DEMO"), QStringLiteral("DEMO"));
        // The log-in has run to the end inside the key presses, so the lock can be released here.
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        QStringList seen;
        for (const DialogRequest &e : dialogs.errors())
            seen << e.routine + QStringLiteral(": ") + e.message;
        QCOMPARE(seen, shown);
        QCOMPARE(dialogs.requests().size(), shown.size()); // nothing but these
        QFile log(WinPath::local(sfg_ErrorFilePath()));
        // A missing error file counts as no lines.
        const QByteArray folded = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        QCOMPARE(int(folded.count('\n')), logged);
        QCOMPARE(dialog.isVisible(), !shown.isEmpty());
        // With no error the dialog closed on "OK". After any error it stays open with an empty
        // outcome and the focus in the code field.
        QCOMPARE(gErrorMsg, shown.isEmpty() ? QStringLiteral("OK") : QString());
        if (!shown.isEmpty())
            QCOMPARE(QApplication::focusWidget(), dialog.ui->edUserCode);
    }

    // A NUL pasted into a field is refused at the field, as the label list's
    // fields refuse it, before anything reaches the user table.
    void nulRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pswd");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inCode");
        // The NUL is put in with setText, as a paste would put it, since the keyboard helpers
        // cannot type it.
        QTest::newRow("user code")
            << QStringLiteral("DEMO") + QChar(0) + QStringLiteral("X") << "DEMO"
            << "The user code holds a NUL character: type or scan it again" << true;
        QTest::newRow("password")
            << "DEMO" << QStringLiteral("DE") + QChar(0) + QStringLiteral("MO")
            << "The password holds a NUL character: type or scan it again" << false;
    }
    void nulRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, pswd);
        QFETCH(QString, message);
        QFETCH(bool, inCode);
        TillSession till;
        QVERIFY(till.ok());
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        DialogScript dialogs;
        dialog.ui->edUserCode->setText(code);
        dialog.ui->edUserPswd->setText(pswd);
        QTest::mouseClick(dialog.ui->btnProceed, Qt::LeftButton);
        // The refusal goes to the status message globals, not to a dialog.
        QVERIFY(dialogs.requests().isEmpty());
        QCOMPARE(gStatusType1, QStringLiteral("Error"));
        QCOMPARE(gStatusMsg1, message);
        QCOMPARE(QApplication::focusWidget(),
                 inCode ? static_cast<QWidget *>(dialog.ui->edUserCode)
                        : static_cast<QWidget *>(dialog.ui->edUserPswd));
        QVERIFY(dialog.isVisible());
        QCOMPARE(gErrorMsg, QString());
        // Typed again, the log-in goes through and the message goes.
        dialog.ui->edUserCode->setText(QStringLiteral("DEMO"));
        dialog.ui->edUserPswd->setText(QStringLiteral("DEMO"));
        QTest::mouseClick(dialog.ui->btnProceed, Qt::LeftButton);
        QCOMPARE(gErrorMsg, QStringLiteral("OK"));
        // After the good log-in the status panel is back in its HTML style, so the NUL message no
        // longer shows.
        QCOMPARE(dialog.ui->StatusBar1->panelStyle(1), StatusBarEx::PanelStyle::Html);
    }

    void failuresThenSuccess()
    {
        TillSession till;
        QVERIFY(till.ok());
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        DialogScript dialogs;
        // Lower case is typed and the fields turn it into capitals, so "demo" later matches DEMO.
        logInWithKeys(QStringLiteral("nobody"), QStringLiteral("x"));
        // A refusal keeps the typed texts, so the fields are emptied before the next try;
        // otherwise the keys would add to them.
        dialog.ui->edUserCode->clear();
        dialog.ui->edUserPswd->clear();
        logInWithKeys(QStringLiteral("demo"), QStringLiteral("x"));
        QCOMPARE(dialogs.errors().size(), 2);
        dialog.ui->edUserCode->clear();
        dialog.ui->edUserPswd->clear();
        logInWithKeys(QStringLiteral("demo"), QStringLiteral("demo"));
        QCOMPARE(dialogs.errors().size(), 2);
        // The third try closes the dialog as accepted, with no further error.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(gErrorMsg, QStringLiteral("OK"));
        QCOMPARE(sli_ReturnMsg, QString());
        QCOMPARE(gCOName, QStringLiteral("Lumivar Hardware (Pty) Ltd"));
        QCOMPARE(gBRName, QStringLiteral("Lumivar Salt River"));
        QCOMPARE(sfg_GetParam(QStringLiteral("BRANCH"), 6), QStringLiteral("01"));
    }

    void proceedButtonLogsIn()
    {
        TillSession till;
        QVERIFY(till.ok());
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        type(QStringLiteral("clerk"));
        // Tab leaves both fields with their text and puts the focus on Proceed.
        press(Qt::Key_Tab);
        type(QStringLiteral("clerk1"));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.ui->btnProceed);
        DialogScript dialogs;
        // Return on the focused Proceed button logs in just as Return in the password field does.
        press(Qt::Key_Return);
        QVERIFY(dialogs.requests().isEmpty());
        QCOMPARE(gErrorMsg, QStringLiteral("OK"));
        // The user name is read from the CLERK record.
        QCOMPARE(gUserName, QStringLiteral("Thandi Mokoena"));
    }

    void escapeCancelsFromAnywhere_data()
    {
        // The number of Tabs after typing the code, so Esc is pressed with the focus on each of
        // the four widgets in turn.
        QTest::addColumn<int>("tabs");
        QTest::newRow("user code") << 0;
        QTest::newRow("password") << 1;
        QTest::newRow("Proceed") << 2;
        QTest::newRow("Cancel") << 3;
    }
    void escapeCancelsFromAnywhere()
    {
        QFETCH(int, tabs);
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        type(QStringLiteral("DEMO"));
        for (int i = 0; i < tabs; ++i)
            press(Qt::Key_Tab);
        // Started after the typing, so it records only what Esc brings about.
        DialogScript dialogs;
        press(Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(gErrorMsg, QStringLiteral("CANCEL"));
        QVERIFY(dialogs.requests().isEmpty()); // nothing verified
    }

    void closeBoxLeavesNoOutcome()
    {
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        gErrorMsg = QStringLiteral("CANCEL"); // an earlier showing's outcome
        dialog.hide();
        QVERIFY(showAndWait(dialog));
        QCOMPARE(gErrorMsg, QString()); // emptied when shown
        // Closing through the window's close box sets no outcome, unlike Esc.
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(gErrorMsg, QString());
    }

    void noKeyPictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("keyboard till") << "K";
        QTest::newRow("none") << "";
    }
    void noKeyPictures()
    {
        // Only the message dialogs carry key pictures.
        QFETCH(QString, mode);
        // Both "K" and an empty mode leave the buttons without pictures.
        gIniTillMode = mode;
        TfrmZUN999K dialog;
        QVERIFY(showAndWait(dialog));
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(dialog.ui->btnCancel),
                                   static_cast<QAbstractButton *>(dialog.ui->btnProceed)}) {
            // A missing or negative imageIndex means no picture is chosen.
            const QVariant index = b->property("imageIndex");
            QVERIFY(!index.isValid() || index.toInt() < 0);
            QVERIFY(b->icon().isNull());
        }
    }

    // Start-up shows the dialog; what it leaves decides how start-up goes on.
    void startUp_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pswd");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("bar");
        using S = TfrmMAIN000::StartState;
        // bar lists the expected texts of panels 1, 2, 4 and 5 of the main window's company status
        // bar.
        QTest::newRow("demo user")
            << "demo"
            << "demo" << false << int(S::Running)
            << QStringList{"01", "Lumivar Hardware (Pty) Ltd", "01", "Lumivar Salt River"};
        // Esc, with the code typed and no password, ends start-up.
        QTest::newRow("Esc ends the program") << "demo"
                                              << "" << true << int(S::Ending) << QStringList{};
    }
    void startUp()
    {
        QFETCH(QString, code);
        QFETCH(QString, pswd);
        QFETCH(bool, escape);
        QFETCH(int, state);
        QFETCH(QStringList, bar);
        TillSession till;
        QVERIFY(till.ok());
        QTemporaryDir drive;
        // The configuration file is written under a fixed path below a temporary system drive, and
        // LABELPRINT_SYSTEM_DRIVE points start-up at it.
        const QString file = drive.path() + QStringLiteral("/Program Files/Common Files/Microsoft "
                                                           "Shared/MSHelp16/MSHelp24.cnf");
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        WinIni ini;
        // Both configured connections name the test's folder through an "sqlite:" server text, so
        // start-up finds the demo databases.
        const QString server = QStringLiteral("sqlite:") + till.folder();
        const std::array<std::array<QString, 3>, 9> values = {{
            {"HelpConfig", "Config", server},
            {"HelpConfig", "Link", "LumivarTILL"},
            {"HelpRemote", "Config", server},
            {"HelpRemote", "Link", "Lumivar"},
            {"HelpSet", "MainCode", "01"},
            {"HelpSet", "HelpCode", "01"},
            {"HelpSet", "CapCode", "01"},
            {"HelpSet", "CapMode", "K"},
            {"HelpSet", "InitPswd", "QJT847"},
        }};
        // Each value is encrypted, since start-up decrypts what it reads.
        for (const auto &v : values)
            ini.setValue(v[0], v[1], smst_Encrypt_String(v[2]));
        ini.save(file);
        const QByteArray oldDrive = qgetenv("LABELPRINT_SYSTEM_DRIVE");
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());

        // Reset first so that no hook left by another test is used, then wired to the real till
        // connection, log-in dialog and main connection.
        gMainHooks = MainHooks();
        gMainHooks.connectTill = [] { return tData->ConnectDB_TIL(); };
        gMainHooks.showLogIn = [] { zun_ShowLogIn(); };
        gMainHooks.connectMain = [](const QString &connector, const QString &host,
                                    const QString &db, const QString &user, const QString &pw,
                                    const QString &azure) {
            return gData->ConnectDB_LVQ(connector, host, db, user, pw, azure);
        };
        bool shown = false;
        // Answers the log-in dialog's window request by showing the dialog and typing into it; any
        // other request, or another window, gets 0.
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            if (r.kind != DialogKind::Window)
                return 0;
            auto *dialog = qobject_cast<TfrmZUN999K *>(r.window);
            if (!dialog)
                return 0;
            shown = true;
            dialog->show();
            if (!QTest::qWaitForWindowActive(dialog))
                return 0;
            if (escape) {
                type(code);
                press(Qt::Key_Escape);
            } else {
                logInWithKeys(code, pswd);
            }
            // The dialog's result goes back as the answer to the request, and start-up uses it to
            // decide how to go on.
            return dialog->result();
        });

        TfrmMAIN000 w;
        // FormShow runs the whole start-up, the log-in included, before returning.
        w.FormShow();
        QVERIFY(shown);
        QCOMPARE(int(w.startState()), state);
        if (!bar.isEmpty()) {
            QCOMPARE(w.ui->CompanyStatusBar->panelText(1), bar.at(0));
            QCOMPARE(w.ui->CompanyStatusBar->panelText(2), bar.at(1));
            QCOMPARE(w.ui->CompanyStatusBar->panelText(4), bar.at(2));
            QCOMPARE(w.ui->CompanyStatusBar->panelText(5), bar.at(3));
        } else {
            // After Esc, start-up ends with code 0 and the CANCEL outcome.
            QCOMPARE(w.terminateCode(), 0);
            QCOMPARE(gErrorMsg, QStringLiteral("CANCEL"));
        }
        // The hooks and the drive variable are put back for the tests that follow.
        gMainHooks = MainHooks();
        qputenv("LABELPRINT_SYSTEM_DRIVE", oldDrive);
    }
};

// Started as the program is: each key is one user action.
int main(int argc, char *argv[])
{
    // The program's own application class is built here, in place of the plain one QTEST_MAIN
    // would create.
    LvqApplication app(argc, argv);
    tst_ZUN999K t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_ZUN999K.moc"
