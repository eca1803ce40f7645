// The demo's set-up as a newcomer uses it: a layout copied into db/reports/ reaches a
// demo that was built before, statements of the READMEs run on its databases through
// lvq_sqlcmd, and the label printer given once stays.
#include "frame/SysAuthenticate.h"
#include "platform/machine/WinIni.h"
#include "platform/report/ReportLayout.h"
#include "platform/sql/SqliteFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Starts `program` with `args` in `env` and blocks until it ends, waiting at most 300000 ms (five
// minutes). If it fails to start or outlasts the wait, the default Run is returned, with code -1
// and no output. Both streams are read only after the end and decoded as UTF-8.
Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(300000))
        return r;
    // A crash exit gives -1 instead of the exit code, so a check against 0 fails for a crash as it
    // does for a time-out.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The first fenced block of a Markdown file that holds `marker`.
QString fencedBlock(const QString &markdown, const QString &marker)
{
    // The body is non-greedy and DotMatchesEverything lets it span lines, so a block ends at its
    // own closing fence. The opening fence may carry a lower-case tag such as ```json and must be
    // followed at once by a newline. Being static, the pattern is compiled once.
    static const QRegularExpression fence(QStringLiteral("```[a-z]*\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Blocks are tried in file order, so when two blocks hold the marker the earlier one wins.
    for (auto it = fence.globalMatch(markdown); it.hasNext();) {
        const QString block = it.next().captured(1);
        if (block.contains(marker))
            return block;
    }
    // An empty string means no block holds the marker; callers check it with isEmpty.
    return QString();
}

} // namespace

// Runs setup-demo.sh from a copy of its inputs in a temporary folder, so layouts can be added or
// changed without touching the source tree. The slots depend on their order: initTestCase builds
// the demo, the layout test leaves LBLSMALL's description as "Small roll label, second try", and
// refusedLayoutChangesNothing starts from exactly that text.
class tst_DemoSetup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root; // a copy of what setup-demo.sh reads from the source tree
    // The folder the script builds the demo into; its data/ subfolder holds the till database.
    QString m_demo;

    QString tillFile() const { return m_demo + QStringLiteral("/data/LumivarTILL.db"); }

    // Each call is a fresh run of the copied script over the same demo folder, with the build
    // folder and the demo folder as its two arguments. Repeated calls are how the tests see what a
    // later start keeps or replaces.
    Run setUp(const QProcessEnvironment &env)
    {
        return run(QStringLiteral("bash"),
                   {m_root + QStringLiteral("/tools/setup-demo.sh"), TestSupport::buildPath(),
                    m_demo},
                   env);
    }

    // LVQ_DEMO_PRINTER is removed so a value in the caller's environment cannot decide what the
    // printer checks see.
    static QProcessEnvironment plainEnv()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LVQ_DEMO_PRINTER"));
        return env;
    }

    // Runs one statement on the demo's till database through the built lvq_sqlcmd. The file and
    // the statement are passed as two arguments, with no shell quoting.
    Run sql(const QString &statement)
    {
        return run(TestSupport::buildPath(QStringLiteral("lvq_sqlcmd")), {tillFile(), statement});
    }

    // Reads the printer the script wrote into the demo's machine configuration: key PrtString0 of
    // section HelpSet, stored encoded and decoded here with smst_Decrypt_String.
    QString printerOfConfiguration() const
    {
        const WinIni ini(m_demo + QStringLiteral("/C/Program Files (x86)/Common Files/Microsoft "
                                                 "Shared/MSHelp16/MSHelp24.cnf"));
        return smst_Decrypt_String(ini.value(QStringLiteral("HelpSet"), QStringLiteral("PrtString0")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("src"));
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/tools")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/db/reports")));
        // Only the script, the two schema files and the JSON layouts are copied. A layout test
        // later writes into m_root/db/reports and never into the real tree.
        QVERIFY(QFile::copy(TestSupport::sourcePath(QStringLiteral("tools/setup-demo.sh")),
                            m_root + QStringLiteral("/tools/setup-demo.sh")));
        for (const char *name : {"till.sql", "main.sql"})
            QVERIFY(QFile::copy(TestSupport::sourcePath(QStringLiteral("db/") + QLatin1String(name)),
                                m_root + QStringLiteral("/db/") + QLatin1String(name)));
        const QDir reports(TestSupport::sourcePath(QStringLiteral("db/reports")));
        for (const QString &name : reports.entryList({QStringLiteral("*.json")}, QDir::Files))
            QVERIFY(QFile::copy(reports.filePath(name),
                                m_root + QStringLiteral("/db/reports/") + name));

        // The first build of the demo, which every later slot relies on; on failure the script's
        // stderr is shown.
        const Run first = setUp(plainEnv());
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY(QFileInfo(tillFile()).isFile());
    }

    // The layout example of platform/report/README.md, then the README's command that
    // makes it a label type, on the demo built above.
    void layoutExampleReachesABuiltDemo()
    {
        const QString reportReadme =
            TestSupport::readText(TestSupport::sourcePath(QStringLiteral("platform/report/README.md")));
        // The layout example is picked by the RepName line inside it, so other fenced blocks of
        // that README are passed over.
        const QString layoutFile = fencedBlock(reportReadme, QStringLiteral("\"RepName\": \"LBLSMALL\""));
        QVERIFY(!layoutFile.isEmpty());
        const QString layoutPath = m_root + QStringLiteral("/db/reports/LBLSMALL.json");
        QVERIFY(TestSupport::writeText(layoutPath, layoutFile));

        // A second run over the demo already built; this is what must carry the new layout into an
        // existing database.
        const Run again = setUp(plainEnv());
        QVERIFY2(again.code == 0, qPrintable(again.err));

        // The README's line, run as it stands but on this demo's till database.
        const QString readme = TestSupport::readText(TestSupport::sourcePath(QStringLiteral("README.md")));
        // Matches the README's command exactly, including its demo database path, and captures
        // only the quoted INSERT, which therefore cannot hold a double quote.
        const QRegularExpression line(
            QStringLiteral("build/lvq_sqlcmd demo/data/LumivarTILL\\.db \"(INSERT INTO SysCodeMaster [^\"]*)\""));
        const QRegularExpressionMatch m = line.match(readme);
        QVERIFY2(m.hasMatch(), "README.md has no lvq_sqlcmd line adding a label type");
        // The same statement as the layout README gives.
        const QString statement = m.captured(1).simplified();
        // Both texts go through simplified(), which folds line breaks and runs of spaces, and a
        // trailing semicolon is cut from the layout README's block. After that they must be equal,
        // so only their formatting may differ.
        QCOMPARE(statement, fencedBlock(reportReadme, QStringLiteral("INSERT INTO SysCodeMaster"))
                                .simplified()
                                .remove(QRegularExpression(QStringLiteral(";$"))));
        const Run insert = sql(statement);
        QVERIFY2(insert.code == 0, qPrintable(insert.err));
        // lvq_sqlcmd reports the changed rows on stdout, here "(1 row affected)".
        QCOMPARE(insert.out.trimmed(), QStringLiteral("(1 row affected)"));

        // The label type names the template, found without regard to case as on the server.
        const Run type = sql(QStringLiteral(
            "SELECT Code, UserFld2 FROM SysCodeMaster WHERE CodeType = 'stklbl' AND Code = 'm'"));
        QVERIFY2(type.code == 0, qPrintable(type.err));
        // The query asks for 'stklbl' and 'm' in lower case and still gets the row whose Code is
        // 'M'. The output is a tab-separated header, the rows, then a row count.
        QCOMPARE(type.out, QStringLiteral("Code\tUserFld2\nM\tLBLSMALL\n(1 row)\n"));

        // Opened directly instead of through lvq_sqlcmd so that the stored template can be read
        // back as bytes.
        SqliteFile till;
        QVERIFY(till.open(tillFile()));
        QCOMPARE(till.scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM SysRepTemplates WHERE RepName = 'LBLSMALL'"))
                     .toInt(),
                 1);
        const QByteArray stored =
            till.scalar(QStringLiteral(
                            "SELECT ReportTemplate FROM SysRepTemplates WHERE RepName = 'LBLSMALL'"))
                .toByteArray();
        // Parsing the stored bytes back to a layout named LBLSMALL shows that the row holds the
        // layout itself.
        const ReportLayout layout = ReportFormat::parse(stored, QStringLiteral("LBLSMALL"));
        QCOMPARE(layout.name, QStringLiteral("LBLSMALL"));
        till.close();

        // A changed layout replaces its row at the next start; the other layouts stay once.
        QString changed = layoutFile;
        // The old description must appear word for word in the README example. If it does not,
        // replace() changes nothing and the Description check below fails.
        changed.replace(QStringLiteral("Small roll label 50 x 30 mm"),
                        QStringLiteral("Small roll label, second try"));
        QVERIFY(TestSupport::writeText(layoutPath, changed));
        const Run third = setUp(plainEnv());
        QVERIFY2(third.code == 0, qPrintable(third.err));
        QVERIFY(till.open(tillFile()));
        QCOMPARE(till.scalar(QStringLiteral(
                                 "SELECT Description FROM SysRepTemplates WHERE RepName = 'LBLSMALL'"))
                     .toString(),
                 QStringLiteral("Small roll label, second try"));
        // The total row count must equal the number of JSON files in db/reports, so the rerun left
        // no second row for LBLSMALL or any other layout.
        QCOMPARE(till.scalar(QStringLiteral("SELECT COUNT(*) FROM SysRepTemplates")).toInt(),
                 QDir(m_root + QStringLiteral("/db/reports"))
                     .entryList({QStringLiteral("*.json")}, QDir::Files)
                     .size());
    }

    // What the sqlite3 shell refuses on these files (the collation), and what the server
    // refuses, each through lvq_sqlcmd; a refused batch keeps none of its statements.
    void statementsOnTheDemo_data()
    {
        // The rows run in the listed order on the same database, so later rows see what earlier
        // ones did. The last row counts the description the first row wrote, and the failed DELETE
        // of the third row must have left that row in place.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        QTest::newRow("update through the collation")
            << QStringLiteral("UPDATE SysCodeMaster SET Description = 'Shelf, 3 x 8' "
                              "WHERE CodeType = 'STKLBL' AND Code = 's'")
            << 0 << QStringLiteral("(1 row affected)");
        // 'ELEVENCHARS' has eleven characters; the error is expected on stderr and naming the
        // column in brackets.
        QTest::newRow("code wider than its column")
            << QStringLiteral("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) "
                              "VALUES ('01', 'STKLBL', 'ELEVENCHARS', 'Too wide')")
            << 1 << QStringLiteral("[Code]");
        // The DELETE comes first and LEN makes the batch fail. The STKLBL check after the run
        // shows that the DELETE was not kept either.
        QTest::newRow("second statement fails, first not kept")
            << QStringLiteral("DELETE FROM SysCodeMaster WHERE CodeType = 'STKLBL'; "
                              "SELECT LEN('x') AS n")
            << 1 << QStringLiteral("LEN");
        QTest::newRow("rows of a select")
            << QStringLiteral("SELECT COUNT(*) AS n FROM SysCodeMaster WHERE CodeType = 'STKLBL' "
                              "AND Description = 'Shelf, 3 x 8'")
            << 0 << QStringLiteral("n\n1\n(1 row)");
    }

    // A run expected to succeed is checked on stdout and one expected to fail on stderr. Both
    // checks test for containment, not equality.
    void statementsOnTheDemo()
    {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, output);
        const Run r = sql(statement);
        QCOMPARE(r.code, code);
        QVERIFY2((code == 0 ? r.out : r.err).contains(output), qPrintable(r.out + r.err));
        // After every row, whether it succeeded or failed, STKLBL rows must remain; this is what
        // catches a kept DELETE from a failed batch.
        SqliteFile till;
        QVERIFY(till.open(tillFile()));
        QVERIFY(till.scalar(QStringLiteral(
                                "SELECT COUNT(*) FROM SysCodeMaster WHERE CodeType = 'STKLBL'"))
                    .toInt() > 0);
    }

    // Given once, the printer stays for the runs that do not give it; given empty, it goes.
    void labelPrinterIsKept()
    {
        // There are four runs: LABELS is given, then no value, which keeps LABELS; then an empty
        // value clears the printer, and a run with no value afterwards keeps it empty.
        QProcessEnvironment env = plainEnv();
        env.insert(QStringLiteral("LVQ_DEMO_PRINTER"), QStringLiteral("LABELS"));
        QCOMPARE(setUp(env).code, 0);
        QCOMPARE(printerOfConfiguration(), QStringLiteral("LABELS"));
        QCOMPARE(setUp(plainEnv()).code, 0);
        QCOMPARE(printerOfConfiguration(), QStringLiteral("LABELS"));
        // Setting the variable to an empty value is not the same as plainEnv, which removes the
        // variable altogether.
        env.insert(QStringLiteral("LVQ_DEMO_PRINTER"), QString());
        QCOMPARE(setUp(env).code, 0);
        QCOMPARE(printerOfConfiguration(), QString());
        QCOMPARE(setUp(plainEnv()).code, 0);
        QCOMPARE(printerOfConfiguration(), QString());
    }

    // A file that cannot be read stops the start with its name; the layouts loaded before
    // it in the same run are taken back.
    void refusedLayoutChangesNothing()
    {
        // Starts from the description the layout test left and changes it to "Third". A malformed
        // file, named to sort after LBLSMALL, is added for the same run.
        const QString good = m_root + QStringLiteral("/db/reports/LBLSMALL.json");
        const QString before = TestSupport::readText(good);
        QString changed = before;
        changed.replace(QStringLiteral("Small roll label, second try"), QStringLiteral("Third"));
        // If the earlier slot had left some other text, replace() would change nothing and this
        // slot would prove nothing.
        QVERIFY(changed != before);
        QVERIFY(TestSupport::writeText(good, changed));
        const QString bad = m_root + QStringLiteral("/db/reports/ZZBROKEN.json");
        // The JSON is cut off after a comma, so it cannot be parsed.
        QVERIFY(TestSupport::writeText(bad, QStringLiteral("{\"template\": {\"RepName\": \"ZZBROKEN\"},")));
        const Run r = setUp(plainEnv());
        // Both files are restored before any check, so a failing check still leaves db/reports as
        // the other slots expect it.
        QFile::remove(bad);
        QVERIFY(TestSupport::writeText(good, before));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(QStringLiteral("ZZBROKEN.json")), qPrintable(r.err));
        SqliteFile till;
        QVERIFY(till.open(tillFile()));
        // The description is still the one from before this run, so the change to LBLSMALL made in
        // the refused run was taken back.
        QCOMPARE(till.scalar(QStringLiteral(
                                 "SELECT Description FROM SysRepTemplates WHERE RepName = 'LBLSMALL'"))
                     .toString(),
                 QStringLiteral("Small roll label, second try"));
        QCOMPARE(till.scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM SysRepTemplates WHERE RepName = 'ZZBROKEN'"))
                     .toInt(),
                 0);
    }
};

// A GUI-less main runs the slots with no QGuiApplication.
QTEST_GUILESS_MAIN(tst_DemoSetup)
#include "tst_DemoSetup.moc"
