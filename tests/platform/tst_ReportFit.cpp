// Texts kept to their boxes on paper: numbers whole or "#", other texts cut
// at the box, on the painter's sinks and in PDF files alike.
#include "platform/machine/Clock.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPainter.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// At 203 dpi one dot is 25.4 / 203, about 0.125 mm. Both sinks are rasterised at this same
// resolution, so their ink counts can be compared against the same boxes in mm.
constexpr int kDpi = 203; // a thermal label printer

double pxPerMm(int dpi)
{
    // Converts dots per inch to pixels per millimetre, since there are 25.4 mm in an inch. At 203
    // dpi this gives about 7.992.
    return dpi / 25.4;
}

// The page as the painter draws it, without smoothing, as a printer prints.
QImage painted(const ReportDocument &doc, int dpi)
{
    const QSizeF mm = doc.page.paperSize();
    // The size is rounded up so that a partly covered last pixel still exists. The 60 x 16 mm page
    // at 203 dpi gives 479.5 x 127.9, which becomes 480 x 128.
    QImage img(int(std::ceil(mm.width() * pxPerMm(dpi))), int(std::ceil(mm.height() * pxPerMm(dpi))),
               QImage::Format_RGB32);
    // Setting dots per metre gives the image a logical resolution of 203 dpi. Point-sized fonts
    // then get their printer size on the image (203 / 0.0254 is about 7992).
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    // RGB32 memory starts out undefined, and inkOf counts every pixel below 128 as ink. The page
    // must therefore start white.
    img.fill(Qt::white);
    QPainter p(&img);
    ReportPainter::paintPage(p, doc, 0, pxPerMm(dpi));
    // The painter is ended before the conversion, so nothing drawn is left pending.
    p.end();
    // In grayscale each pixel is one byte, which inkOf reads straight from the scan line.
    return img.convertToFormat(QImage::Format_Grayscale8);
}

// The first page of the document's PDF file, rasterised without smoothing.
QImage fromPdf(const ReportDocument &doc, int dpi, const QTemporaryDir &dir)
{
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    QString error;
    // A failed write returns a null image, which the caller reports under the sink's name.
    if (!ReportOutput::writePdf(doc, pdf, &error))
        return QImage();
    QProcess p;
    // "-aa no" and "-aaVector no" turn off smoothing of text and of vectors, so edge pixels are
    // not softened into grey. "-f 1 -l 1" renders only the first page. "-singlefile" names the
    // output page.png, with no page number.
    p.start(QStringLiteral("pdftoppm"),
            {"-png", "-gray", "-r", QString::number(dpi), "-aa", "no", "-aaVector", "no", "-f", "1",
             "-l", "1", "-singlefile", pdf, dir.filePath(QStringLiteral("page"))});
    // If pdftoppm fails or takes longer than 60 s, page.png is not there. The image is then null
    // and the caller's check fails.
    p.waitForFinished(60000);
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
}

// Dark pixels inside `mm` (inside) or outside it grown by one pixel (outside),
// and the leftmost and rightmost inked columns in mm.
struct Ink {
    int inside = 0, outside = 0;
    // These start beyond any real position, so the first inked pixel inside replaces both. If
    // nothing inside is inked, they keep these values.
    double left = 1e9, right = -1e9;
};

Ink inkOf(const QImage &img, const QRectF &mm, int dpi)
{
    const double k = pxPerMm(dpi);
    // The box is grown by one pixel on every side. A pixel that straddles the edge is then not
    // counted as outside.
    const QRectF box(mm.x() * k - 1, mm.y() * k - 1, mm.width() * k + 2, mm.height() * k + 2);
    Ink ink;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *line = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            // Pixels at 128 or lighter count as blank.
            if (line[x] >= 128)
                continue;
            // The test uses the pixel's centre.
            if (box.contains(x + 0.5, y + 0.5)) {
                ++ink.inside;
                ink.left = std::min(ink.left, x / k);
                // x + 1 is used so that right is the far edge of the last inked pixel, not its
                // start.
                ink.right = std::max(ink.right, (x + 1) / k);
            } else {
                ++ink.outside;
            }
        }
    }
    return ink;
}

