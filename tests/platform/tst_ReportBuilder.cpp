/*
 * Checks ReportBuilder end to end: each test parses a JSON layout, either a small one made by
 * layoutOf or a shipped label layout, and fills in-memory record sources keyed by pipeline name.
 * It then builds or streams a ReportDocument and checks the items drawn on each page, looked up by
 * element path, by their text and position, along with warnings, pass counts and thrown
 * ReportErrors. Before each test, init fixes the Clock and clears the registered report functions;
 * cleanup releases the clock afterwards. Helpers make label rows, EAN-13 codes and a small PNG,
 * and ForwardSource imitates a forward-only query so streaming can be compared with a whole build.
 */
#include "labels/LabelSamples.h"
#include "platform/machine/Clock.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportLayout.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QPainter>
#include <QtTest>

#include <stdexcept>

namespace
{

// Wraps band JSON in a minimal layout: a 100 x 100 page with zero margins, so band heights add up
// directly to item y positions. The extra text is spliced in just before "bands" and must end with
// its own comma, as in R"("groups":[...],)"; an empty extra leaves the layout with bands only.
ReportLayout layoutOf(const QByteArray &bands, const QByteArray &extra = QByteArray())
{
    const QByteArray json =
        R"({"format":"lvq-report/1","name":"T","page":{"size":[100,100],"margins":[0,0,0,0]},)" +
        extra + R"("bands":)" + bands + "}";
    // The layout is named "T", which is why every expected error message in this file begins with
    // Report "T":.
    return ReportFormat::parse(json, QStringLiteral("T"));
}

// Texts of the items drawn for one element, page by page.
QStringList texts(const ReportDocument &doc, const QString &where)
{
    // Items are collected in page order and, within a page, in the order itemsOf returns them; an
    // element that never drew gives an empty list.
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const ReportItem &it : doc.itemsOf(p, where))
            out << it.text;
    return out;
}

// Builds a valid EAN-13 from n: "600", then n zero-padded to nine digits, then a check digit. For
// n = 1 the twelve digits are 600000000001. Weight 1 at even indexes gives 6, weight 3 at odd
// indexes gives 3 x 1, so the sum is 9 and the check digit is (10 - 9) % 10 = 1, giving
// 6000000000011.
QString ean13(int n)
{
    QString d = QStringLiteral("600%1").arg(n, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0 instead of
    // 10.
    return d + QString::number((10 - sum % 10) % 10);
}

// Column names of the label table, 34 of them. setFields takes them as given, and fillLabels lists
// each row's values positionally in this same order, so adding or moving a name means changing
// every row to match.
const QStringList kLabelFields = {
    "RecID",    "StockCode",   "LinkCode",   "PrintCode", "Description1", "Description3",
    "Excl01",   "Incl01",      "Excl02",     "Incl02",    "FromDate",     "ToDate",
    "Units",    "PackSize",    "LabelCnt",   "Barcode",   "BinLocation",  "SuppCode",
    "CostCode", "MinBuy",      "PromoCode",  "PromoDesc", "PrintDate",    "Status",
    "DCItem",   "UnitPrice",   "Express",    "TileItem",  "SQMBox",       "ShowDate",
    "Title",    "AvgSalesQty", "ImageSmall", "ImageLarge"};

// Encodes an 8 x 8 red image as PNG bytes in memory. Each call returns its own buffer with the
// same content, so the image tests can check that equal pictures are stored once by content.
QByteArray pngBytes()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    // The buffer writes into png and must be opened for writing before QImage::save can use it.
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

// Rows of the label table as the print run writes them.
void fillLabels(MemoryRecordSource &src, int n, const QByteArray &image = QByteArray())
{
    // Sets the columns before any row is added, so the positional values below line up with
    // kLabelFields.
    src.setFields(kLabelFields);
    for (int i = 0; i < n; ++i) {
        // Stock codes are "STK" plus the index padded to four digits, e.g. STK0003, so rows are
        // easy to tell apart.
        const QString code = QStringLiteral("STK%1").arg(i, 4, 10, QLatin1Char('0'));
        // Odd rows get 4 units and even rows 1 unit, so half the labels carry a unit price; for i
        // = 1, Incl01 is 11.0 and the unit price is 11.0 / 4 = 2.75.
        const int units = i % 2 ? 4 : 1;
        // Values follow kLabelFields: Excl01 stays 8.7 and Incl01 is 10 plus the index, UnitPrice
        // is Incl01 over Units or 0 for single units, ShowDate is Y on every third row from row 0,
        // and Title is an empty string. ImageSmall holds the same bytes for each row when an image
        // is given and is null otherwise.
        src.addRow({i + 1,
                    code,
                    QString(),
                    code,
                    QStringLiteral("Item %1").arg(i),
                    QString(),
                    8.7,
                    10.0 + i,
                    0.0,
                    0.0,
                    "2026/03/01",
                    "2026/03/31",
                    units,
                    "500g",
                    1,
                    ean13(i),
                    "A1",
                    "",
                    "",
                    1,
                    "",
                    "",
                    "2026/03/05",
                    "A",
                    "N",
                    units > 1 ? (10.0 + i) / units : 0.0,
                    "N",
                    "N",
                    0.0,
                    i % 3 ? "N" : "Y",
                    QString(),
                    0.0,
                    image.isEmpty() ? QVariant() : QVariant(QByteArray(image)),
                    QVariant()});
    }
}

// A master read as a forward query reads it: the current row and the one
// before it only; rewinds counted.
class ForwardSource : public MemoryRecordSource
{
public:
    using MemoryRecordSource::MemoryRecordSource;
    // Only the current row and the one just before it return data; any other row reads as a null
    // QVariant, so a builder that looked back further than a forward query allows would print
    // blanks and fail the comparison.
    QVariant value(int row, int field) const override
    {
        // Rows outside the two-row window read as null here, not as an error.
        return row == m_at || row == m_at - 1 ? MemoryRecordSource::value(row, field) : QVariant();
    }
    // Reports only the rows reached so far plus one, so the builder cannot learn the total count
    // up front and must find the end by fetching.
    int rowCount() const override { return m_at + 1; }
    // Moving backwards is refused with false. Otherwise the cursor moves to row, and the result
    // says whether that row exists in the underlying data, which is how the end of the master is
    // found.
    bool fetch(int row) const override
    {
        if (row < m_at)
            return false;
        m_at = row;
        return row < MemoryRecordSource::rowCount();
    }
    // Returns to the first row and counts the call; the streaming test expects one rewind for each
    // extra pass.
    bool rewind() const override
    {
        m_at = 0;
        ++rewinds;
        return true;
    }
    // Mutable because rewind and fetch are const overrides but still need to record reads.
    mutable int rewinds = 0;

private:
    // Cursor of the forward read, changed only by fetch and rewind.
    mutable int m_at = 0;
};

} // namespace

