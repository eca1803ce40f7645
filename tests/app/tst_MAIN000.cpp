/*
 * Tests the main window's start-up, close and picture layout, with every data connection replaced
 * by a hook in gMainHooks. Each start-up test points LABELPRINT_SYSTEM_DRIVE at a temporary
 * folder, which makeDrive may fill with a machine configuration. It then calls FormShow, or shows
 * the window, and checks startState, terminateCode, the order of hook calls in m_calls and the
 * messages DialogScript catches. init resets the hooks, gErrorMsg, the recorded locale writes and
 * the thousand separator, so each test starts from the same state. RecordingLocale is installed
 * once and logs each locale write start-up makes.
 */
#include "app/MAIN000.h"
#include "frame/SysAuthenticate.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/SystemLocale.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinIni.h"
#include "platform/widgets/StatusBarEx.h"
#include "tests/support/DialogScript.h"
#include "ui_MAIN000.h"

#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace
{

// Appends each write as "name=value" to the list it is given, in call order; that list must stay
// alive while this locale is current. Reads return an empty string, so start-up finds no existing
// setting.
struct RecordingLocale : SystemLocale {
    QStringList *log;
    explicit RecordingLocale(QStringList *l) : log(l) {}
    void write(const QString &name, const QString &value) override
    {
        log->append(name + QLatin1Char('=') + value);
    }
    QString read(const QString &) const override { return QString(); }
};

// A drive folder with the machine configuration; `extra` is written raw.
void makeDrive(const QString &drive, const QString &rawAccess = QString())
{
    // Where start-up looks for the machine configuration under `drive`;
    // configurationOverOneMegabyteIsRefused builds the same path by hand to grow the file.
    const QString file = drive + QStringLiteral("/Program Files/Common Files/Microsoft Shared/"
                                                "MSHelp16/MSHelp24.cnf");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    WinIni ini;
    ini.setValue(QStringLiteral("HelpSet"), QStringLiteral("MainCode"),
                 smst_Encrypt_String(QStringLiteral("01")));
    ini.setValue(QStringLiteral("HelpSet"), QStringLiteral("HelpCode"),
                 smst_Encrypt_String(QStringLiteral("02")));
    ini.setValue(QStringLiteral("HelpRemote"), QStringLiteral("Config"),
                 smst_Encrypt_String(QStringLiteral("sqlite:/x")));
    ini.setValue(QStringLiteral("HelpRemote"), QStringLiteral("Link"),
                 smst_Encrypt_String(QStringLiteral("Lumivar")));
    // A non-empty rawAccess is stored as given, so a value that is not the output of
    // smst_Encrypt_String reaches start-up: "14x" in malformedValueNamesTheKey. Otherwise Access
    // holds "pw", which later arrives as connectMain's fifth argument.
    ini.setValue(QStringLiteral("HelpRemote"), QStringLiteral("Access"),
                 rawAccess.isEmpty() ? smst_Encrypt_String(QStringLiteral("pw")) : rawAccess);
    ini.save(file);
}

} // namespace

class tst_MAIN000 : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    // Every locale write start-up made, in order, filled by RecordingLocale.
    QStringList m_locale;
    // Names of the hooks start-up called, in call order; tests compare it as a whole, so order
    // matters.
    QStringList m_calls;

    // Start-up reads the machine configuration on `drive`; the till log-in is
    // recorded, not made.
    void startFrom(const QTemporaryDir &drive)
    {
        // Set before the window is made, so FormShow reads the configuration on this drive.
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        // Records "till" and reports success without any database, so a test can tell whether
        // start-up got as far as the till log-in.
        gMainHooks.connectTill = [this] {
            m_calls << "till";
            return true;
        };
    }

