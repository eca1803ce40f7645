#include "labels/SysPrtPriceLabel01.h"

#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "tests/support/PrivateCups.h"

#include <QtTest>

namespace
{

#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

const QByteArray kRule = QByteArray(40, '-') + "\r\n";
// After the last label: the rule, four blank lines, 1B 50 01 and the cut.
const QByteArray kEnd = kRule + BYTES(" \r\n \r\n \r\n \r\n\x1B\x50\x01\x1B\x6D");

LabelLine line(const QString &stockCode, const QString &description, const QString &sellExcl,
               const QString &packSize, const QString &barcode = QString(),
               const QString &linkCode = QString())
{
    LabelLine l;
    l.setCell(LabelLine::StockCode, stockCode);
    l.setCell(LabelLine::LinkCode, linkCode);
    l.setCell(LabelLine::Description, description);
    l.setCell(LabelLine::SellExcl, sellExcl);
    l.setCell(LabelLine::SellIncl, QStringLiteral("99.99"));
    l.setCell(LabelLine::PackSize, packSize);
    l.setCell(LabelLine::NoOfLabels, QStringLiteral("5"));
    l.setCell(LabelLine::Barcode, barcode);
    return l;
}

// The price line of the first label: what follows ESC ! 31 up to its line end.
QByteArray priceLine(const QByteArray &stream)
{
    const int from = stream.indexOf("\x1B\x21\x31") + 3;
    return stream.mid(from, stream.indexOf("\r\n", from) - from);
}

// Restores CUPS_SERVER when a test pointed it elsewhere.
class ServerEnv
{
public:
    ServerEnv() : m_had(qEnvironmentVariableIsSet("CUPS_SERVER")), m_old(qgetenv("CUPS_SERVER")) {}
    ~ServerEnv()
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

class tst_SysPrtPriceLabel01 : public QObject
{
    Q_OBJECT
    QTemporaryDir m_programDir;

private slots:
    // Start-up sets the session's printer control texts the labels use.
    void initTestCase()
    {
        QVERIFY(m_programDir.isValid());
        qputenv("LABELPRINT_PROGRAM_DIR", m_programDir.path().toLocal8Bit());
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 30)));
        sfg_InitGlobalVars();
    }
    void cleanupTestCase() { Clock::reset(); }

    void stream_data()
    {
        QTest::addColumn<LabelLines>("lines");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("stock code only, no barcode")
            << LabelLines{line(QStringLiteral("A100"), QStringLiteral("ABC"), QStringLiteral("2"),
                               QStringLiteral("1L"))}
            << BYTES("\x1B\x40"
                     "----------------------------------------\r\n"
                     "\x1B\x45\x01"
                     "ABC"
                     "\x1D\x42\x00\x1B\x45\x00\r\n"
                     "\x1B\x21\x31"
                     "                   R 2.00\r\n"
                     "\x1B\x30"
                     "\x1B\x40"
                     "Stock Code: \x1B\x45\x01"
                     "A100"
                     "          1L\x1D\x42\x00\x1B\x45\x00\r\n"
                     " \r\n") +
                   kEnd;

        QTest::newRow("link code, barcode, long description")
            << LabelLines{line(QStringLiteral("A200"),
                               QStringLiteral("123456789012345678901234567890123456789012345"),
                               QStringLiteral("1234.50"), QStringLiteral("6x500g"),
                               QStringLiteral("6001234567890"), QStringLiteral("L-200"))}
            << BYTES("\x1B\x40"
                     "----------------------------------------\r\n"
                     "\x1B\x45\x01"
                     "123456789012345678901234567890123456789"
                     "\x1D\x42\x00\x1B\x45\x00\r\n"
                     "\x1B\x21\x31"
                     "                R 1234.50\r\n"
                     "\x1B\x30"
                     "\x1B\x40"
                     "Stock Code: \x1B\x45\x01"
                     "L-200          6x500g\x1D\x42\x00\x1B\x45\x00\r\n"
                     "\x1D\x68\x28\x1D\x77\x02\x1B\x61\x00\x1D\x6B\x02"
                     "6001234567890\x00"
                     "6001234567890"
                     " \r\n") +
                   kEnd;

        QTest::newRow("only the empty line") << LabelLines{LabelLine()} << kEnd;
        QTest::newRow("no lines") << LabelLines{} << kEnd;
    }

    // The bytes are what the printer obeys: compared whole.
    void stream()
    {
        QFETCH(LabelLines, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ss_PriceLabel01Stream(lines), bytes);
    }

    void priceText_data()
    {
        QTest::addColumn<QString>("sellExcl");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("12.5") << QStringLiteral("12.50") << QByteArray(18, ' ') + "R 12.50";
        QTest::newRow("1234.5") << QStringLiteral("1234.5") << QByteArray(16, ' ') + "R 1234.50";
        QTest::newRow("no thousands separator")
            << QStringLiteral("1234567.891") << QByteArray(13, ' ') + "R 1234567.89";
        QTest::newRow("half up on the decimal text")
            << QStringLiteral("0.125") << QByteArray(19, ' ') + "R 0.13";
        QTest::newRow("2.675 is 2.68, not 2.67")
            << QStringLiteral("2.675") << QByteArray(19, ' ') + "R 2.68";
        QTest::newRow("carry into a new digit")
            << QStringLiteral("999.995") << QByteArray(16, ' ') + "R 1000.00";
        QTest::newRow("negative, half away from zero")
            << QStringLiteral("-3.125") << QByteArray(18, ' ') + "R -3.13";
        QTest::newRow("empty cell") << QString() << QByteArray(19, ' ') + "R 0.00";
        QTest::newRow("not a number") << QStringLiteral("n/a") << QByteArray(19, ' ') + "R 0.00";
        QTest::newRow("longer than 25 is not cut, 15 digits kept")
            << QStringLiteral("123456789012345678901234")
            << QByteArray("R 123456789012346000000000.00");
    }

    void priceText()
    {
        QFETCH(QString, sellExcl);
        QFETCH(QByteArray, text);
        const LabelLines lines{
            line(QStringLiteral("A1"), QStringLiteral("X"), sellExcl, QStringLiteral("1"))};
        QCOMPARE(priceLine(ss_PriceLabel01Stream(lines)), text);
    }

    void printCode_data()
    {
        QTest::addColumn<QString>("linkCode");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("no link code") << QString() << QByteArray("S1");
        QTest::newRow("link code of blanks") << QStringLiteral("   ") << QByteArray("S1");
        QTest::newRow("link code as stored") << QStringLiteral(" L9 ") << QByteArray(" L9 ");
    }

    void printCode()
    {
        QFETCH(QString, linkCode);
        QFETCH(QByteArray, printed);
        const QByteArray stream = ss_PriceLabel01Stream(
            {line(QStringLiteral("S1"), QStringLiteral("X"), QStringLiteral("1"),
                  QStringLiteral("P"), QString(), linkCode)});
        QVERIFY(stream.contains("Stock Code: \x1B\x45\x01" + printed + "          P"));
    }

    // Item texts cannot smuggle printer commands (cut, drawer kick) into the
    // stream; the program's own commands stay as they are.
    void controlCharactersDroppedFromItemTexts()
    {
        const QByteArray clean = ss_PriceLabel01Stream(
            {line(QStringLiteral("S1"), QStringLiteral("ABpCV"), QStringLiteral("1"),
                  QStringLiteral("1L"), QStringLiteral("6001234567890"), QStringLiteral("LpK"))});
        const QByteArray dirty = ss_PriceLabel01Stream(
            {line(QString::fromLatin1("S\x07"
                                      "1"),
                  QString::fromLatin1("AB\x1Bp\x00"
                                      "C\x1D\x56\x01",
                                      10),
                  QStringLiteral("1"), QString::fromLatin1("1\x7FL\x10\x14\x01"),
                  QString::fromLatin1("600123\x00"
                                      "4567890\x1B",
                                      15),
                  QString::fromLatin1("L\x1B\x70\x00\x19K", 6))});
        QCOMPARE(dirty, clean);
    }

    void controlOnlyBarcodePrintsNoBarcode()
    {
        const QByteArray stream = ss_PriceLabel01Stream(
            {line(QStringLiteral("S1"), QStringLiteral("X"), QStringLiteral("1"),
                  QStringLiteral("1L"), QString::fromLatin1("\x1B\x00", 2))});
        QVERIFY(!stream.contains("\x1D\x6B"));
    }

    void textsInTheTillsCodePage()
    {
        const QByteArray stream = ss_PriceLabel01Stream(
            {line(QStringLiteral("S1"), QStringLiteral("Caf\u00E9 \u20AC \u0100"),
                  QStringLiteral("1"), QStringLiteral("1L"))});
        QVERIFY(stream.contains("\x1B\x45\x01"
                                "Caf\xE9 \x80 ?\x1D\x42\x00\x1B\x45\x00"));
    }

    void oneLabelPerLineAndEmptyLinesSkipped()
    {
        LabelLines lines;
        for (const char *code : {"A1", "", "A2", "   ", "A3"})
            lines << line(QString::fromLatin1(code), QStringLiteral("X"), QStringLiteral("1"),
                          QStringLiteral("1"));
        QCOMPARE(ss_PriceLabel01Stream(lines).count("Stock Code: "), 3);
    }

    void printsOneJobOnTheQueue()
    {
        TestSupport::PrivateCups cups({QStringLiteral("Labels"), QStringLiteral("Shelf")});
        LVQ_REQUIRE_CUPS(cups);
        const LabelLines lines{
            line(QStringLiteral("A100"), QStringLiteral("ABC"), QStringLiteral("2"),
                 QStringLiteral("1L")),
            LabelLine(),
            line(QStringLiteral("A200"), QStringLiteral("Caf\u00E9"), QStringLiteral("12.5"),
                 QStringLiteral("6"), QStringLiteral("6001234567890")),
            line(QStringLiteral("A300"), QStringLiteral("Tea"), QStringLiteral("1234.5"),
                 QStringLiteral("250g"), QString(), QStringLiteral("T-1"))};
        QString message = QStringLiteral("stale");
        QVERIFY(ss_PriceLabel01(lines, QStringLiteral("Shelf"), &message));
        QCOMPARE(message, QString());
        QTRY_COMPARE_WITH_TIMEOUT(cups.output(QStringLiteral("Shelf")),
                                  ss_PriceLabel01Stream(lines), 20000);
        QCOMPARE(cups.jobCount(), 1);
        QCOMPARE(cups.output(QStringLiteral("Labels")), QByteArray());
    }

    void printsTheUnitLinesToTheDefaultPrinter()
    {
        TestSupport::PrivateCups cups({QStringLiteral("Labels"), QStringLiteral("Till")});
        LVQ_REQUIRE_CUPS(cups);
        sl01Grid = {line(QStringLiteral("A100"), QStringLiteral("ABC"), QStringLiteral("2"),
                         QStringLiteral("1L"))};
        gDefaultPrinter = QStringLiteral("Till");
        QVERIFY(ss_PriceLabel01());
        QTRY_COMPARE_WITH_TIMEOUT(cups.output(QStringLiteral("Till")),
                                  ss_PriceLabel01Stream(sl01Grid), 20000);
        QCOMPARE(cups.output(QStringLiteral("Labels")), QByteArray());
        sl01Grid.clear();
        gDefaultPrinter.clear();
    }

    void failuresNameThePrinter_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("rejecting");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown queue")
            << QStringLiteral("NoSuchQueue") << false
            << QStringLiteral("Printing to printer \"NoSuchQueue\" failed: The printer or class "
                              "does not exist.");
        QTest::newRow("queue refusing jobs")
            << QStringLiteral("Labels") << true
            << QStringLiteral("Printing to printer \"Labels\" failed: Destination \"Labels\" is "
                              "not accepting jobs.");
        QTest::newRow("empty") << QString() << false
                               << QStringLiteral("No printer is set for this till/user");
        QTest::newRow("blanks") << QStringLiteral("  ") << false
                                << QStringLiteral("No printer is set for this till/user");
    }

    void failuresNameThePrinter()
    {
        QFETCH(QString, printer);
        QFETCH(bool, rejecting);
        QFETCH(QString, message);
        TestSupport::PrivateCups cups;
        LVQ_REQUIRE_CUPS(cups);
        if (rejecting)
            QVERIFY(cups.run(QStringLiteral("cupsreject"), {QStringLiteral("Labels")}));
        QString said;
        QVERIFY(!ss_PriceLabel01({line(QStringLiteral("A1"), QStringLiteral("X"),
                                       QStringLiteral("1"), QStringLiteral("1"))},
                                 printer, &said));
        QCOMPARE(said, message);
        QCOMPARE(cups.jobCount(), 0);
        QCOMPARE(cups.output(QStringLiteral("Labels")), QByteArray());
    }

    void unreachableSchedulerIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ServerEnv restore;
        qputenv("CUPS_SERVER", QDir(dir.path()).filePath(QStringLiteral("none.sock")).toUtf8());
        QString said;
        QVERIFY(!ss_PriceLabel01({line(QStringLiteral("A1"), QStringLiteral("X"),
                                       QStringLiteral("1"), QStringLiteral("1"))},
                                 QStringLiteral("Labels"), &said));
        QVERIFY2(said.startsWith(QStringLiteral(
                     "Printing to printer \"Labels\" failed: Cannot reach the print server ")),
                 qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(tst_SysPrtPriceLabel01)
#include "tst_SysPrtPriceLabel01.moc"
