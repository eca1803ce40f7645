/*
 * Exercises the report preview widget against a five-page document built from an in-memory record
 * source. It covers page navigation by keys and by calls, the page-change signal, the zoom modes
 * with their keyboard shortcuts, and a preview with no document. Each test builds a fresh preview
 * and calls setDocument before reading the page count. Tests that send keys first show the widget
 * and wait until it is exposed, so the clicks reach it and the viewport has real sizes. The keys
 * helper turns a space-separated script into key clicks, so data rows can describe input as text.
 */
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/reportview/ReportPreview.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{

// Five A4 pages, one label each.
std::shared_ptr<ReportDocument> fivePages()
{
    // The detail band is as tall as a page, so each of the five rows lands on its own page. The
    // field prints column N of the source registered as SQL01.
    const ReportLayout l = ReportFormat::parse(
        R"({"format":"lvq-report/1","bands":{"detail":{"height":250,"elements":[
              {"type":"field","x":10,"y":10,"w":80,"h":10,"field":"SQL01.N","font":{"size":24}},
              {"type":"rect","x":0,"y":0,"w":190,"h":240}]}}})",
        QStringLiteral("PREVIEW"));
    // The source is static and shared by every call, so rows are added only on the first call.
    // Without the rowCount check, each test would append five more rows and the page count would
    // grow past 5.
    static MemoryRecordSource src({QStringLiteral("N")});
    if (src.rowCount() == 0)
        for (int i = 1; i <= 5; ++i)
            src.addRow({QStringLiteral("Page %1").arg(i)});
    // The key SQL01 must match the prefix of the field reference in the layout.
    return ReportBuilder::build(l, {{QStringLiteral("SQL01"), &src}});
}

void keys(QWidget *w, const QString &sequence)
{
    // "End", "PgUp", "Home", "PgDn", "Enter", "Esc", "^1" (Ctrl+1), digits
    for (const QString &k : sequence.split(' ', Qt::SkipEmptyParts)) {
        static const QHash<QString, Qt::Key> named = {
            {"End", Qt::Key_End},        {"Home", Qt::Key_Home},    {"PgUp", Qt::Key_PageUp},
            {"PgDn", Qt::Key_PageDown},  {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},
            {"Back", Qt::Key_Backspace}, {"+", Qt::Key_Plus},       {"-", Qt::Key_Minus}};
        // A leading caret means Ctrl. A named key after it is looked up in the table, otherwise
        // the rest is read as a digit, so "^2" sends Ctrl+2 and "^+" sends Ctrl+Plus. Unnamed
        // tokens send one digit key per character, so "34" sends 3 and then 4.
        if (k.startsWith('^'))
            QTest::keyClick(w, named.value(k.mid(1), Qt::Key(Qt::Key_0 + k.mid(1).toInt())),
                            Qt::ControlModifier);
        else if (named.contains(k))
            QTest::keyClick(w, named.value(k));
        else
            for (QChar c : k)
                QTest::keyClick(w, Qt::Key(Qt::Key_0 + c.digitValue()));
    }
}

} // namespace

class tst_ReportPreview : public QObject
{
    Q_OBJECT
private slots:
    // Every sequence starts from page 1. Paging clamps at both ends, so "99 Enter" stops at 5. Esc
    // drops the typed digits, and Back deletes the last one, so "34 Back" leaves 3.
    void pagesByKeys_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("page");
        QTest::newRow("nothing") << "" << 1;
        QTest::newRow("last") << "End" << 5;
        QTest::newRow("back one") << "End PgUp" << 4;
        QTest::newRow("first") << "End Home" << 1;
        QTest::newRow("next twice") << "PgDn PgDn" << 3;
        QTest::newRow("not before the first") << "PgUp PgUp" << 1;
        QTest::newRow("not after the last") << "End PgDn" << 5;
        QTest::newRow("go to page") << "4 Enter" << 4;
        QTest::newRow("go to page past the end") << "99 Enter" << 5;
        QTest::newRow("typed page dropped") << "3 Esc Enter" << 1;
        QTest::newRow("typed page corrected") << "34 Back Enter" << 3;
    }

    void pagesByKeys()
    {
        QFETCH(QString, sequence);
        QFETCH(int, page);
        ReportPreview preview;
        preview.resize(500, 400);
        preview.setDocument(fivePages());
        preview.show();
        // Key clicks and viewport geometry need an exposed window. Without this wait, the keys
        // could go to an unmapped widget.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.pageCount(), 5);
        QCOMPARE(preview.currentPage(), 1);
        keys(&preview, sequence);
        QCOMPARE(preview.currentPage(), page);
    }

    void pageSignal()
    {
        ReportPreview preview;
        preview.setDocument(fivePages());
        // The expected count of two shows that a signal comes only on a real change. The second
        // lastPage stays on page 5 and emits nothing. No show() is needed for navigation by calls.
        QSignalSpy spy(&preview, &ReportPreview::currentPageChanged);
        preview.lastPage();
        preview.lastPage();
        preview.goToPage(2);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), 5);
        QCOMPARE(spy.at(1).at(0).toInt(), 2);
    }

    void zoomByKeys()
    {
        ReportPreview preview;
        preview.resize(600, 500);
        preview.setDocument(fivePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QSize view = preview.viewport()->size();

        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::Percent);
        QCOMPARE(preview.zoomPercent(), 100);
        // Pixels per millimetre come from the logical dpi. At 100%, an A4 page of 210 by 297 mm at
        // 96 dpi (about 3.78 px/mm) is expected to be 793 by 1122 pixels.
        const double mm = preview.logicalDpiX() / 25.4;
        QCOMPARE(preview.pageSizeOnScreen(), QSize(int(210 * mm), int(297 * mm)));

        keys(&preview, "^1");
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::WholePage);
        QSize page = preview.pageSizeOnScreen();
        QVERIFY(page.width() <= view.width() && page.height() <= view.height());
        // A4 is taller than wide, so in whole-page mode the height is the limit. The page fills
        // the viewport height less a 12-pixel margin on each side, allowing one pixel for
        // rounding.
        QVERIFY(page.height() >= view.height() - 2 * 12 - 1); // A4 is taller than wide

        keys(&preview, "^2");
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::PageWidth);
        page = preview.pageSizeOnScreen();
        // In page-width mode the page fills the viewport width less two 12-pixel margins, within
        // one pixel.
        QVERIFY(qAbs(page.width() - (preview.viewport()->width() - 24)) <= 1);

        keys(&preview, "^0");
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::Percent);
        QCOMPARE(preview.zoomPercent(), 100);
        // Zoom steps are 25 percentage points, so 100 goes to 125, and two steps down give 75. A
        // request for 5% is raised to the minimum of 10%.
        keys(&preview, "^+");
        QCOMPARE(preview.zoomPercent(), 125);
        keys(&preview, "^- ^-");
        QCOMPARE(preview.zoomPercent(), 75);
        preview.setZoomPercent(5);
        QCOMPARE(preview.zoomPercent(), 10);
        // the page paints whatever the zoom
        QVERIFY(!preview.grab().isNull());
    }

    // With no document, the page count and current page are 0, and navigation keeps them there.
    // The widget must still paint.
    void emptyReport()
    {
        ReportPreview preview;
        preview.setDocument(nullptr);
        QCOMPARE(preview.pageCount(), 0);
        QCOMPARE(preview.currentPage(), 0);
        preview.nextPage();
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(!preview.grab().isNull());
    }
};

QTEST_MAIN(tst_ReportPreview)
#include "tst_ReportPreview.moc"
