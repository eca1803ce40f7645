/*
 * Checks the report layout format and the text formatting of numbers and values.
 * ReportFormat::write turns a layout into JSON and ReportFormat::parse reads it back, and each
 * round trip must give an equal layout and, on a second write, identical bytes. Rows come from a
 * hand-built layout, a multi-column variant of it, and every layout stored in the db/reports
 * template files. Error rows pass malformed or out-of-range JSON to parse and expect a ReportError
 * whose message starts with the report name and names the offending key's path. Size limits are
 * checked through parse and parseFile alike, and ReportText output is compared with fixed strings.
 */
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportText.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// A layout that uses every part of the format.
ReportLayout richLayout()
{
    // Each field below is given a value so that writing and re-reading it is exercised; a field
    // the writer dropped or the parser misread would make the parsed layout compare unequal to
    // this one in roundTrip and richLayoutSurvives.
    ReportLayout l;
    l.name = QStringLiteral("RICH");
    l.page.size = QStringLiteral("custom");
    // richLayoutSurvives expects paperSize() to give this custom size back and contentRect() to
    // subtract the margins below: x 3, y 4, width 100 - 3 - 5 = 92, height 150 - 4 - 6 = 140.
    l.page.customSize = QSizeF(100, 150);
    l.page.marginLeft = 3;
    l.page.marginTop = 4;
    l.page.marginRight = 5;
    l.page.marginBottom = 6;
    l.page.printer = QStringLiteral("Labels");
    l.page.documentName = QStringLiteral("Rich report");
    // A whole number: loadErrors shows that a resolution of 203.5 is refused.
    l.page.resolution = 203;
    l.imageFolder = QStringLiteral("images");
    // The three strings fill the variable's members in declaration order; the third refers by name
    // to the group Dept that is appended to the layout further down.
    l.variables.append(
        {QStringLiteral("total"), QStringLiteral("0"), QStringLiteral("group:Dept")});

    ReportElement label;
    label.type = ReportElement::Type::Label;
    label.box = QRectF(1, 2, 30, 5);
    // The embedded double quotes must be escaped on write and unescaped on read for the round trip
    // to give the same text.
    label.text = QStringLiteral("Quantity \"on hand\"");
    label.font.family = QStringLiteral("DejaVu Serif");
    // minSize 6.5 stays below this size; loadErrors shows a minSize above the font size is
    // refused.
    label.font.size = 11.5;
    label.font.bold = true;
    label.font.italic = true;
    label.font.underline = true;
    label.font.color = QColor(10, 20, 30);
    label.align = ReportElement::HAlign::Right;
    label.valign = ReportElement::VAlign::Bottom;
    label.wrap = true;
    label.minSize = 6.5;
    label.overflow = ReportElement::Overflow::Wrap;
    // A background and a frame width are set on the label only, so the writer must carry them for
    // this element type.
    label.background = QColor(250, 250, 200);
    label.frame = 0.3;

    ReportElement field;
    field.type = ReportElement::Type::Field;
    field.box = QRectF(0, 0, 20, 4);
    // Written as pipeline.field: loadErrors shows a bare field name such as "Incl01" is refused.
    field.field = QStringLiteral("SQL01.Incl01");
    // A positive and a negative section split by ';', the same format that numberFormats turns
    // 1234567.891 into "1 234 567.89".
    field.format = QStringLiteral(",0.00;-,0.00");
    field.visible = QStringLiteral("SQL01.Incl01 > 0");

    ReportElement expr;
    expr.type = ReportElement::Type::Expr;
    expr.box = QRectF(20, 0, 20, 4);
    expr.expr = QStringLiteral("'R ' + fmt(SQL01.UnitPrice, '0.00')");
    expr.align = ReportElement::HAlign::Center;

    ReportElement sys;
    sys.type = ReportElement::Type::System;
    sys.box = QRectF(40, 0, 20, 4);
    sys.what = QStringLiteral("pageNoOfCount");

    ReportElement image;
    image.type = ReportElement::Type::Image;
    image.box = QRectF(60, 0, 10, 10);
    image.file = QStringLiteral("logo.png");
    image.fit = ReportElement::Fit::Stretch;

    ReportElement barcode;
    barcode.type = ReportElement::Type::Barcode;
    barcode.box = QRectF(0, 5, 36, 12);
    barcode.symbology = QStringLiteral("CODE128");
    barcode.expr = QStringLiteral("SQL01.StockCode + '-1'");
    barcode.humanReadable = false;

    ReportElement line;
    line.type = ReportElement::Type::Line;
    // A box of zero height, so the line element runs flat across 80 mm.
    line.box = QRectF(0, 18, 80, 0);
    line.lineWidth = 0.5;
    line.lineColor = QColor(255, 0, 0);

    ReportElement rect;
    rect.type = ReportElement::Type::Rect;
    rect.box = QRectF(0, 0, 80, 20);
    // The alpha of 128 is checked again after the round trip, so the colour's alpha channel must
    // survive writing.
    rect.fill = QColor(0, 0, 255, 128);

    l.detail.height = 20;
    l.detail.visible = QStringLiteral("SQL01.StockCode !== ''");
    l.detail.onPrint = QStringLiteral("vars.total += SQL01.Incl01;");
    l.detail.newPageAfter = true;
    // The order matters to richLayoutSurvives: index 0 is the rect whose fill alpha it checks,
    // index 2 the expr whose text it changes.
    l.detail.elements = {rect, field, expr, sys, image, barcode, line};

    ReportBand header;
    header.height = 10;
    header.elements = {label};
    // make_shared copies header into a new band each time, so the four bands and the group's two
    // are separate objects with equal content.
    l.pageHeader = std::make_shared<ReportBand>(header);
    l.pageFooter = std::make_shared<ReportBand>(header);
    l.title = std::make_shared<ReportBand>(header);
    l.summary = std::make_shared<ReportBand>(header);

    ReportGroup g;
    g.name = QStringLiteral("Dept");
    g.by = QStringLiteral("SQL01.Dept");
    g.newPage = true;
    g.header = std::make_shared<ReportBand>(header);
    g.footer = std::make_shared<ReportBand>(header);
    l.groups.append(g);

    // A child pipeline, which loadErrors shows needs a detail band of one column; roundTrip_data
    // clears children before giving the detail band 4 columns.
    ReportChild c;
    c.pipeline = QStringLiteral("SQL02");
    c.link = {{QStringLiteral("StockCode"), QStringLiteral("StockCode")}};
    c.skipWhenEmpty = false;
    c.keepTogether = QStringLiteral("Block");
    c.header = std::make_shared<ReportBand>(header);
    c.detail.height = 5;
    c.detail.elements = {field};
    l.children.append(c);
    return l;
}

} // namespace

