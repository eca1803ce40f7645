/*
 * Builds rows of the label table in memory for proofing layouts. Each Sample holds one label's own
 * values, and add expands it into a full row in the column order fields() names, deriving the
 * print code, the excl prices, the unit price and the dates. addDemoRows and addWorstCaseRows give
 * the source these columns only when it has none, then append their rows.
 */
#include "labels/LabelSamples.h"

#include "platform/report/RecordSource.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace
{

// One label's varying values, filled by aggregate initialisation in member order; members left out
// keep their defaults, so the demo rows all carry bin A01-B02-C03.
struct Sample {
    QString stockCode, linkCode, description, packSize, barcode;
    double incl = 0;
    int units = 1;
    double incl2 = 0;
    int minBuy = 1;
    QString promoCode, promoDesc, title;
    bool showDate = true;
    QString description3, binLocation = QStringLiteral("A01-B02-C03"), suppCode, costCode;
};

// Twelve digits and their check digit.
QString ean(const char *twelve)
{
    const QString digits = QString::fromLatin1(twelve);
    int sum = 0;
    // Weights the digits 1, 3, 1, 3 ... from the left, then adds the digit that brings the sum to
    // the next multiple of ten: for 600123456789 the sum is 101, so the check digit is (10 - 1) %
    // 10 = 9; a sum ending in 0 gives 0 through the outer % 10.
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}


void add(MemoryRecordSource &rows, const Sample &s)
{
    // Encoded once, at the first call, and put into both image fields of every row.
    static const QByteArray image = LabelSamples::picture(96);
    // Record ids run on from the rows already held, starting at 1.
    const int id = rows.rowCount() + 1;
    // A blank link code prints the stock code instead.
    const QString printCode = s.linkCode.trimmed().isEmpty() ? s.stockCode : s.linkCode;
    // Only packs of more than one unit get a unit price, rounded to cents: 59.99 over 6 units is
    // 9.9983, which becomes 10.00; a single unit carries 0.
    const double unitPrice = s.units > 1 ? std::round(s.incl / s.units * 100) / 100 : 0.0;
    // The 34 values follow fields() one for one: incl divided by 1.15 fills each excl column, the
    // label count is 1, and a to date is set only with a promotion code.
    rows.addRow({id,
                 s.stockCode,
                 s.linkCode,
                 printCode,
                 s.description,
                 s.description3,
                 s.incl / 1.15,
                 s.incl,
                 s.incl2 / 1.15,
                 s.incl2,
                 QStringLiteral("2026/12/01"),
                 s.promoCode.isEmpty() ? QString() : QStringLiteral("2026/12/31"),
                 s.units,
                 s.packSize,
                 1,
                 s.barcode,
                 s.binLocation,
                 s.suppCode,
                 s.costCode,
                 s.minBuy,
                 s.promoCode,
                 s.promoDesc,
                 QStringLiteral("2026/12/17"),
                 QStringLiteral("A"),
                 QStringLiteral("N"),
                 unitPrice,
                 QStringLiteral("N"),
                 QStringLiteral("N"),
                 0.0,
                 s.showDate ? QStringLiteral("Y") : QStringLiteral("N"),
                 s.title,
                 0.0,
                 image,
                 image});
}

} // namespace

