/*
 * Checks the built lvq_encode tool from the outside: each case runs it as a child process, feeds
 * it plain INI text on standard input and judges it by its exit code. The written file is then
 * read back with WinIni and every value is decoded with smst_Decrypt_String. The last case instead
 * runs setup-demo.sh and checks that sfg_ReadSysReg fills the program's globals from the
 * configuration it leaves behind.
 */
#include "frame/SysAuthenticate.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/WinIni.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QtTest>

class tst_lvq_encode : public QObject
{
    Q_OBJECT

    static int run(const QString &program, const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted())
            return -1;
        p.write(input);
        // Closing the write channel gives the tool its end of input; its readAll on stdin would
        // otherwise wait.
        p.closeWriteChannel();
        p.waitForFinished();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void encodesEveryValueOfAPlainFile()
    {
        QTemporaryDir dir;
        // The "sub" folder does not exist yet, so the tool must create the output's parent folder
        // itself.
        const QString out = dir.filePath(QStringLiteral("sub/MSHelp24.cnf"));
        // Covers a comment line, a dotted key before any header, blanks around a value, a value
        // holding ';' and '=', and an empty value.
        const QByteArray plain = "; demo till\n"
                                 "HelpSet.CapMode=K\n"
                                 "[HelpConfig]\n"
                                 "Config = sqlite:/srv/data \n"
                                 "Access=p;w=1\n"
                                 "Empty=\n";
        QCOMPARE(run(TestSupport::buildPath(QStringLiteral("lvq_encode")),
                     {QStringLiteral("-"), out}, plain),
                 0);
        const WinIni ini(out);
        auto decoded = [&](const char *section, const char *key) {
            return smst_Decrypt_String(
                ini.value(QString::fromLatin1(section), QString::fromLatin1(key)));
        };
        // "HelpSet.CapMode=K" came before any header, so it lands in section HelpSet under key
        // CapMode.
        QCOMPARE(decoded("HelpSet", "CapMode"), QStringLiteral("K"));
        QCOMPARE(decoded("HelpConfig", "Config"), QStringLiteral("sqlite:/srv/data"));
        // Only the first '=' splits the line, so "p;w=1" stays whole.
        QCOMPARE(decoded("HelpConfig", "Access"), QStringLiteral("p;w=1"));
        QVERIFY(ini.contains(QStringLiteral("HelpConfig"), QStringLiteral("Empty")));
        // An empty value is still written as a key and decodes back to an empty string.
        QCOMPARE(decoded("HelpConfig", "Empty"), QString());
    }

    void refusesWhatCannotBeCarried()
    {
        QTemporaryDir dir;
        const QString tool = TestSupport::buildPath(QStringLiteral("lvq_encode"));
        // A value with bytes outside ASCII must make the tool exit with an error.
        QVERIFY(run(tool, {QStringLiteral("-"), dir.filePath(QStringLiteral("a.cnf"))},
                    "[S]\nK=caf\xc3\xa9\n") != 0);
        // No header and no dot in the key leaves the line without a section.
        QVERIFY(run(tool, {QStringLiteral("-"), dir.filePath(QStringLiteral("b.cnf"))},
                    "NoSection=1\n") != 0);
    }

    void demoConfigurationReadsBack()
    {
        QTemporaryDir demo;
        QCOMPARE(run(QStringLiteral("bash"),
                     {TestSupport::sourcePath(QStringLiteral("tools/setup-demo.sh")),
                      TestSupport::buildPath(), demo.path()}),
                 0);
        // Set for the rest of this process, so the globals read below come from the files
        // setup-demo.sh wrote under the demo's C folder.
        qputenv("LABELPRINT_SYSTEM_DRIVE", (demo.path() + QStringLiteral("/C")).toLocal8Bit());
        QVERIFY(sfg_ReadSysReg());
        const QString server = QStringLiteral("sqlite:") + demo.path() + QStringLiteral("/data");
        QCOMPARE(gLocHost, server);
        QCOMPARE(gLocDBName, QStringLiteral("LumivarTILL"));
        QCOMPARE(gDBHost, server);
        QCOMPARE(gDBDBase, QStringLiteral("Lumivar"));
        QCOMPARE(gLocUser, QStringLiteral("sa"));
        QCOMPARE(gDBPswd, QStringLiteral("demo"));
        QCOMPARE(gCO, QStringLiteral("01"));
        QCOMPARE(gBranch, QStringLiteral("01"));
        QCOMPARE(gIniTillNo, QStringLiteral("01"));
        QCOMPARE(gIniPrinterType, QString());
    }
};

QTEST_GUILESS_MAIN(tst_lvq_encode)
#include "tst_lvq_encode.moc"
