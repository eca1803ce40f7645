// The build installed into a prefix and run from there as a till would run it: the
// plain configuration of docs/ filled in and encoded with the installed lvq_encode,
// databases made by the installed lvq_makedb, the installed program started headless
// until it stops at the first window it would show.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

namespace
{

// Unlike the other tests, this Run keeps a finished run and a crash exit apart from the code,
// because the started program is expected to end by crashing.
struct Run {
    bool finished = false;
    bool crashed = false; // the program stops itself at an unanswered window
    int code = -1;
    QString out;
    QString err;
};

// Waits at most 120000 ms, then kills a process still running and waits for it, so no child
// outlives the slot. Code and output are read in every case once the process has started.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
        const QString &folder = QString())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder); // where a core file of the stop would go
    p.start(program, args);
    Run r;
    if (!p.waitForStarted())
        return r;
    r.finished = p.waitForFinished(120000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    // Also read after a kill, so the exit status reflects how the process ended.
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The plain configuration with one key of a section set.
QString withValue(QString plain, const QString &section, const QString &key, const QString &value)
{
    // The offset of the "[section]" header, or -1 when the text has no such header.
    const int at = int(plain.indexOf(QLatin1Char('[') + section + QLatin1Char(']')));
    // MultilineOption anchors the pattern to each line, so "Config=" matches only a line that
    // starts with that key. The key goes into the pattern unescaped. The search starts at the
    // header, so the first such line after it is taken.
    const QRegularExpression line(QStringLiteral("^%1=.*$").arg(key),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(plain, at);
    // An empty result marks a missing section or key; the caller stops on it.
    if (at < 0 || !m.hasMatch())
        return QString();
    // Only the matched line is replaced and the rest of the text stays as it was. For example, the
    // first "Identify=..." line after "[HelpConfig]" becomes "Identify=sa".
    return plain.replace(m.capturedStart(), m.capturedLength(), key + QLatin1Char('=') + value);
}

} // namespace

// Installs the build into a temporary prefix once and then checks the installed tree. The slots
// depend on their order: makesDatabasesFromTheInstalledSchema sets m_data, which the start test
// needs for both its data rows and its checks.
class tst_Install : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_prefix;
    QString m_data; // databases made by the installed lvq_makedb

    // A path inside the install prefix, for example installed("bin/lvq_sqlcmd") gives
    // "<prefix>/bin/lvq_sqlcmd".
    QString installed(const QString &relative) const
    {
        return m_prefix + QLatin1Char('/') + relative;
    }

    // Removes the variables that would point the tools at another schema or other folders, so each
    // installed tool has to find its files on its own.
    static QProcessEnvironment cleanEnv()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"LVQ_SCHEMA_DIR", "LABELPRINT_SYSTEM_DRIVE", "LABELPRINT_PROGRAM_DIR"})
            env.remove(QLatin1String(name));
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_prefix = m_dir.filePath(QStringLiteral("prefix"));
        // LVQ_CMAKE_COMMAND is a string macro the test is built with; cmake --install copies the
        // build into m_prefix.
        const Run install = run(QStringLiteral(LVQ_CMAKE_COMMAND),
                                {QStringLiteral("--install"), TestSupport::buildPath(),
                                 QStringLiteral("--prefix"), m_prefix},
                                cleanEnv());
        QVERIFY2(install.finished && install.code == 0, qPrintable(install.out + install.err));
    }

    // Each tool under bin/ must be an executable file, and each data or doc file under share/ must
    // exist and not be executable.
    void usualLayout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        for (const char *tool : {"labelprint", "lvq_encode", "lvq_makedb", "lvq_sqlcmd",
                                 "labelprint-proof"})
            QTest::newRow(tool) << QStringLiteral("bin/") + QLatin1String(tool) << true;
        for (const char *file :
             {"share/labelprint/db/till.sql", "share/labelprint/db/main.sql",
              "share/labelprint/db/reports/LBLSHELF.json", "share/doc/labelprint/README.md",
              "share/doc/labelprint/MSHelp24-plain.ini"})
            QTest::newRow(file) << QString::fromLatin1(file) << false;
    }

    void usualLayout()
    {
        QFETCH(QString, file);
        QFETCH(bool, executable);
        const QFileInfo info(installed(file));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        QCOMPARE(info.isExecutable(), executable);
    }

    // The installed lvq_makedb finds the installed schema and layouts by itself.
    void makesDatabasesFromTheInstalledSchema()
    {
        // The databases are made outside the prefix. The arguments give only the content (demo
        // data, 50 items) and the target files, so the schema and layouts must come from the
        // install.
        m_data = m_dir.filePath(QStringLiteral("data"));
        const Run make = run(installed(QStringLiteral("bin/lvq_makedb")),
                             {QStringLiteral("--demo"), QStringLiteral("--items"),
                              QStringLiteral("50"), QStringLiteral("--till"),
                              m_data + QStringLiteral("/LumivarTILL.db"), QStringLiteral("--main"),
                              m_data + QStringLiteral("/Lumivar.db")},
                             cleanEnv());
        QVERIFY2(make.finished && make.code == 0, qPrintable(make.err));
        const Run count = run(installed(QStringLiteral("bin/lvq_sqlcmd")),
                              {m_data + QStringLiteral("/LumivarTILL.db"),
                               QStringLiteral("SELECT COUNT(*) AS n FROM SysRepTemplates")},
                              cleanEnv());
        QVERIFY2(count.code == 0, qPrintable(count.err));
        const int layouts =
            QDir(installed(QStringLiteral("share/labelprint/db/reports")))
                .entryList({QStringLiteral("*.json")}, QDir::Files)
                .size();
        QVERIFY(layouts > 0);
        // The expected output is a header "n", a count equal to the number of installed JSON
        // layouts, then "(1 row)", so each installed layout made one row.
        QCOMPARE(count.out, QStringLiteral("n\n%1\n(1 row)\n").arg(layouts));
    }

    // Started as the README says, headless; with LVQ_TEST set, the first window or
    // message it would show ends it and names itself on stderr.
    void startsUntilItsFirstWindow_data()
    {
        QTest::addColumn<QString>("tillServer");   // empty: no configuration at all
        QTest::addColumn<QString>("stopsAt");      // on stderr
        QTest::addColumn<QString>("errorFile");    // in <program dir>/SQL/SQLError-Messages.log
        QTest::newRow("no configuration")
            << QString() << QStringLiteral("The machine configuration cannot be read.")
            << QString();
        QTest::newRow("server not reached")
            << QStringLiteral("127.0.0.1,1")
            << QStringLiteral("DataUTIL.ConnectDB_TIL - Failed to connect to database "
                              "[LumivarTILL].")
            << QStringLiteral("Failed to connect to database [LumivarTILL] on server "
                              "[127.0.0.1,1] (ODBC DRIVER={FreeTDS};Timeout=30;"
                              "SERVER=127.0.0.1;PORT=1;");
        // m_data is read when this data function runs. That happens after the database slot has
        // set it, and the test slot checks that it is not empty.
        QTest::newRow("databases reached") << QStringLiteral("sqlite:") + m_data
                                           << QStringLiteral("Unanswered window dialog")
                                           << QString();
    }

    void startsUntilItsFirstWindow()
    {
        QFETCH(QString, tillServer);
        QFETCH(QString, stopsAt);
        QFETCH(QString, errorFile);
        QVERIFY(!m_data.isEmpty());
        // The counter gives each row its own folder (till1, till2, till3), so the runs share no
        // configuration, log or core file.
        static int n = 0;
        const QString till = m_dir.filePath(QStringLiteral("till%1").arg(++n));
        const QString drive = till + QStringLiteral("/C");
        const QString program = till + QStringLiteral("/labelprint");
        QVERIFY(QDir().mkpath(drive));
        if (!tillServer.isEmpty()) {
            // A filled-in copy of the installed plain configuration. Each of the four keys must be
            // found, and QVERIFY2 names the key that was not.
            QString plain =
                TestSupport::readText(installed(QStringLiteral("share/doc/labelprint/MSHelp24-plain.ini")));
            for (const auto &[section, key, value] :
                 std::initializer_list<std::tuple<const char *, const char *, QString>>{
                     {"HelpConfig", "Config", tillServer},
                     {"HelpRemote", "Config", QStringLiteral("sqlite:") + m_data},
                     {"HelpConfig", "Identify", QStringLiteral("sa")},
                     {"HelpConfig", "Access", QStringLiteral("secret;1")}}) {
                plain = withValue(plain, QLatin1String(section), QLatin1String(key), value);
                QVERIFY2(!plain.isEmpty(), key);
            }
            const QString plainFile = till + QStringLiteral("/MSHelp24-plain.ini");
            QVERIFY(TestSupport::writeText(plainFile, plain));
            // The encoded configuration goes under the system drive that LABELPRINT_SYSTEM_DRIVE
            // will name, at the path the program reads.
            const Run encode =
                run(installed(QStringLiteral("bin/lvq_encode")),
                    {plainFile, drive + QStringLiteral("/Program Files (x86)/Common Files/"
                                                       "Microsoft Shared/MSHelp16/MSHelp24.cnf")},
                    cleanEnv());
            QVERIFY2(encode.code == 0, qPrintable(encode.err));
        }

        QProcessEnvironment env = cleanEnv();
        // The offscreen platform lets the program start with no display; LVQ_TEST makes its first
        // window end the run.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LVQ_TEST"), QStringLiteral("1"));
        env.insert(QStringLiteral("LABELPRINT_SYSTEM_DRIVE"), drive);
        env.insert(QStringLiteral("LABELPRINT_PROGRAM_DIR"), program);
        QVERIFY(QDir().mkpath(program));
        // The working folder is the till folder, so a core file from the stop lands there and not
        // in the build.
        const Run start = run(installed(QStringLiteral("bin/labelprint")), {}, env, till);
        QVERIFY2(start.finished, "the program did not stop at its first window");
        QVERIFY2(start.err.contains(stopsAt), qPrintable(start.err));
        // The access value written into the configuration must not show on stderr.
        QVERIFY(!start.err.contains(QStringLiteral("secret")));
        // Its work folders went to LABELPRINT_PROGRAM_DIR, none beside the program.
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("bin/SQL"))));
        // Only the row that fails to reach a server writes the SQL error log, under the program
        // folder given by LABELPRINT_PROGRAM_DIR.
        if (!errorFile.isEmpty()) {
            const QString logged = TestSupport::readText(program + QStringLiteral("/SQL/SQLError-Messages.log"));
            QVERIFY2(logged.contains(errorFile), qPrintable(logged));
            QVERIFY(!logged.contains(QStringLiteral("secret")));
        }
    }
};

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_Install.moc"
