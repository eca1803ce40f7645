// Renders N shelf labels through the LBLSHELF layout to a PDF file and
// reports time and peak memory:  bench_report_render [N] [out.pdf]
#include "app/Allocator.h"
#include "labels/LabelSamples.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// "600" and `n` in nine digits, then the check digit.
QString ean13(long long n)
{
    char d[14] = "600";
    for (int i = 11; i >= 3; --i, n /= 10)
        d[i] = char('0' + n % 10);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (d[i] - '0') * (i % 2 ? 3 : 1);
    d[12] = char('0' + (10 - sum % 10) % 10);
    d[13] = 0;
    return QString::fromLatin1(d, 13);
}

// Shelf label rows, each made when it is read.
class ShelfRows : public RecordSource
{
public:
    ShelfRows(const QStringList &fields, int rows)
        : m_fields(fields), m_rows(rows), m_image(LabelSamples::picture(48))
    {
    }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int field) const override
    {
        if (row < 0 || row >= m_rows)
            return QVariant();
        if (row != m_at) {
            m_at = row;
            make(row);
        }
        return m_row.value(field);
    }

private:
    // The values a query would hand out, made with little more work than
    // reading them: what the bench measures is the engine. Values the same
    // on every row are made once.
    void make(int i) const
    {
        if (m_row.isEmpty()) {
            const QVariant none = QString(), no = QStringLiteral("N"), zero = 0.0, one = 1;
            m_row = {0,
                     none,
                     none,
                     none,
                     none,
                     none,
                     0.0,
                     0.0,
                     zero,
                     zero,
                     QStringLiteral("2026/03/01"),
                     QStringLiteral("2026/03/31"),
                     0,
                     none,
                     one,
                     none,
                     QStringLiteral("A1"),
                     none,
                     none,
                     one,
                     none,
                     none,
                     QStringLiteral("2026/03/05"),
                     QStringLiteral("A"),
                     no,
                     0.0,
                     no,
                     no,
                     zero,
                     QStringLiteral("Y"),
                     QStringLiteral("WEEKLY SPECIALS"),
                     zero,
                     m_image,
                     QByteArray()};
        }
        const QString number = QString::number(i);
        QString code = QStringLiteral("STK000000");
        code.replace(code.size() - number.size(), number.size(), number);
        const double incl = 5 + (i % 997) * 1.25;
        const int units = i % 3 == 0 ? 6 : 1;
        m_row[0] = i + 1;
        m_row[1] = code;
        m_row[3] = code;
        m_row[4] = QString(QStringLiteral("Item number ") + number +
                           QStringLiteral(" with a description of some length"));
        m_row[6] = incl / 1.15;
        m_row[7] = incl;
        m_row[12] = units;
        m_row[13] = QString(QString::number(units) + QStringLiteral(" x 500g"));
        m_row[15] = ean13(i);
        m_row[25] = units > 1 ? incl / units : 0.0;
    }

    QStringList m_fields;
    int m_rows;
    QByteArray m_image;
    mutable int m_at = -1;
    mutable QVariantList m_row;
};

} // namespace

int main(int argc, char *argv[])
{
    keepFreedPageBuffers();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir tmp;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath("labels.pdf");

    const ReportLayout layout = ReportFormat::parseFile(
        TestSupport::sourcePath(QStringLiteral("db/reports/LBLSHELF.json")));

    const QStringList fields = {
        "RecID",    "StockCode",   "LinkCode",   "PrintCode", "Description1", "Description3",
        "Excl01",   "Incl01",      "Excl02",     "Incl02",    "FromDate",     "ToDate",
        "Units",    "PackSize",    "LabelCnt",   "Barcode",   "BinLocation",  "SuppCode",
        "CostCode", "MinBuy",      "PromoCode",  "PromoDesc", "PrintDate",    "Status",
        "DCItem",   "UnitPrice",   "Express",    "TileItem",  "SQMBox",       "ShowDate",
        "Title",    "AvgSalesQty", "ImageSmall", "ImageLarge"};
    // Rows are made as they are read, as a forward query hands them out:
    // what the bench measures is the engine's memory, not the test data's.
    ShelfRows rows(fields, n);
    // A running program has its font database loaded long before it prints.
    QFontMetricsF(QFont(QStringLiteral("DejaVu Sans"))).height();

    QElapsedTimer timer;
    timer.start();
    ReportDocument doc;
    QString error;
    if (!ReportOutput::writePdf(layout, {{QStringLiteral("SQL01"), &rows}}, out, doc, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double secs = timer.nsecsElapsed() / 1e9;
    std::printf("%d pages, PDF %.2f MB, %.0f bytes a label (%s)\n", doc.pageCount(),
                QFileInfo(out).size() / 1048576.0, double(QFileInfo(out).size()) / std::max(1, n),
                qPrintable(out));
    std::printf("%d labels, %.2f s, %.0f MB peak\n", n, secs, TestSupport::peakMb());
    return 0;
}
