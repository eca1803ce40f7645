#include "labels/SysRawPrint.h"

#include "platform/machine/Clock.h"
#include "tests/support/PrivateCups.h"

#include <QtTest>

#include <memory>

namespace
{

#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

// Collects what a TRawPrint reports.
struct ErrorLog {
    QStringList messages;
    TError handler()
    {
        return [this](TRawPrint *, QString &message) { messages << message; };
    }
};

// Points CUPS_SERVER at a socket where no scheduler listens, for the length
// of one test.
class NoScheduler
{
public:
    explicit NoScheduler(const QString &dir)
        : m_had(qEnvironmentVariableIsSet("CUPS_SERVER")), m_old(qgetenv("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", QDir(dir).filePath(QStringLiteral("none.sock")).toUtf8());
    }
    ~NoScheduler()
    {
        if (m_had)
            qputenv("CUPS_SERVER", m_old);
        else
            qunsetenv("CUPS_SERVER");
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

class tst_SysRawPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 30))); }
    void cleanupTestCase() { Clock::reset(); }

    void encodeString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("escCodes");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("line") << QStringLiteral("Caf\u00E9 \u20AC1") << false
                              << BYTES("Caf\xE9 \x80"
                                       "1\r\n");
        QTest::newRow("commands as they are") << QString::fromLatin1("\x1B\x61\x00\x1D\x6B\x02", 6)
                                              << true << BYTES("\x1B\x61\x00\x1D\x6B\x02");
        QTest::newRow("lacking character") << QStringLiteral("\u0100") << true << BYTES("?");
        QTest::newRow("empty line") << QString() << false << BYTES("\r\n");
    }

    void encodeString()
    {
        QFETCH(QString, text);
        QFETCH(bool, escCodes);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TRawPrint::EncodeString(text, escCodes), bytes);
    }

    void newComponentIsClosedOnTheDefaultPrinter()
    {
        TestSupport::PrivateCups cups({QStringLiteral("Till1"), QStringLiteral("Labels")});
        LVQ_REQUIRE_CUPS(cups);
        TRawPrint print;
        QCOMPARE(print.DeviceName(), QStringLiteral("Till1"));
        QCOMPARE(print.JobName(), QStringLiteral("RawPrint"));
        QVERIFY(!print.isOpenDevice());
        QVERIFY(!print.isOpenPage());
        QVERIFY(!print.OnError());
    }

    void closedDeviceWritesNothing()
    {
        ErrorLog log;
        TRawPrint print;
        print.setOnError(log.handler());
        QVERIFY(!print.WriteString(QStringLiteral("x"), false));
        QVERIFY(print.NewPage());
        QVERIFY(print.CloseDevice());
        QVERIFY(log.messages.isEmpty());
    }

    void oneDocumentReachesTheQueue()
    {
        TestSupport::PrivateCups cups({QStringLiteral("Labels"), QStringLiteral("Other")});
        LVQ_REQUIRE_CUPS(cups);
        ErrorLog log;
        TRawPrint print;
        print.setOnError(log.handler());
        print.setDeviceName(QStringLiteral("Other"));
        QVERIFY(print.OpenDevice());
        QVERIFY(print.isOpenDevice());
        QVERIFY(print.isOpenPage());
        QVERIFY(print.WriteString(QStringLiteral("\x1B\x40"), true));
        QVERIFY(print.WriteString(QStringLiteral("Pr\u00EAt \u20AC9"), false));
        QVERIFY(print.NewPage());
        QVERIFY(print.WriteString(QString::fromLatin1("\x1D\x6B\x02"
                                                      "123\x00",
                                                      7),
                                  true));
        QVERIFY(print.CloseDevice());
        QVERIFY(!print.isOpenDevice());
        QVERIFY(!print.isOpenPage());
        QVERIFY(!print.WriteString(QStringLiteral("late"), true));

        QTRY_COMPARE_WITH_TIMEOUT(cups.output(QStringLiteral("Other")),
                                  BYTES("\x1B\x40Pr\xEAt \x80"
                                        "9\r\n\x1D\x6B\x02"
                                        "123\x00"),
                                  20000);
        QCOMPARE(cups.jobCount(), 1);
        QCOMPARE(cups.output(QStringLiteral("Labels")), QByteArray());
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join(QLatin1Char('\n'))));
    }

    void destroyingAnOpenDeviceEndsTheDocument()
    {
        TestSupport::PrivateCups cups;
        LVQ_REQUIRE_CUPS(cups);
        auto print = std::make_unique<TRawPrint>();
        QVERIFY(print->OpenDevice());
        QVERIFY(print->WriteString(QStringLiteral("left open"), false));
        print.reset();
        QTRY_COMPARE_WITH_TIMEOUT(cups.output(QStringLiteral("Labels")), BYTES("left open\r\n"),
                                  20000);
    }

    // The scheduler goes away with the document open: the end is refused and
    // reported, the device stays open, and the destructor closes it quietly.
    void refusedEndLeavesTheDeviceOpen()
    {
        TestSupport::PrivateCups cups;
        LVQ_REQUIRE_CUPS(cups);
        ErrorLog log;
        auto print = std::make_unique<TRawPrint>();
        print->setOnError(log.handler());
        QVERIFY(print->OpenDevice());
        QVERIFY(print->WriteString(QStringLiteral("half"), false));
        cups.stop();
        QVERIFY(!print->CloseDevice());
        QVERIFY(print->isOpenDevice());
        QCOMPARE(log.messages.size(), 1);
        QVERIFY(!log.messages.first().isEmpty());
        print.reset();
        QCOMPARE(log.messages.size(), 1);
    }

    void unknownPrinterIsReportedOnce()
    {
        TestSupport::PrivateCups cups;
        LVQ_REQUIRE_CUPS(cups);
        ErrorLog log;
        TRawPrint print;
        print.setOnError(log.handler());
        print.setDeviceName(QStringLiteral("NoSuchQueue"));
        QVERIFY(!print.OpenDevice());
        QVERIFY(!print.isOpenDevice());
        QVERIFY(!print.WriteString(QStringLiteral("x"), false));
        QVERIFY(print.CloseDevice());
        QCOMPARE(log.messages, QStringList{QStringLiteral("The printer or class does not exist.")});
        QCOMPARE(cups.jobCount(), 0);
    }

    void failureWithoutHandlerIsSilent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        NoScheduler none(dir.path());
        TRawPrint print;
        QCOMPARE(print.DeviceName(), QString());
        print.setDeviceName(QStringLiteral("Labels"));
        QVERIFY(!print.OpenDevice());
        QVERIFY(!print.WriteString(QStringLiteral("x"), true));
    }

    void unreachableSchedulerNamesIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        NoScheduler none(dir.path());
        ErrorLog log;
        TRawPrint print;
        print.setOnError(log.handler());
        print.setDeviceName(QStringLiteral("Labels"));
        QVERIFY(!print.OpenDevice());
        QCOMPARE(log.messages.size(), 1);
        QVERIFY2(log.messages.first().startsWith(QStringLiteral("Cannot reach the print server ")),
                 qPrintable(log.messages.first()));
        QVERIFY(log.messages.first().contains(dir.path()));
    }

    void emptyDeviceNameOpensNothing()
    {
        ErrorLog log;
        TRawPrint print;
        print.setOnError(log.handler());
        print.setDeviceName(QString());
        QVERIFY(!print.OpenDevice());
        QCOMPARE(log.messages.size(), 1);
        QVERIFY(!print.isOpenDevice());
    }
};

QTEST_GUILESS_MAIN(tst_SysRawPrint)
#include "tst_SysRawPrint.moc"
