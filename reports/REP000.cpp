#include "reports/REP000.h"

#include "ui_REP000.h"

#include "data/DataUTIL.h"
#include "frame/DialogService.h"
#include "frame/Pictures.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/ActionMap.h"
#include "reports/RepSys.h"
#include "reports/SysReport.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>
#include <QTimer>

namespace
{

// A pipeline over one of the window's data sets; a closed one has no rows.
// Over a forward-only query it keeps the row before the current one (group
// footers still see the last record of their group) and nothing else.
class QueryRecordSource : public RecordSource
{
public:
    explicit QueryRecordSource(sqlsrv::Query *query) : m_query(query) {}
    QStringList fieldNames() const override
    {
        return m_query->isActive() ? m_query->fieldNames() : QStringList();
    }
    int rowCount() const override { return m_query->recordCount(); }
    QVariant value(int row, int field) const override
    {
        if (m_query->forwardOnly() && row == m_row - 1)
            return m_previous.value(field);
        return m_query->value(row, field);
    }
    bool fetch(int row) const override
    {
        if (!m_query->forwardOnly())
            return RecordSource::fetch(row);
        while (m_row < row && m_query->isActive() && !m_query->eof()) {
            m_previous = m_query->currentValues(); // shared, not copied
            if (m_previous.size() != m_query->fieldCount())
                m_previous.resize(m_query->fieldCount());
            m_query->next();
            ++m_row;
        }
        return m_row == row && m_query->isActive() && !m_query->eof();
    }
    bool rewind() const override
    {
        if (m_query->forwardOnly() && m_row > 0 && m_query->isActive()) {
            m_query->close();
            m_query->open(); // the statement again
            m_row = 0;
            m_previous.clear();
        }
        return true;
    }

private:
    sqlsrv::Query *m_query;
    mutable int m_row = 0; // forward only: the row the query stands on
    mutable QVector<QVariant> m_previous;
};

// The rows of a data set for a read-only grid, one column per field.
class QueryTableModel : public QAbstractTableModel
{
public:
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
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_query->recordCount())
            return QVariant();
        const QVariant v = m_query->value(index.row(), index.column());
        if (v.typeId() == QMetaType::QByteArray)
            return v.toByteArray().isEmpty() ? QString() : QStringLiteral("(Image)");
        return sqlsrv::Field(m_names.at(index.column()), v).asString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_names.size())
            return m_names.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const sqlsrv::Query *m_query;
    QStringList m_names;
    int m_rows = 0;
};

QString quoted(const QString &value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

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

// Warnings name the stock item of their label.
const QString kWarningKey = QStringLiteral("StockCode");

QString appTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("labelprint") : name;
}

} // namespace

// The built-in layout lives in the library's resources.
static void initReportResources()
{
    Q_INIT_RESOURCE(REP000);
}

TfrmREP000::TfrmREP000(QWidget *parent)
    : QDialog(parent), ds01(&rQuery01), ds02(&rQuery02), ds03(&rQuery03), ds04(&rQuery04),
      ds05(&rQuery05), ui(std::make_unique<Ui::TfrmREP000>())
{
    ui->setupUi(this);
    for (sqlsrv::Query *q : {&rQuery01, &rQuery02, &rQuery03, &rQuery04, &rQuery05}) {
        q->setConnection(&tData->LumivarTILL);
        q->setParamCheck(false);
    }
    cxGrid1 = ui->cxGrid1;
    cxGrid2 = ui->cxGrid2;
    cxGrid3 = ui->cxGrid3;
    cxGrid4 = ui->cxGrid4;
    cxGrid5 = ui->cxGrid5;
    for (QTableView *grid : {cxGrid1, cxGrid2, cxGrid3, cxGrid4, cxGrid5}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setAlternatingRowColors(true);
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->verticalHeader()->hide();
    }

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
    ActionList1->bind(QStringLiteral("acDown"), Qt::Key_Down, nullptr);
    ActionList1->bind(QStringLiteral("acEMail"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr);

    rep_RegisterFunctions();
}

TfrmREP000::~TfrmREP000()
{
    if (m_started)
        FormClose();
}

sqlsrv::Query *TfrmREP000::dataSet(int n) const
{
    switch (n) {
    case 1:
        return ds01;
    case 2:
        return ds02;
    case 3:
        return ds03;
    case 4:
        return ds04;
    case 5:
        return ds05;
    default:
        return nullptr;
    }
}

sqlsrv::Query *TfrmREP000::query(int n)
{
    sqlsrv::Query *queries[] = {&rQuery01, &rQuery02, &rQuery03, &rQuery04, &rQuery05};
    return n >= 1 && n <= 5 ? queries[n - 1] : nullptr;
}

// ---------------------------------------------------------------------------
// Start of the run

void TfrmREP000::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Over the main window, whose client area holds the program's windows.
        const QWidget *main = gMDIClientArea ? gMDIClientArea->window() : nullptr;
        if (main && main->isVisible())
            move(main->frameGeometry().center() - rect().center());
        // Inside the modal loop, so that the run may close the window.
        QTimer::singleShot(0, this, &TfrmREP000::FormShow);
    }
}

