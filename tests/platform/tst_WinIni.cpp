/*
 * Tests WinIni, the reader and writer of Windows-style settings files, together with WinPath,
 * which maps backslash paths onto the local file system. Section and key names match without
 * regard to case, while values come back as written apart from their outer blanks. writeValue
 * rewrites the file but keeps its comments, its other sections and its CRLF line ends. When a
 * write fails, the old file must stay in place. main builds an LvqApplication itself and runs the
 * test object through QTest::qExec.
 */
#include "platform/machine/WinIni.h"
#include "platform/machine/WinPath.h"
#include "app/Application.h"
#include "tests/support/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class tst_WinIni : public QObject
{
    Q_OBJECT
private slots:
    void namesCompareWithoutCaseAndValuesStayRaw()
    {
        // The text has CRLF line ends and a ';' comment line, and its values hold blanks, commas
        // and quotes, which shows how little of a value is parsed.
        const WinIni ini = WinIni::fromText(QStringLiteral("; comment\r\n"
                                                           "[HelpSet]\r\n"
                                                           "MainCode = 01 \r\n"
                                                           "List=a,b,c\r\n"
                                                           "Quoted=\"x y\"\r\n"
                                                           "Empty=\r\n"
                                                           "[General]\r\n"
                                                           "Key=g\r\n"));
        // Section and key are looked up without regard to case, and the blanks around 01 are
        // trimmed away.
        QCOMPARE(ini.value(QStringLiteral("helpset"), QStringLiteral("MAINCODE")),
                 QStringLiteral("01"));
        QCOMPARE(ini.value(QStringLiteral("HelpSet"), QStringLiteral("List")),
                 QStringLiteral("a,b,c"));
        // The quotes are kept as part of the value.
        QCOMPARE(ini.value(QStringLiteral("HelpSet"), QStringLiteral("Quoted")),
                 QStringLiteral("\"x y\""));
        QCOMPARE(ini.value(QStringLiteral("General"), QStringLiteral("key")), QStringLiteral("g"));
        // An empty value still counts as present, unlike a missing key.
        QVERIFY(ini.contains(QStringLiteral("HelpSet"), QStringLiteral("Empty")));
        QCOMPARE(
            ini.value(QStringLiteral("HelpSet"), QStringLiteral("Missing"), QStringLiteral("dflt")),
            QStringLiteral("dflt"));
        // A missing section gives a null string when no default is passed.
        QCOMPARE(ini.value(QStringLiteral("Nope"), QStringLiteral("Key")), QString());
    }

    void writingKeepsTheRestOfTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; keep me\r\n[STK910]\r\nLabelType=A\r\n\r\n[Other]\r\nx=1\r\n");
        f.close();

        // The section and key are found despite the different case, and the line is rewritten with
        // the key spelled as it is passed here.
        WinIni::writeValue(path, QStringLiteral("stk910"), QStringLiteral("labeltype"),
                           QStringLiteral("B"));
        // A new key goes at the end of its section, before the blank line that parts it from the
        // next section.
        WinIni::writeValue(path, QStringLiteral("STK910"), QStringLiteral("PriceCode"),
                           QStringLiteral("02"));
        // A new section is appended at the end of the file, after a blank line.
        WinIni::writeValue(path, QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(WinIni(path).text(), QStringLiteral("; keep me\r\n[STK910]\r\nlabeltype=B\r\n"
                                                     "PriceCode=02\r\n\r\n[Other]\r\nx=1\r\n\r\n"
                                                     "[New]\r\nk=v\r\n"));
    }

    void firstWriteCreatesTheFileAndAMissingFolderRaises()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.ini"));
        // Reading from a file that does not exist yet gives an empty value, not an error.
        QCOMPARE(WinIni::readValue(path, QStringLiteral("A"), QStringLiteral("B")), QString());
        WinIni::writeValue(path, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c"));
        QCOMPARE(WinIni::readValue(path, QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("c"));
        // writeValue creates no missing folders; it throws IniWriteError instead.
        QVERIFY_THROWS_EXCEPTION(IniWriteError,
                                 WinIni::writeValue(dir.filePath(QStringLiteral("no/such.ini")),
                                                    QStringLiteral("A"), QStringLiteral("B"),
                                                    QStringLiteral("c")));
    }

    // The session settings file is rewritten whole; a write that fails half
    // way must leave the old settings in place.
    void failedWriteKeepsTheOldSettings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lvqZUNSession.ini"));
        WinIni::writeValue(path, QStringLiteral("STK910"), QStringLiteral("LabelType"),
                           QStringLiteral("A"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QString reason;
        {
            // Caps the process's file size 100 bytes above the current file, so the 500-character
            // value cannot fit; the limit lasts only to the end of this block.
            TestSupport::FileSizeLimit limit(before.size() + 100);
            try {
                WinIni::writeValue(path, QStringLiteral("STK910"), QStringLiteral("Long"),
                                   QString(500, QLatin1Char('x')));
            } catch (const IniWriteError &e) {
                reason = QString::fromUtf8(e.what());
            }
        }
        // The error text names the file and carries the system's reason for the failure.
        QVERIFY2(reason.contains(path) && reason.contains(QStringLiteral("File too large")),
                 qPrintable(reason));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old contents come back byte for byte, and with the Hidden flag the listing would
        // show any leftover temporary file beside it, dotted or not.
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("lvqZUNSession.ini")});
    }

    void windowsPathsFindFoldersWithoutRegardToCase()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("TEMP/Sub")));
        const QString base = dir.path() + QLatin1Char('/');
        // Each backslash part is matched against the folders on disk without regard to case, and
        // the result uses the spelling found on disk.
        QCOMPARE(WinPath::local(base + QStringLiteral("Temp\\lvqZUNSession.ini")),
                 base + QStringLiteral("TEMP/lvqZUNSession.ini"));
        // A trailing backslash stays as a trailing slash.
        QCOMPARE(WinPath::local(base + QStringLiteral("temp\\SUB\\")),
                 base + QStringLiteral("TEMP/Sub/"));
        // A part that does not exist keeps its given spelling, and the leading backslash of the
        // second part does not double the separator.
        QCOMPARE(WinPath::join(base, QStringLiteral("\\Missing\\x.txt")),
                 base + QStringLiteral("Missing/x.txt"));
        QVERIFY(WinPath::dirExists(base + QStringLiteral("temp")));
        // fileExists is false for a folder, so the two checks tell the kinds apart.
        QVERIFY(!WinPath::fileExists(base + QStringLiteral("temp")));
    }
};

// Started as the program is: a file-size limit fails a write, it does not end the process.
int main(int argc, char *argv[])
{
    // QTEST_GUILESS_MAIN is not used here, because the program's own application object has to be
    // built before the tests run.
    LvqApplication app(argc, argv);
    tst_WinIni t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_WinIni.moc"
