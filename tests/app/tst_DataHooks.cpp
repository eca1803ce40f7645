// Start-up connects the demo till and main databases named by the machine
// configuration.
#include "app/DataHooks.h"
#include "app/MAIN000.h"
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysAuthenticate.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/machine/SystemLocale.h"
#include "platform/machine/WinIni.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QtTest>

namespace
{

// Installed as the current locale for the whole run, so start-up's locale writes are dropped and
// every read returns an empty string, which leaves the machine's own settings as they were.
struct QuietLocale : SystemLocale {
    void write(const QString &, const QString &) override {}
    QString read(const QString &) const override { return QString(); }
};

// Writes the machine configuration under `drive`. HelpConfig and HelpRemote get the same
// connection keys and differ only in Link: the given till database for HelpConfig and Lumivar for
// HelpRemote. Each value is stored as smst_Encrypt_String returns it.
void writeConfiguration(const QString &drive, const QString &server, const QString &tillDatabase)
{
    const QString file = drive + QStringLiteral("/Program Files (x86)/Common Files/Microsoft "
                                                "Shared/MSHelp16/MSHelp24.cnf");
    // A failed QVERIFY returns from this helper, not from the calling test, which then carries on
    // without a configuration file.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    WinIni ini;
    const auto set = [&](const char *section, const char *key, const QString &value) {
        ini.setValue(QLatin1String(section), QLatin1String(key), smst_Encrypt_String(value));
    };
    for (const char *section : {"HelpConfig", "HelpRemote"}) {
        set(section, "Connect", QStringLiteral("SQLOLEDB.1"));
        set(section, "Config", server);
        set(section, "Identify", QStringLiteral("sa"));
        set(section, "Access", QStringLiteral("demo"));
    }
    set("HelpConfig", "Link", tillDatabase);
    set("HelpRemote", "Link", QStringLiteral("Lumivar"));
    set("HelpSet", "MainCode", QStringLiteral("01"));
    set("HelpSet", "HelpCode", QStringLiteral("01"));
    ini.save(file);
}

} // namespace

class tst_DataHooks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    // Holds the databases made once in initTestCase; both tests connect to them, and they stay
    // until the test object is destroyed.
    QTemporaryDir m_data;

private slots:
    void initTestCase()
    {
        // A fixed clock, so start-up reads the same date and time on every run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        qputenv("LABELPRINT_PROGRAM_DIR", m_program.path().toLocal8Bit());
        SystemLocale::setCurrent(std::make_unique<QuietLocale>());
        QVERIFY(TestSupport::createDatabases(m_data.path(), true));
    }

    void init()
    {
        // Each test starts from the default hooks and an empty gErrorMsg, the value the log-in
        // hook below sets to "OK".
        gMainHooks = MainHooks();
        gErrorMsg.clear();
    }

    void startupConnectsBothDatabases()
    {
        QTemporaryDir drive;
        // The server is the sqlite folder of m_data, and the till database is LumivarTILL, which
        // the test expects that folder to hold.
        writeConfiguration(drive.path(), QStringLiteral("sqlite:") + m_data.path(),
                           QStringLiteral("LumivarTILL"));
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        installDataModules();
        bool tillOpenAtLogIn = false;
        // Runs in place of the log-in dialog and records, at that moment, that the till database
        // is open and the main one is not yet. This pins the order: till, then log-in, then main.
        // "OK" in gErrorMsg is what a successful log-in leaves.
        gMainHooks.showLogIn = [&] {
            tillOpenAtLogIn = tData->LumivarTILL.isConnected() && !gData->Lumivar.isConnected();
            gErrorMsg = QStringLiteral("OK");
        };
        DialogScript dialogs;
        {
            TfrmMAIN000 w;
            w.FormShow();
            QCOMPARE(w.startState(), TfrmMAIN000::StartState::Running);
            QVERIFY(tillOpenAtLogIn);
            QVERIFY(gData->Lumivar.isConnected());

            tData->tLoadQuery1.setSql(QStringLiteral("SELECT * FROM SysUser "));
            tData->tLoadQuery1.open();
            QVERIFY(tData->tLoadQuery1.recordCount() > 0);
            // The main query is in SQL Server form, TOP 5 and WITH (NOLOCK), and must still return
            // exactly five stock codes from the sqlite data.
            gData->vLoadQuery1.setSql(
                QStringLiteral("SELECT TOP 5 StockCode FROM STKMaster WITH (NOLOCK)"));
            gData->vLoadQuery1.open();
            QCOMPARE(gData->vLoadQuery1.recordCount(), 5);

            // Closing the window closes both connections, before the window object goes out of
            // scope.
            w.close();
            QVERIFY(!tData->LumivarTILL.isConnected());
            QVERIFY(!gData->Lumivar.isConnected());
        }
        removeDataModules();
        QVERIFY(!tData && !gData);
    }

    void refusedTillEndsTheProgram()
    {
        QTemporaryDir drive;
        writeConfiguration(drive.path(), QStringLiteral("sqlite:") + m_data.path(),
                           QStringLiteral("NoSuchTill"));
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        installDataModules();
        // A refused till must end start-up before the log-in opens.
        gMainHooks.showLogIn = [] { QFAIL("the log-in opened"); };
        DialogScript dialogs;
        {
            TfrmMAIN000 w;
            w.FormShow();
            QCOMPARE(w.terminateCode(), 1);
            QCOMPARE(dialogs.messages().size(), 1);
            // The single message joins the connect failure and the driver's reason with a carriage
            // return, QChar(13).
            QCOMPARE(dialogs.messages()[0].message,
                     QStringLiteral("DataUTIL.ConnectDB_TIL - Failed to connect to database "
                                    "[NoSuchTill].") +
                         QChar(13) +
                         QStringLiteral(": Cannot open database \"NoSuchTill\" requested by the "
                                        "login. The login failed."));
        }
        removeDataModules();
    }
};

QTEST_MAIN(tst_DataHooks)
#include "tst_DataHooks.moc"
