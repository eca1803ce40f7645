// The settings of demo.sh and test.sh, run with stand-ins for apt-get, cmake and ctest.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The outcome of one bash run; code stays -1 when bash did not start, did not end within the wait,
// or crashed.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Writes `text` and makes the file readable, writable and executable by its owner only; it returns
// false if any step fails.
bool writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) < 0)
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// Scripts placed in m_bin, which comes first on PATH, replace the system tools. apt-get prints
// APT_SAYS and exits with 100, sudo runs its arguments, and cmake and ctest append their name and
// arguments to the file named by CALLS. The tests read that file back to see how the scripts
// called them.
class tst_Scripts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bin; // stand-ins, first on PATH

    // LVQ_JOBS and LVQ_CMAKE_ARGS are removed from the inherited environment, so only `vars` can
    // set them; `vars` also overrides any other inherited value.
    Run bash(const QStringList &args, const QMap<QString, QString> &vars)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), m_bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("LVQ_JOBS"));
        env.remove(QStringLiteral("LVQ_CMAKE_ARGS"));
        for (auto it = vars.begin(); it != vars.end(); ++it)
            env.insert(it.key(), it.value());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), args);
        Run r;
        if (!p.waitForStarted() || !p.waitForFinished(120000))
            return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // nproc's answer, the number the scripts are expected to fall back to.
    static QString cores()
    {
        QProcess p;
        p.start(QStringLiteral("nproc"), {});
        p.waitForFinished();
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bin = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(m_bin));
        // apt-get answers with what APT_SAYS holds and fails: nothing is installed here.
        QVERIFY(writeScript(m_bin + QStringLiteral("/apt-get"),
                            "#!/bin/sh\nprintf '%s\\n' \"$APT_SAYS\"\nexit 100\n"));
        // sudo only runs the rest of its command line, so a script calling "sudo apt-get" reaches
        // the apt-get placed here.
        QVERIFY(writeScript(m_bin + QStringLiteral("/sudo"), "#!/bin/sh\nexec \"$@\"\n"));
        for (const char *tool : {"cmake", "ctest"})
            QVERIFY(writeScript(m_bin + QLatin1Char('/') + QLatin1String(tool),
                                "#!/bin/sh\necho \"$(basename \"$0\") $*\" >>\"$CALLS\"\n"));
    }

    // A package lock that outlasts the wait ends with a word on it and on what to do;
    // any other failure of apt-get ends at once with apt's own message.
    void packageLock_data()
    {
        QTest::addColumn<QString>("aptSays");
        QTest::addColumn<bool>("lock");
        QTest::newRow("lock held") << QStringLiteral(
            "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 "
            "(unattended-upgr)")
                                   << true;
        QTest::newRow("frontend lock")
            << QStringLiteral("E: Unable to acquire the dpkg frontend lock "
                              "(/var/lib/dpkg/lock-frontend), is another process using it?")
            << true;
        QTest::newRow("other failure") << QStringLiteral("E: Unable to locate package nosuch")
                                       << false;
    }

    // common.sh is sourced under bash -c. "./demo.sh" becomes $0 and the path of common.sh becomes
    // $1. LVQ_APT_WAIT=0 ends any wait for the lock at once.
    void packageLock()
    {
        QFETCH(QString, aptSays);
        QFETCH(bool, lock);
        const Run r = bash({QStringLiteral("-c"),
                            QStringLiteral("source \"$1\"; apt_get install -y nosuch"),
                            QStringLiteral("./demo.sh"),
                            TestSupport::sourcePath(QStringLiteral("scripts/common.sh"))},
                           {{QStringLiteral("APT_SAYS"), aptSays},
                            {QStringLiteral("LVQ_APT_WAIT"), QStringLiteral("0")}});
        // 100 is the exit code of the apt-get placed here, passed through unchanged.
        QCOMPARE(r.code, 100);
        QVERIFY2(r.err.contains(aptSays), qPrintable(r.err));
        QCOMPARE(r.err.contains(QStringLiteral("gave up after waiting 0 s for the package lock")),
                 lock);
        // simplified() folds line breaks, so the closing hint is compared however the script wraps
        // it.
        QCOMPARE(r.err.simplified().endsWith(
                     QStringLiteral("Run the same command again once that process has ended, or "
                                    "wait longer: LVQ_APT_WAIT=1800 ./demo.sh")),
                 lock);
    }

    // LVQ_JOBS is the number of build jobs and of tests run at once; without it, the cores.
    void jobs_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        QTest::newRow("two") << QStringLiteral("2") << QStringLiteral("2");
        // cores() runs when the data function does, so the expected number is this machine's.
        QTest::newRow("not given") << QString() << cores();
        QTest::newRow("not a number") << QStringLiteral("x") << cores();
    }

    void jobs()
    {
        QFETCH(QString, given);
        QFETCH(QString, used);
        QTemporaryDir build;
        // With an empty build.ninja in the build folder, the run is expected to record exactly two
        // calls, a build and a test run, and no other cmake call.
        QVERIFY(writeScript(build.filePath(QStringLiteral("build.ninja")), ""));
        const QString calls = build.filePath(QStringLiteral("calls"));
        QMap<QString, QString> vars{{QStringLiteral("LVQ_BUILD_DIR"), build.path()},
                                    {QStringLiteral("CALLS"), calls},
                                    {QStringLiteral("APT_SAYS"), QStringLiteral("E: not here")}};
        if (!given.isEmpty())
            vars.insert(QStringLiteral("LVQ_JOBS"), given);
        const Run r = bash({TestSupport::sourcePath(QStringLiteral("test.sh"))}, vars);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(calls);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Exactly two calls, in this order, each with the same job count; for "x" or no value this
        // is nproc's answer.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("cmake --build %1 -j %2").arg(build.path(), used));
        QCOMPARE(lines.at(1), QStringLiteral("ctest --output-on-failure -j %1").arg(used));
    }
};

QTEST_GUILESS_MAIN(tst_Scripts)
#include "tst_Scripts.moc"
