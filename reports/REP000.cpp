/*
 * Shows a report and its data in one dialog. The constructor sets up five read-only grids, the
 * preview with a messages box under it, the status bar and the keys. On first show FormShow is
 * queued. It hands the request to the ReportRun, then shows statement 1 in a grid, writes a PDF,
 * prints to the default printer or lays out a preview. The PDF and printer paths start a 50 ms
 * single-shot timer that closes the window. m_layingOut and m_stopLayout let done, and the End
 * key, act on a preview that is still being laid out.
 */
#include "reports/REP000.h"

#include "ui_REP000.h"

#include "frame/DialogService.h"
#include "frame/Pictures.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/reportview/ReportPreview.h"
#include "platform/reportview/ReportPrint.h"
#include "platform/widgets/ActionMap.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>
#include <QTimer>

namespace
{

// The rows of a data set for a read-only grid, one column per field.
class QueryTableModel : public QAbstractTableModel
{
public:
    // Field names and the record count are taken once, here. A null or inactive query gives a
    // model with no rows and no columns.
    QueryTableModel(const sqlsrv::Query *query, QObject *parent)
        : QAbstractTableModel(parent), m_query(query)
    {
        if (query && query->isActive()) {
            m_names = query->fieldNames();
            m_rows = query->recordCount();
        }
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_names.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the query's current record count as well, so a row the query
        // no longer has shows nothing.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_query->recordCount())
            return QVariant();
        const QVariant v = m_query->value(index.row(), index.column());
        // Binary values are shown as "(Image)", or as empty when they hold no bytes. Their content
        // is never drawn.
        if (v.typeId() == QMetaType::QByteArray)
            return v.toByteArray().isEmpty() ? QString() : QStringLiteral("(Image)");
        // Every other value is shown in the text form sqlsrv::Field gives it under the column's
        // field name.
        return sqlsrv::Field(m_names.at(index.column()), v).asString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal sections that have a field name get it as their title; every other case
        // falls back to the base class.
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_names.size())
            return m_names.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const sqlsrv::Query *m_query;
    QStringList m_names;
    int m_rows = 0;
};

// Text that trims to nothing counts as blank. btnDataGridClick uses this to hide the grid tab of a
// statement that is empty.
bool blank(const QString &text)
{
    return VclText::trim(text).isEmpty();
}

// A part of a file name taken from data: path and reserved characters become "_".
QString fileNamePart(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return out;
}

} // namespace

