#pragma once

#include "platform/report/ReportBuilder.h"
#include "platform/sql/Query.h"

#include <QDialog>
#include <QString>

#include <memory>

class ActionMap;
class QGroupBox;
class QPlainTextEdit;
class QTableView;
class QTimer;
class RecordSource;
class ReportPreview;
struct ReportDocument;
struct ReportLayout;

namespace Ui
{
class TfrmREP000;
}

// The report window "Report Viewer". Once shown it reads the template row of
// xRepName from SysRepTemplates, runs its statements on the till connection
// (so they see the caller's temporary tables), lays the report out with the
// stored layout and then previews it, prints it to the default printer or
// writes it as a PDF file, as xOutPutType asks. xGridOutPut "Y" shows the
// rows of the first statement in a grid instead.
//
// Keys: Ctrl+P print, Esc close, Ctrl+G preview/grid, Home/PgUp/PgDn/End pages.
class TfrmREP000 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmREP000(QWidget *parent = nullptr);
    ~TfrmREP000() override;

    // ---- The request, set before the window is shown ----
    QString xModCode; // kept; the template is found by name alone
    QString xRepName;
    QString xGridOutPut;                 // "Y": grid of statement 1 only
    QString xOutPutType;                 // "P" PDF file, "D"/"Y" default printer, else preview
    QString xDocNo, xAccount, xRepTitle; // parts of the PDF file name
    bool xUseCDS1 = false, xUseCDS2 = false, xUseCDS3 = false, xUseCDS4 = false, xUseCDS5 = false;
    QString xWhere01, xWhere02, xWhere03, xWhere04, xWhere05;
    QString xOrderBy01, xOrderBy02, xOrderBy03, xOrderBy04, xOrderBy05;
    QString xGroupBy01, xGroupBy02, xGroupBy03, xGroupBy04, xGroupBy05;

    // ---- From the template row, and the statements run ----
    QString sTemplate;
    QString sSQL01, sSQL02, sSQL03, sSQL04, sSQL05;
    QString sOrderBy01, sOrderBy02, sOrderBy03, sOrderBy04, sOrderBy05;
    QString sGroupBy01, sGroupBy02, sGroupBy03, sGroupBy04, sGroupBy05;
    QString sRunSQL01, sRunSQL02, sRunSQL03, sRunSQL04, sRunSQL05;

    // ---- Data ----
    // The statement queries, on the till connection.
    sqlsrv::Query rQuery01, rQuery02, rQuery03, rQuery04, rQuery05;
    // What pipelines "SQL01" to "SQL05" and the grids read: the statement
    // query, or the till module's prepared data set when its flag is set.
    sqlsrv::Query *ds01, *ds02, *ds03, *ds04, *ds05;

    std::unique_ptr<Ui::TfrmREP000> ui;
    ReportPreview *ppViewer1;
    QGroupBox *grpMessages;      // shown when something could not be drawn as asked
    QPlainTextEdit *memMessages; // one line each
    QTableView *cxGrid1, *cxGrid2, *cxGrid3, *cxGrid4, *cxGrid5;
    QTimer *Timer_FormClose;
    ActionMap *ActionList1;

    // Reads the template row and opens the data; false (after its error
    // dialog) when there is no report to produce.
    bool BuildSQL();
    // Throws sqlsrv::SqlError when a statement fails.
    void OpenReportQueries();
    void OpenDataSets();
    // Loads the layout, lays the report out and produces the output asked
    // for. Throws for a layout that cannot be read, a script error or an
    // output that fails.
    void PrintReport(const QString &xPrintToPDF = QStringLiteral("N"));
    void GridOutPutOnly();
    // Where output type "P" writes: <program>/PDF/<account>_<title>_<doc no>-<yyyymmdd>.PDF
    QString PdfFileName() const;

    // Runs the request without showing the window and writes every page to
    // `fileName`; false with the reason when no report came out.
    bool runToPdf(const QString &fileName, QString *error = nullptr);

    // ---- What the window did, for its callers and tests ----
    std::shared_ptr<const ReportDocument> document() const { return m_document; }
    bool usesBuiltInLayout() const { return m_builtInLayout; }
    // The PDF file written by output type "P"; empty otherwise.
    QString outputFile() const { return m_outputFile; }
    // The error that ended the run, as shown to the user; empty when none.
    QString runError() const { return m_runError; }
    // The data set read by pipeline n (1 to 5).
    sqlsrv::Query *dataSet(int n) const;

    // The layout the window uses when the template row holds none.
    static ReportLayout builtInLayout();

public slots:
    void btnPrintClick();
    void btnCloseClick();
    void btnDataGridClick();
    void btnWholePageClick();
    void btnFullViewClick();
    void btnPageWidthClick();
    void btnFirstClick();
    void btnPreviousClick();
    void btnNextClick();
    void btnLastClick();
    void acPgUpExecute();
    void acPgDownExecute();
    void Timer_FormCloseTimer();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormClose();
    ReportLayout ReadLayout();
    ReportBuilder::Pipelines Pipelines();
    // The preview: every page laid out and kept; the laying out stops when
    // the window is closed meanwhile.
    void LoadLayout();
    // Printed or written (to `fileName`; empty: the default printer) page by
    // page as laid out, none kept.
    bool StreamReport(const ReportLayout &layout, const QString &fileName, QString *error);
    void ShowDocument();
    void ShowMessages();
    void fail(const QString &message);
    void bindGrid(QTableView *grid, sqlsrv::Query *data);
    sqlsrv::Query *query(int n);

    bool m_shown = false;
    bool m_started = false;
    bool m_printDialog = true;
    bool m_builtInLayout = false;
    bool m_streamed = false; // the master query is read forward
    bool m_layingOut = false;  // the preview's pages are being laid out
    bool m_stopLayout = false; // closed meanwhile: the laying out stops
    std::shared_ptr<const ReportDocument> m_document;
    std::unique_ptr<RecordSource> m_sources[5];
    QString m_outputFile;
    QString m_runError;
};