bool havePdfToPpm()
{
    // The PDF sink is tested only where pdftoppm is found on the PATH.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

} // namespace

class tst_ReportFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // These names are what the warnings print. Qty gets no name, so its warning falls back to
        // "the field Qty".
        nameReportField(QStringLiteral("Incl01"), QStringLiteral("the price"));
        nameReportField(QStringLiteral("Description1"), QStringLiteral("the description"));
    }
    // The clock is fixed before each row and reset after it, so anything the build reads from the
    // clock is the same on every run.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0))); }
    void cleanup() { Clock::reset(); }

    // One text element in a box 10 mm from the left, 6 mm high: what it
    // prints, what is reported, and that no ink leaves the box on either sink.
    void fitRule_data()
    {
        // This JSON fragment is spliced into the element's object. Rows that start from price add
        // their own keys after its trailing comma.
        QTest::addColumn<QByteArray>("keys"); // the element's own keys
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("drawn"); // "#": a fill of "#" only
        QTest::addColumn<QString>("warning");
        const QByteArray price = R"("field":"SQL01.Incl01","format":"R #,0.00;-R #,0.00",)";
        QTest::newRow("price fits")
            << price + R"("font":{"size":10})" << "Incl01" << QVariant(12.5) << 40.0
            << "R 12.50" << "";
        // The value formats to "R 9,999,999.99", 14 characters. This row expects it not to fit 15
        // mm even with minSize 8, so the whole text becomes a fill of "#".
        QTest::newRow("price too long, left")
            << price + R"("font":{"size":10},"minSize":8)" << "Incl01" << QVariant(9999999.99)
            << 15.0 << "#" << "the price does not fit its box and prints as ###";
        QTest::newRow("price too long, right")
            << price + R"("font":{"size":10},"minSize":8,"align":"right")" << "Incl01"
            << QVariant(-9999999.99) << 15.0 << "#"
            << "the price does not fit its box and prints as ###";
        // The value arrives as a string, not a number, yet it is still expected to print as a "#"
        // fill.
        QTest::newRow("price in a text column")
            << price + R"("font":{"size":10},"align":"center")" << "Incl01"
            << QVariant(QStringLiteral("9999999.99")) << 12.0 << "#"
            << "the price does not fit its box and prints as ###";
        QTest::newRow("number without a format")
            << QByteArray(R"("field":"SQL01.Qty","font":{"size":10},"align":"right")") << "Qty"
            << QVariant(123456789012.5) << 8.0 << "#"
            << "the field Qty does not fit its box and prints as ###";
        // The raw string uses the x delimiter because the expression contains )" inside it, which
        // would end a plain R"(...)" string.
        QTest::newRow("number formatted by a script")
            << QByteArray(R"x("expr":"'2nd price R ' + fmt(SQL01.Incl01, '#,0.00')","font":{"size":10})x")
            << "Incl01" << QVariant(9999999.99) << 20.0 << "#"
            << "the price does not fit its box and prints as ###";
        QTest::newRow("text cut, left")
            << QByteArray(R"("field":"SQL01.Description1","font":{"size":10})") << "Description1"
            << QVariant(QStringLiteral("EXTRA LARGE FAMILY WASHING POWDER")) << 20.0
            << "EXTRA LARGE FAMILY WASHING POWDER"
            << "the description does not fit its box and is cut";
        QTest::newRow("text cut, right")
            << QByteArray(R"("field":"SQL01.Description1","font":{"size":10},"align":"right")")
            << "Description1" << QVariant(QStringLiteral("EXTRA LARGE FAMILY WASHING POWDER"))
            << 20.0 << "EXTRA LARGE FAMILY WASHING POWDER"
            << "the description does not fit its box and is cut";
        QTest::newRow("trailing blanks, right")
            << QByteArray(R"("field":"SQL01.Description1","font":{"size":10},"align":"right")")
            << "Description1" << QVariant(QStringLiteral("6 X 330ML            ")) << 40.0
            << "6 X 330ML            " << "";
        QTest::newRow("trailing blanks, centre")
            << QByteArray(R"("field":"SQL01.Description1","font":{"size":10},"align":"center")")
            << "Description1" << QVariant(QStringLiteral("6 X 330ML            ")) << 40.0
            << "6 X 330ML            " << "";
        QTest::newRow("rounds to zero")
            << price + R"("font":{"size":10},"align":"right")" << "Incl01" << QVariant(-0.001)
            << 40.0 << "R 0.00" << "";
    }

    void fitRule()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(double, width);
        QFETCH(QString, drawn);
        QFETCH(QString, warning);
        // A row whose keys mention "expr" builds an expr element. Every other row builds a field
        // element.
        const QByteArray type = keys.contains("\"expr\"") ? "expr" : "field";
        // The page is 60 x 16 mm with no margins. It holds one 16 mm detail band with a single
        // element at 10 mm across and 5 mm down, 6 mm high.
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"T","page":{"size":[60,16],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":16,"elements":[{"type":")" +
                type + R"(","x":10,"y":5,"w":)" + QByteArray::number(width) + R"(,"h":6,)" + keys +
                "}]}}}",
            QStringLiteral("T"));
        // StockCode is passed to the build as the row key, so each warning is prefixed with
        // "PW100-1L: ".
        MemoryRecordSource src({field, QStringLiteral("StockCode")});
        src.addRow({value, QStringLiteral("PW100-1L")});
        const auto doc =
            ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}}, QStringLiteral("StockCode"));

        const QVector<ReportItem> items = doc->itemsOf(0, QStringLiteral("bands.detail.elements[0]"));
        // There is one record and one element, so exactly one item is expected.
        QCOMPARE(items.size(), 1);
        const QString text = items.first().text;
        if (drawn == QLatin1String("#")) {
            // An empty text would trivially have only '#' characters, so emptiness is ruled out
            // separately.
            QVERIFY2(!text.isEmpty() && text.count(QLatin1Char('#')) == text.size(), qPrintable(text));
        } else {
            QCOMPARE(text, drawn);
        }
        if (warning.isEmpty()) {
            QVERIFY2(doc->warnings.isEmpty(), qPrintable(doc->warningTexts().join('\n')));
        } else {
            QCOMPARE(doc->warnings.size(), 1);
            QCOMPARE(describeWarning(doc->warnings.first(), &src, QStringLiteral("StockCode")),
                     QStringLiteral("PW100-1L: ") + warning);
            // The detail must begin with the path of the element that did not fit.
            QVERIFY2(warningDetail(doc->warnings.first())
                         .startsWith(QStringLiteral("bands.detail.elements[0]: ")),
                     qPrintable(warningDetail(doc->warnings.first())));
        }

        const QRectF box(10, 5, width, 6);
        QTemporaryDir dir;
        QVector<QPair<QString, QImage>> sinks{{QStringLiteral("painter"), painted(*doc, kDpi)}};
        if (havePdfToPpm())
            sinks.append({QStringLiteral("pdf"), fromPdf(*doc, kDpi, dir)});
        for (const auto &sink : sinks) {
            QVERIFY2(!sink.second.isNull(), qPrintable(sink.first));
            const Ink ink = inkOf(sink.second, box, kDpi);
            // Requiring some ink inside keeps an empty page from passing the outside == 0 check.
            QVERIFY2(ink.inside > 20, qPrintable(sink.first));
            QVERIFY2(ink.outside == 0, qPrintable(QStringLiteral("%1: %2 dots outside the box")
                                                     .arg(sink.first)
                                                     .arg(ink.outside)));
            if (drawn == QLatin1String("#"))
                QVERIFY2(ink.right - ink.left > width * 0.5, qPrintable(sink.first));
            if (keys.contains("\"right\""))
                QVERIFY2(box.right() - ink.right < 0.8,
                         qPrintable(QStringLiteral("%1: ink ends %2 mm short of the box")
                                        .arg(sink.first)
                                        .arg(box.right() - ink.right)));
            if (keys.contains("\"center\""))
                QVERIFY2(std::abs((ink.left - box.left()) - (box.right() - ink.right)) < 0.8,
                         qPrintable(sink.first));
        }
    }

    // A sheet of three labels across with prices and descriptions far too
    // long: nothing of one label reaches the gap or the next label.
    void threeAcrossSheetKeepsToItsLabels()
    {
        // Three 60 mm columns with 5 mm gaps put each label 65 mm after the last. Each element
        // spans 2 to 58 mm across its own label.
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","name":"SHEET","page":{"size":[190,40],"margins":[0,0,0,0]},
                "bands":{"detail":{"height":32,"columns":{"count":3,"width":60,"gap":5},"elements":[
                {"type":"field","x":2,"y":2,"w":56,"h":12,"field":"SQL01.Incl01",
                 "format":"R #,0.00;-R #,0.00","align":"right","minSize":20,"font":{"size":28,"bold":true}},
                {"type":"field","x":2,"y":16,"w":56,"h":6,"field":"SQL01.Description1",
                 "align":"right","font":{"size":12}},
                {"type":"field","x":2,"y":24,"w":56,"h":6,"field":"SQL01.Description1",
                 "align":"center","font":{"size":12,"underline":true}}]}}})",
            QStringLiteral("SHEET"));
        MemoryRecordSource src({QStringLiteral("Incl01"), QStringLiteral("Description1")});
        const QString desc = QStringLiteral("EXTRA LARGE FAMILY WASHING POWDER MAXIMUM 5KG WIDE");
        // There is one record per label. Each price is far too long for 56 mm, even at minSize 20.
        src.addRow({9999999.99, desc});
        src.addRow({-9999999.99, desc});
        src.addRow({12345678.91, desc});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // All three records are expected to carry a warning that the text does not fit.
        QCOMPARE(doc->rowsWith(ReportWarning::TextDoesNotFit), 3);
        // The lambda gathers the price text of all three labels, and each must be a "#" fill.
        for (const QString &t : [&] {
                 QStringList out;
                 for (const ReportItem &it :
                      doc->itemsOf(0, QStringLiteral("bands.detail.elements[0]")))
                     out << it.text;
                 return out;
             }())
            QVERIFY2(t.count(QLatin1Char('#')) == t.size() && !t.isEmpty(), qPrintable(t));

        QTemporaryDir dir;
        QVector<QPair<QString, QImage>> sinks{{QStringLiteral("painter"), painted(*doc, kDpi)}};
        if (havePdfToPpm())
            sinks.append({QStringLiteral("pdf 203 dpi"), fromPdf(*doc, kDpi, dir)});
        for (const auto &sink : sinks) {
            const QImage &img = sink.second;
            QVERIFY2(!img.isNull(), qPrintable(sink.first));
            const double k = pxPerMm(kDpi);
            for (int label = 0; label < 3; ++label) {
                // The cell for label n spans 65n + 2 to 65n + 58 mm across and 2 to 30 mm down.
                // This covers all three elements' boxes.
                const QRectF cell(label * 65 + 2, 2, 56, 28);
                QVERIFY2(inkOf(img, cell, kDpi).inside > 100, qPrintable(sink.first));
            }
            // the gaps between the labels, and the strips outside the boxes
            int stray = 0;
            for (int y = 0; y < img.height(); ++y) {
                const uchar *line = img.constScanLine(y);
                for (int x = 0; x < img.width(); ++x) {
                    const double mm = (x + 0.5) / k;
                    // fmod maps each pixel to its offset within its 65 mm pitch. Pixel 520, for
                    // example, is at 65.13 mm, so its offset is 0.13 mm.
                    const double inCell = std::fmod(mm, 65.0);
                    // Dark pixels are stray if their offset falls below 2 mm or above 58 mm, with
                    // one pixel (about 0.125 mm) of slack. An offset of 0.13 mm is below 1.875 mm,
                    // so it counts. Only the horizontal position is checked here.
                    if (line[x] < 128 && (inCell < 2 - 1 / k || inCell > 58 + 1 / k))
                        ++stray;
                }
            }
            QVERIFY2(stray == 0, qPrintable(QStringLiteral("%1: %2 dots between the labels")
                                                .arg(sink.first)
                                                .arg(stray)));
        }
    }
};

// QTEST_MAIN supplies main(), which runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ReportFit)
#include "tst_ReportFit.moc"