TfrmREP000::TfrmREP000(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmREP000>())
{
    ui->setupUi(this);
    cxGrid1 = ui->cxGrid1;
    cxGrid2 = ui->cxGrid2;
    cxGrid3 = ui->cxGrid3;
    cxGrid4 = ui->cxGrid4;
    cxGrid5 = ui->cxGrid5;
    // Every grid is read-only, selects whole rows, uses 22-pixel rows and shows no row numbers.
    for (QTableView *grid : {cxGrid1, cxGrid2, cxGrid3, cxGrid4, cxGrid5}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setAlternatingRowColors(true);
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->verticalHeader()->hide();
    }

    // The preview takes stretch 1, so it gets the spare height. The messages box below it is at
    // most 110 px high and stays hidden until ShowMessages finds warning lines.
    ppViewer1 = new ReportPreview(ui->pgPage0);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ui->layPage0->addWidget(ppViewer1, 1);
    grpMessages = new QGroupBox(QStringLiteral("Messages"), ui->pgPage0);
    grpMessages->setObjectName(QStringLiteral("grpMessages"));
    memMessages = new QPlainTextEdit(grpMessages);
    memMessages->setObjectName(QStringLiteral("memMessages"));
    memMessages->setReadOnly(true);
    memMessages->setLineWrapMode(QPlainTextEdit::NoWrap);
    memMessages->setMaximumHeight(110);
    auto *msgLayout = new QVBoxLayout(grpMessages);
    msgLayout->setContentsMargins(4, 2, 4, 4);
    msgLayout->addWidget(memMessages);
    ui->layPage0->addWidget(grpMessages);
    grpMessages->hide();

    ui->btnPrint->setIcon(QIcon(Pictures::mainImage(7)));
    ui->StatusBar1->addPanel(QStringLiteral("REP000"), 80);
    ui->StatusBar1->addPanel(QStringLiteral("Report Viewer"), 100);
    ui->StatusBar1->setDrawPanelHandler(sfg_StatusBarDisplay);

    // Started after PDF or printer output, so the window closes itself 50 ms later. fail and done
    // stop it.
    Timer_FormClose = new QTimer(this);
    Timer_FormClose->setInterval(50);
    Timer_FormClose->setSingleShot(true);
    connect(Timer_FormClose, &QTimer::timeout, this, &TfrmREP000::Timer_FormCloseTimer);

    connect(ui->btnPrint, &QPushButton::clicked, this, &TfrmREP000::btnPrintClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TfrmREP000::btnCloseClick);
    connect(ui->btnDataGrid, &QPushButton::clicked, this, &TfrmREP000::btnDataGridClick);
    connect(ui->btnWholePage, &QPushButton::clicked, this, &TfrmREP000::btnWholePageClick);
    connect(ui->btnFullView, &QPushButton::clicked, this, &TfrmREP000::btnFullViewClick);
    connect(ui->btnPageWidth, &QPushButton::clicked, this, &TfrmREP000::btnPageWidthClick);

    // PgUp and PgDn each serve two actions of the same effect; one binding each.
    ActionList1 = new ActionMap(this);
    ActionList1->bind(QStringLiteral("acPrint"), QKeySequence(Qt::CTRL | Qt::Key_P),
                      [this] { btnPrintClick(); });
    ActionList1->bind(QStringLiteral("acClose"), Qt::Key_Escape, [this] { btnCloseClick(); });
    ActionList1->bind(QStringLiteral("acGrid"), QKeySequence(Qt::CTRL | Qt::Key_G),
                      [this] { btnDataGridClick(); });
    ActionList1->bind(QStringLiteral("acFirst"), Qt::Key_Home, [this] { btnFirstClick(); });
    ActionList1->bind(QStringLiteral("acPgUp"), Qt::Key_PageUp, [this] { acPgUpExecute(); });
    ActionList1->bind(QStringLiteral("acPgDown"), Qt::Key_PageDown, [this] { acPgDownExecute(); });
    ActionList1->bind(QStringLiteral("acLast"), Qt::Key_End, [this] { btnLastClick(); });
    // As in any document: Ctrl+Home and Ctrl+End go to the first and last page too.
    ActionList1->bind(QStringLiteral("acFirst"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                      [this] { btnFirstClick(); });
    ActionList1->bind(QStringLiteral("acLast"), QKeySequence(Qt::CTRL | Qt::Key_End),
                      [this] { btnLastClick(); });
    ActionList1->bind(QStringLiteral("acDown"), Qt::Key_Down, nullptr);
    ActionList1->bind(QStringLiteral("acEMail"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr);
}

// Defined here, where Ui::TfrmREP000 is a complete type, so that the unique_ptr can delete it.
TfrmREP000::~TfrmREP000() = default;

// ---------------------------------------------------------------------------
// Start of the run

void TfrmREP000::showEvent(QShowEvent *event)
{
    // m_shown makes the run start on the first show only. Later shows just call the base class.
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Over the main window, whose client area holds the program's windows.
        const QWidget *main = gMDIClientArea ? gMDIClientArea->window() : nullptr;
        // Centres the dialog on the main window's frame, and only when that window is visible.
        if (main && main->isVisible())
            move(main->frameGeometry().center() - rect().center());
        // Inside the modal loop, so that the run may close the window.
        QTimer::singleShot(0, this, &TfrmREP000::FormShow);
    }
}

void TfrmREP000::FormShow()
{
    // With every tab hidden, page 0 (the preview) shows without a tab bar. btnDataGridClick brings
    // the tabs back.
    for (int i = 0; i < ui->pgMain->count(); ++i)
        ui->pgMain->setTabVisible(i, false);
    ui->pgMain->setCurrentIndex(0);
    // The master query is read forward only for output that needs no kept preview. For example,
    // xGridOutPut "" with xOutPutType "P" gives true, while xOutPutType "" (preview) or
    // xGridOutPut "Y" gives false.
    m_streamed = xGridOutPut != QLatin1String("Y") &&
                 (xOutPutType == QLatin1String("P") || xOutPutType == QLatin1String("D") ||
                  xOutPutType == QLatin1String("Y"));
    // SQL, report and standard exceptions all end in fail, which shows the error and rejects the
    // dialog. Exceptions of any other type are not caught here.
    try {
        // A false result means the run has already reported why, so the window just closes.
        if (!BuildSQL()) {
            reject();
            return;
        }
        if (xGridOutPut == QLatin1String("Y"))
            GridOutPutOnly();
        else
            PrintReport(QStringLiteral("N"));
    } catch (const sqlsrv::SqlError &e) {
        fail(e.message());
    } catch (const ReportError &e) {
        fail(e);
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
}

// A pending close from the timer is dropped before reject, so the window closes through the
// rejection.
void TfrmREP000::fail(const QString &message)
{
    // No report came out, so the window has nothing left to show.
    m_run.showError(message);
    Timer_FormClose->stop();
    reject();
}

// The ReportError form also fills the messages box before closing.
void TfrmREP000::fail(const ReportError &error)
{
    m_run.showError(error);
    ShowMessages();
    Timer_FormClose->stop();
    reject();
}

// Only xRepName and the five where, order-by and use-data-set values go into the request, at index
// n-1 for suffix n. The xGroupBy and xModCode fields are not part of it.
ReportRun::Request TfrmREP000::request() const
{
    ReportRun::Request r;
    r.repName = xRepName;
    const QString where[] = {xWhere01, xWhere02, xWhere03, xWhere04, xWhere05};
    const QString orderBy[] = {xOrderBy01, xOrderBy02, xOrderBy03, xOrderBy04, xOrderBy05};
    const bool use[] = {xUseCDS1, xUseCDS2, xUseCDS3, xUseCDS4, xUseCDS5};
    for (int i = 0; i < 5; ++i) {
        r.where[i] = where[i];
        r.orderBy[i] = orderBy[i];
        r.useDataSet[i] = use[i];
    }
    r.streamed = m_streamed;
    return r;
}

// Each call replaces the run's whole request before the data is opened.
bool TfrmREP000::BuildSQL()
{
    m_run.request = request();
    return m_run.open();
}

// ---------------------------------------------------------------------------
// Layout and output

void TfrmREP000::LoadLayout()
{
    const ReportLayout layout = m_run.layout();
    // A long run stays answerable: closing the window stops it within a
    // moment and the pages laid out so far are freed.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Called by the layout as it goes. It lets pending events run at most about every 50 ms, so
    // the window stays responsive. It returns false once done has set m_stopLayout.
    const ReportBuilder::KeepGoing keepGoing = [this, &sinceEvents] {
        if (sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !m_stopLayout;
    };
    // While this is true, btnLastClick defers to ShowDocument and done asks the layout to stop
    // instead of closing the run. It is cleared on every exit, including a thrown exception, which
    // is passed on.
    m_layingOut = true;
    std::shared_ptr<const ReportDocument> document;
    try {
        document = m_run.preview(layout, keepGoing);
    } catch (...) {
        m_layingOut = false;
        throw;
    }
    m_layingOut = false;
    // No document means the layout was stopped by a close.
    if (!document) {
        m_run.close(); // put off by the close while the queries were read
        return;
    }
    ShowDocument();
}

void TfrmREP000::ShowDocument()
{
    // Messages go first, then the document is shown at 100% from its first page. An End pressed
    // during layout then moves once to the last page and clears the request.
    ShowMessages();
    ppViewer1->setDocument(m_run.document());
    ppViewer1->setZoomPercent(100);
    ppViewer1->firstPage();
    if (m_lastWhenShown) {
        m_lastWhenShown = false;
        ppViewer1->lastPage();
    }
}

void TfrmREP000::ShowMessages()
{
    const ReportRun::Warnings &w = m_run.warnings();
    memMessages->setPlainText(w.details.join(QLatin1Char('\n')));
    // The box is shown only when there are warning lines, although the text it shows is the
    // details list.
    grpMessages->setVisible(!w.lines.isEmpty());
}

QString TfrmREP000::PdfFileName() const
{
    // The account is trimmed and the title and document number are not; all three are made fit for
    // a file name. For example, account "AC1", title "Sales" and doc "12/3" give
    // <gEXEPath>PDF\AC1_Sales_12_3-<date>.PDF.
    const QString today = VclText::trim(sfg_DTOS(sfg_Date(0)));
    return gEXEPath + QStringLiteral("PDF\\") + fileNamePart(VclText::trim(xAccount)) +
           QLatin1Char('_') + fileNamePart(xRepTitle) + QLatin1Char('_') + fileNamePart(xDocNo) +
           QLatin1Char('-') + today + QStringLiteral(".PDF");
}

void TfrmREP000::PrintReport(const QString &xPrintToPDF)
{
    Q_UNUSED(xPrintToPDF); // the output type decides
    QString error;
    // The PDF folder is created when it is missing. A failed write throws runtime_error, which
    // FormShow turns into an error and a close.
    if (xOutPutType == QLatin1String("P")) {
        const ReportLayout layout = m_run.layout();
        const QString folder = gEXEPath + QStringLiteral("PDF");
        if (!WinPath::dirExists(folder))
            QDir().mkdir(WinPath::local(folder));
        // With m_printDialog false, a later Print goes straight to the default printer without a
        // dialog.
        m_printDialog = false;
        const QString file = WinPath::local(PdfFileName());
        if (!m_run.writePdf(layout, file, &error))
            throw std::runtime_error(error.toStdString());
        ShowDocument();
        m_outputFile = file;
        Timer_FormClose->start();
    } else if (xOutPutType == QLatin1String("D") || xOutPutType == QLatin1String("Y")) {
        m_printDialog = false;
        if (!m_run.print(m_run.layout(), gDefaultPrinter, &error))
            throw std::runtime_error(error.toStdString());
        ShowDocument();
        Timer_FormClose->start();
    } else {
        LoadLayout();
    }
}

// The request is rebuilt with streaming forced on, without FormShow or BuildSQL. On failure the
// run's error text is handed back.
bool TfrmREP000::runToPdf(const QString &fileName, QString *error)
{
    m_streamed = true;
    m_run.request = request();
    if (m_run.runToPdf(fileName)) {
        m_outputFile = fileName;
        ShowDocument();
        return true;
    }
    if (error)
        *error = m_run.error();
    return false;
}

void TfrmREP000::GridOutPutOnly()
{
    // Statement 1 is bound once; when it is the run's own query 1, it is closed, reopened and
    // bound again. Only tab 1 is then shown.
    sqlsrv::Query *data = m_run.dataSet(1);
    bindGrid(cxGrid1, data);
    // Run again so the grid shows the rows as they are now.
    if (data == m_run.query(1)) {
        data->close();
        data->open();
        bindGrid(cxGrid1, data);
    }
    ui->pgMain->setTabVisible(0, false);
    ui->pgMain->setTabVisible(1, true);
    ui->pgMain->setCurrentIndex(1);
}

void TfrmREP000::bindGrid(QTableView *grid, sqlsrv::Query *data)
{
    // The grids show every row: a master read forward for the pages is
    // read again whole.
    if (data && data->forwardOnly() && data->isActive()) {
        data->setForwardOnly(false);
        data->open();
    }
    // The old model is deleted only after the view holds the new one, so the view never points at
    // a freed model.
    QAbstractItemModel *old = grid->model();
    grid->setModel(new QueryTableModel(data, grid));
    delete old;
    grid->resizeColumnsToContents();
}

// ---------------------------------------------------------------------------
// Commands

void TfrmREP000::btnPrintClick()
{
    // With no document the window just closes. In a preview, the dialog starts from the layout's
    // printer unless that is "Default" or empty, and offers pages 1 to pageCount.
    if (const std::shared_ptr<const ReportDocument> doc = m_run.document()) {
        QString error;
        bool ok = true;
        if (m_printDialog) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(doc->page.documentName);
            if (doc->page.printer != QLatin1String("Default") && !doc->page.printer.isEmpty())
                printer.setPrinterName(doc->page.printer);
            printer.setPageLayout(ReportOutput::pageLayout(*doc));
            QPrintDialog dialog(&printer, this);
            dialog.setMinMax(1, doc->pageCount());
            if (DialogService::execModal(&dialog) == QDialog::Accepted)
                ok = ReportPrint::print(*doc, printer, &error);
        } else {
            ok = ReportPrint::print(*doc, gDefaultPrinter, &error);
        }
        if (!ok)
            m_run.showError(error);
    }
    // The window closes whether printing succeeded, failed or was cancelled.
    close();
}

void TfrmREP000::btnCloseClick()
{
    close();
}

void TfrmREP000::btnDataGridClick()
{
    QTabWidget *pg = ui->pgMain;
    // Tab 0 visible means the grids are showing, so the click hides every tab and returns to the
    // preview page.
    if (pg->isTabVisible(0)) {
        for (int i = 0; i < pg->count(); ++i)
            pg->setTabVisible(i, false);
        pg->setCurrentIndex(0);
        return;
    }
    pg->setTabVisible(0, true);
    pg->setTabVisible(1, true);
    // Tab n holds grid n. Tabs 2 to 5 are shown only for statements that are not blank.
    for (int n = 2; n <= 5; ++n)
        pg->setTabVisible(n, !blank(m_run.statement(n)));
    pg->setCurrentIndex(1);

    sfg_SetCursor(QStringLiteral("SQL"));
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    sfg_DisplayBar(QStringLiteral("Info"), QStringLiteral("Loading Grid....."), ui->StatusBar1, 1);
    QTableView *grids[] = {cxGrid1, cxGrid2, cxGrid3, cxGrid4, cxGrid5};
    // All five grids are bound again on every switch to the grids, so they show the data sets as
    // they are now.
    for (int n = 1; n <= 5; ++n)
        bindGrid(grids[n - 1], m_run.dataSet(n));
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    sfg_SetCursor(QStringLiteral("RESET"));
}

void TfrmREP000::btnWholePageClick()
{
    ppViewer1->setZoomMode(ReportPreview::ZoomMode::WholePage);
}

void TfrmREP000::btnFullViewClick()
{
    ppViewer1->setZoomPercent(100);
}

void TfrmREP000::btnPageWidthClick()
{
    ppViewer1->setZoomMode(ReportPreview::ZoomMode::PageWidth);
}

void TfrmREP000::btnFirstClick()
{
    // Home cancels a pending jump to the last page.
    m_lastWhenShown = false;
    ppViewer1->firstPage();
}

void TfrmREP000::btnPreviousClick()
{
    ppViewer1->priorPage();
}

void TfrmREP000::btnNextClick()
{
    ppViewer1->nextPage();
}

void TfrmREP000::btnLastClick()
{
    // Pressed while the pages are still being laid out: the last one once they are.
    if (m_layingOut) {
        m_lastWhenShown = true;
        return;
    }
    ppViewer1->lastPage();
}

void TfrmREP000::acPgUpExecute()
{
    ppViewer1->priorPage();
}

void TfrmREP000::acPgDownExecute()
{
    ppViewer1->nextPage();
}

void TfrmREP000::Timer_FormCloseTimer()
{
    // The timer is single-shot; stopping it here guards against a second close if it was
    // restarted.
    Timer_FormClose->stop();
    close();
}

// ---------------------------------------------------------------------------
// End of the run

void TfrmREP000::done(int result)
{
    // A pending timed close is dropped first. A preview that is still being laid out is only told
    // to stop, because the run is closed when the layout returns no document.
    Timer_FormClose->stop();
    // The preview being laid out still reads the queries: it stops at the
    // next record and closes them itself.
    if (m_layingOut)
        m_stopLayout = true;
    else
        m_run.close();
    QDialog::done(result);
}