void TfrmREP000::FormShow()
{
    for (int i = 0; i < ui->pgMain->count(); ++i)
        ui->pgMain->setTabVisible(i, false);
    ui->pgMain->setCurrentIndex(0);
    m_streamed = xGridOutPut != QLatin1String("Y") &&
                 (xOutPutType == QLatin1String("P") || xOutPutType == QLatin1String("D") ||
                  xOutPutType == QLatin1String("Y"));
    try {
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
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
}

void TfrmREP000::fail(const QString &message)
{
    // What the program's default error handling does: show the text. No
    // report came out, so the window has nothing left to show.
    m_runError = message;
    DialogService::message(appTitle(), message);
    Timer_FormClose->stop();
    reject();
}

bool TfrmREP000::BuildSQL()
{
    m_started = true;
    sqlsrv::Query &t = tData->tLoadQuery1;
    const QString sql = QStringLiteral("SELECT * FROM SysRepTemplates ") +
                        QStringLiteral(" WHERE RepName = ") + quoted(xRepName);
    try {
        t.close();
        t.clearSql();
        t.addSql(sql);
        t.open();
    } catch (const sqlsrv::SqlError &e) {
        m_runError = QStringLiteral("SQL Error on Table: SysReports\r") + e.message();
        sfg_ErrorDlg(QStringLiteral("100028"), m_runError, QStringLiteral("REP000"),
                     QStringLiteral("BuildSQL"));
        return false;
    }
    if (t.recordCount() == 0) {
        m_runError = QStringLiteral("Report Template Name NOT FOUND\rRepName : ") + xRepName;
        sfg_ErrorDlg(QStringLiteral("100027"), m_runError, QStringLiteral("REP000"),
                     QStringLiteral("BuildSQL"));
        return false;
    }

    t.first();
    auto text = [&t](const QString &field) { return t.fieldByName(field).asString(); };
    gRepName = text(QStringLiteral("RepName"));
    gRepDesc = text(QStringLiteral("Description"));
    sTemplate = text(QStringLiteral("Template"));
    QString *sqls[] = {&sSQL01, &sSQL02, &sSQL03, &sSQL04, &sSQL05};
    QString *orders[] = {&sOrderBy01, &sOrderBy02, &sOrderBy03, &sOrderBy04, &sOrderBy05};
    QString *groups[] = {&sGroupBy01, &sGroupBy02, &sGroupBy03, &sGroupBy04, &sGroupBy05};
    const QString *xOrders[] = {&xOrderBy01, &xOrderBy02, &xOrderBy03, &xOrderBy04, &xOrderBy05};
    const QString *xWheres[] = {&xWhere01, &xWhere02, &xWhere03, &xWhere04, &xWhere05};
    QString *runs[] = {&sRunSQL01, &sRunSQL02, &sRunSQL03, &sRunSQL04, &sRunSQL05};
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        *sqls[i] = text(QStringLiteral("SQL") + n);
        *orders[i] = blank(*xOrders[i]) ? text(QStringLiteral("OrderBy") + n) : *xOrders[i];
        *groups[i] = text(QStringLiteral("GroupBy") + n);
    }

    if (xUseCDS1 || xUseCDS2 || xUseCDS3 || xUseCDS4 || xUseCDS5) {
        sfg_SetCursor(QStringLiteral("SQL"));
        try {
            OpenDataSets();
        } catch (...) {
            sfg_SetCursor(QStringLiteral("RESET"));
            throw;
        }
        sfg_SetCursor(QStringLiteral("RESET"));
        return true;
    }

    for (int i = 0; i < 5; ++i) {
        QString run;
        if (!blank(*sqls[i])) {
            run = *sqls[i];
            if (!blank(*xWheres[i]))
                run += *xWheres[i];
            if (!blank(*groups[i]))
                run += QStringLiteral(" GROUP BY ") + *groups[i];
            if (!blank(*orders[i]))
                run += QStringLiteral(" ORDER BY ") + *orders[i];
        }
        *runs[i] = run;
    }
    if (blank(sRunSQL01)) {
        m_runError = QStringLiteral("NO Master SQL Statement found for Report");
        sfg_ErrorDlg(QStringLiteral("500079"), m_runError, QStringLiteral("REP000"),
                     QStringLiteral("BuildSQL"));
        return false;
    }
    OpenReportQueries();
    return true;
}

