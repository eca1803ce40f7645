// An error escaping an event handler is shown and the program goes on.
#include "app/Application.h"
#include "platform/machine/SafeFile.h"
#include "platform/sql/SqlError.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FailingDisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTimer>
#include <QtTest>

#include <stdexcept>

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    void escapedErrorIsShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("standard") << 0 << "list index out of bounds";
        QTest::newRow("sql") << 1 << "SQL Error on Table: STKMaster :-\rgone";
        QTest::newRow("anything else") << 2 << "Unknown error.";
    }
    void escapedErrorIsShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        DialogScript dialogs;
        QObject handler;
        handler.setObjectName(QStringLiteral("handler"));
        bool later = false;
        QTimer::singleShot(0, &handler, [&] {
            if (kind == 0)
                throw std::out_of_range("list index out of bounds");
            if (kind == 1)
                throw sqlsrv::SqlError(QStringLiteral("SQL Error on Table: STKMaster :-\rgone"));
            throw 42;
        });
        QTimer::singleShot(5, &handler, [&] { later = true; });
        QTRY_VERIFY(later); // the loop went on to the next event
        QCOMPARE(dialogs.errors().size(), 1);
        const DialogRequest e = dialogs.errors().first();
        QCOMPARE(e.errorNo, QStringLiteral("999999"));
        QCOMPARE(e.message, message);
        QVERIFY(!e.prgName.isEmpty());
    }

    // The program's start-up (this test's application object is the
    // program's) keeps a file-size limit from ending the process: the write
    // past it fails with its reason, which the writers hand to the user.
    void writePastAFileSizeLimitFailsWithItsReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.pdf"));
        QString error;
        bool written = true;
        {
            TestSupport::FileSizeLimit limit(4096);
            written = SafeFile::write(path, QByteArray(64 * 1024, 'x'), &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
        QVERIFY(!QFile::exists(path)); // nothing half written in its place
    }
};

int main(int argc, char *argv[])
{
    LvqApplication app(argc, argv);
    tst_Application t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_Application.moc"
