/*
 * Checks the texts that describe the machine: program version, network adapter address, volume
 * serial, computer name and host address. Most tests install a FakeFacts as the current
 * MachineFacts and then change its fields, so every sm_ function reads the fake's values. cleanup
 * removes the fake again. versionFromTheBuild and systemFactsAnswer install nothing and check only
 * the form of what they get.
 */
#include "frame/SysMachine.h"
#include "platform/machine/MachineFacts.h"
#include "tests/support/DialogScript.h"

#include <QtTest>

namespace
{

// Every answer comes from a public field, so a test can change one fact between calls without
// installing a new fake.
struct FakeFacts : MachineFacts {
    int adapters = 1;
    std::optional<QByteArray> address = QByteArray::fromHex("00a0c9140b2f");
    std::optional<quint32> serial = 0x1A2B3C4Du;
    QString name = QStringLiteral("till-front-counter-number-01");
    QStringList ips;
    std::optional<std::array<quint16, 4>> version = std::array<quint16, 4>{4, 7, 12, 380};

    int adapterCount() const override { return adapters; }
    std::optional<QByteArray> adapterAddress(int) const override { return address; }
    std::optional<quint32> volumeSerial(const QString &) const override { return serial; }
    QString computerName() const override { return name; }
    QStringList hostAddresses() const override { return ips; }
    std::optional<std::array<quint16, 4>> fileVersion() const override { return version; }
};

// Ownership passes to MachineFacts. The returned reference stays usable until the next setCurrent,
// which cleanup calls with null.
FakeFacts &install()
{
    auto facts = std::make_unique<FakeFacts>();
    FakeFacts &ref = *facts;
    MachineFacts::setCurrent(std::move(facts));
    return ref;
}

} // namespace

class tst_SysMachine : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MachineFacts::setCurrent(nullptr); }

    void version_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("release");
        QTest::addColumn<QString>("text");
        // Minor is padded to two digits, release is not, and the fourth part is dropped. So 4, 7,
        // 12 gives "4.07.12", while 10, 12, 0 gives "10.12.0".
        QTest::newRow("4.7.12.380") << 4 << 7 << 12 << "4.07.12";
        QTest::newRow("4.15.3.0") << 4 << 15 << 3 << "4.15.3";
        QTest::newRow("3.5.1.22") << 3 << 5 << 1 << "3.05.1";
        QTest::newRow("10.12.0.0") << 10 << 12 << 0 << "10.12.0";
    }
    void version()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, release);
        QFETCH(QString, text);
        // The fourth part, 99, must not appear in the text.
        install().version =
            std::array<quint16, 4>{quint16(major), quint16(minor), quint16(release), 99};
        QCOMPARE(sm_Version(), text);
    }

    void versionFromTheBuild()
    {
        // The program's own version is the project version of the build.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d+\\.\\d+$"))
                    .match(sm_Version())
                    .hasMatch());
    }

    void unreadableVersionShowsErrorAndGivesZeros()
    {
        // With no version at all, the result is zeros plus exactly one error dialog, which
        // DialogScript records instead of showing.
        install().version = std::nullopt;
        DialogScript dialogs;
        QCOMPARE(sm_Version(), QStringLiteral("0.0.0"));
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("900001"));
        QCOMPARE(e.message, QStringLiteral("Get Program Version FAILED"));
        QCOMPARE(e.prgName, QStringLiteral("SysMachine"));
        QCOMPARE(e.routine, QStringLiteral("sm_Version"));
    }

    void macAddress()
    {
        FakeFacts &f = install();
        // The six address bytes come out as uppercase hex pairs joined by dashes.
        QCOMPARE(sm_GetMACAddress(), QStringLiteral("00-A0-C9-14-0B-2F"));
        f.address = std::nullopt;
        QCOMPARE(sm_GetMACAddress(), QStringLiteral("Mac NOT Found"));
        // With no adapters the text differs from the one given for an adapter that has no address.
        f.adapters = 0;
        QCOMPARE(sm_GetMACAddress(), QStringLiteral("MACAddress Not Found"));
    }

    void serialNameAndAddress()
    {
        FakeFacts &f = install();
        QCOMPARE(sm_GetSerialID(), QStringLiteral("1A2B3C4D"));
        f.serial = 0x00000ABCu;
        // The serial is written as eight uppercase hex digits, so 0xABC is padded on the left to
        // 00000ABC.
        QCOMPARE(sm_GetSerialID(), QStringLiteral("00000ABC"));
        f.serial = std::nullopt;
        QCOMPARE(sm_GetSerialID(), QString());
        // The computer name is cut to its first 20 characters.
        QCOMPARE(sm_GetPCName(), QStringLiteral("till-front-counter-n"));
        QCOMPARE(sm_GetIP(), QString());
        f.ips = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")};
        // Of two addresses the second is given; of thirteen, the eleventh, as the check below
        // shows.
        QCOMPARE(sm_GetIP(), QStringLiteral("10.0.0.2"));
        f.ips.clear();
        for (int i = 1; i <= 13; ++i)
            f.ips.append(QStringLiteral("10.0.0.%1").arg(i));
        QCOMPARE(sm_GetIP(), QStringLiteral("10.0.0.11"));
    }

    void systemFactsAnswer()
    {
        // Whatever the machine, the system's facts give texts of the right form.
        QVERIFY(sm_GetPCName().size() <= 20);
        const QString mac = sm_GetMACAddress();
        QVERIFY(mac == QLatin1String("MACAddress Not Found") ||
                QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"))
                    .match(mac)
                    .hasMatch());
        QVERIFY(sm_GetSerialID().isEmpty() || sm_GetSerialID().size() == 8);
    }
};

QTEST_GUILESS_MAIN(tst_SysMachine)
#include "tst_SysMachine.moc"
