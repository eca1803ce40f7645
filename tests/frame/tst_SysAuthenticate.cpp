/*
 * Tests how configuration values are decoded and how sfg_ReadSysReg finds MSHelp24.cnf under a
 * program-files folder of the drive named by LABELPRINT_SYSTEM_DRIVE and loads its decoded values
 * into globals. writeConfig builds such a file on a temporary drive with WinIni and encodes each
 * value with smst_Encrypt_String. The decoder reads one plain character from each three-character
 * group, and as the row names show, the groups are read as octal, hex and decimal in turn. A bad
 * group raises DecodeError, and a bad stored value makes sfg_ReadSysReg raise ConfigValueError
 * naming its section and key.
 */
#include "frame/SysAuthenticate.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/WinIni.h"

#include <QDir>
#include <QtTest>

namespace
{

// Folder under program files that holds MSHelp24.cnf.
const char *const kConfigFolder = "Common Files/Microsoft Shared/MSHelp16";

// Writes the configuration file under `programFiles` of the drive folder,
// every value encoded.
void writeConfig(const QString &drive, const QString &programFiles,
                 const QList<std::array<QString, 3>> &values)
{
    // For example, drive /tmp/x with "Program Files" gives /tmp/x/Program Files/Common
    // Files/Microsoft Shared/MSHelp16.
    const QString folder = drive + QLatin1Char('/') + programFiles + QLatin1Char('/') +
                           QString::fromLatin1(kConfigFolder);
    QVERIFY(QDir().mkpath(folder));
    WinIni ini;
    for (const auto &v : values)
        ini.setValue(v[0], v[1], smst_Encrypt_String(v[2]));
    ini.save(folder + QStringLiteral("/MSHelp24.cnf"));
}

} // namespace