void TfrmREP000::OpenReportQueries()
{
    const QString *runs[] = {&sRunSQL01, &sRunSQL02, &sRunSQL03, &sRunSQL04, &sRunSQL05};
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && blank(*runs[i]))
            continue;
        sqlsrv::Query *q = query(i + 1);
        q->close();
        // Pages written as they are laid out walk the master once: its rows
        // are read one at a time and not kept.
        q->setForwardOnly(i == 0 && m_streamed);
        q->clearSql();
        q->setSql(*runs[i]);
        q->open();
    }
}

void TfrmREP000::OpenDataSets()
{
    sqlsrv::Query *sets[] = {&tData->cds01, &tData->cds02, &tData->cds03, &tData->cds04,
                             &tData->cds05};
    const bool flags[] = {xUseCDS1, xUseCDS2, xUseCDS3, xUseCDS4, xUseCDS5};
    for (int i = 0; i < 5; ++i)
        if (flags[i])
            sets[i]->open();
}

// ---------------------------------------------------------------------------
// Layout and output

ReportLayout TfrmREP000::builtInLayout()
{
    initReportResources();
    QFile file(QStringLiteral(":/reports/REP000.json"));
    file.open(QIODevice::ReadOnly);
    ReportLayout layout = ReportFormat::parse(file.readAll(), QStringLiteral("REP000"));
    layout.anyFields = true; // shown over whatever the template's statements give
    return layout;
}

ReportLayout TfrmREP000::ReadLayout()
{
    const QByteArray stored =
        tData->tLoadQuery1.findField(QStringLiteral("ReportTemplate")).asBytes();
    ReportLayout layout;
    // A layout of 50 bytes or less is no layout: the built-in one serves.
    m_builtInLayout = stored.size() <= 50;
    if (m_builtInLayout) {
        layout = builtInLayout();
    } else {
        try {
            layout = ReportFormat::parse(stored, xRepName);
        } catch (const ReportError &e) {
            const QString text = e.message();
            if (text.contains(xRepName))
                throw;
            throw ReportError(QStringLiteral("Report %1: %2").arg(xRepName, text));
        }
    }
    layout.master = QStringLiteral("SQL01");
    rep_RegisterFunctions();
    return layout;
}

ReportBuilder::Pipelines TfrmREP000::Pipelines()
{
    ReportBuilder::Pipelines pipelines;
    for (int n = 1; n <= 5; ++n) {
        m_sources[n - 1] = std::make_unique<QueryRecordSource>(dataSet(n));
        pipelines.insert(QStringLiteral("SQL0%1").arg(n), m_sources[n - 1].get());
    }
    return pipelines;
}