// Each private slot is a Qt Test case run in order, and an x_data slot supplies the rows its
// matching test reads with QFETCH.
class tst_ReportBuilder : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function. The fixed time makes "now" and the date system field
    // reproducible, and clearing ReportFunctions keeps functions registered by one test out of the
    // next, which registeredFunctions relies on when it counts entries.
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 0)));
        ReportFunctions::clear();
    }
    // Puts the clock back after each test, so the fixed time does not reach other test code.
    void cleanup() { Clock::reset(); }

    // With 24 labels to a sheet, 24 rows fill one page exactly, 25 rows spill a single label onto
    // a second page, and 72 rows fill three whole pages.
    void shelfSheet_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageLabels");
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("a full sheet") << 24 << 1 << 24;
        QTest::newRow("one over") << 25 << 2 << 1;
        QTest::newRow("three sheets") << 72 << 3 << 24;
    }

    void shelfSheet()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, lastPageLabels);
        // Loads the shipped shelf-label layout from the source tree, not a layout written in the
        // test, so changes to that file show up here.
        const ReportLayout l = ReportFormat::parseFile(
            TestSupport::sourcePath(QStringLiteral("db/reports/LBLSHELF.json")));
        MemoryRecordSource src;
        fillLabels(src, rows, pngBytes());
        // The layout reads its rows through the pipeline named SQL01.
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QCOMPARE(doc->pageCount(), pages);
        // One pass: this layout needs no total page count.
        QCOMPARE(doc->passes, 1);
        // The worst-case messages are printed when this fails, so a layout change that overflows a
        // box names the field.
        QVERIFY2(doc->warnings.isEmpty(), qPrintable(doc->warningTexts().join('\n')));
        const QString barcode = QStringLiteral("bands.detail.elements[4]");
        // Element 4 is the barcode, drawn once for each label; the first page holds at most 24 of
        // them.
        QCOMPARE(doc->itemsOf(0, barcode).size(), std::min(rows, 24));
        QCOMPARE(doc->itemsOf(pages - 1, barcode).size(), lastPageLabels);
        // one image for all rows: the same picture is stored once
        QCOMPARE(doc->images.size(), 1);
    }

    // Fills exactly one sheet, then checks each barcode's box and some of the printed texts.
    void shelfLabelRectangles()
    {
        const ReportLayout l = ReportFormat::parseFile(
            TestSupport::sourcePath(QStringLiteral("db/reports/LBLSHELF.json")));
        MemoryRecordSource src;
        fillLabels(src, 24);
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        const auto bars = doc->itemsOf(0, QStringLiteral("bands.detail.elements[4]"));
        QCOMPARE(bars.size(), 24);
        for (int i = 0; i < 24; ++i) {
            // across then down: 3 columns of 70 mm, rows of 36 mm under a 4.5 mm margin
            const QRectF expected((i % 3) * 70 + 2, 4.5 + (i / 3) * 36 + 24, 34, 11);
            // One is added to both x values before qFuzzyCompare, which compares relative size; y
            // is compared as float because item coordinates are held as float. The height is not
            // checked.
            QVERIFY2(qFuzzyCompare(bars.at(i).rect().x() + 1, expected.x() + 1) &&
                         qFuzzyCompare(float(bars.at(i).rect().y()), float(expected.y())) &&
                         qFuzzyCompare(bars.at(i).rect().width(), expected.width()),
                     qPrintable(QStringLiteral("label %1").arg(i)));
        }
        // prices through the display format; unit price only where Units > 1
        const QStringList prices = texts(*doc, QStringLiteral("bands.detail.elements[2]"));
        // Incl01 is 10.0 for row 0 and 11.0 for row 1, printed through the layout's display
        // format.
        QCOMPARE(prices.first(), QStringLiteral("R 10.00"));
        QCOMPARE(prices.at(1), QStringLiteral("R 11.00"));
        const QStringList unit = texts(*doc, QStringLiteral("bands.detail.elements[3]"));
        // Only the 12 odd rows have 4 units, so only they print a unit price.
        QCOMPARE(unit.size(), 12);
        // The first unit price comes from row 1: 11.00 / 4 = 2.75.
        QCOMPARE(unit.first(), QStringLiteral("R 2.75 / unit"));
        // print date only where ShowDate is Y (rows 0, 3, 6 ...)
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[7]")).size(), 8);
        // an empty title prints nothing
        QVERIFY(texts(*doc, QStringLiteral("bands.detail.elements[0]")).isEmpty());
    }

    void fillOrder_data()
    {
        // Each row gives the fill order and the expected top-left corner of the field on each
        // record.
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<QPointF>>("cells");
        // 3 columns of 30 mm, rows of 40 mm on a 100 mm page: 2 rows a page
        QTest::newRow("across") << "across" << QList<QPointF>{{0, 0},   {30, 0},  {60, 0}, {0, 40},
                                                              {30, 40}, {60, 40}, {0, 0}};
        // "down" fills a column top to bottom before moving right, so record 1 sits under record 0
        // instead of beside it.
        QTest::newRow("down") << "down" << QList<QPointF>{{0, 0},  {0, 40},  {30, 0}, {30, 40},
                                                          {60, 0}, {60, 40}, {0, 0}};
    }

    void fillOrder()
    {
        QFETCH(QString, order);
        QFETCH(QList<QPointF>, cells);
        // The order value is pasted straight into the columns object of the detail band.
        const ReportLayout l = layoutOf(
            R"({"detail":{"height":40,"columns":{"count":3,"width":30,"order":")" +
            order.toLatin1() +
            R"("},"elements":[{"type":"field","x":0,"y":0,"w":30,"h":5,"field":"SQL01.N"}]}})");
        // One record for each expected cell, 7 in all, each holding its own index in N.
        MemoryRecordSource src({QStringLiteral("N")});
        for (int i = 0; i < cells.size(); ++i)
            src.addRow({i});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // Seven records at six cells a page need two pages.
        QCOMPARE(doc->pageCount(), 2);
        QList<QPointF> got;
        QStringList order_;
        for (int p = 0; p < 2; ++p)
            for (const ReportItem &it :
                 doc->itemsOf(p, QStringLiteral("bands.detail.elements[0]"))) {
                got << QPointF(it.x, it.y);
                order_ << it.text;
            }
        // Records keep their source order whichever way the cells are filled; only the positions
        // differ.
        QCOMPARE(order_, QStringList({"0", "1", "2", "3", "4", "5", "6"}));
        QCOMPARE(got, cells);
    }

    // A child pipeline, SQL02, is linked to the master by child StockCode against master Code; its
    // header prints before a master's first child row, and its detail expression also reads the
    // master's current row.
    void childRowsFollowTheirMaster()
    {
        const ReportLayout l = layoutOf(
            R"({"detail":{"height":10,"elements":[{"type":"field","x":0,"y":0,"w":50,"h":5,"field":"SQL01.Code"}]}})",
            R"("children":[{"pipeline":"SQL02","link":{"StockCode":"Code"},
                 "header":{"height":4,"elements":[{"type":"label","x":0,"y":0,"w":20,"h":4,"text":"Serials"}]},
                 "detail":{"height":5,"elements":[{"type":"expr","x":5,"y":0,"w":40,"h":5,"expr":"SQL02.StockCode + ':' + SQL02.Serial + ' of ' + SQL01.Code"}]}}],)");
        // Three masters, one of which (B) has no child rows.
        MemoryRecordSource master({QStringLiteral("Code")});
        master.addRow({"A"});
        master.addRow({"B"});
        master.addRow({"C"});
        MemoryRecordSource child({QStringLiteral("StockCode"), QStringLiteral("Serial")});
        // The child for C is listed first, yet it prints under C, so child rows are matched to
        // each master, not printed in source order.
        child.addRow({"C", "c1"});
        child.addRow({"a ", "a1"}); // compared as the server does: no case, no trailing blanks
        child.addRow({"A", "a2"});
        const auto doc = ReportBuilder::build(
            l, {{QStringLiteral("SQL01"), &master}, {QStringLiteral("SQL02"), &child}});
        // The "of A" and "of C" endings show that SQL01 still reads the matching master while its
        // children print; the two A rows keep their source order and their own spelling.
        QCOMPARE(texts(*doc, QStringLiteral("children[0].detail.elements[0]")),
                 QStringList({"a :a1 of A", "A:a2 of A", "C:c1 of C"}));
        // B has no rows: no header either
        QCOMPARE(texts(*doc, QStringLiteral("children[0].header.elements[0]")).size(), 2);
        const auto lines = doc->itemsOf(0, QStringLiteral("children[0].detail.elements[0]"));
        const auto masters = doc->itemsOf(0, QStringLiteral("bands.detail.elements[0]"));
        // A at 0, header at 10, its rows at 14 and 19, then B at 24, C at 34, header 44, row 48
        QCOMPARE(masters.at(1).y, 24.0f);
        QCOMPARE(lines.at(0).y, 14.0f);
        QCOMPARE(lines.at(1).y, 19.0f);
        QCOMPARE(lines.at(2).y, 48.0f);
    }

    // The child band has no link, and the single master has 6 child rows of 20 mm each.
    void childHeaderRepeatsOnANewPage()
    {
        const ReportLayout l = layoutOf(R"({"detail":{"height":10,"elements":[]}})",
                                        R"("children":[{"pipeline":"SQL02",
                 "header":{"height":10,"elements":[{"type":"label","x":0,"y":0,"w":20,"h":4,"text":"Head"}]},
                 "detail":{"height":20,"elements":[{"type":"field","x":0,"y":0,"w":40,"h":5,"field":"SQL02.N"}]}}],)");
        MemoryRecordSource master({QStringLiteral("Code")});
        master.addRow({"A"});
        MemoryRecordSource child({QStringLiteral("N")});
        for (int i = 0; i < 6; ++i)
            child.addRow({i});
        const auto doc = ReportBuilder::build(
            l, {{QStringLiteral("SQL01"), &master}, {QStringLiteral("SQL02"), &child}});
        // page 1: master 10 + head 10 + 4 rows of 20; page 2: head + 2 rows
        QCOMPARE(doc->pageCount(), 2);
        // The header appears again on page 2 without the master row, so the first row there sits
        // at y 10, right under it.
        QCOMPARE(doc->itemsOf(1, QStringLiteral("children[0].header.elements[0]")).size(), 1);
        QCOMPARE(doc->itemsOf(1, QStringLiteral("children[0].detail.elements[0]")).first().y,
                 10.0f);
    }

    // Rows of one block (an item and its sub-lines) stay on one page; a
    // block taller than a page breaks where it must.
    void blocksOfChildRowsStayTogether_data()
    {
        // Child rows are written so that each row's Item holds its block number.
        QTest::addColumn<QList<int>>("blocks"); // rows of each block, in order
        QTest::addColumn<QStringList>("pages"); // the rows' blocks, page by page
        // a page: master 10 + head 10 + 4 rows of 20
        QTest::newRow("fits") << QList<int>{2, 2, 1} << QStringList{"0 0 1 1", "2"};
        QTest::newRow("moved whole") << QList<int>{3, 2, 3} << QStringList{"0 0 0", "1 1", "2 2 2"};
        // A 4-row block that does not fit under block 0 moves to page 2, where the repeated header
        // and 4 rows fill 90 mm.
        QTest::newRow("first on a page") << QList<int>{1, 4} << QStringList{"0", "1 1 1 1"};
        // Block 1 has 6 rows and no page holds more than 4, so it fills the rest of page 1 and
        // continues on page 2, followed by block 2.
        QTest::newRow("taller than a page")
            << QList<int>{1, 6, 1} << QStringList{"0 1 1 1", "1 1 1 2"};
    }

    void blocksOfChildRowsStayTogether()
    {
        QFETCH(QList<int>, blocks);
        QFETCH(QStringList, pages);
        // keepTogether names the child field whose equal values in consecutive rows form one
        // block.
        const ReportLayout l = layoutOf(R"({"detail":{"height":10,"elements":[]}})",
                                        R"("children":[{"pipeline":"SQL02","keepTogether":"Item",
                 "header":{"height":10,"elements":[{"type":"label","x":0,"y":0,"w":20,"h":4,"text":"Head"}]},
                 "detail":{"height":20,"elements":[{"type":"field","x":0,"y":0,"w":40,"h":5,"field":"SQL02.Item"}]}}],)");
        MemoryRecordSource master({QStringLiteral("Code")});
        master.addRow({"A"});
        MemoryRecordSource child({QStringLiteral("Item")});
        // Every row of block b prints b, so each page string lists the block of each row on that
        // page.
        for (int b = 0; b < blocks.size(); ++b)
            for (int r = 0; r < blocks.at(b); ++r)
                child.addRow({b});
        const auto doc = ReportBuilder::build(
            l, {{QStringLiteral("SQL01"), &master}, {QStringLiteral("SQL02"), &child}});
        QStringList got;
        for (int p = 0; p < doc->pageCount(); ++p) {
            QStringList rows;
            for (const ReportItem &it : doc->itemsOf(p, QStringLiteral("children[0].detail.elements[0]")))
                rows << it.text;
            // An empty string marks a page with no child rows.
            got << rows.join(' ');
        }
        QCOMPARE(got, pages);
    }

    // total is reset at each Dept group and grand never is. The detail onPrint adds Qty to total,
    // and the group footer adds total to grand, so the summary sees 3 + 4 + 24 = 31.
    void groupBreaks()
    {
        const ReportLayout l = layoutOf(
            R"({"detail":{"height":5,"onPrint":"vars.total += SQL01.Qty;","elements":[{"type":"field","x":0,"y":0,"w":20,"h":5,"field":"SQL01.Item"}]},
                "summary":{"height":5,"elements":[{"type":"expr","x":0,"y":0,"w":20,"h":5,"expr":"'All ' + vars.grand"}]}})",
            R"("variables":[{"name":"total","initial":"0","reset":"group:Dept"},{"name":"grand","initial":"0"}],
               "groups":[{"name":"Dept","by":"SQL01.Dept",
                 "header":{"height":6,"elements":[{"type":"expr","x":0,"y":0,"w":40,"h":5,"expr":"'Dept ' + SQL01.Dept"}]},
                 "footer":{"height":6,"onPrint":"vars.grand += vars.total;","elements":[{"type":"expr","x":0,"y":0,"w":40,"h":5,"expr":"SQL01.Dept + ' total ' + vars.total"}]}}],)");
        MemoryRecordSource src(
            {QStringLiteral("Dept"), QStringLiteral("Item"), QStringLiteral("Qty")});
        // Dept D1 holds 1 + 2 = 3, D2 holds 4 and D3 holds 8 + 16 = 24.
        src.addRow({"D1", "a", 1});
        src.addRow({"D1", "b", 2});
        src.addRow({"D2", "c", 4});
        src.addRow({"D3", "d", 8});
        src.addRow({"D3", "e", 16});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QCOMPARE(texts(*doc, QStringLiteral("groups[0].header.elements[0]")),
                 QStringList({"Dept D1", "Dept D2", "Dept D3"}));
        // Footers read "D1 total 3", not D2, so a footer is printed while the last row of its own
        // group is still current.
        QCOMPARE(texts(*doc, QStringLiteral("groups[0].footer.elements[0]")),
                 QStringList({"D1 total 3", "D2 total 4", "D3 total 24"}));
        QCOMPARE(texts(*doc, QStringLiteral("bands.summary.elements[0]")), QStringList({"All 31"}));
        // header, 2 rows, footer, header ...: the second header starts at 6+10+6
        QCOMPARE(doc->itemsOf(0, QStringLiteral("groups[0].header.elements[0]")).at(1).y, 22.0f);
    }

    void groupStartsANewPage()
    {
        // The group key is the upper-cased Dept, so "a" and "A" fall into one group, and a new
        // group starts on a new page.
        const ReportLayout l = layoutOf(
            R"({"detail":{"height":5,"elements":[{"type":"field","x":0,"y":0,"w":20,"h":5,"field":"SQL01.Dept"}]}})",
            R"J("groups":[{"name":"Dept","by":"SQL01.Dept.toUpperCase()","newPage":true}],)J");
        MemoryRecordSource src({QStringLiteral("Dept")});
        // The keys give groups A (a, A), B (b) and C (c, C).
        for (const char *d : {"a", "A", "b", "c", "C"})
            src.addRow({d});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // Three groups on three pages, and the third page holds both c rows.
        QCOMPARE(doc->pageCount(), 3);
        QCOMPARE(doc->itemsOf(2, QStringLiteral("bands.detail.elements[0]")).size(), 2);
    }

    // The header script reads page.count, which is known only after every page has been laid out,
    // so the builder runs a second pass.
    void pageCountInTwoPasses()
    {
        const ReportLayout l = layoutOf(
            R"({"pageHeader":{"height":10,"elements":[{"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"'Page ' + page.no + ' of ' + page.count"}]},
                "detail":{"height":30,"elements":[]},
                "pageFooter":{"height":10,"elements":[{"type":"system","x":0,"y":0,"w":50,"h":5,"what":"pageNoOfCount"},
                                                      {"type":"system","x":50,"y":0,"w":50,"h":5,"what":"date"}]}})");
        // With 80 mm between header and footer and 30 mm rows, 7 rows need 4 pages (2 + 2 + 2 +
        // 1).
        MemoryRecordSource src({QStringLiteral("N")});
        for (int i = 0; i < 7; ++i)
            src.addRow({i});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // 80 mm between header and footer: 2 rows a page
        QCOMPARE(doc->pageCount(), 4);
        // The second pass is the one that fills in the total.
        QCOMPARE(doc->passes, 2);
        QCOMPARE(texts(*doc, QStringLiteral("bands.pageHeader.elements[0]")),
                 QStringList({"Page 1 of 4", "Page 2 of 4", "Page 3 of 4", "Page 4 of 4"}));
        const auto footer = doc->itemsOf(3, QStringLiteral("bands.pageFooter.elements[0]"));
        QCOMPARE(footer.size(), 1);
        // The page-of-count system element is kept as a PageNoOfCount item, not as fixed text.
        QCOMPARE(footer.first().kind, ReportItem::PageNoOfCount);
        // The footer sits at the bottom of the page: 100 - 10 = 90.
        QCOMPARE(footer.first().y, 90.0f);
        // The date system element prints the day of the clock fixed in init as yyyy/MM/dd.
        QCOMPARE(texts(*doc, QStringLiteral("bands.pageFooter.elements[1]")).first(),
                 QStringLiteral("2026/03/05"));
    }

    // Streamed pages are the pages built whole, handed over one at a time
    // from a master read forward; a page count comes from a counting pass.
    void streamedPagesAreTheBuiltOnes_data()
    {
        // Each row gives the bands and the number of passes a stream of them should take.
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<int>("passes");
        // Reading page.count in a script needs a counting pass before the real one.
        QTest::newRow("script reads page.count")
            << QByteArray(R"({"pageHeader":{"height":10,"elements":[{"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"'Page ' + page.no + ' of ' + page.count"}]},
                "detail":{"height":30,"elements":[{"type":"field","x":0,"y":0,"w":50,"h":5,"field":"SQL01.N"}]}})")
            << 2;
        // Printing the page-of-count system element needs the total too.
        QTest::newRow("page count printed")
            << QByteArray(R"({"detail":{"height":30,"elements":[{"type":"field","x":0,"y":0,"w":50,"h":5,"field":"SQL01.N"}]},
                "pageFooter":{"height":10,"elements":[{"type":"system","x":0,"y":0,"w":50,"h":5,"what":"pageNoOfCount"}]}})")
            << 2;
        // Without a page count a single forward pass is enough.
        QTest::newRow("no page count")
            << QByteArray(R"({"detail":{"height":30,"elements":[{"type":"field","x":0,"y":0,"w":50,"h":5,"field":"SQL01.N"}]}})")
            << 1;
    }
    void streamedPagesAreTheBuiltOnes()
    {
        QFETCH(QByteArray, bands);
        QFETCH(int, passes);
        // Every layout also gets a group on G with a footer; G is i / 4, so the groups are rows
        // 0-3, 4-7 and 8, and group breaks are part of what must match.
        const ReportLayout l = layoutOf(bands, R"J("groups":[{"name":"G","by":"SQL01.G","footer":{"height":5,"elements":[{"type":"field","x":0,"y":0,"w":50,"h":5,"field":"SQL01.N"}]}}],)J");
        // The same nine rows go into a random-access source and into a forward-only one.
        MemoryRecordSource all({QStringLiteral("N"), QStringLiteral("G")});
        ForwardSource forward({QStringLiteral("N"), QStringLiteral("G")});
        for (int i = 0; i < 9; ++i) {
            all.addRow({QStringLiteral("row %1").arg(i), i / 4});
            forward.addRow({QStringLiteral("row %1").arg(i), i / 4});
        }
        // The reference document, built whole from the random-access source.
        const auto built = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &all}});

        ReportDocument doc;
        int handed = 0;
        // The callback returns false on any mismatch; stream then gives false and QVERIFY(done)
        // fails.
        const bool done = ReportBuilder::stream(
            l, {{QStringLiteral("SQL01"), &forward}},
            [&](const ReportDocument &d, const ReportPage &page, int index) {
                // Pages must come in order, the document handed along holds one page at a time,
                // and no more pages may arrive than the reference has.
                if (index != handed || d.pages.size() != 1 || index >= built->pageCount())
                    return false;
                const ReportPage &expected = built->pages.at(index);
                if (page.items.size() != expected.items.size())
                    return false;
                for (int i = 0; i < page.items.size(); ++i) {
                    const ReportItem &a = page.items.at(i), &b = expected.items.at(i);
                    // Items are compared one by one by kind, text and position.
                    if (a.kind != b.kind || a.text != b.text || a.x != b.x || a.y != b.y)
                        return false;
                }
                // When a counting pass is needed, the page count is already complete when the
                // first page is handed over.
                if (passes == 2 && d.pageCount() != built->pageCount())
                    return false;
                ++handed;
                return true;
            },
            doc);
        QVERIFY(done);
        QCOMPARE(handed, built->pageCount());
        QCOMPARE(doc.pageCount(), built->pageCount());
        QCOMPARE(doc.passes, passes);
        // The counting pass reads to the end and rewinds once; a one-pass stream never rewinds.
        QCOMPARE(forward.rewinds, passes - 1);
        QCOMPARE(doc.pages.size(), 1); // the first, for a look
        QCOMPARE(doc.pages.first().items.size(), built->pages.first().items.size());

        // A page that cannot be written stops the report.
        int calls = 0;
        // The earlier stream left the cursor at the end and fetch cannot go back, so the source is
        // rewound before it is read again.
        forward.rewind();
        // The callback accepts the first page and refuses the second, so stream stops there and
        // returns false.
        QVERIFY(!ReportBuilder::stream(
            l, {{QStringLiteral("SQL01"), &forward}},
            [&](const ReportDocument &, const ReportPage &, int) { return ++calls < 2; }, doc));
        QCOMPARE(calls, 2);
    }

    void onePassWithoutPageCount()
    {
        // Reading only page.no needs no total, so one pass is enough.
        const ReportLayout l = layoutOf(
            R"({"detail":{"height":30,"elements":[{"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"'p' + page.no"}]}})");
        MemoryRecordSource src({QStringLiteral("N")});
        for (int i = 0; i < 4; ++i)
            src.addRow({i});
        // 30 mm rows on a 100 mm page with no header or footer fit 3 to a page, so the fourth row
        // prints p2.
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QCOMPARE(doc->passes, 1);
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[0]")),
                 QStringList({"p1", "p1", "p1", "p2"}));
    }

    void expressions_data()
    {
        // Each row gives the expression, an optional display format and the text expected from the
        // row in expressions().
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("field alone") << "SQL01.Name"
                                     << ""
                                     << "O'Brien";
        // 1234.5 through "R #,0.00" gives the expected text with a space between thousands.
        QTest::newRow("number field formatted") << "SQL01.Price"
                                                << "R #,0.00"
                                                << "R 1 234.50";
        QTest::newRow("arithmetic") << "SQL01.Price * 2"
                                    << "0.00"
                                    << "2469.00";
        // 1234.5 / 3 = 411.5, formatted by fmt as 411.50.
        QTest::newRow("fmt helper") << "'R ' + fmt(SQL01.Price / 3, ',0.00')"
                                    << ""
                                    << "R 411.50";
        QTest::newRow("text methods") << "SQL01.Name.toUpperCase().trim()"
                                      << ""
                                      << "O'BRIEN";
        // The pipeline name is matched without regard to case.
        QTest::newRow("pipeline in any case") << "'[' + sql01.Name + ']'"
                                              << ""
                                              << "[O'Brien]";
        // A field reference inside a quoted string stays text and is not checked as a field.
        QTest::newRow("field name in a text") << "'SQL01.Nothing'"
                                              << ""
                                              << "SQL01.Nothing";
        // In a script, a pipeline that was not supplied reads as empty here instead of stopping
        // the report.
        QTest::newRow("missing pipeline") << "'[' + SQL04.Name + ']'"
                                          << ""
                                          << "[]";
        QTest::newRow("null reads empty") << "'[' + SQL01.Empty + ']'"
                                          << ""
                                          << "[]";
        // The integer 4 prints as "4", with no decimal part.
        QTest::newRow("whole number") << "SQL01.Units"
                                      << ""
                                      << "4";
        // now is the clock fixed in init.
        QTest::newRow("print start") << "fmt(now, 'yyyy/MM/dd HH:mm')"
                                     << ""
                                     << "2026/03/05 14:30";
        // The C++ escapes give the script 'a\r\nb\rc'; both CRLF and a lone CR come out as a
        // single newline.
        QTest::newRow("line breaks") << "'a\\r\\nb\\rc'"
                                     << ""
                                     << "a\nb\nc";
        QTest::newRow("conditional") << "SQL01.Units > 1 ? 'multi' : 'single'"
                                     << ""
                                     << "multi";
        // Bracket access works with single or double quotes and any pipeline case.
        QTest::newRow("bracket access") << "SQL01['Name'] + ' ' + sql01[\"Units\"]"
                                        << ""
                                        << "O'Brien 4";
        QTest::newRow("bracket access in a text") << "'SQL01[\\'Nothing\\']'"
                                                  << ""
                                                  << "SQL01['Nothing']";
    }

    void expressions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, format);
        QFETCH(QString, text);
        // The expr is a placeholder, replaced on the parsed layout below, so the test expressions
        // need no JSON escaping.
        ReportLayout l = layoutOf(
            R"({"detail":{"height":15,"elements":[{"type":"expr","x":0,"y":0,"w":50,"h":15,"expr":"x"}]}})");
        l.detail.elements[0].expr = expr;
        l.detail.elements[0].format = format;
        // This source's Name has a leading blank and is used only for the trim row, so trim() has
        // something to remove.
        MemoryRecordSource src({"Name", "Price", "Units", "Empty"});
        src.addRow({QStringLiteral(" O'Brien"), 1234.5, 4, QVariant()});
        src.setFields({"Name", "Price", "Units", "Empty"});
        MemoryRecordSource fixed({"Name", "Price", "Units", "Empty"});
        fixed.addRow({QStringLiteral("O'Brien"), 1234.5, 4, QVariant()});
        // Only expressions that call trim read the padded name; all the others read the plain one.
        const auto doc = ReportBuilder::build(
            l, {{QStringLiteral("SQL01"), expr.contains("trim") ? &src : &fixed}});
        const QStringList got = texts(*doc, QStringLiteral("bands.detail.elements[0]"));
        // value(0) returns an empty string when nothing was drawn, so a missing item fails the
        // comparison instead of crashing.
        QCOMPARE(got.value(0), text);
    }

    void visibility()
    {
        // The band is hidden for N equal to 2, and the field only for odd N; the label prints on
        // each visible band.
        const ReportLayout l = layoutOf(
            R"({"detail":{"height":5,"visible":"SQL01.N !== 2","elements":[
                 {"type":"field","x":0,"y":0,"w":10,"h":5,"field":"SQL01.N","visible":"SQL01.N % 2 === 0"},
                 {"type":"label","x":10,"y":0,"w":10,"h":5,"text":"row"}]}})");
        MemoryRecordSource src({QStringLiteral("N")});
        for (int i = 0; i < 5; ++i)
            src.addRow({i});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // N = 2 is hidden with its band, so only 0 and 4 print the field.
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[0]")), QStringList({"0", "4"}));
        const auto rows = doc->itemsOf(0, QStringLiteral("bands.detail.elements[1]"));
        QCOMPARE(rows.size(), 4);
        // a hidden band takes no room
        QCOMPARE(rows.at(2).y, 10.0f);
    }

    void registeredFunctions()
    {
        // The arguments after the signature are whether the function takes parameters and the
        // category it is listed under.
        ReportFunctions::registerFunction(
            QStringLiteral("CompanyName"), QStringLiteral("function CompanyName :String;"), true,
            QStringLiteral("Lumivar Functions"),
            [](const QVariantList &) { return QVariant(QStringLiteral("01 - Demo Stores")); });
        ReportFunctions::registerFunction(
            QStringLiteral("WHName"),
            QStringLiteral(
                "function WHName(aCompany: String; aBranch: String; aWH: String): string;"),
            true, QStringLiteral("Lumivar Functions"), [](const QVariantList &a) {
                return QVariant(
                    QStringLiteral("%1/%2/%3")
                        .arg(a.value(0).toString(), a.value(1).toString(), a.value(2).toString()));
            });
        // A function registered on the script side receives and returns QJSValue, not QVariant.
        ReportFunctions::registerJsFunction(
            QStringLiteral("Twice"), QStringLiteral("function Twice(a: Double): Double;"), true,
            QStringLiteral("Lumivar Functions"),
            [](const QJSValueList &a) { return QJSValue(a.value(0).toNumber() * 2); });
        // UserName is registered twice. Both entries are listed, but calls use the later one,
        // which returns the text checked below.
        ReportFunctions::registerFunction(
            QStringLiteral("UserName"), QStringLiteral("function UserName :String;"), false,
            QStringLiteral("Lumivar Functions"),
            [](const QVariantList &) { return QVariant(QStringLiteral("old")); });
        ReportFunctions::registerFunction(
            QStringLiteral("UserName"), QStringLiteral("function UserName :String;"), false,
            QStringLiteral("Lumivar Functions"),
            [](const QVariantList &) { return QVariant(QStringLiteral("[U1] - Ann")); });

        const QList<ReportFunction> all = ReportFunctions::registered();
        // Five entries: the repeat of UserName is kept in the list, not merged.
        QCOMPARE(all.size(), 5);
        // Entries 3 and 4 are the two UserName registrations, listed in the order they were made.
        QCOMPARE(all.at(3).name, all.at(4).name);
        QCOMPARE(all.at(1).signature,
                 QStringLiteral(
                     "function WHName(aCompany: String; aBranch: String; aWH: String): string;"));
        QCOMPARE(ReportFunctions::find(QStringLiteral("UserName"))->hasParams, false);
        QCOMPARE(ReportFunctions::find(QStringLiteral("Twice"))->category,
                 QStringLiteral("Lumivar Functions"));

        // Element 0 calls two functions without arguments, element 1 passes a field between
        // literals, and element 2 uses the script function's result in arithmetic.
        const ReportLayout l = layoutOf(
            R"J({"detail":{"height":5,"elements":[
                 {"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"CompanyName() + ' | ' + UserName()"},
                 {"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"WHName('01', SQL01.Branch, '')"},
                 {"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"Twice(SQL01.Qty) + 1"}]}})J");
        MemoryRecordSource src({QStringLiteral("Branch"), QStringLiteral("Qty")});
        src.addRow({"B2", 2.5});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[0]")),
                 QStringList({"01 - Demo Stores | [U1] - Ann"}));
        // The empty third argument leaves nothing after the last slash.
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[1]")), QStringList({"01/B2/"}));
        // Twice(2.5) + 1 = 6, printed without decimals.
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[2]")), QStringList({"6"}));
    }

    void scriptErrorsStopTheReport_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("message");
        // Each message names the failing element; element 1 is used because element 0 is a plain
        // label that prints first.
        QTest::newRow("syntax") << "SQL01.N +* 2"
                                << "Report \"T\": bands.detail.elements[1]: SyntaxError";
        // Reading a property of an undefined value gives a TypeError when the row is printed.
        QTest::newRow("run time") << "SQL01.N.nothing.deeper"
                                  << "Report \"T\": bands.detail.elements[1]: TypeError";
        // A std::runtime_error thrown by a registered function is reported as "Error:" followed by
        // the function name and the exception text.
        QTest::newRow("function throws")
            << "Fails('x')"
            << "Report \"T\": bands.detail.elements[1]: Error: Fails: amount out of range";
    }

    void scriptErrorsStopTheReport()
    {
        QFETCH(QString, expr);
        QFETCH(QString, message);
        ReportFunctions::registerFunction(
            QStringLiteral("Fails"), QStringLiteral("function Fails(a: String): String;"), true,
            QStringLiteral("Lumivar Functions"), [](const QVariantList &) -> QVariant {
                // The throw happens while the row is being printed, so the whole build must stop
                // and not just leave the element blank.
                throw std::runtime_error("amount out of range");
            });
        ReportLayout l = layoutOf(R"({"detail":{"height":5,"elements":[
            {"type":"label","x":0,"y":0,"w":5,"h":5,"text":"a"},
            {"type":"expr","x":0,"y":0,"w":50,"h":5,"expr":"x"}]}})");
        l.detail.elements[1].expr = expr;
        MemoryRecordSource src({QStringLiteral("N")});
        src.addRow({1});
        try {
            // build must throw; reaching QFAIL means the error was swallowed.
            ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
            QFAIL("no error");
        } catch (const ReportError &e) {
            // Only the start is compared, because the engine's own wording follows.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }

    void unknownFieldsStopTheReport_data()
    {
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("message");
        // The common box spliced into every test element.
        const QByteArray box = R"("x":0,"y":0,"w":30,"h":5)";
        // Builds a detail band with one element. band is pasted before "elements", so any band
        // keys it holds must end with a comma.
        auto detail = [&](const QByteArray &element, const QByteArray &band = QByteArray()) {
            return R"({"detail":{"height":5,)" + band + R"("elements":[{)" + box + "," + element +
                   "}]}}";
        };
        const QByteArray label = R"("type":"label","text":"a")";
        // The source has Incl01, Barcode and Name, so each row below refers to a name close to,
        // but not among, them.
        QTest::newRow("field") << detail(R"("type":"field","field":"SQL01.Inc01")") << QByteArray()
                               << "bands.detail.elements[0]: there is no field \"Inc01\" in SQL01";
        // The pipeline may be any case, but the field must still exist.
        QTest::newRow("plain expr")
            << detail(R"("type":"expr","expr":"sql01.Barcod")") << QByteArray()
            << "bands.detail.elements[0]: there is no field \"Barcod\" in SQL01";
        // A field used inside a larger script expression is checked as well.
        QTest::newRow("script") << detail(R"J("type":"expr","expr":"'R ' + SQL01.Price.toFixed(2)")J")
                                << QByteArray()
                                << "bands.detail.elements[0]: there is no field \"Price\" in SQL01";
        // Visibility scripts are checked, and their message adds "(visible)" after the element
        // path.
        QTest::newRow("visible")
            << detail(label + R"(,"visible":"SQL01.Show === 'Y'")") << QByteArray()
            << "bands.detail.elements[0] (visible): there is no field \"Show\" in SQL01";
        QTest::newRow("band visible")
            << detail(label, R"("visible":"SQL01.units > 1",)") << QByteArray()
            << "bands.detail (visible): there is no field \"units\" in SQL01";
        // The variable is declared so that only the missing field can fail.
        QTest::newRow("onPrint") << detail(label, R"("onPrint":"vars.n = SQL01.Qty;",)")
                                 << QByteArray(R"("variables":[{"name":"n"}],)")
                                 << "bands.detail (onPrint): there is no field \"Qty\" in SQL01";
        QTest::newRow("bracket access")
            << detail(R"J("type":"expr","expr":"'Price: ' + SQL01['Descripton1']")J")
            << QByteArray()
            << "bands.detail.elements[0]: there is no field \"Descripton1\" in SQL01";
        // The C++ escapes give the script SQL01 [ "Inc01" ], with blanks around the brackets.
        QTest::newRow("bracket access, double quotes")
            << detail("\"type\":\"expr\",\"expr\":\"SQL01 [ \\\"Inc01\\\" ].toFixed(2)\"")
            << QByteArray() << "bands.detail.elements[0]: there is no field \"Inc01\" in SQL01";
        QTest::newRow("barcode")
            << detail(R"("type":"barcode","symbology":"EAN13","field":"SQL01.Barcod")")
            << QByteArray() << "bands.detail.elements[0]: there is no field \"Barcod\" in SQL01";
        QTest::newRow("barcode expr")
            << detail(R"("type":"barcode","symbology":"CODE128","expr":"SQL01.Code + '1'")")
            << QByteArray() << "bands.detail.elements[0]: there is no field \"Code\" in SQL01";
        QTest::newRow("image") << detail(R"("type":"image","field":"SQL01.Picture")")
                               << QByteArray()
                               << "bands.detail.elements[0]: there is no field \"Picture\" in SQL01";
        QTest::newRow("image expr")
            << detail(R"("type":"image","expr":"SQL01.Pic + '.png'")") << QByteArray()
            << "bands.detail.elements[0]: there is no field \"Pic\" in SQL01";
        // The detail has no elements, so only the page header element can fail.
        QTest::newRow("page header")
            << QByteArray(R"({"pageHeader":{"height":5,"elements":[{)" + box +
                          R"(,"type":"field","field":"SQL01.Titel"}]},"detail":{"height":5}})")
            << QByteArray() << "bands.pageHeader.elements[0]: there is no field \"Titel\" in SQL01";
        // A group key is reported as "groups[0] (by)".
        QTest::newRow("group by")
            << detail(label) << QByteArray(R"("groups":[{"name":"G","by":"SQL01.Dept"}],)")
            << "groups[0] (by): there is no field \"Dept\" in SQL01";
        // A variable's initial expression is reported as "variables (t)".
        QTest::newRow("variable")
            << detail(label) << QByteArray(R"("variables":[{"name":"t","initial":"SQL01.Start"}],)")
            << "variables (t): there is no field \"Start\" in SQL01";
        // SQL02 has SerialNo, not Serial, so child band fields are checked against their own
        // pipeline.
        QTest::newRow("child row")
            << detail(label)
            << QByteArray(R"("children":[{"pipeline":"SQL02","detail":{"height":5,"elements":[{)" +
                          box + R"(,"type":"field","field":"SQL02.Serial"}]}}],)")
            << "children[0].detail.elements[0]: there is no field \"Serial\" in SQL02";
    }

    // A misspelt field would print labels without a price or a barcode: the
    // report stops before any page, naming the element and the field.
    void unknownFieldsStopTheReport()
    {
        QFETCH(QByteArray, bands);
        QFETCH(QByteArray, extra);
        QFETCH(QString, message);
        const ReportLayout l = layoutOf(bands, extra);
        // Field names that every test row misses on purpose.
        MemoryRecordSource src({"Incl01", "Barcode", "Name"});
        src.addRow({12.5, "6001234567892", "a"});
        MemoryRecordSource serials({"SerialNo"});
        serials.addRow({"S1"});
        const ReportBuilder::Pipelines p = {{QStringLiteral("SQL01"), &src},
                                            {QStringLiteral("SQL02"), &serials}};
        try {
            ReportBuilder::build(l, p);
            QFAIL("no error");
        } catch (const ReportError &e) {
            // The whole message is compared: the layout name, then the place, then the field and
            // pipeline.
            QCOMPARE(e.message(), QStringLiteral("Report \"T\": ") + message);
        }
        int pages = 0;
        ReportDocument info;
        // Streaming must fail the same way, before any page reaches the callback.
        QVERIFY_THROWS_EXCEPTION(
            ReportError, ReportBuilder::stream(
                             l, p,
                             [&pages](const ReportDocument &, const ReportPage &, int) {
                                 return ++pages > 0;
                             },
                             info));
        // No page was handed over before the error.
        QCOMPARE(pages, 0);
    }

    void noDataGivesOneBlankPage()
    {
        // The page header holds only a fixed label, yet it must not print without data.
        const ReportLayout l = layoutOf(
            R"({"pageHeader":{"height":10,"elements":[{"type":"label","x":0,"y":0,"w":50,"h":5,"text":"Head"}]},
                "detail":{"height":5,"elements":[{"type":"label","x":0,"y":0,"w":50,"h":5,"text":"x"}]}})");
        MemoryRecordSource empty({QStringLiteral("N")});
        // First an empty source, then no SQL01 pipeline at all (nullptr is not inserted).
        for (const RecordSource *src : {static_cast<const RecordSource *>(&empty),
                                        static_cast<const RecordSource *>(nullptr)}) {
            ReportBuilder::Pipelines p;
            if (src)
                p.insert(QStringLiteral("SQL01"), src);
            const auto doc = ReportBuilder::build(l, p);
            // Either way the result is one page with no items, not zero pages.
            QCOMPARE(doc->pageCount(), 1);
            QVERIFY(doc->pages.first().items.isEmpty());
        }
    }

    void images()
    {
        // The temporary folder and the file in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        // A 40 x 20 image, twice as wide as it is tall, for checking the fit.
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QVERIFY(wide.save(dir.filePath(QStringLiteral("wide.png"))));
        // The four elements take a fixed file with the default fit, the same file stretched, a
        // file named by an expression and a picture from a field.
        ReportLayout l = layoutOf(R"({"detail":{"height":20,"elements":[
            {"type":"image","x":0,"y":0,"w":10,"h":10,"file":"wide.png"},
            {"type":"image","x":20,"y":0,"w":10,"h":10,"file":"wide.png","fit":"stretch"},
            {"type":"image","x":40,"y":0,"w":10,"h":10,"expr":"SQL01.Name + '.png'"},
            {"type":"image","x":60,"y":0,"w":10,"h":10,"field":"SQL01.Picture"}]}})");
        // Relative file names in image elements are looked up in this folder.
        l.imageFolder = dir.path();
        MemoryRecordSource src({QStringLiteral("Name"), QStringLiteral("Picture")});
        // equal pictures in separate buffers, as a query delivers them
        src.addRow({"wide", QByteArray(pngBytes())});
        src.addRow({"missing", QByteArray(pngBytes())});
        // The third row has a null picture and names the existing file again.
        src.addRow({"wide", QVariant()});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        const auto keep = doc->itemsOf(0, QStringLiteral("bands.detail.elements[0]"));
        QCOMPARE(keep.size(), 3);
        // A 2:1 image in a 10 x 10 box keeps its proportions at 10 x 5 and is centred: y = (10 -
        // 5) / 2 = 2.5.
        QCOMPARE(keep.first().rect(), QRectF(0, 2.5, 10, 5)); // centred, proportions kept
        // "stretch" fills the box whatever the image proportions.
        QCOMPARE(doc->itemsOf(0, QStringLiteral("bands.detail.elements[1]")).first().rect(),
                 QRectF(20, 0, 10, 10));
        // The "missing" row finds no file and draws nothing, leaving 2 of 3.
        QCOMPARE(doc->itemsOf(0, QStringLiteral("bands.detail.elements[2]")).size(), 2);
        // The row with a null picture draws nothing.
        QCOMPARE(doc->itemsOf(0, QStringLiteral("bands.detail.elements[3]")).size(), 2);
        // one file picture and one blob picture, each stored once
        QCOMPARE(doc->images.size(), 2);
        // The missing file gives a warning, not an error, and the report still completes.
        QCOMPARE(doc->warningTexts(), QStringList({"image file \"missing.png\" cannot be read"}));
    }

    void badBarcodesAreLeftOutAndNoted()
    {
        // A 40 x 15 mm EAN-13 barcode read from field B.
        const ReportLayout l = layoutOf(R"({"detail":{"height":20,"elements":[
            {"type":"barcode","x":0,"y":0,"w":40,"h":15,"symbology":"EAN13","field":"SQL01.B"}]}})");
        MemoryRecordSource src({QStringLiteral("B")});
        src.addRow({ean13(1)});
        src.addRow({"6001234567891"}); // wrong check digit
        // Too short for EAN-13.
        src.addRow({"12345"});
        // An empty value.
        src.addRow({""});
        src.addRow({ean13(1).left(12)}); // the check digit is worked out
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        // Only rows 0 and 4 give a barcode.
        QCOMPARE(doc->itemsOf(0, QStringLiteral("bands.detail.elements[0]")).size(), 2);
        // Two warnings, for rows 1 and 2; the empty row gives neither a barcode nor a warning.
        QCOMPARE(doc->warnings.size(), 2);
        QVERIFY(doc->warnings.first().text.contains("6001234567891"));
        QCOMPARE(doc->warnings.first().kind, ReportWarning::BarcodeNotEncoded);
        QCOMPARE(doc->warnings.first().row, 1); // the record, so the caller can name it
        QCOMPARE(doc->warnings.first().where, QStringLiteral("bands.detail.elements[0]"));
        // the same code twice is encoded once
        QCOMPARE(doc->barcodes.size(), 2);
    }
    // A box of 20 x 7 mm, 10 points: "8888" and "wxyz" are about 9 mm wide at 10
    // points; blanks between digits hold a number together.
    void fitRule_data()
    {
        // Each row gives the text, layout keys spliced into the element, whether it fits without a
        // warning, the range of the printed size, the number of printed lines and what should
        // show.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<double>("minPrinted"); // the size printed lies in [min, max]
        QTest::addColumn<double>("maxPrinted");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("shows"); // empty: the text as it is; "#": a fill
        QTest::newRow("fits as it is") << "8888" << QByteArray() << true << 10.0 << 10.0 << 1
                                       << QString();
        // With a minimum of 6 the text shrinks below 10 but no lower than 6, and it fits.
        QTest::newRow("shrinks") << "8888888888" << QByteArray(R"("minSize":6,)") << true << 6.0
                                 << 9.9 << 1 << QString();
        // Without minSize the size stays at 10 and the text is cut, with a warning.
        QTest::newRow("no minimum: cut")
            << "wxyzwxyzwxyz" << QByteArray() << false << 10.0 << 10.0 << 1 << QString();
        QTest::newRow("past the minimum: cut")
            << "wxyz wxyz wxyz wxyz wxyz" << QByteArray(R"("minSize":8,)") << false << 8.0 << 8.0
            << 1 << QString();
        // a cut across digits would print another number
        QTest::newRow("digits are not cut")
            << "8888888888" << QByteArray() << false << 10.0 << 10.0 << 1 << "#";
        QTest::newRow("a price in a text is not cut")
            << "Price: 9 999 999.99" << QByteArray(R"("minSize":8,)") << false << 8.0 << 8.0 << 1
            << "#";
        // A right-aligned text would be cut on the left; with a number in it, it is filled with #
        // as well.
        QTest::newRow("right-aligned, cut on the left")
            << "Price: 9 999 999.99" << QByteArray(R"("align":"right",)") << false << 10.0 << 10.0
            << 1 << "#";
        // Here the cut falls in the letters after the number, so the text is cut normally.
        QTest::newRow("a cut past the number")
            << "Size 12 wxyzwxyzwxyz" << QByteArray() << false << 10.0 << 10.0 << 1 << QString();
        // lines the box cannot show whole are left out
        QTest::newRow("whole lines")
            << "wxyz wxyz wxyz wxyz wxyz wxyz wxyz"
            << QByteArray(R"("minSize":8,"overflow":"wrap",)") << false << 8.0 << 8.0 << 2
            << "wxyz wxyz wxyz wxyz";
        QTest::newRow("past the minimum: wrapped")
            << "wxyz wxyz wxyz" << QByteArray(R"("minSize":8,"overflow":"wrap",)") << true << 8.0
            << 8.0 << 2 << QString();
        // "wrap": true with a minimum of 5 gives two lines at a size between 8 and 9, without
        // warning.
        QTest::newRow("wrapped text shrinks")
            << "wxyz wxyz wxyz" << QByteArray(R"("wrap":true,"minSize":5,)") << true << 8.0 << 9.0
            << 2 << QString();
        // not broken between its digits; the second line is not shown in part
        QTest::newRow("a number is not broken")
            << "R 9 999 999.99" << QByteArray(R"("minSize":9,"overflow":"wrap",)") << false << 9.0
            << 9.0 << 1 << "R";
    }

    void fitRule()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, keys);
        QFETCH(bool, fits);
        QFETCH(double, minPrinted);
        QFETCH(double, maxPrinted);
        QFETCH(int, lines);
        QFETCH(QString, shows);
        // keys are spliced in before "field" and must end with commas; the font size of 10 is the
        // starting size for every row.
        const ReportLayout l = layoutOf(R"({"detail":{"height":10,"elements":[
            {"type":"field","x":0,"y":0,"w":20,"h":7,)" +
                                        keys + R"("field":"SQL01.T","font":{"size":10}}]}})");
        // Code is there only so the warning can name its record.
        MemoryRecordSource src({QStringLiteral("Code"), QStringLiteral("T")});
        src.addRow({"STK001", text});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        const auto items = doc->itemsOf(0, QStringLiteral("bands.detail.elements[0]"));
        QCOMPARE(items.size(), 1);
        // An item size of zero or less means the element's own size of 10 was used.
        const double printed = items.first().size > 0 ? items.first().size : 10.0;
        QVERIFY2(printed >= minPrinted - 1e-6 && printed <= maxPrinted + 1e-6,
                 qPrintable(QString::number(printed)));
        // The number of printed lines is the number of newlines plus one.
        QCOMPARE(int(items.first().text.count('\n')) + 1, lines);
        const bool filled = shows == QLatin1String("#");
        // A fill must consist only of #, and more than two of them.
        if (filled)
            QVERIFY2(items.first().text.size() > 2 &&
                         items.first().text.count('#') == items.first().text.size(),
                     qPrintable(items.first().text));
        else
            QCOMPARE(QString(items.first().text).replace('\n', ' '),
                     shows.isEmpty() ? text : shows);
        if (fits) {
            QVERIFY2(doc->warnings.isEmpty(), qPrintable(doc->warningTexts().join('\n')));
        } else {
            QCOMPARE(doc->warnings.size(), 1);
            QCOMPARE(doc->warnings.first().kind, ReportWarning::TextDoesNotFit);
            QCOMPARE(doc->warnings.first().row, 0);
            // warningKey finds the Code value of the warning's row from the lower-case name
            // "code".
            QCOMPARE(warningKey(doc->warnings.first(), &src, QStringLiteral("code")),
                     QStringLiteral("STK001"));
            // The warning detail carries the whole text that did not fit.
            QVERIFY(doc->warnings.first().detail.contains(text));
            // The wording tells a fill ("prints as ###") apart from a cut.
            QCOMPARE(doc->warnings.first().text,
                     filled ? QStringLiteral("the field T does not fit its box and prints as ###")
                            : QStringLiteral("the field T does not fit its box and is cut"));
        }
    }

    // Every worst-case label row fits every demo layout; only the two
    // barcodes that cannot be encoded are reported, with their stock codes.
    void demoLayoutsFitWorstRows_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("shelf") << "LBLSHELF";
        QTest::newRow("roll") << "LBLROLL";
        QTest::newRow("promotion") << "LBLPROMO";
    }

    void demoLayoutsFitWorstRows()
    {
        QFETCH(QString, report);
        // Each shipped label layout, given the sample worst-case rows followed by the demo rows.
        const ReportLayout l = ReportFormat::parseFile(
            TestSupport::sourcePath(QStringLiteral("db/reports/%1.json").arg(report)));
        MemoryRecordSource src;
        LabelSamples::addWorstCaseRows(src);
        LabelSamples::addDemoRows(src);
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QStringList notFitting, badBarcodes;
        // Warnings are split by kind; each is described with the StockCode of its row.
        for (const ReportWarning &w : doc->warnings) {
            const QString line = describeWarning(w, &src, QStringLiteral("StockCode"));
            (w.kind == ReportWarning::TextDoesNotFit ? notFitting : badBarcodes) << line;
        }
        QVERIFY2(notFitting.isEmpty(), qPrintable(notFitting.join('\n')));
        // Exactly two bad barcodes, in row order, each starting with the stock code of its sample
        // row.
        QCOMPARE(badBarcodes.size(), 2);
        QVERIFY(badBarcodes.at(0).startsWith(QStringLiteral("LETTERS-IN-EAN: barcode")));
        QVERIFY(badBarcodes.at(1).startsWith(QStringLiteral("BAD-CHECK-DIGIT: barcode")));
        // whole prices, also the largest and the negative ones
        const int price = report == QLatin1String("LBLPROMO") ? 4 : 2;
        const QStringList prices =
            texts(*doc, QStringLiteral("bands.detail.elements[%1]").arg(price));
        // The largest, the most negative and the zero price each print whole.
        QVERIFY(prices.contains(QStringLiteral("R 9 999 999.99")));
        QVERIFY(prices.contains(QStringLiteral("R -9 999 999.99")));
        QVERIFY(prices.contains(QStringLiteral("R 0.00")));
        // A negative amount reads "R -" everywhere, as the raw labels print it
        // (the unit price: -9 999 999.99 over 2 units).
        QStringList all;
        for (const ReportPage &page : doc->pages)
            for (const ReportItem &it : page.items)
                all << QString(it.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // "-R" followed by a digit would put the sign before the currency; no item may print it.
        const QRegularExpression signBeforeCurrency(QStringLiteral("-R \\d"));
        QCOMPARE(all.filter(signBeforeCurrency), QStringList());
        // -9 999 999.99 over 2 units gives -5 000 000.00 (rounded), as in the comment above; only
        // the two layouts other than promotion are checked for it.
        if (report != QLatin1String("LBLPROMO"))
            QVERIFY(all.contains(QStringLiteral("R -5 000 000.00 / unit")));
    }

    void pipelineNamesIgnoreCase()
    {
        // Field, expression and barcode elements each spell the pipeline and field name in a
        // different case.
        const ReportLayout l = layoutOf(R"({"detail":{"height":20,"elements":[
            {"type":"field","x":0,"y":0,"w":40,"h":5,"field":"sql01.Name"},
            {"type":"expr","x":0,"y":5,"w":40,"h":5,"expr":"Sql01.NAME"},
            {"type":"barcode","x":0,"y":10,"w":40,"h":10,"symbology":"CODE128","field":"sQL01.name"}]}})");
        MemoryRecordSource src({QStringLiteral("Name")});
        src.addRow({"Apples"});
        const auto doc = ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[0]")), QStringList{"Apples"});
        QCOMPARE(texts(*doc, QStringLiteral("bands.detail.elements[1]")), QStringList{"Apples"});
        // The barcode is drawn, so its field was found as well.
        QCOMPARE(doc->itemsOf(0, QStringLiteral("bands.detail.elements[2]")).size(), 1);
    }

    void unknownPipelineIsALoadError()
    {
        // Element 1 names a pipeline that was not supplied.
        const ReportLayout l = layoutOf(R"({"detail":{"height":20,"elements":[
            {"type":"field","x":0,"y":0,"w":40,"h":5,"field":"SQL01.Name"},
            {"type":"field","x":0,"y":5,"w":40,"h":5,"field":"SLQ01.Name"}]}})");
        MemoryRecordSource src({QStringLiteral("Name")});
        src.addRow({"Apples"});
        try {
            ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
            QFAIL("no error");
        } catch (const ReportError &e) {
            // A field element with an unknown pipeline stops the report and names the element and
            // the pipeline.
            QCOMPARE(e.message(), QStringLiteral("Report \"T\": bands.detail.elements[1]: there "
                                                 "is no pipeline \"SLQ01\""));
        }
    }
};

// Creates the application object and runs every private slot of the class; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ReportBuilder)
#include "tst_ReportBuilder.moc"
