/*
 * Drives the report window TfrmREP000 from end to end against a till session. It builds a
 * temporary label table of kLabels rows and stores report templates of its own. It then checks
 * preview paging and zoom, the data grid, PDF, dialog and direct printing, error reporting, how
 * the SQL statements are put together, and the unattended PDF entry points. Each window is set up
 * through its x fields by request and then shown, exec'd or reached through sr_PrintReport, while
 * DialogScript or ScopedDialogResponder catches or answers every dialog it raises. gDefaultPrinter
 * and the sr_ criteria are globals shared with the code under test, so the tests reset them; the
 * pdftoppm, zbarimg and pdftotext checks are skipped when those tools are not installed.
 */
#include "reports/REP000.h"

#include "data/DataUTIL.h"
#include "db/DemoSeed.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/machine/WinPath.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportOutput.h"
#include "platform/reportview/ReportPreview.h"
#include "platform/widgets/StatusBarEx.h"
#include "reports/RepSys.h"
#include "reports/SysReport.h"
#include "reports/SysTempTables.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TillSession.h"

#include <QApplication>
#include <QDir>
#include <cups/cups.h>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <tuple>

namespace
{

constexpr int kLabels = 30; // 24 to a sheet: two pages

// Twelve digits: 6001, then 1000 + 7i zero-padded to eight digits, then the check digit; for i = 1
// the twelve are 600100001007.
QString barcodeOf(int i)
{
    const QString twelve = QStringLiteral("6001%1").arg(1000 + i * 7, 8, 10, QLatin1Char('0'));
    return twelve + QString::number(DemoSeed::ean13CheckDigit(twelve));
}

QTabWidget *pager(TfrmREP000 &frm)
{
    // The window's page control, found by its object name.
    return frm.findChild<QTabWidget *>(QStringLiteral("pgMain"));
}

// The texts of the tabs now visible, in tab order; the list is empty when the preview shows alone.
QStringList visibleTabs(TfrmREP000 &frm)
{
    QStringList tabs;
    QTabWidget *pg = pager(frm);
    for (int i = 0; i < pg->count(); ++i)
        if (pg->isTabVisible(i))
            tabs.append(pg->tabText(i));
    return tabs;
}

// Lines of a PDF's pages that a barcode reader finds, page by page.
QStringList barcodesInPdf(const QString &pdf, QString *skip)
{
    // Both tools are looked up on PATH; if either is missing, the caller gets a reason in skip and
    // an empty list, so skip must point to a string.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty()) {
        *skip = QStringLiteral("pdftoppm or zbarimg is not installed");
        return {};
    }
    QTemporaryDir dir;
    // Renders every page at 300 dpi into PNG files named with the prefix p, so the scanner gets
    // bars sharp enough to read.
    QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"),
                                 QStringLiteral("300"), pdf, dir.filePath(QStringLiteral("p"))});
    QStringList codes;
    QDir pages(dir.path());
    for (const QString &page :
         pages.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        QProcess zbar;
        zbar.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), pages.filePath(page)});
        // Each page gets up to a minute to be scanned.
        zbar.waitForFinished(60000);
        for (const QString &line : QString::fromLatin1(zbar.readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codes.append(line.trimmed());
    }
    return codes;
}

int pdfPageCount(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    // Counts page objects in the raw PDF bytes for each spacing and ending that can follow /Type
    // /Page. Every form needs a delimiter right after Page, so /Type /Pages, the page tree, is not
    // counted. Returns -1 when the file cannot be opened.
    return int(data.count("/Type /Page\n") + data.count("/Type /Page ") +
               data.count("/Type /Page>") + data.count("/Type/Page\n") + data.count("/Type/Page/") +
               data.count("/Type/Page>") + data.count("/Type/Page "));
}

} // namespace