void TfrmREP000::LoadLayout()
{
    const ReportLayout layout = ReadLayout();
    // A long run stays answerable: closing the window stops it within a
    // moment and the pages laid out so far are freed.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const ReportBuilder::KeepGoing keepGoing = [this, &sinceEvents] {
        if (sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !m_stopLayout;
    };
    m_layingOut = true;
    std::shared_ptr<ReportDocument> document;
    try {
        document = ReportBuilder::build(layout, Pipelines(), kWarningKey, keepGoing);
    } catch (...) {
        m_layingOut = false;
        throw;
    }
    m_layingOut = false;
    if (!document) {
        FormClose(); // put off by the close while the queries were read
        return;
    }
    m_document = std::move(document);
    ShowDocument();
}

void TfrmREP000::ShowDocument()
{
    ShowMessages();
    ppViewer1->setDocument(m_document);
    ppViewer1->setZoomPercent(100);
    ppViewer1->firstPage();
}

bool TfrmREP000::StreamReport(const ReportLayout &layout, const QString &fileName, QString *error)
{
    auto doc = std::make_shared<ReportDocument>();
    const bool ok =
        fileName.isEmpty()
            ? ReportOutput::print(layout, Pipelines(), gDefaultPrinter, *doc, error, kWarningKey)
            : ReportOutput::writePdf(layout, Pipelines(), fileName, *doc, error, kWarningKey);
    m_document = doc;
    if (ok)
        ShowDocument();
    return ok;
}

void TfrmREP000::ShowMessages()
{
    // Labels name the stock item concerned; other reports the element.
    const QString key = kWarningKey;
    const RecordSource *master = m_sources[0].get();
    QStringList lines, shown;
    QSet<QString> items;
    for (const ReportWarning &w : m_document->warnings) {
        lines << describeWarning(w, master, key);
        // the element and what was drawn, for the layout's author, in a column
        shown << lines.last() + QLatin1Char('\t') + warningDetail(w);
        items.insert(warningKey(w, master, key));
    }
    sr_RunMessages = lines;
    sr_RunFirstStockCode = m_document->warnings.isEmpty()
                               ? QString()
                               : warningKey(m_document->warnings.first(), master, key);
    sr_RunLabels = m_document->rowsWithWarnings();
    sr_RunItems = int(items.size());
    memMessages->setPlainText(shown.join(QLatin1Char('\n')));
    grpMessages->setVisible(!lines.isEmpty());
}

QString TfrmREP000::PdfFileName() const
{
    const QString today = VclText::trim(sfg_DTOS(sfg_Date(0)));
    return gEXEPath + QStringLiteral("PDF\\") + fileNamePart(VclText::trim(xAccount)) +
           QLatin1Char('_') + fileNamePart(xRepTitle) + QLatin1Char('_') + fileNamePart(xDocNo) +
           QLatin1Char('-') + today + QStringLiteral(".PDF");
}

void TfrmREP000::PrintReport(const QString &xPrintToPDF)
{
    Q_UNUSED(xPrintToPDF); // the output type decides
    QString error;
    if (xOutPutType == QLatin1String("P")) {
        const ReportLayout layout = ReadLayout();
        const QString folder = gEXEPath + QStringLiteral("PDF");
        if (!WinPath::dirExists(folder))
            QDir().mkdir(WinPath::local(folder));
        m_printDialog = false;
        const QString file = WinPath::local(PdfFileName());
        if (!StreamReport(layout, file, &error))
            throw std::runtime_error(error.toStdString());
        m_outputFile = file;
        Timer_FormClose->start();
    } else if (xOutPutType == QLatin1String("D") || xOutPutType == QLatin1String("Y")) {
        m_printDialog = false;
        if (!StreamReport(ReadLayout(), QString(), &error))
            throw std::runtime_error(error.toStdString());
        Timer_FormClose->start();
    } else {
        LoadLayout();
    }
}

