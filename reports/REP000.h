#pragma once

#include "reports/ReportRun.h"

#include <QDialog>
#include <QString>

#include <memory>

class ActionMap;
class QGroupBox;
class QPlainTextEdit;
class QTableView;
class QTimer;
class ReportPreview;
struct ReportDocument;
struct ReportLayout;

namespace Ui
{
class TfrmREP000;
}

// The report window "Report Viewer". Once shown it runs report xRepName
// (a ReportRun: the template row, its statements on the till connection,
// the stored layout) and then previews it, prints it to the default printer
// or writes it as a PDF file, as xOutPutType asks. xGridOutPut "Y" shows the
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

    std::unique_ptr<Ui::TfrmREP000> ui;
    ReportPreview *ppViewer1;
    QGroupBox *grpMessages;      // shown when something could not be drawn as asked
    QPlainTextEdit *memMessages; // one line each
    QTableView *cxGrid1, *cxGrid2, *cxGrid3, *cxGrid4, *cxGrid5;
    QTimer *Timer_FormClose;
    ActionMap *ActionList1;

    // Hands the request to the run, which reads the template row and opens
    // the data; false (after its error dialog) when there is no report to
    // produce. Throws sqlsrv::SqlError when a statement fails.
    bool BuildSQL();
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
    ReportRun &run() { return m_run; }
    std::shared_ptr<const ReportDocument> document() const { return m_run.document(); }
    bool usesBuiltInLayout() const { return m_run.usesBuiltInLayout(); }
    // The PDF file written by output type "P"; empty otherwise.
    QString outputFile() const { return m_outputFile; }
    // The error that ended the run, as shown to the user; empty when none.
    QString runError() const { return m_run.error(); }
    // The data set read by pipeline n (1 to 5).
    sqlsrv::Query *dataSet(int n) { return m_run.dataSet(n); }

    // The layout the window uses when the template row holds none.
    static ReportLayout builtInLayout() { return ReportRun::builtInLayout(); }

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
    // The request as the run takes it.
    ReportRun::Request request() const;
    // The preview: every page laid out and kept; the laying out stops when
    // the window is closed meanwhile.
    void LoadLayout();
    void ShowDocument();
    void ShowMessages();
    void fail(const QString &message);
    void fail(const ReportError &error);
    void bindGrid(QTableView *grid, sqlsrv::Query *data);

    ReportRun m_run;
    bool m_shown = false;
    bool m_printDialog = true;
    bool m_streamed = false;   // the master query is read forward
    bool m_layingOut = false;  // the preview's pages are being laid out
    bool m_stopLayout = false; // closed meanwhile: the laying out stops
    bool m_lastWhenShown = false; // End pressed while laying out
    QString m_outputFile;
};