namespace LabelSamples
{

QByteArray picture(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setBrush(QColor(200, 16, 46));
    // The disc sits size / 12 in from each edge, with a diameter of five sixths of size: 8 and 80
    // pixels for 96.
    p.drawEllipse(size / 12, size / 12, size * 5 / 6, size * 5 / 6);
    p.end();
    QByteArray png;
    // png collects the bytes the buffer is given by the PNG save below.
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

QStringList fields()
{
    return {"RecID",    "StockCode",   "LinkCode",   "PrintCode", "Description1", "Description3",
            "Excl01",   "Incl01",      "Excl02",     "Incl02",    "FromDate",     "ToDate",
            "Units",    "PackSize",    "LabelCnt",   "Barcode",   "BinLocation",  "SuppCode",
            "CostCode", "MinBuy",      "PromoCode",  "PromoDesc", "PrintDate",    "Status",
            "DCItem",   "UnitPrice",   "Express",    "TileItem",  "SQMBox",       "ShowDate",
            "Title",    "AvgSalesQty", "ImageSmall", "ImageLarge"};
}

void addDemoRows(MemoryRecordSource &rows)
{
    // Columns are set only on a source that has none, so rows appended to a source that already
    // has columns rely on them being in this order.
    if (rows.fieldNames().isEmpty())
        rows.setFields(fields());
    const QString title = QStringLiteral("WEEKLY SPECIALS");
    add(rows, {"BREAD001", "", "White bread 700g", "700G", ean("600123456789"), 15.99, 1, 0, 1, "",
               "", title, true});
    add(rows, {"MILK2L", "", "Full cream milk 2 litre", "2L", ean("600987654321"), 34.5, 1, 0, 1,
               "", "", title, true});
    // The link code is itself an EAN here, 6 units give a unit price, and no date is printed.
    add(rows, {"COKE6", ean("544900000099"), "Cola soft drink 6 x 330ml", "6 X 330ML",
               ean("544900000099"), 59.99, 6, 0, 1, "", "", title, false});
    // The only demo promotion, with a second price and a minimum buy of 2.
    add(rows, {"RICE10", "", "Long grain rice 10kg", "10KG", ean("600100123456"), 189.0, 1, 169.0,
               2, "P0042", "Buy two and save", title, true});
    add(rows, {"TV55", "", "55 inch smart television", "EACH", ean("600765432109"), 12345.67, 1, 0,
               1, "", "", title, true});
}

void addWorstCaseRows(MemoryRecordSource &rows)
{
    if (rows.fieldNames().isEmpty())
        rows.setFields(fields());
    // Every text column at its full width in at least one row, in wide letters.
    const QString code25 = QStringLiteral("WMX-ABCDEFGHIJ-0123456789");
    const QString link25 = QStringLiteral("MWL-0123456789-KLMNOPQRST");
    const QString supp25 = QStringLiteral("SUPP-WMWMWMWMWM-012345678");
    const QString cost25 = QStringLiteral("COST-MWMWMWMWMW-87654321X");
    const QString desc50 = QStringLiteral("EXTRA LARGE FAMILY WASHING POWDER MAXIMUM 5KG WIDE");
    const QString descNarrow = QStringLiteral("Wholegrain brown seeded bread rolls 12 x 90 gramme");
    const QString desc3 = QStringLiteral("WIDE MEGA MAXIMUM WASHING WHITE WOOL WEAVE WMWMWMW");
    const QString pack20 = QStringLiteral("24 X 500ML BOTTLE PK");
    const QString bin20 = QStringLiteral("WMW-A01-B02-C03-D04X");
    const QString promo50 = QStringLiteral("MEGA WEEKEND MADNESS: WOW PRICES ON MANY BRANDS!!!");
    const QString title = QStringLiteral(
        "MONTH-END MEGA SAVINGS WEEKEND - WHILE STOCKS LAST - WOW PRICES ON WASHING MACHINES AND "
        "MORE MWMWMWM");
    // The largest prices at both price levels with the longest texts; the members past the title
    // are set after initialisation.
    Sample full{code25, "", desc50, pack20, ean("600123456781"), 9999999.99, 1, 9999999.99, 9999,
                "PW999", promo50, title, true};
    full.description3 = desc3;
    full.binLocation = bin20;
    full.suppCode = supp25;
    full.costCode = cost25;
    add(rows, full);
    // The same widths with a link code and 12 units, so a unit price is printed as well.
    add(rows, {code25, ean("600123456782"), descNarrow, pack20, ean("600123456783"), 9999999.99, 12,
               9999999.99, 9999, "PW999", promo50, title, true, desc3, bin20, supp25, cost25});
    // The prefix plus 21 characters keeps the code at 25; a negative price over 2 units gives a
    // negative unit price.
    add(rows, {"NEG-" + code25.left(21), link25, desc50, pack20, ean("600123456784"), -9999999.99,
               2, 0, 1, "", "", title, true, desc3, bin20, supp25, cost25});
    add(rows, {"ZERO", "", desc50, pack20, ean("600123456785"), 0.0, 1, 0, 1, "", "", title, true});
    // The two that must fail: a barcode of letters (at the column's full
    // width) and one with a wrong check digit.
    add(rows, {"LETTERS-IN-EAN", "", descNarrow, pack20,
               QStringLiteral("60012345ABCDEFGHIJKLMNOPQ"), 10000.0, 3, 0, 1, "", "", title,
               true});
    // ean("600123456789") gives check digit 9, so ending this code in 1 makes it invalid.
    add(rows, {"BAD-CHECK-DIGIT", "", desc50, pack20, "6001234567891", 12345.67, 1, 0, 1, "", "",
               title, false});
}

} // namespace LabelSamples