private slots:
    void initTestCase()
    {
        qputenv("LABELPRINT_PROGRAM_DIR", m_program.path().toLocal8Bit());
        // The locale takes a pointer to m_locale, which lives as long as the test object.
        SystemLocale::setCurrent(std::make_unique<RecordingLocale>(&m_locale));
    }
    void init()
    {
        m_locale.clear();
        m_calls.clear();
        gMainHooks = MainHooks();
        gErrorMsg.clear();
        // Set to ',' before each test, so missingConfigurationEndsTheProgram can see start-up
        // replace it with a space.
        FormatSettings::program().thousandSeparator = QLatin1Char(',');
    }

    // An empty drive has no configuration file: start-up ends with code 1 and shows one message
    // naming the drive's Program Files path.
    void missingConfigurationEndsTheProgram()
    {
        QTemporaryDir drive;
        startFrom(drive);
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.FormShow();
        QCOMPARE(w.startState(), TfrmMAIN000::StartState::Ending);
        QCOMPARE(w.terminateCode(), 1);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString text = dialogs.messages().first().message;
        QVERIFY2(text.contains(QStringLiteral("machine configuration cannot be read")),
                 qPrintable(text));
        QVERIFY2(text.contains(drive.path() + QStringLiteral("/Program Files")), qPrintable(text));
        // Nothing was connected: the till hook was never reached.
        QVERIFY(m_calls.isEmpty());
        // The locale was written all the same, in this order, and not undone.
        QCOMPARE(m_locale, QStringList({"sDate=/", "sShortDate=yyyy/MM/dd", "sTimeFormat=HH:mm:ss",
                                        "sDecimal=.", "sThousand= "}));
        QCOMPARE(FormatSettings::program().thousandSeparator, QLatin1Char(' '));
    }

    void malformedValueNamesTheKey()
    {
        QTemporaryDir drive;
        // "14x" is not an encrypted value; the message must name both the key, "Access", and its
        // section, [HelpRemote].
        makeDrive(drive.path(), QStringLiteral("14x"));
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.FormShow();
        QCOMPARE(w.terminateCode(), 1);
        const QString text = dialogs.messages().value(0).message;
        QVERIFY2(text.contains(QStringLiteral("machine configuration cannot be read")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\"Access\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("[HelpRemote]")), qPrintable(text));
    }

    void configurationOverOneMegabyteIsRefused()
    {
        QTemporaryDir drive;
        makeDrive(drive.path());
        const QString file = drive.path() + QStringLiteral("/Program Files/Common Files/"
                                                           "Microsoft Shared/MSHelp16/MSHelp24.cnf");
        QFile cnf(file);
        QVERIFY(cnf.open(QIODevice::Append));
        // Adds one ';' line of 1024 * 1024 spaces, so the file is over 1 MB by the length of that
        // line plus everything makeDrive wrote.
        cnf.write("\r\n;" + QByteArray(1024 * 1024, ' ') + "\r\n");
        cnf.close();
        startFrom(drive);
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.FormShow();
        QCOMPARE(w.terminateCode(), 1);
        // A file that is too large is refused before any connection is tried.
        QVERIFY(m_calls.isEmpty()); // no log-in
        QCOMPARE(dialogs.messages().size(), 1);
        const QString text = dialogs.messages().first().message;
        QVERIFY2(text.contains(QStringLiteral("larger than 1 MB")), qPrintable(text));
        QVERIFY2(text.contains(file), qPrintable(text));
    }

    // Columns: state is a StartState as int; code is the expected terminateCode, -1 while not
    // ending; calls is the hook order; timer is whether Timer1 is left running.
    void startup_data()
    {
        // till: "ok", "false", "throws", "" (no module); login: gErrorMsg the
        // dialog leaves, "-" for no dialog; main: true/false.
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("main");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("timer");
        using S = TfrmMAIN000::StartState;
        QTest::newRow("all well") << "ok"
                                  << "OK" << true << int(S::Running) << -1
                                  << QStringList{"till", "login", "main"} << true;
        // "" installs no till hook: start-up stops before any call and neither ends nor starts the
        // timer.
        QTest::newRow("no data module yet")
            << ""
            << "-" << true << int(S::Stopped) << -1 << QStringList{} << false;
        // "-" installs no log-in hook: start-up stops right after the till connection.
        QTest::newRow("no log-in dialog yet")
            << "ok"
            << "-" << true << int(S::Stopped) << -1 << QStringList{"till"} << false;
        QTest::newRow("till refused")
            << "false"
            << "OK" << true << int(S::Ending) << 1 << QStringList{"till"} << false;
        QTest::newRow("till error")
            << "throws"
            << "OK" << true << int(S::Ending) << 1 << QStringList{"till"} << false;
        // A log-in left as "CANCEL", or as "" when its box is closed, ends the program with code
        // 0, not the error code 1.
        QTest::newRow("log-in cancelled")
            << "ok"
            << "CANCEL" << true << int(S::Ending) << 0 << QStringList{"till", "login"} << false;
        QTest::newRow("log-in closed by its box")
            << "ok"
            << "" << true << int(S::Ending) << 0 << QStringList{"till", "login"} << false;
        // A main connection that fails still leaves the window Running, but Timer1 is not started,
        // so the label list never opens by itself.
        QTest::newRow("main not connected") << "ok"
                                            << "OK" << false << int(S::Running) << -1
                                            << QStringList{"till", "login", "main"} << false;
    }
    void startup()
    {
        QFETCH(QString, till);
        QFETCH(QString, login);
        QFETCH(bool, main);
        QFETCH(int, state);
        QFETCH(int, code);
        QFETCH(QStringList, calls);
        QFETCH(bool, timer);
        QTemporaryDir drive;
        makeDrive(drive.path());
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        // The hook is left unset for "", which is how the "no data module yet" row is made.
        if (!till.isEmpty())
            gMainHooks.connectTill = [this, till]() -> bool {
                m_calls << "till";
                if (till == QLatin1String("throws"))
                    throw std::runtime_error("DataUTIL.ConnectDB_TIL - Failed to connect");
                return till == QLatin1String("ok");
            };
        if (login != QLatin1String("-"))
            gMainHooks.showLogIn = [this, login] {
                m_calls << "login";
                gErrorMsg = login;
            };
        QStringList mainArgs;
        gMainHooks.connectMain = [&, main](const QString &a, const QString &b, const QString &c,
                                           const QString &d, const QString &e, const QString &f) {
            m_calls << "main";
            mainArgs = QStringList{a, b, c, d, e, f};
            // Start-up shows these names in status bar panels 2 and 5 only when it runs to the
            // end.
            gCOName = QStringLiteral("Demo Stores");
            gBRName = QStringLiteral("Main Street");
            return main;
        };
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.FormShow();
        QCOMPARE(int(w.startState()), state);
        QCOMPARE(w.terminateCode(), code);
        QCOMPARE(m_calls, calls);
        QCOMPARE(w.Timer1->isActive(), timer);
        // gSQLPath is set whatever the outcome, even when no hook was called.
        QVERIFY(!gSQLPath.isEmpty()); // the session was initialised in every case
        if (till == QLatin1String("throws"))
            QCOMPARE(dialogs.messages().value(0).message,
                     QStringLiteral("DataUTIL.ConnectDB_TIL - Failed to connect"));
        if (calls.contains(QStringLiteral("main")))
            QCOMPARE(mainArgs, QStringList({"SQLOLEDB.1", "sqlite:/x", "Lumivar", "", "pw", "N"}));
        const StatusBarEx *bar = w.ui->CompanyStatusBar;
        if (timer) {
            // Panels 1 and 4 hold the HelpSet codes "01" and "02", next to the names connectMain
            // set.
            QCOMPARE(bar->panelText(1), QStringLiteral("01"));
            QCOMPARE(bar->panelText(2), QStringLiteral("Demo Stores"));
            QCOMPARE(bar->panelText(4), QStringLiteral("02"));
            QCOMPARE(bar->panelText(5), QStringLiteral("Main Street"));
        } else {
            // When start-up stops early, panel 2 keeps its "Company 01" text.
            QCOMPARE(bar->panelText(2), QStringLiteral("Company 01"));
        }
    }

    void timerOpensTheLabelListOnce()
    {
        int shown = 0;
        gMainHooks.showPrintForm = [&] { ++shown; };
        TfrmMAIN000 w;
        // The timer waits 1000 ms by default; a 0 ms interval lets the test see it fire at once.
        QCOMPARE(w.Timer1->interval(), 1000);
        w.Timer1->setInterval(0);
        w.Timer1->start();
        QTRY_COMPARE(shown, 1);
        // The timer stops itself after its first shot; the 10 ms wait then shows it does not fire
        // again, while the print button still opens the list each time.
        QVERIFY(!w.Timer1->isActive());
        QTest::qWait(10);
        QCOMPARE(shown, 1);
        w.ui->btnMainPrint->click();
        QCOMPARE(shown, 2);
    }

    void startupRunsOnceAfterTheFirstShow()
    {
        QTemporaryDir drive;
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.show();
        // Showing the window does not run start-up at once; it runs later from the event loop and
        // ends here, because the drive has no configuration.
        QCOMPARE(w.startState(), TfrmMAIN000::StartState::Created);
        QTRY_COMPARE(w.startState(), TfrmMAIN000::StartState::Ending);
        w.hide();
        w.show();
        QTest::qWait(20);
        // Hiding and showing again must not rerun start-up: still only the one
        // missing-configuration message.
        QCOMPARE(dialogs.messages().size(), 1);
    }

    void closingClosesBothConnections()
    {
        gMainHooks.closeMain = [this] { m_calls << "closeMain"; };
        gMainHooks.closeTill = [this] { m_calls << "closeTill"; };
        DialogScript dialogs; // start-up may run while the window is shown
        TfrmMAIN000 w;
        w.show();
        w.ui->btnMainClose->click();
        // The main connection is closed before the till connection, and the program ends with code
        // 0.
        QCOMPARE(m_calls, QStringList({"closeMain", "closeTill"}));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.terminateCode(), 0);
    }

    // A working window that keeps its work holds the program's close; the
    // next close, or the system ending the program, is not held.
    void closeWaitsForAWorkingWindow()
    {
        // Refuses the first close it gets, then accepts every later one.
        struct Holding : QWidget {
            int refusals = 1;
            void closeEvent(QCloseEvent *e) override
            {
                if (refusals-- > 0)
                    e->ignore();
            }
        };
        // Runs once for an ordinary close and once after a Quit event sent to the application,
        // which marks the window as ending by the system.
        for (const bool bySystem : {false, true}) {
            m_calls.clear();
            gMainHooks.closeMain = [this] { m_calls << "closeMain"; };
            TfrmMAIN000 w;
            auto *child = new Holding;
            QPointer<QMdiSubWindow> sub = w.ui->mdiArea->addSubWindow(child);
            if (bySystem) {
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                QVERIFY(w.systemEnding());
                // When the system is ending the program, the close goes through at once, even
                // though the child refuses.
                QVERIFY(w.close());
                QCOMPARE(m_calls, QStringList{"closeMain"});
                continue;
            }
            QVERIFY(!w.systemEnding());
            // The refusing child holds the close: no connection is closed and terminateCode stays
            // -1, until the second close succeeds.
            QVERIFY(!w.close());
            QVERIFY(m_calls.isEmpty());
            QCOMPARE(w.terminateCode(), -1);
            QVERIFY(w.close());
            QCOMPARE(m_calls, QStringList{"closeMain"});
            QCOMPARE(w.terminateCode(), 0);
        }
    }

    void picturesFollowTheWindowSize()
    {
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.resize(1001, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize outer = w.frameGeometry().size();
        // Positions are taken from the outer frame size. With a frame of 1001 x 730, the first
        // picture sits at (811, 530) and the second at (250, 110); the company picture is 105 x
        // 105 at (20, 525).
        QCOMPARE(w.imgDravikRect().topLeft(), QPoint(outer.width() - 190, outer.height() - 200));
        QCOMPARE(w.imgLumivarRect().topLeft(), QPoint(outer.width() / 2 - 250, 110));
        QCOMPARE(w.imgCompanyRect(), QRect(20, outer.height() - 205, 105, 105));
        w.resize(800, 500);
        const QSize smaller = w.frameGeometry().size();
        // After the resize, the first picture moves with the new frame size.
        QCOMPARE(w.imgDravikRect().topLeft(),
                 QPoint(smaller.width() - 190, smaller.height() - 200));
        QCOMPARE(w.windowTitle(), QStringLiteral("Item Label Printing"));
        QCOMPARE(w.ui->pnlMenuBar->height(), 80);
        QCOMPARE(w.ui->btnMainPrint->toolTip(), QStringLiteral("Print Screen/Grid"));
        QCOMPARE(w.ui->StatusBar1->panelText(0), QStringLiteral("MAIN000"));
    }
};

QTEST_MAIN(tst_MAIN000)
#include "tst_MAIN000.moc"