bool TfrmREP000::runToPdf(const QString &fileName, QString *error)
{
    QString reason;
    m_streamed = true;
    try {
        if (BuildSQL()) {
            if (StreamReport(ReadLayout(), fileName, &reason)) {
                m_outputFile = fileName;
                FormClose();
                return true;
            }
            m_runError = reason;
            DialogService::message(appTitle(), reason);
        }
    } catch (const sqlsrv::SqlError &e) {
        m_runError = e.message();
        DialogService::message(appTitle(), m_runError);
    } catch (const std::exception &e) {
        m_runError = QString::fromUtf8(e.what());
        DialogService::message(appTitle(), m_runError);
    }
    FormClose();
    if (error)
        *error = m_runError;
    return false;
}

void TfrmREP000::GridOutPutOnly()
{
    bindGrid(cxGrid1, ds01);
    // Run again so the grid shows the rows as they are now.
    if (ds01 == &rQuery01) {
        rQuery01.close();
        rQuery01.open();
        bindGrid(cxGrid1, ds01);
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
    QAbstractItemModel *old = grid->model();
    grid->setModel(new QueryTableModel(data, grid));
    delete old;
    grid->resizeColumnsToContents();
}

// ---------------------------------------------------------------------------
// Commands

void TfrmREP000::btnPrintClick()
{
    if (m_document) {
        QString error;
        bool ok = true;
        if (m_printDialog) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(m_document->page.documentName);
            if (m_document->page.printer != QLatin1String("Default") &&
                !m_document->page.printer.isEmpty())
                printer.setPrinterName(m_document->page.printer);
            printer.setPageLayout(ReportOutput::pageLayout(*m_document));
            QPrintDialog dialog(&printer, this);
            dialog.setMinMax(1, m_document->pageCount());
            if (DialogService::execModal(&dialog) == QDialog::Accepted)
                ok = ReportOutput::print(*m_document, printer, &error);
        } else {
            ok = ReportOutput::print(*m_document, gDefaultPrinter, &error);
        }
        if (!ok) {
            m_runError = error;
            DialogService::message(appTitle(), error);
        }
    }
    close();
}

void TfrmREP000::btnCloseClick()
{
    close();
}

void TfrmREP000::btnDataGridClick()
{
    QTabWidget *pg = ui->pgMain;
    if (pg->isTabVisible(0)) {
        for (int i = 0; i < pg->count(); ++i)
            pg->setTabVisible(i, false);
        pg->setCurrentIndex(0);
        return;
    }
    pg->setTabVisible(0, true);
    pg->setTabVisible(1, true);
    const QString *sqls[] = {&sSQL02, &sSQL03, &sSQL04, &sSQL05};
    for (int n = 2; n <= 5; ++n)
        pg->setTabVisible(n, !blank(*sqls[n - 2]));
    pg->setCurrentIndex(1);

    sfg_SetCursor(QStringLiteral("SQL"));
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    sfg_DisplayBar(QStringLiteral("Info"), QStringLiteral("Loading Grid....."), ui->StatusBar1, 1);
    QTableView *grids[] = {cxGrid1, cxGrid2, cxGrid3, cxGrid4, cxGrid5};
    for (int n = 1; n <= 5; ++n)
        bindGrid(grids[n - 1], dataSet(n));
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
    Timer_FormClose->stop();
    close();
}

// ---------------------------------------------------------------------------
// End of the run

void TfrmREP000::done(int result)
{
    Timer_FormClose->stop();
    // The preview being laid out still reads the queries: it stops at the
    // next record and closes them itself.
    if (m_layingOut)
        m_stopLayout = true;
    else
        FormClose();
    QDialog::done(result);
}

void TfrmREP000::FormClose()
{
    if (!tData)
        return;
    tData->tLoadQuery1.close();
    for (sqlsrv::Query *q : {&rQuery01, &rQuery02, &rQuery03, &rQuery04, &rQuery05})
        q->close();
    for (sqlsrv::Query *q :
         {&tData->cds01, &tData->cds02, &tData->cds03, &tData->cds04, &tData->cds05})
        q->close();
}
