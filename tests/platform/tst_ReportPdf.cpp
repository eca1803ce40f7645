/*
 * Builds label documents from in-memory records and the stored label layouts, writes them as PDF
 * or prints them, and checks the result with external tools: pdfinfo for page count and size,
 * pdftoppm to rasterise, zbarimg to read barcodes back and pdftotext to pull out text. A fixed
 * clock is set before each test, so dates printed on labels do not change from run to run. Tests
 * cover barcode symbologies and the warnings given when data cannot be encoded, text and fallback
 * glyphs, byte-identical output whatever the thread count, a PDF matching the painter's own
 * drawing, and failed writes or prints leaving the old file or sending no job. Printing tests run
 * against a private CUPS scheduler.
 */
#include "app/Application.h"
#include "labels/LabelSamples.h"
#include "platform/machine/Clock.h"
#include "platform/machine/SafeFile.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPainter.h"
#include "platform/reportview/ReportPrint.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QtTest>

#include <cups/cups.h>

namespace
{

// Gives a 13-digit code for n: "600", then n * 7919 padded with zeros to 9 digits, then a check
// digit weighting the 12 digits 1, 3, 1, 3 from the left. For n = 1 the digits are 600000007919,
// the weighted sum is 6 + 7 + 27 + 1 + 27 = 68, and the check digit is (10 - 8) % 10 = 2.
QString ean13(int n)
{
    QString d = QStringLiteral("600%1").arg(n * 7919, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns a sum that already ends in 0 into a check digit of 0, not 10.
    return d + QString::number((10 - sum % 10) % 10);
}

// Runs a program and returns its standard output as UTF-8; standard error is dropped, and a
// program that does not finish within 60 seconds gives an empty string.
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
    // Matches "key:" at the start of a line and returns the rest trimmed; an empty string means
    // pdfinfo printed no such line or did not run.
    for (const QString &line : run(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

// Record source with the shelf-label field list; each row's values follow that list's order, and
// the barcodes are added to codes in row order, so codes[i] is the code printed for row i.
MemoryRecordSource
shelfRows(int rows, QStringList *codes,
          const QString &description = QStringLiteral("Tinned peaches in light syrup %1"),
          const QVariant &image = QVariant())
{
    MemoryRecordSource src(
        {"RecID",    "StockCode",   "LinkCode",   "PrintCode", "Description1", "Description3",
         "Excl01",   "Incl01",      "Excl02",     "Incl02",    "FromDate",     "ToDate",
         "Units",    "PackSize",    "LabelCnt",   "Barcode",   "BinLocation",  "SuppCode",
         "CostCode", "MinBuy",      "PromoCode",  "PromoDesc", "PrintDate",    "Status",
         "DCItem",   "UnitPrice",   "Express",    "TileItem",  "SQMBox",       "ShowDate",
         "Title",    "AvgSalesQty", "ImageSmall", "ImageLarge"});
    for (int i = 0; i < rows; ++i) {
        // ean13(i + 1), so rows start at n = 1 and each row's code differs from the others.
        const QString code = ean13(i + 1);
        *codes << code;
        // Per row: RecID i + 1, stock code STKi, the description with i filled in, Incl01 23 + i
        // and Incl02 20.7 + i; ImageSmall takes the given picture and ImageLarge is null.
        src.addRow({i + 1,
                    QStringLiteral("STK%1").arg(i),
                    "",
                    QStringLiteral("STK%1").arg(i),
                    description.arg(i),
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
                    image,
                    QVariant()});
    }
    return src;
}

ReportLayout layout(const QString &report)
{
    // Reads the stored template file db/reports/<report>.json.
    return ReportFormat::parseFile(
        TestSupport::sourcePath(QStringLiteral("db/reports/%1.json").arg(report)));
}

std::shared_ptr<ReportDocument> labels(const QString &report, int rows, QStringList *codes)
{
    // The record source lives only in this function; the document returned is used by callers
    // after it is gone.
    const MemoryRecordSource src = shelfRows(rows, codes);
    return ReportBuilder::build(layout(report), {{QStringLiteral("SQL01"), &src}});
}

// The first page of `pdf` rasterised beside the same page painted as the
// preview and the printer paint it, both at 10 pixels a millimetre and
// compared in squares of 2 mm, where anti-aliasing evens out and a text or
// bar 0.5 mm off does not: more than `inkedOver` squares inked in either,
// at most one in `oneIn` of those differing.
void looksAsPainted(const QString &pdf, const ReportDocument &doc, int inkedOver, int oneIn)
{
    // 254 dots per inch is 10 pixels a millimetre, so each 20-pixel square below covers 2 mm.
    const int dpi = 254;
    // pdftoppm with -singlefile writes "<base>.png", so the page lands in "pdf.png" beside the
    // PDF.
    const QString png = QFileInfo(pdf).absoluteDir().filePath(QStringLiteral("pdf"));
    run(QStringLiteral("pdftoppm"), {"-png", "-gray", "-r", QString::number(dpi), "-f", "1",
                                     "-l", "1", "-singlefile", pdf, png});
    const QImage fromPdf =
        QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!fromPdf.isNull());

    // Same pixel size as the rasterised PDF, so both images split into the same grid of squares.
    QImage painted(fromPdf.size(), QImage::Format_RGB32);
    // 254 * 10000 / 254 = 10000 dots a metre, 10 a millimetre, matching the PDF's rasterisation.
    painted.setDotsPerMeterX(dpi * 10000 / 254);
    painted.setDotsPerMeterY(dpi * 10000 / 254);
    painted.fill(Qt::white);
    {
        QPainter p(&painted);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        ReportPainter::paintPage(p, doc, 0, 10);
    }
    const QImage gray = painted.convertToFormat(QImage::Format_Grayscale8);

    // Mean ink of each whole 20 × 20 square, from 0 for white to 255 for black; squares cut off at
    // the right or bottom edge are left out.
    auto blocks = [](const QImage &img) {
        QVector<double> out;
        for (int by = 0; by + 20 <= img.height(); by += 20)
            for (int bx = 0; bx + 20 <= img.width(); bx += 20) {
                int sum = 0;
                for (int y = by; y < by + 20; ++y) {
                    const uchar *line = img.constScanLine(y);
                    for (int x = bx; x < bx + 20; ++x)
                        sum += 255 - line[x];
                }
                // 400 pixels a square, so the sum becomes a mean darkness per pixel.
                out << sum / 400.0;
            }
        return out;
    };
    const QVector<double> a = blocks(fromPdf), b = blocks(gray);
    QCOMPARE(a.size(), b.size());
    int differing = 0, inked = 0;
    for (int i = 0; i < a.size(); ++i) {
        // A square counts as inked when either image darkens it by more than 8 on average, and as
        // differing when the two means are more than 32 apart.
        if (a.at(i) > 8 || b.at(i) > 8)
            ++inked;
        if (std::abs(a.at(i) - b.at(i)) > 32)
            ++differing;
    }
    // Guards against a blank comparison: both images white would match without testing anything.
    QVERIFY(inked > inkedOver);
    // With oneIn 10 and 200 inked squares, up to 20 may differ.
    QVERIFY2(differing * oneIn <= inked,
             qPrintable(QStringLiteral("%1 of %2 inked squares differ").arg(differing).arg(inked)));
}

} // namespace

class tst_ReportPdf : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with the clock fixed, so dates taken from it print the same on every run;
    // cleanup returns it to normal.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0))); }
    void cleanup() { Clock::reset(); }

    void everyBarcodeOfAPageScans_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("pageSize");
        // 25 rows at 24 labels a page give 2 pages, 9 promotion rows at 8 a page give 2, and 2
        // roll labels at 1 a page give 2; the size strings are as pdfinfo prints them.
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
        // Each of the three tools is needed; a missing one skips the test instead of failing it.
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

        // Only page 1 is rasterised, at 200 dpi; the glob then expects exactly one image.
        run(QStringLiteral("pdftoppm"),
            {"-png", "-r", "200", "-f", "1", "-l", "1", pdf, dir.filePath(QStringLiteral("page"))});
        const QStringList png = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
        QCOMPARE(png.size(), 1);
        QStringList decoded =
            run(QStringLiteral("zbarimg"), {"-q", "--raw", dir.filePath(png.first())})
                .split('\n', Qt::SkipEmptyParts);
        decoded.sort();
        // Page 1 holds the first perPage rows, as the rows are laid out in order; both lists are
        // sorted because zbarimg reports codes in its own order.
        QStringList expected = codes.mid(0, perPage);
        expected.sort();
        QCOMPARE(decoded, expected);
    }

