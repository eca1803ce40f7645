// Every program of the project starts as the program does: a write past a
// file-size limit fails with its reason and the tool says so, where the signal
// would end it without a word.
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

class tst_StartUp : public QObject
{
    Q_OBJECT

private slots:
    void fileSizeLimitIsReported_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args"); // %1: the file written
        QTest::addColumn<QString>("reason");
        QTest::newRow("label proof")
            << "labelprint-proof"
            << QStringList{TestSupport::sourcePath(QStringLiteral("db/reports/LBLSHELF.json")),
                           QStringLiteral("-o"), QStringLiteral("%1")}
            << "File too large";
        // The engine words a failed write as its own.
        QTest::newRow("demo databases")
            << "lvq_makedb"
            << QStringList{QStringLiteral("--demo"), QStringLiteral("--till"), QStringLiteral("%1"),
                           QStringLiteral("--main"), QStringLiteral("%1.main")}
            << "disk I/O error";
    }

    void fileSizeLimitIsReported()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        for (QString &a : args)
            a.replace(QLatin1String("%1"), out);
        QProcess p;
        // As a shell with `ulimit -f 4` starts it: the signal in its default
        // state, whatever this test's own start did with it.
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(TestSupport::buildPath(tool), args);
        QVERIFY(p.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit, "ended by a signal");
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(errors.contains(reason), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(tst_StartUp)

#include "tst_StartUp.moc"
