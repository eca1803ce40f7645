// Renders N shelf labels through the LBLSHELF layout to a PDF file and
// reports time and peak memory:  bench_report_render [N] [out.pdf]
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
            m_row = make(row);
        }
        return m_row.value(field);
    }

private:
    // The texts a query would hand out, made with little more work than
    // reading them: what the bench measures is the engine.
    QVariantList make(int i) const
    {
        if (m_fixed.isEmpty())
            m_fixed = {QString(),
                       QStringLiteral("2026/03/01"),
                       QStringLiteral("2026/03/31"),
                       QStringLiteral("A1"),
                       QStringLiteral("2026/03/05"),
                       QStringLiteral("A"),
                       QStringLiteral("N"),
                       QStringLiteral("Y"),
                       QStringLiteral("WEEKLY SPECIALS"),
                       0.0,
                       1,
                       m_image,
                       QByteArray()};
        const QVariant &none = m_fixed.at(0), &no = m_fixed.at(6), &zero = m_fixed.at(9),
                       &one = m_fixed.at(10);
        const QString number = QString::number(i);
        QString code = QStringLiteral("STK000000");
        code.replace(code.size() - number.size(), number.size(), number);
        const double incl = 5 + (i % 997) * 1.25;
        const int units = i % 3 == 0 ? 6 : 1;
        const QVariant codeValue(code);
        return {i + 1,
                codeValue,
                none,
                codeValue,
                QString(QStringLiteral("Item number ") + number +
                        QStringLiteral(" with a description of some length")),
                none,
                incl / 1.15,
                incl,
                zero,
                zero,
                m_fixed.at(1),
                m_fixed.at(2),
                units,
                QString(QString::number(units) + QStringLiteral(" x 500g")),
                one,
                ean13(i),
                m_fixed.at(3),
                none,
                none,
                one,
                none,
                none,
                m_fixed.at(4),
                m_fixed.at(5),
                no,
                units > 1 ? incl / units : 0.0,
                no,
                no,
                zero,
                m_fixed.at(7),
                m_fixed.at(8),
                zero,
                m_fixed.at(11),
                m_fixed.at(12)};
    }

    QStringList m_fields;
    int m_rows;
    QByteArray m_image;
    mutable QVariantList m_fixed; // values the same on every row
    mutable int m_at = -1;
    mutable QVariantList m_row;
};

} // namespace

int main(int argc, char *argv[])
{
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