class tst_ReportFormat : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds JSON bytes and the name parse is given; roundTrip checks that the parsed
    // layout takes that name.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::newRow("every part") << ReportFormat::write(richLayout()) << QStringLiteral("RICH");
        ReportLayout down = richLayout();
        // Without this, the 4 columns set next would be refused with "children: child rows need a
        // detail band of one column".
        down.children.clear();
        down.detail.columns = {4, 45.5, 2, 1.5, ReportColumns::Order::Down};
        // Back to the default page setup, then landscape, so this row also covers a page with no
        // custom size and the compact written form.
        down.page = ReportPageSetup();
        down.page.landscape = true;
        QTest::newRow("columns down, landscape")
            << ReportFormat::write(down, true) << QStringLiteral("RICH");
        // Each template file holds a "template" object, whose RepName gives the report name, and a
        // "layout" object, which is serialised again as the row's JSON.
        const QDir dir(TestSupport::sourcePath(QStringLiteral("db/reports")));
        for (const QString &f : dir.entryList({QStringLiteral("*.json")})) {
            QFile file(dir.filePath(f));
            // A failed QVERIFY returns from this data function, so rows after an unreadable file
            // are not added.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
            QTest::newRow(qPrintable(f))
                << QJsonDocument(o.value("layout").toObject()).toJson()
                << o.value("template").toObject().value("RepName").toString();
        }
    }

    // Parse, write, parse, write: the two layouts must be equal and the second write must give the
    // same bytes as the first, so write depends only on the layout's content.
    void roundTrip()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        const ReportLayout first = ReportFormat::parse(json, name);
        QCOMPARE(first.name, name);
        // Written with the default form of write; the compact form is checked at the end of this
        // test.
        const QByteArray written = ReportFormat::write(first);
        const ReportLayout second = ReportFormat::parse(written, name);
        QVERIFY(first == second);
        QCOMPARE(ReportFormat::write(second), written);
        // compact form (what the template table stores) reads the same
        QVERIFY(ReportFormat::parse(ReportFormat::write(first, true), name) == first);
    }

    void richLayoutSurvives()
    {
        // Unlike roundTrip, this starts from the layout built in code, so it checks that parse
        // restores what the writer was handed, not only what it wrote.
        const ReportLayout l = richLayout();
        const ReportLayout back =
            ReportFormat::parse(ReportFormat::write(l), QStringLiteral("RICH"));
        QVERIFY(back == l);
        QCOMPARE(back.page.paperSize(), QSizeF(100, 150));
        // Worked from richLayout's page: 100 × 150 mm less margins 3 left, 4 top, 5 right, 6
        // bottom.
        QCOMPARE(back.page.contentRect(), QRectF(3, 4, 92, 140));
        QCOMPARE(back.detail.elements.at(0).fill.alpha(), 128);
        // a changed value is seen
        ReportLayout changed = l;
        // Index 2 is the expr element; appending to its expression must make the layouts unequal,
        // so operator== compares expression text and not only element counts.
        changed.detail.elements[2].expr += QStringLiteral(" + 'x'");
        QVERIFY(!(changed == l));
    }

    // Only the format tag and a detail height are given; every other value comes from the parser's
    // defaults.
    void defaults()
    {
        const ReportLayout l = ReportFormat::parse(
            R"({"format":"lvq-report/1","bands":{"detail":{"height":5}}})", QStringLiteral("MINI"));
        QCOMPARE(l.name, QStringLiteral("MINI"));
        QCOMPARE(l.master, QStringLiteral("SQL01"));
        QCOMPARE(l.page.paperSize(), QSizeF(210, 297));
        // With no page given: 210 × 297 mm and 6.35 mm taken off each side, so width 210 - 12.7
        // and height 297 - 12.7.
        QCOMPARE(l.page.contentRect(), QRectF(6.35, 6.35, 210 - 12.7, 297 - 12.7));
        QCOMPARE(l.page.printer, QStringLiteral("Default"));
        QCOMPARE(l.page.documentName, QStringLiteral("Report"));
        QCOMPARE(l.detail.columns.count, 1);
    }

    // Messages are matched with contains, so a row may give only part of the text; loadErrors also
    // checks that each message begins with the report name.
    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The expected text stops after "(not JSON", so whatever the message says beyond that is
        // not checked.
        QTest::newRow("not JSON")
            << QByteArray("\x01\x02 binary layout of another engine")
            << "Report \"LBLX\": the layout is not in the lvq-report/1 format (not JSON";
        QTest::newRow("JSON list")
            << QByteArray("[1,2]")
            << "Report \"LBLX\": the layout is not in the lvq-report/1 format (no JSON object)";
        QTest::newRow("other tag") << QByteArray(R"({"format":"other/2","bands":{}})")
                                   << "Report \"LBLX\": the layout is not in the lvq-report/1 "
                                      "format (format tag \"other/2\")";
        // With no format key at all, the message quotes an empty tag.
        QTest::newRow("no tag") << QByteArray(R"({"bands":{"detail":{"height":5}}})")
                                << "not in the lvq-report/1 format (format tag \"\")";
        // Shared opening of the rows below; each appends its bands object and the closing brace.
        const QByteArray head = R"({"format":"lvq-report/1","bands":)";
        QTest::newRow("no detail") << head + "{}}"
                                   << "Report \"LBLX\": bands: \"detail\" is missing";
        // Only known band names are accepted; an unknown key is refused rather than ignored.
        QTest::newRow("unknown band") << head + R"({"detail":{"height":1},"footer":{"height":1}}})"
                                      << "bands: unknown key \"footer\"";
        QTest::newRow("no height") << head + R"({"detail":{}}})"
                                   << "bands.detail: \"height\" is missing";
        QTest::newRow("unknown element")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"memo","x":0,"y":0,"w":1,"h":1}]}}})"
            << "bands.detail.elements[0]: unknown element type \"memo\"";
        // An unknown key inside an element is refused too, so a misspelt key such as "colour" is
        // reported by name.
        QTest::newRow("misspelt key")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"label","x":0,"y":0,"w":1,"h":1,"colour":"red"}]}}})"
            << "bands.detail.elements[0]: unknown key \"colour\"";
        // A field written without its pipeline prefix is refused.
        QTest::newRow("field without pipeline")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"field","x":0,"y":0,"w":1,"h":1,"field":"Incl01"}]}}})"
            << "field \"Incl01\" must be written pipeline.field";
        QTest::newRow("barcode symbology")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"barcode","x":0,"y":0,"w":1,"h":1,"field":"SQL01.B","symbology":"EAN99"}]}}})"
            << "\"symbology\" must be one of";
        QTest::newRow("resolution")
            << QByteArray(
                   R"({"format":"lvq-report/1","page":{"resolution":203.5},"bands":{"detail":{"height":5}}})")
            << "page: \"resolution\" must be the printer's dots per inch";
        // A number given as a JSON string is not converted; it is refused as the wrong type.
        QTest::newRow("text for number") << head + R"({"detail":{"height":"5"}}})"
                                         << "bands.detail: \"height\" must be a number";
        QTest::newRow("font size")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"label","x":0,"y":0,"w":1,"h":1,"font":{"size":0}}]}}})"
            << "bands.detail.elements[0].font: font size out of range";
        // minSize 12 lies above the element's font size, which is taken from its defaults here.
        QTest::newRow("smallest size above the size")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"label","x":0,"y":0,"w":1,"h":1,"minSize":12}]}}})"
            << "bands.detail.elements[0]: \"minSize\" must lie between 0 and the font size";
        QTest::newRow("overflow")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"label","x":0,"y":0,"w":1,"h":1,"overflow":"shrink"}]}}})"
            << "\"overflow\" must be one of cut, wrap";
        // Three columns in the detail band together with a child pipeline: children need a single
        // column.
        QTest::newRow("children of labels")
            << QByteArray(
                   R"({"format":"lvq-report/1","children":[{"pipeline":"SQL02","detail":{"height":1}}],"bands":{"detail":{"height":5,"columns":{"count":3}}}})")
            << "children: child rows need a detail band of one column";
        QTest::newRow("margins")
            << QByteArray(
                   R"({"format":"lvq-report/1","page":{"size":[50,30],"margins":[30,0,30,0]},"bands":{"detail":{"height":5}}})")
            << "page: the margins leave no room on the page";
        // Sizes and places beyond a page's reach: refused, naming the element.
        QTest::newRow("page of kilometres")
            << QByteArray(
                   R"({"format":"lvq-report/1","page":{"size":[3.2e15,40]},"bands":{"detail":{"height":5}}})")
            << "page: \"size\" must be at most 5000 mm each way";
        // Positions are bounded to ±5000 mm, so the huge x is refused with the element's path.
        QTest::newRow("element far off")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"label","x":3.2e15,"y":0,"w":1,"h":1}]}}})"
            << "bands.detail.elements[0]: \"x\" must lie between -5000 and 5000 mm";
        QTest::newRow("element far up")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"rect","x":0,"y":-1e6,"w":1,"h":1}]}}})"
            << "bands.detail.elements[0]: \"y\" must lie between";
        QTest::newRow("huge box")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"field","x":0,"y":0,"w":1e300,"h":1,"field":"SQL01.A"}]}}})"
            << "bands.detail.elements[0]: \"w\" must lie between";
        // A negative width is bounded too: -9000 lies outside -5000 to 5000.
        QTest::newRow("long line")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"line","x":0,"y":0,"w":-9000,"h":0}]}}})"
            << "bands.detail.elements[0]: \"w\" must lie between";
        QTest::newRow("tall band") << head + R"({"detail":{"height":1e12}}})"
                                   << "bands.detail: \"height\" must lie between";
        // The column gap has the same range check as element positions.
        QTest::newRow("wide columns")
            << head + R"({"detail":{"height":5,"columns":{"count":2,"gap":1e9}}}})"
            << "bands.detail.columns: \"gap\" must lie between";
        // Drawn as a hairline, dropped, read as 1: refused, naming the element.
        QTest::newRow("negative line width")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"line","x":0,"y":0,"w":9,"h":0,"lineWidth":-0.3}]}}})"
            << "bands.detail.elements[0]: \"lineWidth\" must not be negative";
        // A negative frame width is refused in the same way as a negative line width.
        QTest::newRow("negative frame")
            << head +
                   R"({"detail":{"height":5,"elements":[{"type":"label","x":0,"y":0,"w":9,"h":5,"frame":-1}]}}})"
            << "bands.detail.elements[0]: \"frame\" must not be negative";
        // The column count must be whole: 1.5 is refused even though it lies between 1 and 100.
        QTest::newRow("column count of a half")
            << head + R"({"detail":{"height":5,"columns":{"count":1.5}}}})"
            << "bands.detail.columns: \"count\" must be a whole number from 1 to 100";
        // Each margin is checked against 0 to 5000 before the page's remaining room is computed.
        QTest::newRow("huge margin")
            << QByteArray(
                   R"({"format":"lvq-report/1","page":{"margins":[1e20,0,0,0]},"bands":{"detail":{"height":5}}})")
            << "page: \"margins\" must be numbers from 0 to 5000";
    }

    // Every row is parsed under the name LBLX, so each message must begin Report "LBLX".
    void loadErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            ReportFormat::parse(json, QStringLiteral("LBLX"));
            // Reached only when parse returns normally, which fails the row.
            QFAIL("no error");
        } catch (const ReportError &e) {
            // On failure the full message is printed, showing what parse said instead.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(QStringLiteral("Report \"LBLX\"")),
                     qPrintable(e.message()));
        }
    }

    // A layout far beyond any label or voucher is refused before it is read:
    // by its size, and by its count of elements in all bands together.
    void layoutsTooLargeAreRefused_data()
    {
        // Count of label elements in the layout, and bytes of text given to the first of them.
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("textBytes");
        // An empty message means the layout must be read, not refused.
        QTest::addColumn<QString>("message"); // empty: read
        // The limit itself: 20000 elements are accepted, and 20001 are refused in the next row.
        QTest::newRow("20 000 elements") << 20000 << 0 << QString();
        QTest::newRow("20 001 elements")
            << 20001 << 0
            << "the layout has more than 20000 elements, far more than a label or "
               "voucher needs";
        // One element whose text alone is 8 MiB, so the size limit and not the element count
        // refuses this layout.
        QTest::newRow("over 8 MB")
            << 1 << 8 * 1024 * 1024
            << "the layout is larger than 8 MB, far larger than a label or voucher needs";
        // Written out again with indents, this one would be over 8 MB.
        QTest::newRow("20 000 elements in 7.4 MB") << 20000 << 3 * 1024 * 1024 << QString();
    }

    // Builds the layout as raw JSON text, then reads it three ways: parse on the bytes, parseFile
    // on a bare layout file, and parseFile on a template file that wraps the same layout.
    void layoutsTooLargeAreRefused()
    {
        QFETCH(int, elements);
        QFETCH(int, textBytes);
        QFETCH(QString, message);
        // half the elements in the detail band, half in the summary
        auto band = [&](int count) {
            // Every element is a label; only the first carries textBytes copies of 'x', the rest a
            // single "a", so the size of the JSON is steered by one number.
            QByteArray b = "{\"height\":5,\"elements\":[";
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    b += ',';
                b += "{\"type\":\"label\",\"x\":0,\"y\":0,\"w\":9,\"h\":5,\"text\":\"";
                b += i == 0 ? QByteArray(textBytes, 'x') : QByteArray("a");
                b += "\"}";
            }
            return b + "]}";
        };
        // The detail band gets elements - elements / 2 and the summary elements / 2; for 20001
        // that is 10001 and 10000, so their sum is exactly elements.
        const QByteArray json = "{\"format\":\"lvq-report/1\",\"bands\":{\"detail\":" +
                                band(elements - elements / 2) + ",\"summary\":" +
                                band(elements / 2) + "}}";
        // a bare layout file, and a template file with its row as the demo keeps them
        QTemporaryDir dir;
        // The bare file is named LBLX.json; the expected message begins Report "LBLX" for all
        // three reads.
        QFile file(dir.filePath(QStringLiteral("LBLX.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("template")));
        QFile templ(dir.filePath(QStringLiteral("template/LBLX.json")));
        QVERIFY(templ.open(QIODevice::WriteOnly));
        // The template row's RepName is also LBLX, so the template read names the report the same
        // way.
        templ.write("{\"template\":{\"RepName\":\"LBLX\"},\"layout\":" + json + "}");
        templ.close();
        // 0 reads the bytes with parse, 1 the bare file and 2 the template file with parseFile.
        for (int from : {0, 1, 2}) {
            try {
                const ReportLayout l = from == 0 ? ReportFormat::parse(json, QStringLiteral("LBLX"))
                                                 : ReportFormat::parseFile(
                                                       (from == 1 ? file : templ).fileName());
                // A layout that reads while an error was expected fails the row.
                QVERIFY2(message.isEmpty(), "no error");
                // The summary band is always present in this JSON, so the shared pointer is
                // dereferenced without a check.
                QCOMPARE(l.detail.elements.size() + l.summary->elements.size(), elements);
            } catch (const ReportError &e) {
                QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
                // Compared whole here, not with contains: the report-name prefix and the expected
                // text are the entire message.
                QCOMPARE(e.message(), QStringLiteral("Report \"LBLX\": ") + message);
            }
        }
    }

    // parseFile also fills the given object with the template row, whose fields are checked beside
    // the layout's name.
    void templateFile()
    {
        QJsonObject row;
        const ReportLayout l = ReportFormat::parseFile(
            TestSupport::sourcePath(QStringLiteral("db/reports/LBLSHELF.json")), &row);
        QCOMPARE(l.name, QStringLiteral("LBLSHELF"));
        QCOMPARE(row.value("RepName").toString(), QStringLiteral("LBLSHELF"));
        QCOMPARE(row.value("SQL01").toString(), QStringLiteral("SELECT * FROM #STK910R"));
        QCOMPARE(row.value("OrderBy01").toString(), QStringLiteral("RecID"));
    }

    // Formats hold up to three sections split by ';', used for positive, negative and zero values;
    // ',' groups thousands with a space, '#' is an optional digit, '0' a required one.
    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // "R " is copied as text, ',' groups 1234 into "1 234", and ".00" gives two decimals.
        QTest::newRow("money") << 1234.5 << "R #,0.00"
                               << "R 1 234.50";
        QTest::newRow("big") << 1234567.891 << ",0.00;-,0.00"
                             << "1 234 567.89";
        QTest::newRow("negative section") << -1234.5 << ",0.00;-,0.00"
                                          << "-1 234.50";
        // With a single section, a negative value takes a minus sign in front of the formatted
        // number.
        QTest::newRow("negative no section") << -2.5 << "0.00"
                                             << "-2.50";
        QTest::newRow("zero section") << 0.0 << "0.00;-0.00;nil"
                                      << "nil";
        // Halves round away from zero: 0.125 gives "0.13".
        QTest::newRow("half away from zero") << 0.125 << "0.00"
                                             << "0.13";
        // 1.005 cannot be held exactly as a binary double, yet the expected text rounds it up as
        // its decimal digits read.
        QTest::newRow("decimal half") << 1.005 << "0.00"
                                      << "1.01";
        QTest::newRow("optional decimals") << 2.5 << "0.##"
                                           << "2.5";
        // '#' before the point prints no digit for a zero whole part, so 0.5 gives ".50".
        QTest::newRow("no whole digit") << 0.5 << "#.00"
                                        << ".50";
        QTest::newRow("rounds up a digit") << 9.999 << "0.00"
                                           << "10.00";
        // A negative value that rounds to zero loses its sign: -0.001 prints "0.00", not "-0.00".
        QTest::newRow("small negative is zero") << -0.001 << "0.00"
                                                << "0.00";
        // Rounded to zero, the value takes the positive section, not the negative one.
        QTest::newRow("rounds to zero, negative section") << -0.001 << ",0.00;-,0.00"
                                                          << "0.00";
        QTest::newRow("rounds to zero, money") << -0.004 << "R #,0.00;-R #,0.00"
                                               << "R 0.00";
        // With a zero section, a value that rounds to zero takes it: -0.001 prints "nil".
        QTest::newRow("rounds to zero, zero section") << -0.001 << "0.00;-0.00;nil"
                                                      << "nil";
        // With no format the shortest text is printed: 12.5 gives "12.5", 10.0 gives "10", and
        // -0.0 gives "0".
        QTest::newRow("negative zero, no format") << -0.0 << ""
                                                  << "0";
        // Text inside single quotes is copied as it stands.
        QTest::newRow("quoted literal") << 3.0 << "0 'units'"
                                        << "3 units";
        // No exponent for large values: 1e20 prints all 21 digits, grouped in threes.
        QTest::newRow("huge") << 1e20 << "#,0"
                              << "100 000 000 000 000 000 000";
        QTest::newRow("tiny") << 1e-10 << "0.00"
                              << "0.00";
        QTest::newRow("no format") << 12.5 << ""
                                   << "12.5";
        QTest::newRow("no format whole") << 10.0 << ""
                                         << "10";
    }

    // The data rows above drive this test, one value and format at a time.
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(ReportText::formatNumber(value, format), text);
    }

    // A null value and a byte array both give empty text; a date with no format prints as
    // yyyy/MM/dd; a numeric string takes the number format, and a non-numeric string is returned
    // unchanged.
    void valueTexts()
    {
        QCOMPARE(ReportText::formatValue(QVariant()), QString());
        QCOMPARE(ReportText::formatValue(QByteArray("\x89PNG")), QString());
        QCOMPARE(ReportText::formatValue(QDate(2026, 3, 5)), QStringLiteral("2026/03/05"));
        QCOMPARE(ReportText::formatValue(QDate(2026, 3, 5), QStringLiteral("dd.MM.yy")),
                 QStringLiteral("05.03.26"));
        QCOMPARE(ReportText::formatValue(QStringLiteral("12.5"), QStringLiteral("0.00")),
                 QStringLiteral("12.50"));
        QCOMPARE(ReportText::formatValue(QStringLiteral("abc"), QStringLiteral("0.00")),
                 QStringLiteral("abc"));
    }
};

QTEST_GUILESS_MAIN(tst_ReportFormat)
#include "tst_ReportFormat.moc"