    // The hardest label rows: every page of every demo layout, every barcode
    // that can be encoded reads back, and the page is the layout's size to
    // the hundredth of a millimetre.
    // As a 203 dpi thermal printer prints them (no smoothing) and at 300 dpi.
    void worstRowsPrintAndScan_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("worst");
        for (const char *report : {"LBLSHELF", "LBLROLL", "LBLPROMO"}) {
            // Every stored layout runs twice: with rows built to be hard to print, and with the
            // sample rows.
            QTest::addRow("%s worst", report) << report << true;
            QTest::addRow("%s demo", report) << report << false;
        }
    }

    void worstRowsPrintAndScan()
    {
        QFETCH(QString, report);
        QFETCH(bool, worst);
        for (const char *tool : {"pdftoppm", "zbarimg", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        const ReportLayout l = ReportFormat::parseFile(
            TestSupport::sourcePath(QStringLiteral("db/reports/%1.json").arg(report)));
        MemoryRecordSource src(LabelSamples::fields());
        // The worst-case rows include two whose barcodes cannot be encoded; the sample rows must
        // all encode.
        if (worst)
            LabelSamples::addWorstCaseRows(src);
        else
            LabelSamples::addDemoRows(src);
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(*doc, pdf, &error), qPrintable(error));

        // pdfinfo prints "W x H pts ...", so the width is token 0 and the height token 2.
        const QStringList size = pdfInfo(pdf, QStringLiteral("Page size")).split(' ');
        QVERIFY(size.size() >= 4);
        const QSizeF mm = doc->page.paperSize();
        // Points to millimetres: pt × 25.4 / 72; 595.276 pt gives 210.00 mm. Both sides must match
        // the layout to within 0.01 mm.
        QVERIFY2(std::abs(size.at(0).toDouble() * 25.4 / 72 - mm.width()) < 0.01,
                 qPrintable(size.join(' ')));
        QVERIFY2(std::abs(size.at(2).toDouble() * 25.4 / 72 - mm.height()) < 0.01,
                 qPrintable(size.join(' ')));

        // every barcode not reported reads back
        QSet<int> reported;
        // Rows whose barcodes were reported as not encoded are left out of the codes expected from
        // the page.
        for (const ReportWarning &w : doc->warnings)
            if (w.kind == ReportWarning::BarcodeNotEncoded)
                reported.insert(w.row);
        QStringList expected;
        const int barcode = src.fieldIndex(QStringLiteral("Barcode"));
        // A warning's row is the source row index, so each expected code is read from the same row
        // that produced no warning.
        for (int r = 0; r < src.rowCount(); ++r)
            if (!reported.contains(r))
                expected << src.value(r, barcode).toString().trimmed();
        expected.sort();
        if (worst)
            QCOMPARE(reported.size(), 2); // the two rows made to fail
        else
            QVERIFY(reported.isEmpty());
        // Read twice: at 203 dpi with anti-aliasing off, as a thermal printer puts down dots, and
        // at 300 dpi with smoothing.
        for (const QStringList &options : {QStringList{"-r", "203", "-aa", "no", "-aaVector", "no"},
                                           QStringList{"-r", "300"}}) {
            // Files are named p203-... and p300-..., so the glob below picks up only this pass's
            // pages.
            const QString base = dir.filePath(QStringLiteral("p") + options.at(1));
            run(QStringLiteral("pdftoppm"), QStringList{"-png"} + options + QStringList{pdf, base});
            QStringList decoded;
            for (const QString &png : QDir(dir.path()).entryList(
                     {QStringLiteral("p%1*.png").arg(options.at(1))}))
                decoded << run(QStringLiteral("zbarimg"), {"-q", "--raw", dir.filePath(png)})
                               .split('\n', Qt::SkipEmptyParts);
            decoded.sort();
            QVERIFY2(decoded == expected, qPrintable(options.at(1) + QStringLiteral(" dpi: ") +
                                                     decoded.join(' ')));
        }
        // the negative price reads as the raw labels print it
        if (worst && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            // pdftotext writes to standard output when given "-" as its output file.
            const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            // The minus comes after the currency text, and "-R " must not appear anywhere in the
            // file's text.
            QVERIFY2(text.contains(QStringLiteral("R -9 999 999.99")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("-R ")), qPrintable(text));
        }
    }

    // Every symbology prints what it is given, as it is, or reports why not
    // and prints nothing: no padding, no change of case, no other bytes.
    void barcodesPrintAsGivenOrAreReported_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("data");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("reads"); // empty: reported, not drawn
        QTest::addColumn<QString>("reason");
        // An empty reason for rows that read back; an empty reads for rows that must be reported.
        const QString none;
        // Twelve digits gain their check digit: 600123456789 prints and reads as 6001234567899.
        QTest::newRow("EAN-13") << "EAN13" << "600123456789" << 60.0 << "6001234567899" << none;
        QTest::newRow("EAN-13 short") << "EAN13" << "60012345" << 60.0 << none
                                      << "EAN-13: it needs 12 or 13 digits";
        QTest::newRow("EAN-13 long") << "EAN13" << "60012345678921" << 60.0 << none
                                     << "EAN-13: it needs 12 or 13 digits";
        QTest::newRow("EAN-13 letters") << "EAN13" << "60012345ABCDE" << 60.0 << none
                                        << "EAN-13: it needs 12 or 13 digits";
        // A wrong last digit is refused, and the warning names the digit it should be.
        QTest::newRow("EAN-13 check digit") << "EAN13" << "6001234567891" << 60.0 << none
                                            << "its last digit should be 9";
        QTest::newRow("EAN-8") << "EAN8" << "1234567" << 60.0 << "12345670" << none;
        QTest::newRow("EAN-8 short") << "EAN8" << "123" << 60.0 << none
                                     << "EAN-8: it needs 7 or 8 digits";
        // UPC-A reads back as 13 digits: 11 given digits, a leading 0 and the check digit 5.
        QTest::newRow("UPC-A") << "UPCA" << "01234567890" << 60.0 << "0012345678905" << none;
        QTest::newRow("UPC-A short") << "UPCA" << "123" << 60.0 << none
                                     << "UPC-A: it needs 11 or 12 digits";
        QTest::newRow("UPC-A accents") << "UPCA" << "0123456789É" << 60.0 << none
                                       << "UPC-A: it needs 11 or 12 digits";
        // Thirteen digits gain a check digit: 1234567890123 reads as 12345678901231.
        QTest::newRow("ITF-14") << "ITF14" << "1234567890123" << 80.0 << "12345678901231" << none;
        QTest::newRow("ITF-14 short") << "ITF14" << "123" << 80.0 << none
                                      << "ITF-14: it needs 13 or 14 digits";
        QTest::newRow("ITF-14 letters") << "ITF14" << "12345678901AB" << 80.0 << none
                                        << "ITF-14: it needs 13 or 14 digits";
        QTest::newRow("Code 128") << "CODE128" << "PW100-1L/x" << 60.0 << "PW100-1L/x" << none;
        QTest::newRow("Code 128 longest code")
            << "CODE128" << "ABCDEFGHIJKLMNOPQRSTUVWXY" << 110.0 << "ABCDEFGHIJKLMNOPQRSTUVWXY"
            << none;
        // Latin-1 as it is (a shift and the letter): the reader here drops
        // the shift, so É comes back as I; UTF-8 bytes would read "CAFC\t"
        QTest::newRow("Code 128 accents") << "CODE128" << "CAFÉ" << 60.0 << "CAFI" << none;
        // The euro sign cannot be held in Code 128, so the whole code is refused rather than
        // printed without it.
        QTest::newRow("Code 128 euro") << "CODE128" << "5€" << 60.0 << none
                                       << "cannot be printed as Code 128: it cannot hold \"€\"";
        // The same 25 letters as the row above, in a 34 mm box instead of 110 mm, give bars too
        // narrow to print.
        QTest::newRow("Code 128 too small")
            << "CODE128" << "ABCDEFGHIJKLMNOPQRSTUVWXY" << 34.0 << none
            << "its box is too small: the narrowest bar would be 0.10 mm";
        QTest::newRow("Code 39") << "CODE39" << "PW100-1L" << 60.0 << "PW100-1L" << none;
        // Code 39 here takes no lower-case letters: nothing is drawn, rather than printing the
        // data in upper case.
        QTest::newRow("Code 39 small letters") << "CODE39" << "pw100" << 60.0 << none
                                               << "cannot be printed as Code 39: it cannot hold \"p\"";
        QTest::newRow("Code 39 accents") << "CODE39" << "CAFÉ" << 60.0 << none
                                         << "cannot be printed as Code 39: it cannot hold \"É\"";
        // QR carries the accented text and the euro sign, and they read back unchanged.
        QTest::newRow("QR accents and euro") << "QR" << "Café crème 5,00 €" << 30.0
                                             << "Café crème 5,00 €" << none;
    }

    void barcodesPrintAsGivenOrAreReported()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, data);
        QFETCH(double, width);
        QFETCH(QString, reads);
        QFETCH(QString, reason);
        for (const char *tool : {"pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        // Parsed with EAN13 so parse's own symbology check passes; the symbology and width are set
        // per row afterwards, which parse does not check again.
        ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"B","page":{"size":[130,50],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":50,"elements":[
                {"type":"barcode","x":5,"y":5,"w":60,"h":30,"symbology":"EAN13","field":"SQL01.Data"}]}}})",
            QStringLiteral("B"));
        l.detail.elements[0].symbology = symbology;
        l.detail.elements[0].box.setWidth(width);
        MemoryRecordSource src({QStringLiteral("Data")});
        src.addRow({data});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        const QString where = QStringLiteral("bands.detail.elements[0]");
        // A reported row gives exactly one warning of kind BarcodeNotEncoded, containing the row's
        // reason and no text "Error".
        if (reads.isEmpty()) {
            QCOMPARE(doc->warnings.size(), 1);
            QCOMPARE(doc->warnings.first().kind, ReportWarning::BarcodeNotEncoded);
            QVERIFY2(doc->warnings.first().text.contains(reason),
                     qPrintable(doc->warnings.first().text));
            QVERIFY(!doc->warnings.first().text.contains(QLatin1String("Error")));
            // the symbology named once
            const QString name = doc->warnings.first().text.section(QLatin1String(" as "), 1);
            QCOMPARE(doc->warnings.first().text.count(name.section(QLatin1Char(':'), 0, 0)), 1);
            // A refused barcode puts no item on page 0 for this element.
            QVERIFY(doc->itemsOf(0, where).isEmpty());
            return;
        }
        // A barcode that reads back must give no warning at all and exactly one drawn item.
        QVERIFY2(doc->warnings.isEmpty(), qPrintable(doc->warningTexts().join('\n')));
        QCOMPARE(doc->itemsOf(0, where).size(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
        QVERIFY(ReportOutput::writePdf(*doc, pdf));
        const QString base = dir.filePath(QStringLiteral("b"));
        // Rasterised at 300 dpi into a single image and read whole; the trimmed reading must equal
        // reads exactly.
        run(QStringLiteral("pdftoppm"), {"-png", "-r", "300", "-singlefile", pdf, base});
        QCOMPARE(run(QStringLiteral("zbarimg"), {"-q", "--raw", base + ".png"}).trimmed(), reads);
    }

    // Every fixed-length symbology, with its data in every form a shop may
    // hold it: each code prints as the item it names (read back as that
    // GTIN) or is reported and leaves its box empty, and no code's outcome
    // depends on the codes printed before it (the table runs forward, then
    // backward, in one report).
    void fixedLengthCodesPrintTheirOwnItemInAnyOrder()
    {
        for (const char *tool : {"pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        struct Case {
            QString symbology, data, reads; // reads empty: reported, not drawn
        };
        // Check digit weighting the digits 3, 1, 3, 1 from the right. For 1234567: 7×3 + 6 + 5×3 +
        // 4 + 3×3 + 2 + 1×3 = 60, so the check digit is 0 and EAN-8 reads 12345670.
        auto check = [](const QString &digits) {
            int sum = 0;
            for (int i = 0; i < digits.size(); ++i)
                sum += digits.at(digits.size() - 1 - i).digitValue() * (i % 2 ? 1 : 3);
            return QString::number((10 - sum % 10) % 10);
        };
        QVector<Case> cases;
        // symbology, the digits before the check digit, what a reader gives
        // in front of the full code (UPC-A reads as its EAN-13)
        const struct {
            // prefix is what zbarimg puts before the full code: "0" for UPC-A, which it reads as
            // 13 digits.
            const char *symbology, *digits, *prefix;
        } kinds[] = {{"EAN13", "600123456789", ""},   {"EAN8", "1234567", ""},
                     {"EAN8", "9638507", ""},         {"EAN8", "0000000", ""},
                     {"UPCA", "03600029145", "0"},    {"ITF14", "1234567890123", ""},
                     {"ITF14", "0001234567890", ""}};
        for (const auto &k : kinds) {
            const QString sym = QLatin1String(k.symbology), d = QLatin1String(k.digits);
            const QString full = d + check(d);
            // One more than the right check digit, wrapping 9 to 0, so this code is always wrong.
            const QString wrong = d + QString::number((check(d).toInt() + 1) % 10);
            // Seven cases for each kind: two digits short of the full code, without check digit,
            // with it, with it and two trailing spaces, with a wrong check digit, one digit too
            // many, and with the last two digits of the data replaced by letters.
            cases << Case{sym, d.left(d.size() - 1), {}}                      // n - 2
                  << Case{sym, d, QLatin1String(k.prefix) + full}             // without check
                  << Case{sym, full, QLatin1String(k.prefix) + full}          // with it
                  << Case{sym, full + QStringLiteral("  "), QLatin1String(k.prefix) + full}
                  << Case{sym, wrong, {}}                                     // wrong check
                  << Case{sym, full + QLatin1Char('0'), {}}                   // n + 1
                  << Case{sym, d.left(d.size() - 2) + QStringLiteral("AB"), {}};
        }
        // 7 kinds × 7 cases = 49 rows, then the same rows appended in reverse, 98 in all; each
        // case's result must not depend on which codes were printed before it.
        const int n = int(cases.size());
        for (int i = n - 1; i >= 0; --i)
            cases << cases.at(i);

        // one label a page, one element a symbology
        QString elements;
        // Four elements, each visible only on rows whose Sym names its symbology, so each page
        // shows at most one barcode.
        for (const char *sym : {"EAN13", "EAN8", "UPCA", "ITF14"})
            elements += QStringLiteral(
                            R"({"type":"barcode","x":5,"y":4,"w":70,"h":22,"symbology":"%1",)"
                            R"("field":"SQL01.Data","visible":"SQL01.Sym === '%1'"},)")
                            .arg(QLatin1String(sym));
        // Drops the trailing comma after the last element.
        elements.chop(1);
        const ReportLayout l = ReportFormat::parse(
            QStringLiteral(
                R"({"format":"lvq-report/1","name":"F","page":{"size":[80,30],"margins":[0,0,0,0],"resolution":203},
                "bands":{"detail":{"height":30,"elements":[%1]}}})")
                .arg(elements)
                .toUtf8(),
            QStringLiteral("F"));
        MemoryRecordSource src({QStringLiteral("Sym"), QStringLiteral("Data")});
        for (const Case &c : cases)
            src.addRow({c.symbology, c.data});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // The detail band is as tall as the 30 mm page with no margins, so each row takes a page.
        QCOMPARE(doc->pageCount(), cases.size());

        // Row to warning text; a second warning for the same row fails the test.
        QMap<int, QString> reported;
        for (const ReportWarning &w : doc->warnings) {
            QCOMPARE(w.kind, ReportWarning::BarcodeNotEncoded);
            QVERIFY2(!reported.contains(w.row), qPrintable(w.text));
            reported.insert(w.row, w.text);
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
        QVERIFY(ReportOutput::writePdf(*doc, pdf));
        for (const QStringList &options : {QStringList{"-r", "203", "-aa", "no", "-aaVector", "no"},
                                           QStringList{"-r", "300"}}) {
            const QString base = dir.filePath(QStringLiteral("p") + options.at(1));
            run(QStringLiteral("pdftoppm"), QStringList{"-png"} + options + QStringList{pdf, base});
            // The sorted file names are compared position by position with cases, so they must
            // follow page order.
            const QStringList pngs =
                QDir(dir.path()).entryList({QStringLiteral("p%1-*.png").arg(options.at(1))});
            QCOMPARE(pngs.size(), cases.size());
            for (int i = 0; i < cases.size(); ++i) {
                const Case &c = cases.at(i);
                const QString what = QStringLiteral("%1 \"%2\" (row %3, %4 dpi)")
                                         .arg(c.symbology, c.data)
                                         .arg(i)
                                         .arg(options.at(1));
                const QString read =
                    run(QStringLiteral("zbarimg"), {"-q", "--raw", dir.filePath(pngs.at(i))})
                        .trimmed();
                // Empty when nothing was drawn, since zbarimg then prints nothing.
                QVERIFY2(read == c.reads, qPrintable(what + QStringLiteral(" reads ") + read));
                // refused exactly when not drawn, and said of that row
                QVERIFY2(reported.contains(i) == c.reads.isEmpty(),
                         qPrintable(what + QLatin1Char(' ') + reported.value(i)));
                // Page i carries one item when its code is drawn and none when it is refused.
                QVERIFY2(doc->pages.at(i).items.size() == (c.reads.isEmpty() ? 0 : 1),
                         qPrintable(what));
            }
        }
    }

    // ITF-14's bearer bars frame the bars at their own thickness: a scan
    // line anywhere across the bars reads, near the top as near the foot.
    void itf14ReadsAtEveryHeight()
    {
        for (const char *tool : {"pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        // A 90 × 40 mm ITF-14 on a 100 mm page with no human-readable text, so the box is filled
        // by bars and bearer bars.
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"I","page":{"size":[100,50],"margins":[0,0,0,0],"resolution":203},
                "bands":{"detail":{"height":50,"elements":[
                {"type":"barcode","x":5,"y":5,"w":90,"h":40,"symbology":"ITF14","field":"SQL01.Data","humanReadable":false}]}}})",
            QStringLiteral("I"));
        MemoryRecordSource src({QStringLiteral("Data")});
        src.addRow({QStringLiteral("1234567890123")});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("i.pdf"));
        QVERIFY(ReportOutput::writePdf(*doc, pdf));
        const QString base = dir.filePath(QStringLiteral("i"));
        run(QStringLiteral("pdftoppm"),
            {"-png", "-r", "203", "-aa", "no", "-aaVector", "no", "-singlefile", pdf, base});
        const QImage page(base + ".png");
        QVERIFY(!page.isNull());
        // The page is 100 mm wide, so the image width over 100 gives pixels a millimetre; at 203
        // dpi this is about 8.
        const double dotsPerMm = page.width() / 100.0;
        // the box is 5..45 mm down; bearers take a few tenths of it
        for (double mm : {10.0, 14.0, 18.0, 25.0, 32.0, 36.0, 40.0}) {
            // A strip 3 pixels tall across the full page width at the given depth; each must read
            // on its own.
            const QImage line = page.copy(0, int(mm * dotsPerMm), page.width(), 3);
            const QString strip = dir.filePath(QStringLiteral("line%1.png").arg(mm));
            QVERIFY(line.save(strip));
            QVERIFY2(run(QStringLiteral("zbarimg"), {"-q", "--raw", strip}).trimmed() ==
                         QLatin1String("12345678901231"),
                     qPrintable(QStringLiteral("no read at %1 mm").arg(mm)));
        }
    }

    // QR codes keep their quiet zone inside the box and read at common
    // printer resolutions (spaced out: the reader loses codes packed close).
    void qrCodesScan()
    {
        for (const char *tool : {"pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        // Two 50 mm columns and a 30 mm band on a 220 mm page give 7 rows of 2, room for all 14
        // codes on page 1.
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
        // The whole first page is read at three resolutions; every code must be found at each.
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
        // Pages 2 and 3 of the 50 labels are printed to a PDF file; pdfinfo must then count
        // exactly 2 pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QString error;
        QVERIFY2(ReportPrint::print(*doc, printer, &error), qPrintable(error));
        // Checked before the skip below, so the document name is tested even when pdfinfo is
        // missing.
        QCOMPARE(printer.docName(), QStringLiteral("Report"));
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo is not installed");
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    }

    // Texts come out of the file as they went in, accents and all, in the
    // fonts a layout may name, drawn at their size or shrunk to fit.
    void textsExtract_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("font");
        QTest::newRow("plain") << "Tinned peaches 410g" << "";
        QTest::newRow("accents") << "Crème brûlée à la française" << "";
        QTest::newRow("more accents") << "Ærøskøbing Ñandú Größe Łódź" << "";
        QTest::newRow("signs") << "R 9 999.99 – 50% € © ½" << "";
        // The only row naming a font family; the others use the layout's default family.
        QTest::newRow("bold italic other family") << "Café Müller" << "Liberation Serif";
        // characters the label font lacks: from the font the painter falls back to
        QTest::newRow("chinese and japanese") << "特价 牛奶 2升 テスト R 9.99" << "";
        // one glyph a character, beyond the 16-bit range too
        QTest::newRow("beyond 16 bits") << "Smile 😀 R 9.99 😀" << "";
    }
    void textsExtract()
    {
        QFETCH(QString, text);
        QFETCH(QString, font);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        // JSON fragment placing the family in both fonts, or nothing when no family is given.
        const QByteArray family = font.isEmpty() ? QByteArray() : ",\"family\":\"" + font.toUtf8() + "\"";
        // Two fields show the same text: one wide at 12 points, one 30 mm wide in bold italic with
        // minSize 4, so long text is shrunk to fit.
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"T","page":{"size":[120,40],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":20,"elements":[
                {"type":"field","x":2,"y":2,"w":110,"h":8,"field":"SQL01.T","font":{"size":12)" +
                family + R"(}},
                {"type":"field","x":2,"y":11,"w":30,"h":8,"field":"SQL01.T","minSize":4,
                 "font":{"size":12,"bold":true,"italic":true)" + family + R"(}}]}}})",
            QStringLiteral("T"));
        MemoryRecordSource src({QStringLiteral("T")});
        src.addRow({text});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(*doc, pdf, &error), qPrintable(error));
        const QStringList lines = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                      .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0).simplified(), text);
        QCOMPARE(lines.value(1).simplified(), text);
    }

    // Characters the element's font lacks show in the PDF file as in the
    // preview, from the same fallback font; one that no font has is reported.
    void fallbackGlyphsShowAsPainted()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm is not installed");
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"T","page":{"size":[80,20],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":20,"elements":[
                {"type":"field","x":2,"y":2,"w":76,"h":12,"field":"SQL01.T","font":{"size":24}}]}}})",
            QStringLiteral("T"));
        MemoryRecordSource src({QStringLiteral("T"), QStringLiteral("StockCode")});
        src.addRow({QStringLiteral("价格😀中文テスト"), QStringLiteral("CJK1")});
        // The third argument names StockCode as the record's key field; describeWarning below
        // names the record from it.
        const auto doc =
            ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}}, QStringLiteral("StockCode"));
        // Every character here is printed from some installed font, so no warning is given.
        QVERIFY2(doc->warnings.isEmpty(), qPrintable(doc->warningTexts().join('\n')));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
        QVERIFY(ReportOutput::writePdf(*doc, pdf));
        // ink glyph by glyph
        looksAsPainted(pdf, *doc, 40, 10);
        // A failed QVERIFY inside looksAsPainted returns only from that helper, so the test checks
        // here and stops.
        if (QTest::currentTestFailed())
            return;

        // in bold: the fallback font has no bold face; the file shows the
        // same glyphs at the same weight
        ReportLayout bold = l;
        bold.detail.elements[0].font.bold = true;
        const auto boldDoc = ReportBuilder::build(bold, {{QStringLiteral("SQL01"), &src}},
                                                  QStringLiteral("StockCode"));
        const QString boldPdf = dir.filePath(QStringLiteral("bold.pdf"));
        QVERIFY(ReportOutput::writePdf(*boldDoc, boldPdf));
        looksAsPainted(boldPdf, *boldDoc, 40, 10);
        if (QTest::currentTestFailed())
            return;

        // a character no installed font has: reported with the record's code
        MemoryRecordSource odd({QStringLiteral("T"), QStringLiteral("StockCode")});
        // A character that no installed font can print; the warning's detail names it as U+0378.
        odd.addRow({QStringLiteral("A\u0378B"), QStringLiteral("ODD1")});
        const auto oddDoc =
            ReportBuilder::build(l, {{QStringLiteral("SQL01"), &odd}}, QStringLiteral("StockCode"));
        QCOMPARE(oddDoc->warnings.size(), 1);
        QCOMPARE(oddDoc->warnings.first().kind, ReportWarning::CharacterMissing);
        // The warning is described with the record's StockCode, ODD1, and the field name T.
        QCOMPARE(describeWarning(oddDoc->warnings.first(), &odd, QStringLiteral("StockCode")),
                 QStringLiteral("ODD1: the field T has characters that no installed font can print"));
        QVERIFY(oddDoc->warnings.first().detail.contains(QStringLiteral("U+0378")));

        // beyond 16 bits: named by its code point, not by the halves of its pair
        MemoryRecordSource odder({QStringLiteral("T"), QStringLiteral("StockCode")});
        // A code point above U+FFFF, held as a surrogate pair in QString; the detail must name it
        // as one code point.
        odder.addRow({QStringLiteral("A\U0010FFFDB"), QStringLiteral("ODD2")});
        const auto odderDoc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &odder}},
                                                   QStringLiteral("StockCode"));
        QCOMPARE(odderDoc->warnings.size(), 1);
        QVERIFY2(odderDoc->warnings.first().detail.startsWith(QStringLiteral("U+10FFFD in")),
                 qPrintable(odderDoc->warnings.first().detail));
    }

    // The same records give the same file, byte for byte, however many
    // threads draw the pages (and so however many pages are in hand at a
    // time), streamed as they are laid out or written from a document laid
    // out whole.
    void sameRecordsSameFile()
    {
        QStringList codes;
        // 400 rows with accented descriptions and a picture, so text, fonts and images all go into
        // the files compared.
        const MemoryRecordSource src =
            shelfRows(400, &codes, QStringLiteral("Crème brûlée à la française %1 – Größe ½"),
                      LabelSamples::picture(48));
        const ReportLayout l = layout(QStringLiteral("LBLSHELF"));
        const ReportBuilder::Pipelines pipes = {{QStringLiteral("SQL01"), &src}};
        QTemporaryDir dir;
        QThreadPool *pool = QThreadPool::globalInstance();
        // The pool's thread count is saved so it can be restored after each run.
        const int threads = pool->maxThreadCount();
        QVector<QByteArray> files;
        auto read = [&files](const QString &pdf) {
            QFile f(pdf);
            if (f.open(QIODevice::ReadOnly))
                files << f.readAll();
        };
        // Written with 1 thread, 3, and the greater of the pool's count and 16.
        for (int n : {1, 3, std::max(threads, 16)}) {
            pool->setMaxThreadCount(n);
            const QString pdf = dir.filePath(QStringLiteral("streamed%1.pdf").arg(n));
            ReportDocument doc;
            QString error;
            // This overload lays out and writes pages as it goes, filling doc with the laid-out
            // result.
            const bool ok = ReportOutput::writePdf(l, pipes, pdf, doc, &error);
            // Restored before the checks, so a failing QVERIFY does not leave the pool changed.
            pool->setMaxThreadCount(threads);
            QVERIFY2(ok, qPrintable(error));
            // 400 labels at 24 a page give 17 pages, the last one holding 16.
            QCOMPARE(doc.pageCount(), 17);
            read(pdf);
        }
        const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
        // The same records laid out whole first, then written, must give the same bytes as the
        // streamed files.
        QVERIFY(ReportOutput::writePdf(*ReportBuilder::build(l, pipes), whole));
        read(whole);
        QCOMPARE(files.size(), 4);
        // A file of some size is required, so four equal empty or truncated files cannot pass.
        QVERIFY(files.at(0).size() > 10000);
        for (int i = 1; i < files.size(); ++i)
            QVERIFY2(files.at(i) == files.at(0), qPrintable(QString::number(i)));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return;
        const QString text = run(QStringLiteral("pdftotext"), {whole, QStringLiteral("-")});
        // The last row's description must be in the text, showing the final page was written.
        QVERIFY2(text.contains(QStringLiteral("Crème brûlée à la française 399")),
                 qPrintable(text.left(400)));
    }

    // The PDF writer's pages look as the painter's (the preview's, the
    // printer's): both rasterised and compared in squares of 2 mm, where
    // anti-aliasing evens out and a text or bar 0.5 mm off does not.
    void pdfLooksAsPainted_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("shelf") << "LBLSHELF";
        QTest::newRow("promotion") << "LBLPROMO";
        QTest::newRow("roll") << "LBLROLL";
    }
    void pdfLooksAsPainted()
    {
        QFETCH(QString, report);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm is not installed");
        QStringList codes;
        // Eight labels, so each stored layout draws barcodes and text on its first page.
        const auto doc = labels(report, 8, &codes);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        QVERIFY(ReportOutput::writePdf(*doc, pdf));
        // At least 50 inked squares, and at most one in 25 differing.
        looksAsPainted(pdf, *doc, 50, 25);
    }

    // A file is replaced only by a whole report: a write that cannot start or
    // a report that fails half-way leaves what was there, and says why.
    void failedWritesLeaveTheTarget()
    {
        QTemporaryDir dir;
        QStringList codes;
        const auto doc = labels(QStringLiteral("LBLSHELF"), 2, &codes);
        const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
        QString error;
        QVERIFY(!ReportOutput::writePdf(*doc, missing, &error));
        // The message starts as SafeFile::failure words it for this path, and runs more than 16
        // characters beyond the path, so a reason follows.
        QVERIFY2(error.startsWith(SafeFile::failure(missing, QString())) &&
                     error.size() > missing.size() + 16,
                 qPrintable(error));

        const QString target = dir.filePath(QStringLiteral("labels.pdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the labels of yesterday");
        old.close();
        // Rows with N below 30 print "n" and their number; from N = 30 the expression calls a
        // function that does not exist, so the report fails part-way through its 40 rows.
        const ReportLayout l = ReportFormat::parse(
            R"J({"format":"lvq-report/1","name":"T","page":{"size":[50,30],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":30,"elements":[
                {"type":"expr","x":0,"y":0,"w":40,"h":8,"expr":"SQL01.N < 30 ? 'n' + SQL01.N : noSuchFunction()"}]}}})J",
            QStringLiteral("T"));
        MemoryRecordSource src({QStringLiteral("N")});
        for (int i = 0; i < 40; ++i)
            src.addRow({i});
        ReportDocument info;
        // The streaming writer throws ReportError; the file at target must still hold the old text
        // afterwards.
        QVERIFY_THROWS_EXCEPTION(ReportError,
                                 ReportOutput::writePdf(l, {{QStringLiteral("SQL01"), &src}},
                                                        target, info, &error));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the labels of yesterday"));
        // No other file is left in the folder once the failed write is over.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"labels.pdf"});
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
            // A 64 KiB tmpfs mounted on the folder, so a large PDF fills it.
            disk = std::make_unique<TestSupport::SmallDisk>(dir.path(), 64 * 1024);
            if (!disk->ok())
                QSKIP("cannot mount a small tmpfs here (needs root)");
        }
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QStringList codes;
        QString error;
        // One label fits in the small disk or under the limit; its bytes are the old file that
        // must survive.
        QVERIFY2(
            ReportOutput::writePdf(*labels(QStringLiteral("LBLSHELF"), 1, &codes), pdf, &error),
            qPrintable(error));
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        old.close();

        // 300 labels, too large for the 64 KiB disk or the file-size limit.
        const auto doc = labels(QStringLiteral("LBLSHELF"), 300, &codes);
        bool ok = true;
        {
            std::unique_ptr<TestSupport::FileSizeLimit> limit;
            // Without the small disk, the limit allows the old file's size plus 4096 bytes, which
            // the 300-label file exceeds.
            if (!realDisk)
                limit = std::make_unique<TestSupport::FileSizeLimit>(before.size() + 4096);
            // Written through a QPrinter set to PDF output, or through ReportOutput's own writer.
            if (throughPrinter) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                ok = ReportPrint::print(*doc, printer, &error);
            } else {
                ok = ReportOutput::writePdf(*doc, pdf, &error);
            }
        }
        QVERIFY(!ok);
        QVERIFY2(error.contains(pdf), qPrintable(error));
        // The system's reason: "No space left on device" for the full disk, "File too large" for
        // the file-size limit.
        QVERIFY2(error.contains(realDisk ? QStringLiteral("No space left on device")
                                         : QStringLiteral("File too large")),
                 qPrintable(error));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        // Only the old file remains, hidden files included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("labels.pdf")});
    }

    // A report that fails part-way while it prints sends nothing to the
    // printer, as a failed PDF leaves no file; a whole one prints.
    void failedPrintSendsNothing()
    {
        // A private CUPS scheduler with one queue named Labels; LVQ_REQUIRE_CUPS decides whether
        // the test can go on.
        TestSupport::PrivateCups cups({QStringLiteral("Labels")});
        LVQ_REQUIRE_CUPS(cups);
        cupsSetServer(nullptr); // earlier look-ups asked the machine's own scheduler
        // Rows with N below row print a label; from N = row the expression reads noSuchThing,
        // which fails.
        auto layoutFailingAt = [](int row) {
            return ReportFormat::parse(
                R"({"format":"lvq-report/1","name":"ROLL","page":{"size":[58,40],"margins":[0,0,0,0]},
                    "bands":{"detail":{"height":40,"elements":[
                    {"type":"expr","x":2,"y":2,"w":54,"h":8,"expr":"SQL01.N < )" +
                    QByteArray::number(row) + R"( ? 'Label ' + SQL01.N : noSuchThing.x"}]}}})",
                QStringLiteral("ROLL"));
        };
        MemoryRecordSource src({QStringLiteral("N")});
        // Rows 1 to 12: failing at 9 stops part-way, failing at 100 never happens.
        for (int i = 1; i <= 12; ++i)
            src.addRow({i});
        ReportDocument failed;
        QString error;
        // A failed print may return false or throw; either way the error must name noSuchThing.
        try {
            QVERIFY(!ReportPrint::print(layoutFailingAt(9), {{QStringLiteral("SQL01"), &src}},
                                         QStringLiteral("Labels"), failed, &error));
        } catch (const ReportError &e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QStringLiteral("noSuchThing")), qPrintable(error));

        ReportDocument whole;
        QVERIFY2(ReportPrint::print(layoutFailingAt(100), {{QStringLiteral("SQL01"), &src}},
                                     QStringLiteral("Labels"), whole, &error),
                 qPrintable(error));
        // Waits up to 20 seconds for the whole print's output to reach the queue.
        QTRY_VERIFY_WITH_TIMEOUT(cups.output(QStringLiteral("Labels")).size() > 1000, 20000);
        // One job only: the failed print sent nothing.
        QCOMPARE(cups.jobCount(), 1);
        // The output holds a single PDF, from the whole print.
        QCOMPARE(cups.output(QStringLiteral("Labels")).count("%PDF-"), 1);
    }

    // A layout made for a 203 dpi label printer prints its bars on that
    // printer's dots whatever resolution the queue reports (a raw queue says
    // 1200): every barcode of the demo labels reads on the paper it comes
    // out on, as from a PDF file.
    void directPrintKeepsTheLayoutsResolution_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("shelf") << "LBLSHELF";
        QTest::newRow("promotion") << "LBLPROMO";
        QTest::newRow("roll") << "LBLROLL";
    }

    void directPrintKeepsTheLayoutsResolution()
    {
        QFETCH(QString, report);
        for (const char *tool : {"pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        TestSupport::PrivateCups cups({QStringLiteral("Labels")});
        LVQ_REQUIRE_CUPS(cups);
        cupsSetServer(nullptr); // earlier look-ups asked the machine's own scheduler
        const ReportLayout l = layout(report);
        // Every stored layout is made for 203 dpi, whatever resolution the queue reports.
        QCOMPARE(l.page.resolution, 203);
        MemoryRecordSource src(LabelSamples::fields());
        LabelSamples::addDemoRows(src);
        QStringList expected;
        const int barcode = src.fieldIndex(QStringLiteral("Barcode"));
        for (int r = 0; r < src.rowCount(); ++r)
            expected << src.value(r, barcode).toString().trimmed();
        expected.sort();
        ReportDocument info;
        QString error;
        QVERIFY2(ReportPrint::print(l, {{QStringLiteral("SQL01"), &src}}, QStringLiteral("Labels"),
                                    info, &error),
                 qPrintable(error));
        QVERIFY2(info.warnings.isEmpty(), qPrintable(info.warningTexts().join('\n')));
        // Waits until the single job's output ends with the PDF end marker, so the file is
        // complete before it is read.
        QTRY_VERIFY_WITH_TIMEOUT(cups.jobCount() == 1 &&
                                     cups.output(QStringLiteral("Labels")).endsWith("%%EOF\n"),
                                 20000);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cups.output(QStringLiteral("Labels")));
        file.close();
        // The printed bytes are rasterised at 203 dpi without smoothing; every sample row's
        // barcode must read from them.
        run(QStringLiteral("pdftoppm"), {"-png", "-r", "203", "-aa", "no", "-aaVector", "no", pdf,
                                         dir.filePath(QStringLiteral("p"))});
        QStringList decoded;
        for (const QString &png : QDir(dir.path()).entryList({QStringLiteral("p*.png")}))
            decoded << run(QStringLiteral("zbarimg"), {"-q", "--raw", dir.filePath(png)})
                           .split('\n', Qt::SkipEmptyParts);
        decoded.sort();
        QCOMPARE(decoded, expected);
    }

    // Without the printer's resolution a PDF file's bars are not on any
    // printer's dots: one whose narrowest bar is under 0.25 mm is reported.
    void narrowBarsWithoutAResolutionAreReported()
    {
        ReportLayout l = layout(QStringLiteral("LBLSHELF"));
        // No printer resolution, so the bars are placed without snapping to any printer's dots.
        l.page.resolution = 0;
        MemoryRecordSource src(LabelSamples::fields());
        LabelSamples::addDemoRows(src);
        auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // At the stored widths every sample row's barcode encodes.
        QVERIFY2(doc->rowsWith(ReportWarning::BarcodeNotEncoded) == 0,
                 qPrintable(doc->warningTexts().join('\n')));
        for (ReportElement &e : l.detail.elements)
            if (e.type == ReportElement::Type::Barcode)
                e.box.setWidth(27); // 0.24 mm a module
        doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // Now every row's barcode is reported, and the first warning mentions "under" or "0.25
        // mm".
        QCOMPARE(doc->rowsWith(ReportWarning::BarcodeNotEncoded), src.rowCount());
        QVERIFY2(doc->warnings.first().text.contains(QStringLiteral("under")) ||
                     doc->warnings.first().text.contains(QStringLiteral("0.25 mm")),
                 qPrintable(doc->warnings.first().text));
    }

    void unknownPrinterIsAnError()
    {
        QStringList codes;
        const auto doc = labels(QStringLiteral("LBLSHELF"), 1, &codes);
        QString error;
        // Printing to a queue that does not exist returns false, and the error names the queue.
        QVERIFY(!ReportPrint::print(*doc, QStringLiteral("no-such-printer-here"), &error));
        QVERIFY(error.contains(QStringLiteral("no-such-printer-here")));
    }
};

// Started as the program is: a file-size limit fails a write, it does not end the process.
int main(int argc, char *argv[])
{
    // The application object is made as the program makes it, before the tests run.
    LvqApplication app(argc, argv);
    tst_ReportPdf t;
    // Runs every private slot of tst_ReportPdf with the command-line arguments.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_ReportPdf.moc"