// Each slot makes its own window and DialogScript; the session, the label table and the templates
// come from initTestCase and last for all slots.
class tst_REP000 : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The till session is opened once for the whole test case and closed in cleanupTestCase.
    std::unique_ptr<TillSession> m_till;

    void run(const QString &sql)
    {
        sfg_AddSQL(sql, QStringLiteral("NEW"));
        QVERIFY2(tData->til_ExecSQL(1), qPrintable(gErrorMsg));
    }

    // A template row of our own; `layout` goes into the stored layout blob.
    void addTemplate(const QString &name, const QString &sql01, const QString &sql03,
                     const QByteArray &layout, const QString &orderBy01 = QString())
    {
        // Inserts straight into SysRepTemplates: RepName and Template both take the name, and the
        // layout goes in as a blob, so byte counts such as 50 and 51 are kept exactly.
        sqlsrv::Query q(&tData->LumivarTILL, true);
        q.setSql(QStringLiteral(
            "INSERT INTO SysRepTemplates (RepName, Description, Template, SQL01, SQL03, OrderBy01, "
            "ReportTemplate) VALUES (:n, :d, :n, :s1, :s3, :o1, :blob)"));
        q.setParam(QStringLiteral("n"), name);
        q.setParam(QStringLiteral("d"), QStringLiteral("Test report ") + name);
        q.setParam(QStringLiteral("s1"), sql01);
        q.setParam(QStringLiteral("s3"), sql03);
        q.setParam(QStringLiteral("o1"), orderBy01);
        q.setBlobParam(QStringLiteral("blob"), layout);
        q.execute();
    }

    void request(TfrmREP000 &frm, const QString &name, const QString &output = QStringLiteral("N"))
    {
        // With output type N the window shows a preview, which the preview helper relies on;
        // grid-only output is off.
        frm.xModCode = QStringLiteral("STK");
        frm.xRepName = name;
        frm.xGridOutPut = QStringLiteral("N");
        frm.xOutPutType = output;
    }

    // Shows a preview and waits until its report is laid out.
    bool preview(TfrmREP000 &frm, const QString &name)
    {
        request(frm, name);
        frm.show();
        // The window hides itself when a request fails, so the wait also ends on that, and success
        // is judged only by whether a document was laid out.
        return QTest::qWaitFor([&] { return frm.document() != nullptr || !frm.isVisible(); }) &&
               frm.document() != nullptr;
    }

    // The PDF folder under the program folder, resolved on disk without regard to case.
    QString pdfFolder() const { return WinPath::local(gEXEPath + QStringLiteral("PDF")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The session gets a fixed business date, and the PDF file names checked below carry it.
        m_till = std::make_unique<TillSession>(true, QDate(2024, 3, 7));
        QVERIFY(m_till->ok());
        gCO = QStringLiteral("01");
        gBranch = QStringLiteral("01");

        // The label table a print run leaves on the till session.
        stt_TempTable(QStringLiteral("STK910R"));
        // Twenty columns; the grid test counts them, with RecID added, as 21.
        const QList<QPair<const char *, const char *>> columns = {
            {"StockCode", "C"}, {"LinkCode", "C"},  {"PrintCode", "C"},  {"Description1", "C"},
            {"Incl01", "F"},    {"Incl02", "F"},    {"FromDate", "C"},   {"ToDate", "C"},
            {"Units", "I"},     {"PackSize", "C"},  {"Barcode", "C"},    {"MinBuy", "I"},
            {"PromoCode", "C"}, {"PromoDesc", "C"}, {"PrintDate", "C"},  {"UnitPrice", "F"},
            {"ShowDate", "C"},  {"Title", "C"},     {"ImageSmall", "P"}, {"ImageLarge", "P"}};
        // Every column is added with size 50 whatever its type letter, and the table is then
        // created in one step.
        for (const auto &c : columns)
            stt_AddField(QLatin1String(c.first), QLatin1String(c.second), 50);
        QVERIFY2(stt_CreateTempTable(), qPrintable(gErrorMsg));
        sfg_ClearSQL();
        // The inserts are added after sfg_ClearSQL and executed by one til_ExecSQL call. Incl01 is
        // 10 + 1.25i, so label 1 costs 11.25, and the barcode comes from barcodeOf.
        for (int i = 1; i <= kLabels; ++i)
            sfg_AddSQL(
                QStringLiteral(
                    "INSERT INTO #STK910R (StockCode, LinkCode, PrintCode, Description1, Incl01, "
                    "Incl02, FromDate, ToDate, Units, PackSize, Barcode, MinBuy, PromoCode, "
                    "PromoDesc, PrintDate, UnitPrice, ShowDate, Title) VALUES ('ITEM%1', '', "
                    "'ITEM%1', 'Demo item %1 with a longer description', '%2', '0', '', '', '1', "
                    "'EACH', '%3', '1', '', '', '2024/03/07', '0', 'Y', 'WEEKLY SPECIAL')")
                    .arg(i)
                    .arg(10 + i * 1.25)
                    .arg(barcodeOf(i)),
                QString());
        QVERIFY2(tData->til_ExecSQL(1), qPrintable(gErrorMsg));

        // One template per case: TWOSQL has statements 1 and 3 and no layout, NOSQL1 lacks
        // statement 1, NOTJSON and SHORT50 hold 51 and 50 bytes that are not a layout, O'BRIEN has
        // a quote in its name, and BADSQL names a table that does not exist.
        addTemplate(QStringLiteral("TWOSQL"), QStringLiteral("SELECT * FROM #STK910R"),
                    QStringLiteral("SELECT StockCode, Barcode FROM #STK910R"), QByteArray(),
                    QStringLiteral("RecID"));
        addTemplate(QStringLiteral("NOSQL1"), QString(), QStringLiteral("SELECT 1"), QByteArray());
        addTemplate(QStringLiteral("NOTJSON"), QStringLiteral("SELECT * FROM #STK910R"), QString(),
                    QByteArray(51, 'x'));
        addTemplate(QStringLiteral("SHORT50"), QStringLiteral("SELECT * FROM #STK910R"), QString(),
                    QByteArray(50, 'x'));
        addTemplate(QStringLiteral("O'BRIEN"), QStringLiteral("SELECT * FROM #STK910R"), QString(),
                    QByteArray());
        addTemplate(QStringLiteral("BADSQL"), QStringLiteral("SELECT * FROM NoSuchTable"),
                    QString(), QByteArray());
    }
    void cleanupTestCase()
    {
        // Drops the label table before the session that holds it closes.
        stt_DropTempTable(QStringLiteral("STK910R"));
        m_till.reset();
        Clock::reset();
    }

    void previewPagesAndZoomsByKeys()
    {
        DialogScript dialogs;
        TfrmREP000 frm;
        QVERIFY(preview(frm, QStringLiteral("LBLSHELF")));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Report Viewer"));
        QCOMPARE(gRepName, QStringLiteral("LBLSHELF"));
        QCOMPARE(gRepDesc, QStringLiteral("Shelf labels, 3 x 8 on an A4 sheet"));
        // The template's ordering is appended to statement 1.
        QCOMPARE(frm.run().runStatement(1),
                 QStringLiteral("SELECT * FROM #STK910R ORDER BY RecID"));
        QVERIFY(!frm.usesBuiltInLayout());
        // A report with a stored layout shows the preview alone, with every tab hidden.
        QVERIFY(visibleTabs(frm).isEmpty());
        QCOMPARE(pager(frm)->currentIndex(), 0);

        ReportPreview *viewer = frm.ppViewer1;
        QCOMPARE(viewer->pageCount(), 2);
        QCOMPARE(viewer->currentPage(), 1);
        QCOMPARE(viewer->zoomMode(), ReportPreview::ZoomMode::Percent);
        QCOMPARE(viewer->zoomPercent(), 100);

        struct Step {
            Qt::Key key;
            int page;
        };
        // Paging stops at either end: a second PageDown on the last page or a second PageUp on the
        // first leaves the page where it is.
        for (const Step &s :
             {Step{Qt::Key_PageDown, 2}, Step{Qt::Key_PageDown, 2}, Step{Qt::Key_PageUp, 1},
              Step{Qt::Key_PageUp, 1}, Step{Qt::Key_End, 2}, Step{Qt::Key_Home, 1}}) {
            QTest::keyClick(&frm, s.key);
            QCOMPARE(viewer->currentPage(), s.page);
        }
        // With the focus in the viewer the window's keys still decide.
        viewer->setFocus();
        QTest::keyClick(viewer, Qt::Key_End);
        QCOMPARE(viewer->currentPage(), 2);
        QTest::keyClick(viewer, Qt::Key_PageUp);
        QCOMPARE(viewer->currentPage(), 1);
        // And with the focus on a button: every key of the table, Ctrl+End too.
        auto *button = frm.findChild<QPushButton *>(QStringLiteral("btnFullView"));
        button->setFocus();
        // Each tuple holds a key, its modifiers and the page expected after it.
        for (const auto &[key, modifiers, page] :
             {std::tuple{Qt::Key_End, Qt::ControlModifier, 2},
              std::tuple{Qt::Key_Home, Qt::ControlModifier, 1},
              std::tuple{Qt::Key_End, Qt::NoModifier, 2}, std::tuple{Qt::Key_PageUp, Qt::NoModifier, 1},
              std::tuple{Qt::Key_PageDown, Qt::NoModifier, 2},
              std::tuple{Qt::Key_Home, Qt::NoModifier, 1}}) {
            QTest::keyClick(button, key, modifiers);
            QCOMPARE(viewer->currentPage(), page);
        }

        // Each zoom button sets its own mode, and Full View returns to 100 percent.
        QTest::mouseClick(frm.findChild<QPushButton *>(QStringLiteral("btnWholePage")),
                          Qt::LeftButton);
        QCOMPARE(viewer->zoomMode(), ReportPreview::ZoomMode::WholePage);
        QTest::mouseClick(frm.findChild<QPushButton *>(QStringLiteral("btnPageWidth")),
                          Qt::LeftButton);
        QCOMPARE(viewer->zoomMode(), ReportPreview::ZoomMode::PageWidth);
        QTest::mouseClick(frm.findChild<QPushButton *>(QStringLiteral("btnFullView")),
                          Qt::LeftButton);
        QCOMPARE(viewer->zoomMode(), ReportPreview::ZoomMode::Percent);
        QCOMPARE(viewer->zoomPercent(), 100);

        // Down and Ctrl+E are taken and do nothing.
        QTest::keyClick(&frm, Qt::Key_Down);
        QTest::keyClick(&frm, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(frm.isVisible());
        QCOMPARE(viewer->currentPage(), 1);

        // Escape closes the window, and with it the window's query and the shared load query, with
        // no dialog raised along the way.
        QTest::keyClick(&frm, Qt::Key_Escape);
        QVERIFY(!frm.isVisible());
        QVERIFY(!frm.run().query(1)->isActive());
        QVERIFY(!tData->tLoadQuery1.isActive());
        QVERIFY(dialogs.requests().isEmpty());
    }

    void viewGridShowsTheStatements()
    {
        DialogScript dialogs;
        TfrmREP000 frm;
        QVERIFY(preview(frm, QStringLiteral("TWOSQL")));
        QVERIFY(frm.usesBuiltInLayout()); // no stored layout
        // Ctrl+G shows the grid tabs and moves to the data grid; statement 2 is blank, so its tab
        // stays hidden.
        QTest::keyClick(&frm, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(visibleTabs(frm),
                 (QStringList{"Report Preview", "Report Data Grid", "SQL 3 Detail Lines"}));
        QCOMPARE(pager(frm)->currentIndex(), 1);
        QCOMPARE(frm.cxGrid1->model()->rowCount(), kLabels);
        QCOMPARE(frm.cxGrid1->model()->columnCount(), 21); // RecID and 20 columns
        QCOMPARE(frm.cxGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("RecID"));
        // Column 1 follows RecID, so row 2 holds the third label's stock code.
        QCOMPARE(frm.cxGrid1->model()->index(2, 1).data().toString(), QStringLiteral("ITEM3"));
        QCOMPARE(frm.cxGrid2->model()->columnCount(), 0); // statement 2 is blank
        QCOMPARE(frm.cxGrid3->model()->columnCount(), 2);
        QCOMPARE(frm.cxGrid3->model()->rowCount(), kLabels);
        QCOMPARE(sfg_CurrentCursor(), QStringLiteral("RESET"));
        QCOMPARE(frm.findChild<StatusBarEx *>(QStringLiteral("StatusBar1"))->panelStyle(1),
                 StatusBarEx::PanelStyle::Html);

        // Pressed again: back to the preview with every tab hidden.
        QTest::keyClick(frm.cxGrid1, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(visibleTabs(frm).isEmpty());
        QCOMPARE(pager(frm)->currentIndex(), 0);
        // The grid button brings the grid back after the second Ctrl+G hid it.
        QTest::mouseClick(frm.findChild<QPushButton *>(QStringLiteral("btnDataGrid")),
                          Qt::LeftButton);
        QCOMPARE(pager(frm)->currentIndex(), 1);
        frm.close();
    }

    void gridOnlyOutput()
    {
        DialogScript dialogs;
        TfrmREP000 frm;
        request(frm, QStringLiteral("LBLSHELF"));
        frm.xGridOutPut = QStringLiteral("Y");
        frm.show();
        // In grid-only output the window shows nothing but the data grid tab, and the check
        // retries until the tab appears.
        QTRY_COMPARE(visibleTabs(frm), QStringList{"Report Data Grid"});
        QCOMPARE(pager(frm)->currentIndex(), 1);
        QCOMPARE(frm.cxGrid1->model()->rowCount(), kLabels);
        // Grid-only output lays out no document.
        QVERIFY(!frm.document());
        QTest::keyClick(&frm, Qt::Key_PageDown); // nothing laid out: nothing to page
        // Ctrl+P with nothing laid out closes the window without asking for a printer.
        QTest::keyClick(&frm, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!frm.isVisible());
        QVERIFY(dialogs.requests().isEmpty());
    }

    // Output type "P" writes the file and the window closes by itself.
    void pdfOutputClosesItself()
    {
        DialogScript dialogs;
        QDir(pdfFolder()).removeRecursively();
        TfrmREP000 frm;
        request(frm, QStringLiteral("LBLSHELF"), QStringLiteral("P"));
        frm.xAccount = QStringLiteral(" A/1 ");
        frm.xDocNo = QStringLiteral("..\\x:");
        // exec returns only once the window has closed itself after writing the file.
        frm.exec();
        QVERIFY(dialogs.requests().isEmpty());
        const QString file = QDir(pdfFolder()).filePath(QStringLiteral("A_1__.._x_-20240307.PDF"));
        QCOMPARE(frm.outputFile(), file);
        QVERIFY(QFile::exists(file));
        // written as laid out: the master read once, forward, no row kept
        QVERIFY(frm.run().query(1)->forwardOnly());
        QCOMPARE(frm.document()->pageCount(), 2);
        QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files), QStringList{"A_1__.._x_-20240307.PDF"});
        // The page count is read back from the written file, not only from the document.
        QCOMPARE(pdfPageCount(file), 2);

        QString skip;
        const QStringList codes = barcodesInPdf(file, &skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QStringList expected;
        for (int i = 1; i <= kLabels; ++i)
            expected.append(barcodeOf(i));
        // The order on the page need not follow the rows, so both lists are sorted before they are
        // compared.
        QStringList sorted = codes;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
    }

    void outputTypesAreCaseSensitive()
    {
        DialogScript dialogs;
        QDir(pdfFolder()).removeRecursively();
        TfrmREP000 frm;
        request(frm, QStringLiteral("LBLSHELF"), QStringLiteral("p"));
        frm.show();
        // A lowercase p is not the PDF type: the window lays out a preview and starts no close
        // timer.
        QTRY_VERIFY(frm.document());
        QVERIFY(!frm.Timer_FormClose->isActive());
        // The short wait gives a delayed close time to happen, so the window still being visible
        // means something.
        QTest::qWait(100);
        QVERIFY(frm.isVisible());
        QVERIFY(!QDir(pdfFolder()).exists());
        frm.close();
    }

    // PRINT asks for a printer, prints, and closes the window, printed or not.
    void printThroughTheDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("printed") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void printThroughTheDialog()
    {
        QFETCH(bool, accept);
        const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(file);
        int asked = 0;
        // Answers only the print dialog, steering its printer to a PDF file so the print can be
        // checked afterwards; any other request gets 0.
        ScopedDialogResponder answer([&](const DialogRequest &r) {
            auto *dialog = qobject_cast<QPrintDialog *>(r.window);
            if (r.kind != DialogKind::Window || !dialog)
                return 0;
            ++asked;
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(file);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        TfrmREP000 frm;
        QVERIFY(preview(frm, QStringLiteral("LBLSHELF")));
        QTest::keyClick(&frm, Qt::Key_P, Qt::ControlModifier);
        // Exactly one printer dialog was asked for, and the window closed whether it was accepted
        // or not.
        QCOMPARE(asked, 1);
        QVERIFY(!frm.isVisible());
        QCOMPARE(QFile::exists(file), accept);
        if (accept)
            QCOMPARE(pdfPageCount(file), 2);
    }

    // Output type "D" prints to the session's default printer, no dialog.
    void directPrintToTheDefaultPrinter()
    {
        // A private CUPS scheduler with a single queue, Labels, whose output the test can read
        // back.
        TestSupport::PrivateCups cups({QStringLiteral("Labels")});
        LVQ_REQUIRE_CUPS(cups);
        cupsSetServer(nullptr); // earlier printer look-ups asked the machine's own scheduler
        DialogScript dialogs;
        gDefaultPrinter = QStringLiteral("Labels");
        TfrmREP000 frm;
        request(frm, QStringLiteral("LBLSHELF"), QStringLiteral("D"));
        frm.exec();
        // gDefaultPrinter is a global shared with later tests, so it is cleared right after the
        // run.
        gDefaultPrinter.clear();
        QVERIFY2(frm.runError().isEmpty(), qPrintable(frm.runError()));
        QVERIFY(dialogs.requests().isEmpty());
        // The scheduler prints on its own time, so the check polls for up to 20 seconds until more
        // than 1000 bytes have arrived, and then checks that they are a PDF.
        QTRY_VERIFY_WITH_TIMEOUT(cups.output(QStringLiteral("Labels")).size() > 1000, 20000);
        QVERIFY(cups.output(QStringLiteral("Labels")).startsWith("%PDF"));
    }

    void directPrintToAMissingPrinter()
    {
        DialogScript dialogs;
        gDefaultPrinter = QStringLiteral("NoSuchPrinter");
        TfrmREP000 frm;
        // Here output type Y sends the report to the default printer, which does not exist.
        request(frm, QStringLiteral("LBLSHELF"), QStringLiteral("Y"));
        frm.exec();
        gDefaultPrinter.clear();
        // Exactly one message, naming the missing printer, and the window closes.
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages().first().message.contains(QStringLiteral("NoSuchPrinter")),
                 qPrintable(dialogs.messages().first().message));
        QVERIFY(!frm.isVisible());
    }

    // A script of the layout that fails on a direct print: the shop
    // assistant is told which label and which part of it, in plain words;
    // the script's own words are kept in the details for the layout's author.
    void scriptErrorOnADirectPrintIsSaidPlainly()
    {
        // The expression reads a property of null on the row whose StockCode trims to ITEM3, so
        // the script throws a TypeError on the third label only.
        addTemplate(QStringLiteral("BADSCRIPT"),
                    QStringLiteral("SELECT * FROM #STK910R"), QString(),
                    R"J({"format":"lvq-report/1","name":"BADSCRIPT","page":{"size":[58,40]},
                        "bands":{"detail":{"height":30,"elements":[
                        {"type":"expr","x":0,"y":0,"w":50,"h":8,"expr":
                         "fmt(SQL01.Incl01, '0.00') + (SQL01.StockCode.trim() === 'ITEM3' ? null.t : '')"}]}}})J",
                    QStringLiteral("RecID"));
        TestSupport::PrivateCups cups({QStringLiteral("Labels")});
        LVQ_REQUIRE_CUPS(cups);
        cupsSetServer(nullptr); // earlier printer look-ups asked the machine's own scheduler
        DialogScript dialogs;
        gDefaultPrinter = QStringLiteral("Labels");
        TfrmREP000 frm;
        request(frm, QStringLiteral("BADSCRIPT"), QStringLiteral("D"));
        frm.exec();
        gDefaultPrinter.clear();
        QCOMPARE(dialogs.messages().size(), 1);
        const QString shown = dialogs.messages().first().message;
        // The shown text names the label number and stock code in plain words, while the raw
        // script error stays in the run's warning details.
        QCOMPARE(shown, QStringLiteral("Label 3 (stock code ITEM3): the price could not be "
                                       "worked out; nothing was printed."));
        QCOMPARE(frm.runError(), shown);
        QCOMPARE(sr_RunMessages, QStringList{shown});
        QVERIFY2(frm.run().warnings().details.value(0).contains(QStringLiteral("TypeError")),
                 qPrintable(frm.run().warnings().details.join('\n')));
        QVERIFY(!frm.isVisible());
        // Labels 1 and 2 laid out fine, yet no job reached the printer: a failure on one label
        // stops the whole print.
        QCOMPARE(cups.jobCount(), 0);
    }

    // No report: the error is shown, the window closes, nothing is written.
    void failedRequests_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("errorNo");
        QTest::addColumn<QString>("message");
        // Rows with an error number expect an error dialog from BuildSQL with exactly that text;
        // rows without one expect a plain message that contains the given fragment.
        QTest::newRow("unknown name") << "NOSUCH"
                                      << "100027"
                                      << "Report Template Name NOT FOUND\rRepName : NOSUCH";
        QTest::newRow("no statement 1") << "NOSQL1"
                                        << "500079"
                                        << "NO Master SQL Statement found for Report";
        // 51 bytes of x are long enough to count as a stored layout but are not in the report
        // format, so the run stops.
        QTest::newRow("layout not in our format") << "NOTJSON"
                                                  << ""
                                                  << "NOTJSON";
        QTest::newRow("statement refused") << "BADSQL"
                                           << ""
                                           << "NoSuchTable";
    }
    void failedRequests()
    {
        QFETCH(QString, name);
        QFETCH(QString, errorNo);
        QFETCH(QString, message);
        QDir(pdfFolder()).removeRecursively();
        DialogScript dialogs;
        TfrmREP000 frm;
        request(frm, name, QStringLiteral("P"));
        frm.exec();
        QVERIFY(!frm.document());
        QVERIFY(frm.outputFile().isEmpty());
        // A failed request must not even create the PDF folder.
        QVERIFY(!QDir(pdfFolder()).exists());
        QCOMPARE(dialogs.requests().size(), 1);
        const DialogRequest r = dialogs.requests().first();
        if (errorNo.isEmpty()) {
            QCOMPARE(r.kind, DialogKind::Message);
            QVERIFY2(r.message.contains(message), qPrintable(r.message));
        } else {
            QCOMPARE(r.kind, DialogKind::Error);
            QCOMPARE(r.errorNo, errorNo);
            QCOMPARE(r.message, message);
            QCOMPARE(r.prgName, QStringLiteral("REP000"));
            QCOMPARE(r.routine, QStringLiteral("BuildSQL"));
        }
        // runError holds the same text the dialog showed.
        QCOMPARE(frm.runError(), r.message);
        QVERIFY(!tData->tLoadQuery1.isActive());
    }

    void storedLayoutOfFiftyBytesIsNone()
    {
        DialogScript dialogs;
        TfrmREP000 frm;
        // A 50-byte blob is too short to count as a layout, so the built-in receiving sheet is
        // used, unlike the 51 bytes of NOTJSON.
        QVERIFY(preview(frm, QStringLiteral("SHORT50")));
        QVERIFY(frm.usesBuiltInLayout());
        const QStringList labels = [&] {
            QStringList texts;
            for (const ReportItem &item : frm.document()->pages.first().items)
                texts.append(item.text);
            return texts;
        }();
        QVERIFY(labels.contains(QStringLiteral("Stock Receiving Sheet")));
        QVERIFY(labels.contains(QStringLiteral("ITEM1")));
        frm.close();
    }

    // The built-in sheet's column heads are the sheet's own.
    void receivingSheetHeads()
    {
        // Labels in the page header whose top lies below 47 are the column heads; the titles above
        // them are left out.
        const ReportLayout layout = TfrmREP000::builtInLayout();
        QStringList heads;
        for (const ReportElement &e : layout.pageHeader->elements)
            if (e.type == ReportElement::Type::Label && e.box.top() > 47)
                heads << e.text;
        // Both lists are sorted, so the heads are checked as a set and not by order.
        heads.sort();
        QStringList expected{"Stock/Link Code", "Description", "Supp.Code", "Barcode",
                             "Inv.Price",       "Ord.Qty",     "Inv.Qty",   "Received"};
        expected.sort();
        QCOMPARE(heads, expected);
    }

    // The longest codes and texts fit their boxes, and so do the widest
    // amounts of the columns; a wider amount prints as "#" and is reported,
    // never cut. On paper no two values of a row run into each other.
    void receivingSheetFits_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("ordered");
        QTest::addColumn<double>("invoiced");
        QTest::addColumn<QStringList>("amounts"); // as printed
        QTest::newRow("widest that fit")
            << -9999999.99 << -99999999.999 << 99999999.999
            << QStringList{"-9 999 999.99", "-99 999 999.999", "99 999 999.999"};
        QTest::newRow("too wide") << 99999999999.99 << -1e12 << 1e12 << QStringList();
    }
    void receivingSheetFits()
    {
        QFETCH(double, price);
        QFETCH(double, ordered);
        QFETCH(double, invoiced);
        QFETCH(QStringList, amounts);
        const QString w10(10, QLatin1Char('W')), w20(20, QLatin1Char('W')),
            w25(25, QLatin1Char('W'));
        // One detail row filled with W to the lengths of the sheet's fields, plus a barcode of 25
        // eights.
        MemoryRecordSource rows({"ACCOUNT", "NAME", "GRVNO", "GRVDATE", "GRVSTATUS", "DOCNO",
                                 "ORDERNO", "DOCREFERENCE", "WH", "TAXINDICATOR", "DOCTYPE",
                                 "STOCKCODE", "LINKCODE", "DESCRIPTION1", "SUPPCODE", "BARCODE",
                                 "INVPRICE", "ORDQTY", "INVQTY"});
        rows.addRow({w10, QString(50, QLatin1Char('W')), 99999999, "2026/12/14", "P", w20, w10,
                     w20, w10, "I", "T", w25, w25, QString(60, QLatin1Char('W')), w25,
                     QString(25, QLatin1Char('8')), price, ordered, invoiced});
        // The report functions are registered before the build, so the layout's expressions can
        // call them.
        rep_RegisterFunctions();
        ReportLayout layout = TfrmREP000::builtInLayout();
        // The built-in layout is bound to SQL01, the name the row source is passed under.
        layout.master = QStringLiteral("SQL01");
        const auto doc = ReportBuilder::build(layout, {{QStringLiteral("SQL01"), &rows}});

        QStringList printed;
        QVector<QRectF> boxes;
        for (const ReportItem &item : doc->pages.first().items) {
            // Text items from y = 60 down make up the detail row, and the right-aligned ones among
            // them are the amounts.
            if (item.kind != ReportItem::Text || item.y < 60) // the detail row only
                continue;
            boxes.append(item.rect());
            if (doc->styles.at(item.style).element.align == ReportElement::HAlign::Right)
                printed << item.text; // the amounts
        }
        // Eight text boxes on the detail row, one for each value shown.
        QCOMPARE(boxes.size(), 8);
        // boxes side by side stand 3 mm apart at least (positions are floats)
        for (const QRectF &a : boxes)
            for (const QRectF &b : boxes)
                if (a != b && qFuzzyCompare(a.top(), b.top()))
                    QVERIFY2(a.right() + 2.99 <= b.left() || b.right() + 2.99 <= a.left(),
                             qPrintable(QStringLiteral("%1 and %2").arg(a.left()).arg(b.left())));
        if (amounts.isEmpty()) {
            // Each of the three amounts that does not fit gives its own warning and prints as a
            // run of # that is not empty.
            QCOMPARE(doc->warnings.size(), 3);
            for (const ReportWarning &w : doc->warnings)
                QVERIFY2(w.text.endsWith(QStringLiteral("prints as ###")), qPrintable(w.text));
            QCOMPARE(printed.size(), 3);
            for (const QString &text : printed)
                QVERIFY2(!text.isEmpty() && text.count(QLatin1Char('#')) == text.size(),
                         qPrintable(text));
        } else {
            // Amounts that fit give no warning and print with blank thousands separators.
            QCOMPARE(doc->warningTexts(), QStringList());
            QCOMPARE(printed, amounts);
        }

        // On paper: the amounts under their heads, each apart from the next
        // by more than the blank between thousands.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        QVERIFY2(ReportOutput::writePdf(*doc, pdf, &error), qPrintable(error));
        QProcess p;
        // -layout keeps the horizontal positions of the page, so the gaps between columns show as
        // runs of blanks; the output goes to stdout.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Inv\\.Price +Ord\\.Qty +Inv\\.Qty"))),
                 qPrintable(text));
        // Two or more blanks must part the amounts, more than the single blank inside -9 999
        // 999.99, which shows that neighbouring columns did not run together.
        QString row = amounts.isEmpty() ? QStringLiteral("#+ {2,}#+ {2,}#+")
                                        : QRegularExpression::escape(amounts.at(0)) +
                                              QStringLiteral(" {2,}") +
                                              QRegularExpression::escape(amounts.at(1)) +
                                              QStringLiteral(" {2,}") +
                                              QRegularExpression::escape(amounts.at(2));
        QVERIFY2(text.contains(QRegularExpression(row)), qPrintable(text));
    }

    void nameWithAQuoteIsFound()
    {
        DialogScript dialogs;
        TfrmREP000 frm;
        // A name that holds a single quote is found and becomes the current report name.
        QVERIFY(preview(frm, QStringLiteral("O'BRIEN")));
        QCOMPARE(gRepName, QStringLiteral("O'BRIEN"));
        frm.close();
    }

    // How the statements are put together from the template and the request.
    void statements_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("orderBy3");
        QTest::addColumn<QString>("run1");
        QTest::addColumn<QString>("run3");
        const QString s1 = QStringLiteral("SELECT * FROM #STK910R");
        const QString s3 = QStringLiteral("SELECT StockCode, Barcode FROM #STK910R");
        // Each row holds the where text, the request orderings for statements 1 and 3, and
        // statements 1 and 3 as they are expected to run.
        QTest::newRow("template only") << ""
                                       << ""
                                       << "" << s1 + " ORDER BY RecID" << s3;
        QTest::newRow("request ordering replaces the template's")
            << ""
            << "RecID DESC"
            << "" << s1 + " ORDER BY RecID DESC" << s3;
        // A request ordering of blanks alone falls back to the template's RecID, and the where
        // text, with its own leading blank, goes in before ORDER BY.
        QTest::newRow("where text as given")
            << " WHERE RecID > 5"
            << "  "
            << "StockCode" << s1 + " WHERE RecID > 5 ORDER BY RecID" << s3 + " ORDER BY StockCode";
        // No blank is added, so the text is glued to the table name and the server refuses the
        // statement.
        QTest::newRow("where text without a blank is glued on")
            << "WHERE 1 = 1"
            << ""
            << "" << s1 + "WHERE 1 = 1 ORDER BY RecID" << s3;
    }
    void statements()
    {
        QFETCH(QString, where);
        QFETCH(QString, orderBy);
        QFETCH(QString, orderBy3);
        QFETCH(QString, run1);
        QFETCH(QString, run3);
        DialogScript dialogs;
        TfrmREP000 frm;
        request(frm, QStringLiteral("TWOSQL"));
        frm.xWhere01 = where;
        frm.xOrderBy01 = orderBy;
        frm.xOrderBy03 = orderBy3;
        frm.xOrderBy02 = QStringLiteral("RecID");     // statement 2 is blank: no effect
        frm.xGroupBy01 = QStringLiteral("StockCode"); // the template's grouping counts
        // In the glued row the server throws, but the assembled statement is still recorded and
        // checked below.
        try {
            QVERIFY(frm.BuildSQL());
        } catch (const sqlsrv::SqlError &) {
            QVERIFY(where == QLatin1String("WHERE 1 = 1")); // the glued text is refused
        }
        QCOMPARE(frm.run().runStatement(1), run1);
        QCOMPARE(frm.run().runStatement(2), QString());
        QCOMPARE(frm.run().runStatement(3), run3);
        // Statement 2 is blank, so its query is never opened.
        QCOMPARE(frm.run().query(2)->isActive(), false);
    }

    // A request that hands over prepared data sets runs no statement at all.
    void preparedDataSets()
    {
        DialogScript dialogs;
        sr_InitRepCriteria();
        // sr_UseDS2 hands cds02 to the window as data set 2, in place of a statement.
        sr_UseDS2 = true;
        tData->cds02.setSql(QStringLiteral("SELECT StockCode FROM #STK910R"));
        bool built = false, dataSetsOnly = false;
        int pipelineRows = -1;
        {
            // The responder stands in for the modal window: it builds the statements itself,
            // records what the window holds, and returns without showing it.
            ScopedDialogResponder answer([&](const DialogRequest &r) {
                auto *frm = qobject_cast<TfrmREP000 *>(r.window);
                if (!frm)
                    return 0;
                built = frm->BuildSQL();
                pipelineRows = frm->dataSet(2)->recordCount();
                dataSetsOnly =
                    frm->dataSet(2) == &tData->cds02 && frm->dataSet(1) == frm->run().query(1) &&
                    !frm->run().query(1)->isActive() && frm->run().runStatement(1).isEmpty();
                return 0;
            });
            // NOSQL1 has no statement 1, yet BuildSQL succeeds when data sets are handed over.
            sr_PrintReport(QStringLiteral("STK"), QStringLiteral("NOSQL1"), QString(), QString());
        }
        // The criteria are shared globals, cleared so that later tests start from none.
        sr_InitRepCriteria();
        QVERIFY(built);
        QVERIFY(dataSetsOnly);
        QCOMPARE(pipelineRows, kLabels);
        // The handed-over data set is closed when the window goes.
        QVERIFY(!tData->cds02.isActive()); // closed with the window
    }

    void printReportRequest()
    {
        DialogScript dialogs;
        sr_InitRepCriteria();
        sr_DocumentNo = QStringLiteral("DOC1");
        sr_AccountNo = QStringLiteral("ACC1");
        sr_OrderBy01 = QStringLiteral("RecID DESC");
        sr_Where03 = QStringLiteral(" WHERE 1 = 1");
        QString grid, output, order, where, doc, account;
        {
            ScopedDialogResponder answer([&](const DialogRequest &r) {
                if (auto *frm = qobject_cast<TfrmREP000 *>(r.window)) {
                    grid = frm->xGridOutPut;
                    output = frm->xOutPutType;
                    order = frm->xOrderBy01;
                    where = frm->xWhere03;
                    doc = frm->xDocNo;
                    account = frm->xAccount;
                }
                return 0;
            });
            // A blank grid argument and a null output argument both arrive at the window as N.
            sr_PrintReport(QStringLiteral("STK"), QStringLiteral("LBLSHELF"), QStringLiteral(" "),
                           QString());
        }
        QCOMPARE(grid, QStringLiteral("N"));
        QCOMPARE(output, QStringLiteral("N"));
        QCOMPARE(order, QStringLiteral("RecID DESC"));
        QCOMPARE(where, QStringLiteral(" WHERE 1 = 1"));
        QCOMPARE(doc, QStringLiteral("DOC1"));
        QCOMPARE(account, QStringLiteral("ACC1"));

        // Reset: everything but the document and account numbers.
        gRepEmail = QStringLiteral("a@b.example");
        // sr_InitRepCriteria also clears the e-mail address and sets the group header back to
        // visible.
        gRepGroupHdrVisible = false;
        sr_InitRepCriteria();
        QVERIFY(sr_OrderBy01.isEmpty() && sr_Where03.isEmpty() && gRepEmail.isEmpty());
        QVERIFY(gRepGroupHdrVisible);
        QCOMPARE(sr_DocumentNo, QStringLiteral("DOC1"));
        // The kept numbers are cleared by hand so that they do not reach other tests.
        sr_DocumentNo.clear();
        sr_AccountNo.clear();
    }

    // Closing the window while a long preview is laid out stops the laying
    // out at once (not after the last row) and takes the window with it.
    void closedWhileLayingOut()
    {
        // A three-way cross join of the label table gives 30 cubed, 27000 rows.
        const int rows = kLabels * kLabels * kLabels;
        int laidOut = 0;
        QPointer<TfrmREP000> window;
        ReportFunctions::registerFunction(
            QStringLiteral("RowLaidOut"), QStringLiteral("function RowLaidOut :Integer;"), false,
            QStringLiteral("Test"), [&](const QVariantList &) {
                // After the hundredth row a close is queued, and the 60 ms sleep outlasts the 50
                // ms within which laying out turns to the window's events, so the close is handled
                // while many rows remain.
                if (++laidOut == 100) {
                    // The user closes it now; the laying out turns to the
                    // window's events within a moment (50 ms).
                    QMetaObject::invokeMethod(window.data(), &TfrmREP000::btnCloseClick,
                                              Qt::QueuedConnection);
                    QThread::msleep(60);
                }
                return laidOut;
            });
        addTemplate(QStringLiteral("LONGRUN"),
                    QStringLiteral("SELECT a.StockCode FROM #STK910R a, #STK910R b, #STK910R c"),
                    QString(),
                    R"json({"format": "lvq-report/1", "name": "LONGRUN", "page": {"size": "A4"},
                        "bands": {"detail": {"height": 5, "elements": [
                          {"type": "expr", "x": 0, "y": 0, "w": 50, "h": 5,
                           "expr": "RowLaidOut()"}]}}})json");
        {
            ScopedDialogResponder answer([&](const DialogRequest &r) {
                window = qobject_cast<TfrmREP000 *>(r.window);
                // Here the window really runs exec, so the queued close is handled in its own
                // event loop.
                return r.window ? r.window->exec() : 0; // the real modal window
            });
            sr_InitRepCriteria();
            sr_PrintReport(QStringLiteral("STK"), QStringLiteral("LONGRUN"), QStringLiteral("N"),
                           QStringLiteral("N"));
        }
        // The QPointer is null, so the window was deleted once it closed.
        QVERIFY(window.isNull());
        // At least the hundredth row was laid out, but not all of them.
        QVERIFY2(laidOut >= 100 && laidOut < rows,
                 qPrintable(QStringLiteral("%1 of %2 rows laid out").arg(laidOut).arg(rows)));
        QVERIFY(!tData->tLoadQuery1.isActive()); // the queries closed after the stop
    }

    // The unattended entry point for callers that want a file.
    void reportToPdfFile()
    {
        DialogScript dialogs;
        const QString file = m_dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        QVERIFY2(sr_PrintReportToPdf(QStringLiteral("LBLROLL"), file, &error), qPrintable(error));
        // LBLROLL puts one label on each page, so the page count equals the row count.
        QCOMPARE(pdfPageCount(file), kLabels); // one roll label per page
        QVERIFY(!sr_PrintReportToPdf(QStringLiteral("NOSUCH"), file + "2", &error));
        QCOMPARE(error, QStringLiteral("Report Template Name NOT FOUND\rRepName : NOSUCH"));
        // A failed run leaves no file behind and shows one error dialog.
        QVERIFY(!QFile::exists(file + "2"));
        QCOMPARE(dialogs.errors().size(), 1);
    }

    // The unattended run opens no window, not even a hidden one, while the
    // report is laid out or after; its file is the one the report window
    // writes for the same request.
    void reportToPdfWithoutWindow()
    {
        DialogScript dialogs;
        // The top-level widgets before the run; any other found later is a window the run opened.
        const QWidgetList before = QApplication::topLevelWidgets();
        QStringList windows; // top-level widgets that were not there before
        auto newWindows = [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (!before.contains(w))
                    windows << QString::fromLatin1(w->metaObject()->className());
        };
        // NoteWindows runs once for each detail row, so new windows are looked for while the
        // report is laid out, not only after.
        ReportFunctions::registerFunction(QStringLiteral("NoteWindows"),
                                          QStringLiteral("function NoteWindows :Integer;"), false,
                                          QStringLiteral("Test"), [&](const QVariantList &) {
                                              newWindows();
                                              return 0;
                                          });
        addTemplate(QStringLiteral("WINDOWLESS"), QStringLiteral("SELECT * FROM #STK910R"),
                    QString(),
                    R"json({"format": "lvq-report/1", "name": "WINDOWLESS",
                        "page": {"size": [70, 20], "margins": [0, 0, 0, 0]},
                        "bands": {"detail": {"height": 20, "elements": [
                          {"type": "expr", "x": 0, "y": 0, "w": 10, "h": 5, "expr": "NoteWindows()"},
                          {"type": "field", "x": 10, "y": 0, "w": 60, "h": 5, "field": "SQL01.Description1"},
                          {"type": "barcode", "x": 10, "y": 6, "w": 40, "h": 12, "symbology": "EAN13",
                           "field": "SQL01.Barcode"}]}}})json",
                    QStringLiteral("RecID"));

        sr_InitRepCriteria();
        const QString alone = m_dir.filePath(QStringLiteral("windowless.pdf"));
        QString error;
        QVERIFY2(sr_PrintReportToPdf(QStringLiteral("WINDOWLESS"), alone, &error),
                 qPrintable(error));
        newWindows();
        QVERIFY2(windows.isEmpty(), qPrintable(windows.join(QLatin1Char(' '))));
        QVERIFY(!tData->tLoadQuery1.isActive());

        const QString viaWindow = m_dir.filePath(QStringLiteral("window.pdf"));
        {
            TfrmREP000 frm;
            frm.xRepName = QStringLiteral("WINDOWLESS");
            // frm is never shown; runToPdf writes the same request through the window object.
            QVERIFY2(frm.runToPdf(viaWindow, &error), qPrintable(error));
        }
        QFile a(alone), b(viaWindow);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        // The page and the detail band are both 20 high with no margins, so each row takes one
        // page: 30 pages.
        QCOMPARE(pdfPageCount(alone), kLabels);
        // The two files must be identical byte for byte.
        QVERIFY(bytes == b.readAll());
        QVERIFY(dialogs.errors().isEmpty());
    }
};

QTEST_MAIN(tst_REP000)
#include "tst_REP000.moc"
