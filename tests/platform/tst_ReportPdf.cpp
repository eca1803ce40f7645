#include "labels/LabelSamples.h"
#include "platform/machine/Clock.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QString ean13(int n)
{
    QString d = QStringLiteral("600%1").arg(n * 7919, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d.at(i).digitValue() * (i % 2 ? 3 : 1);
    return d + QString::number((10 - sum % 10) % 10);
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo's "Pages:" and "Page size:" lines
QString pdfInfo(const QString &pdf, const QString &key)
{
    for (const QString &line : run(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

std::shared_ptr<ReportDocument> labels(const QString &report, int rows, QStringList *codes)
{
    const ReportLayout l = ReportFormat::parseFile(
        TestSupport::sourcePath(QStringLiteral("db/reports/%1.json").arg(report)));
    MemoryRecordSource src(
        {"RecID",    "StockCode",   "LinkCode",   "PrintCode", "Description1", "Description3",
         "Excl01",   "Incl01",      "Excl02",     "Incl02",    "FromDate",     "ToDate",
         "Units",    "PackSize",    "LabelCnt",   "Barcode",   "BinLocation",  "SuppCode",
         "CostCode", "MinBuy",      "PromoCode",  "PromoDesc", "PrintDate",    "Status",
         "DCItem",   "UnitPrice",   "Express",    "TileItem",  "SQMBox",       "ShowDate",
         "Title",    "AvgSalesQty", "ImageSmall", "ImageLarge"});
    for (int i = 0; i < rows; ++i) {
        const QString code = ean13(i + 1);
        *codes << code;
        src.addRow({i + 1,
                    QStringLiteral("STK%1").arg(i),
                    "",
                    QStringLiteral("STK%1").arg(i),
                    QStringLiteral("Tinned peaches in light syrup %1").arg(i),
                    "",
                    20.0,
                    23.0 + i,
                    18.0,
                    20.7 + i,
                    "2026/03/01",
                    "2026/03/31",
                    6,
                    "6 x 410g",
                    1,
                    code,
                    "B4",
                    "S1",
                    "",
                    3,
                    "PR1",
                    "Three for two",
                    "2026/03/05",
                    "A",
                    "N",
                    3.83,
                    "N",
                    "N",
                    0.0,
                    "Y",
                    "SPECIAL",
                    0.0,
                    QVariant(),
                    QVariant()});
    }
    return ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
}

} // namespace

class tst_ReportPdf : public QObject
{
    Q_OBJECT
private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0))); }
    void cleanup() { Clock::reset(); }

    void everyBarcodeOfAPageScans_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("shelf") << "LBLSHELF" << 25 << 2 << 24 << "595.276 x 841.89 pts (A4)";
        QTest::newRow("promotion") << "LBLPROMO" << 9 << 2 << 8 << "595.276 x 841.89 pts (A4)";
        QTest::newRow("roll") << "LBLROLL" << 2 << 2 << 1 << "164.409 x 113.386 pts";
    }

    void everyBarcodeOfAPageScans()
    {
        QFETCH(QString, report);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, perPage);
        QFETCH(QString, pageSize);
        for (const char *tool : {"pdftoppm", "zbarimg", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        QTemporaryDir dir;
        QStringList codes;
        const auto doc = labels(report, rows, &codes);
        QCOMPARE(doc->pageCount(), pages);
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(*doc, pdf, &error), qPrintable(error));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QString::number(pages));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Page size")), pageSize);

        run(QStringLiteral("pdftoppm"),
            {"-png", "-r", "200", "-f", "1", "-l", "1", pdf, dir.filePath(QStringLiteral("page"))});
        const QStringList png = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
        QCOMPARE(png.size(), 1);
        QStringList decoded =
            run(QStringLiteral("zbarimg"), {"-q", "--raw", dir.filePath(png.first())})
                .split('\n', Qt::SkipEmptyParts);
        decoded.sort();
        QStringList expected = codes.mid(0, perPage);
        expected.sort();
        QCOMPARE(decoded, expected);
    }

    // The hardest label rows: every page of every demo layout, every barcode
    // that can be encoded reads back, and the page is the layout's size to
    // the hundredth of a millimetre.
    void worstRowsPrintAndScan_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("shelf") << "LBLSHELF";
        QTest::newRow("roll") << "LBLROLL";
        QTest::newRow("promotion") << "LBLPROMO";
    }

    void worstRowsPrintAndScan()
    {
        QFETCH(QString, report);
        for (const char *tool : {"pdftoppm", "zbarimg", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        const ReportLayout l = ReportFormat::parseFile(
            TestSupport::sourcePath(QStringLiteral("db/reports/%1.json").arg(report)));
        MemoryRecordSource src;
        LabelSamples::addWorstCaseRows(src);
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(*doc, pdf, &error), qPrintable(error));

        const QStringList size = pdfInfo(pdf, QStringLiteral("Page size")).split(' ');
        QVERIFY(size.size() >= 4);
        const QSizeF mm = doc->page.paperSize();
        QVERIFY2(std::abs(size.at(0).toDouble() * 25.4 / 72 - mm.width()) < 0.01,
                 qPrintable(size.join(' ')));
        QVERIFY2(std::abs(size.at(2).toDouble() * 25.4 / 72 - mm.height()) < 0.01,
                 qPrintable(size.join(' ')));

        run(QStringLiteral("pdftoppm"),
            {"-png", "-r", "200", pdf, dir.filePath(QStringLiteral("page"))});
        QStringList decoded;
        for (const QString &png : QDir(dir.path()).entryList({QStringLiteral("page*.png")}))
            decoded << run(QStringLiteral("zbarimg"), {"-q", "--raw", dir.filePath(png)})
                           .split('\n', Qt::SkipEmptyParts);
        decoded.sort();
        QStringList expected;
        const int barcode = src.fieldIndex(QStringLiteral("Barcode"));
        for (int r = 0; r < src.rowCount(); ++r) {
            const QString code = src.value(r, barcode).toString();
            if (code != QLatin1String("60012345ABCDE") && code != QLatin1String("6001234567891"))
                expected << code;
        }
        expected.sort();
        QCOMPARE(decoded, expected);
    }

    // QR codes keep their quiet zone inside the box and read at common
    // printer resolutions (spaced out: the reader loses codes packed close).
    void qrCodesScan()
    {
        for (const char *tool : {"pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"QR","page":{"size":[100,220],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":30,"columns":{"count":2,"width":50},"elements":[
                {"type":"barcode","x":1,"y":1,"w":19,"h":19,"symbology":"QR","field":"SQL01.Data"}]}}})",
            QStringLiteral("QR"));
        MemoryRecordSource src({QStringLiteral("Data")});
        QStringList expected;
        for (int i = 0; i < 14; ++i) {
            expected << QStringLiteral("https://example.com/p/%1?code=STK%2").arg(i).arg(i * 7919);
            src.addRow({expected.last()});
        }
        expected.sort();
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("qr.pdf"));
        QVERIFY(ReportOutput::writePdf(*doc, pdf));
        for (const char *dpi : {"200", "300", "400"}) {
            const QString base = dir.filePath(QStringLiteral("qr%1").arg(QLatin1String(dpi)));
            run(QStringLiteral("pdftoppm"), {"-png", "-r", dpi, "-singlefile", pdf, base});
            QStringList decoded = run(QStringLiteral("zbarimg"), {"-q", "--raw", base + ".png"})
                                      .split('\n', Qt::SkipEmptyParts);
            decoded.sort();
            QVERIFY2(decoded == expected,
                     qPrintable(
                         QStringLiteral("%1 dpi: %2").arg(QLatin1String(dpi), decoded.join(' '))));
        }
    }

    void printsThroughAPrinter()
    {
        QTemporaryDir dir;
        QStringList codes;
        const auto doc = labels(QStringLiteral("LBLSHELF"), 50, &codes);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QString error;
        QVERIFY2(ReportOutput::print(*doc, printer, &error), qPrintable(error));
        QCOMPARE(printer.docName(), QStringLiteral("Report"));
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo is not installed");
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    }

    // Qt's PDF engine reports success on a full disk; the old file must
    // survive and the failure must name the file and the system's reason.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("throughPrinter");
        QTest::addColumn<bool>("realDisk");
        QTest::newRow("PDF output, full disk") << false << true;
        QTest::newRow("print to file, full disk") << true << true;
        QTest::newRow("PDF output, write refused") << false << false;
        QTest::newRow("print to file, write refused") << true << false;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(bool, throughPrinter);
        QFETCH(bool, realDisk);
        QTemporaryDir dir;
        std::unique_ptr<TestSupport::SmallDisk> disk;
        if (realDisk) {
            disk = std::make_unique<TestSupport::SmallDisk>(dir.path(), 64 * 1024);
            if (!disk->ok())
                QSKIP("cannot mount a small tmpfs here (needs root)");
        }
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QStringList codes;
        QString error;
        QVERIFY2(
            ReportOutput::writePdf(*labels(QStringLiteral("LBLSHELF"), 1, &codes), pdf, &error),
            qPrintable(error));
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        old.close();

        const auto doc = labels(QStringLiteral("LBLSHELF"), 300, &codes);
        bool ok = true;
        {
            std::unique_ptr<TestSupport::FileSizeLimit> limit;
            if (!realDisk)
                limit = std::make_unique<TestSupport::FileSizeLimit>(before.size() + 4096);
            if (throughPrinter) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                ok = ReportOutput::print(*doc, printer, &error);
            } else {
                ok = ReportOutput::writePdf(*doc, pdf, &error);
            }
        }
        QVERIFY(!ok);
        QVERIFY2(error.contains(pdf), qPrintable(error));
        QVERIFY2(error.contains(realDisk ? QStringLiteral("No space left on device")
                                         : QStringLiteral("File too large")),
                 qPrintable(error));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("labels.pdf")});
    }

    void unknownPrinterIsAnError()
    {
        QStringList codes;
        const auto doc = labels(QStringLiteral("LBLSHELF"), 1, &codes);
        QString error;
        QVERIFY(!ReportOutput::print(*doc, QStringLiteral("no-such-printer-here"), &error));
        QVERIFY(error.contains(QStringLiteral("no-such-printer-here")));
    }
};

QTEST_MAIN(tst_ReportPdf)
#include "tst_ReportPdf.moc"