class tst_SysAuthenticate : public QObject
{
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QString>("coded");
        QTest::addColumn<QString>("plain");
        // "141" read as octal is 97, 'a'; "062" read as hex is 98, 'b'; "099" read as decimal is
        // 99, 'c'.
        QTest::newRow("abc") << "141062099"
                             << "abc";
        QTest::newRow("ab") << "141062"
                            << "ab";
        // A group of blanks stops decoding, so the "062" after it is never read.
        QTest::newRow("blank group ends the value") << "141   062"
                                                    << "a";
        // Octal 777 is 511, which is above 200, so it decodes as a space.
        QTest::newRow("above 200 is a space") << "777"
                                              << " ";
        QTest::newRow("empty") << ""
                               << "";
        // In a hex group the first character is skipped, so "x62" reads as hex 62, 'b'.
        QTest::newRow("hex group ignores its first character") << "141x62"
                                                               << "ab";
        // The second group "06a" reads as hex 6a, 106, 'j'.
        QTest::newRow("hex lower case") << "1410"
                                           "6a"
                                        << "aj";
        // The last group "06" has only two characters and reads as hex 6.
        QTest::newRow("short last group") << "14106"
                                          << "a\x06";
        // Digits 8 and 9 count at face value, so 0·64 + 1·8 + 9 = 17.
        QTest::newRow("octal digits 8 and 9 at face value") << "019" << QString(QChar(17));
        // The decimal group " 99" may start with a blank.
        QTest::newRow("decimal with leading blank") << "141062 99"
                                                    << "abc";
    }
    void decode()
    {
        QFETCH(QString, coded);
        QFETCH(QString, plain);
        QCOMPARE(smst_Decrypt_String(coded), plain);
    }

    void malformedGroupsRaise_data()
    {
        QTest::addColumn<QString>("coded");
        // Any character the group's base cannot read raises an error, including a blank inside an
        // octal group. A hex group that is blank after its skipped character also raises instead
        // of ending the value.
        QTest::newRow("letter in octal") << "1a1";
        QTest::newRow("blank inside octal") << "1 1";
        QTest::newRow("letter in hex") << "1410zz";
        QTest::newRow("letter in decimal") << "1410629x9";
        QTest::newRow("blank hex digits") << "141x  ";
    }
    void malformedGroupsRaise()
    {
        QFETCH(QString, coded);
        QVERIFY_THROWS_EXCEPTION(DecodeError, smst_Decrypt_String(coded));
    }

    void encoderRoundTrips()
    {
        const QString plain = QStringLiteral("sqlite:/opt/demo/data; P@ss w0rd!");
        const QString coded = smst_Encrypt_String(plain);
        // Each plain character becomes three coded ones. A character the encoder cannot represent
        // raises DecodeError as well.
        QCOMPARE(coded.size(), plain.size() * 3);
        QCOMPARE(smst_Decrypt_String(coded), plain);
        QVERIFY_THROWS_EXCEPTION(DecodeError, smst_Encrypt_String(QString(QChar(0xE9))));
    }

    void folderCascade_data()
    {
        QTest::addColumn<QStringList>("folders"); // program-files folders that exist
        QTest::addColumn<QString>("withFile");    // the one holding the file
        QTest::addColumn<bool>("found");
        // When "Program Files (x86)" exists, only it is searched, so a file in the plain folder is
        // not found. The plain folder is used when it is alone, and names match without regard to
        // case.
        QTest::newRow("x86 preferred")
            << QStringList{"Program Files", "Program Files (x86)"} << "Program Files (x86)" << true;
        QTest::newRow("x86 only looked at")
            << QStringList{"Program Files", "Program Files (x86)"} << "Program Files" << false;
        QTest::newRow("plain folder alone")
            << QStringList{"Program Files"} << "Program Files" << true;
        QTest::newRow("names without regard to case")
            << QStringList{"PROGRAM FILES (X86)"} << "PROGRAM FILES (X86)" << true;
        QTest::newRow("nothing") << QStringList{} << "" << false;
    }
    void folderCascade()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, withFile);
        QFETCH(bool, found);
        QTemporaryDir drive;
        for (const QString &f : folders)
            QVERIFY(QDir(drive.path()).mkpath(f));
        if (!withFile.isEmpty())
            writeConfig(
                drive.path(), withFile,
                {{QStringLiteral("HelpSet"), QStringLiteral("MainCode"), QStringLiteral("07")}});
        // sfg_ReadSysReg looks for the program-files folders under the folder named by this
        // variable.
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        // gCO is cleared so the check below sees only what this read loads from MainCode.
        gCO.clear();
        QString missing;
        QCOMPARE(sfg_ReadSysReg(&missing), found);
        QCOMPARE(gCO, found ? QStringLiteral("07") : QString());
        // missing is filled only on failure, with a path under the drive.
        QCOMPARE(missing.isEmpty(), found);
        if (!found)
            QVERIFY2(missing.startsWith(drive.path()), qPrintable(missing));
    }

    void missingPieceIsNamed_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("named");
        // missing names the first piece of the path that does not exist. When ".../Common Files"
        // exists, the reported piece is ".../Microsoft Shared" under the drive.
        QTest::newRow("shared folder") << "Program Files (x86)/Common Files"
                                       << "Program Files (x86)/Common Files/Microsoft Shared";
        QTest::newRow("help folder")
            << "Program Files (x86)/Common Files/Microsoft Shared"
            << "Program Files (x86)/Common Files/Microsoft Shared/MSHelp16";
        QTest::newRow("file") << "Program Files (x86)/Common Files/Microsoft Shared/MSHelp16"
                              << "Program Files (x86)/Common Files/Microsoft Shared/MSHelp16/"
                                 "MSHelp24.cnf";
    }
    void missingPieceIsNamed()
    {
        QFETCH(QString, made);
        QFETCH(QString, named);
        QTemporaryDir drive;
        QVERIFY(QDir(drive.path()).mkpath(made));
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        QString missing;
        QVERIFY(!sfg_ReadSysReg(&missing));
        QCOMPARE(missing, drive.path() + QLatin1Char('/') + named);
    }

    void valuesAndDefaults()
    {
        QTemporaryDir drive;
        // Each value here feeds one global checked below, and the keys left out test the defaults.
        writeConfig(drive.path(), QStringLiteral("Program Files"),
                    {{"HelpConfig", "Config", "sqlite:/d"},
                     {"HelpConfig", "Link", "LumivarTILL"},
                     {"HelpConfig", "Identify", "sa"},
                     {"HelpConfig", "Access", "demo"},
                     {"HelpRemote", "Config", "srv,1433"},
                     {"HelpRemote", "Link", "Lumivar"},
                     {"HelpSet", "HelpCode", "02"},
                     {"HelpSet", "CapCode", "05"},
                     {"HelpSet", "CapMode", "K"},
                     {"HelpSet", "ErrorMod", "Y"}});
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        // Stale values must be overwritten, because a missing key reads as empty rather than
        // keeping the old value.
        gDBConnector = gIniPrinterType = QStringLiteral("stale");
        QVERIFY(sfg_ReadSysReg());
        QCOMPARE(gLocHost, QStringLiteral("sqlite:/d"));
        QCOMPARE(gLocDBName, QStringLiteral("LumivarTILL"));
        QCOMPARE(gLocUser, QStringLiteral("sa"));
        QCOMPARE(gLocPswd, QStringLiteral("demo"));
        QCOMPARE(gDBHost, QStringLiteral("srv,1433"));
        QCOMPARE(gDBDBase, QStringLiteral("Lumivar"));
        QCOMPARE(gBranch, QStringLiteral("02"));
        QCOMPARE(gIniTillNo, QStringLiteral("05"));
        QCOMPARE(gIniTillMode, QStringLiteral("K"));
        QCOMPARE(gDBConnector, QString()); // missing key reads empty
        QCOMPARE(gIniPrinterType, QString());
        // A missing LinkTime gives "10" and a missing HelpSize gives "0". The three globals after
        // these also take their values with no key written for them.
        QCOMPARE(gIniTimerCheck, QStringLiteral("10")); // LinkTime missing
        QCOMPARE(gIniScreenRatio, QStringLiteral("0")); // HelpSize missing
        QCOMPARE(gIni2Screen, QStringLiteral("N"));
        QCOMPARE(gIni2PlayVideo, QStringLiteral("Y"));
        QCOMPARE(gIni2VideoIdle, QStringLiteral("0"));
        QCOMPARE(gCIPassword, QString()); // section missing
    }

    void malformedValueNamesItsKeyAndChangesNothing()
    {
        QTemporaryDir drive;
        writeConfig(drive.path(), QStringLiteral("Program Files"), {{"HelpSet", "MainCode", "09"}});
        // This value is written raw, not encoded, so "1x2" fails as an octal group.
        WinIni::writeValue(drive.path() + QStringLiteral("/Program Files/") +
                               QString::fromLatin1(kConfigFolder) + QStringLiteral("/MSHelp24.cnf"),
                           QStringLiteral("HelpRemote"), QStringLiteral("Access"),
                           QStringLiteral("1x2"));
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        // gCO is preset to show that a failed read leaves it as it was, even though MainCode
        // itself decodes.
        gCO = QStringLiteral("before");
        try {
            sfg_ReadSysReg();
            QFAIL("a malformed value must raise");
        } catch (const ConfigValueError &e) {
            QCOMPARE(e.section, QStringLiteral("HelpRemote"));
            QCOMPARE(e.key, QStringLiteral("Access"));
            const QString text = QString::fromStdString(e.what());
            // The message quotes the key but must never contain the stored value.
            QVERIFY(text.contains(QStringLiteral("\"Access\"")));
            QVERIFY2(!text.contains(QStringLiteral("1x2")), "a stored password is never shown");
        }
        QCOMPARE(gCO, QStringLiteral("before"));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_SysAuthenticate)
#include "tst_SysAuthenticate.moc"
