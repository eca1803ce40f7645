#pragma once

#include "platform/report/ReportBuilder.h"
#include "platform/sql/Query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RecordSource;
struct ReportDocument;
struct ReportLayout;

// One run of a stored report, with no window. It reads the template row of
// the report from SysRepTemplates, runs its statements on the till
// connection (so they see the caller's temporary tables), reads the stored
// layout and lays the report out: kept whole for a preview, or written page
// by page to a PDF file or a printer. A report that cannot be found is shown
// as the program shows errors; the queries are closed when the run ends.
class ReportRun
{
public:
    // What is asked for; index n holds statement n + 1.
    struct Request {
        QString repName;
        QString where[5];        // appended to the statement exactly as given
        QString orderBy[5];      // replaces the template's ordering when not blank
        bool useDataSet[5] = {}; // pipeline n + 1 reads tData->cds0<n + 1>, no statement
        // Pages written as they are laid out walk the master once: its rows
        // are read one at a time and not kept.
        bool streamed = false;
    };

    // What could not be drawn as asked, for the person printing: one line
    // each, the line with the details for the layout's author, the stock code
    // of the first, and how many labels and items they concern.
    struct Warnings {
        QStringList lines, details;
        QString firstKey;
        int labels = 0, items = 0;
    };

    ReportRun();
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    Request request;

    // Reads the template row and opens the data; false (after its error
    // dialog) when there is no report to produce. Throws sqlsrv::SqlError
    // when a statement fails.
    bool open();
    // The stored layout, or the built-in one when the row holds none.
    // Throws ReportError for a layout that cannot be read.
    ReportLayout layout();
    // Every page laid out and kept; null when `keepGoing` stopped it.
    // Throws ReportError.
    std::shared_ptr<const ReportDocument>
    preview(const ReportLayout &layout,
            const ReportBuilder::KeepGoing &keepGoing = ReportBuilder::KeepGoing());
    // Written to a PDF file, or printed ("Default": the default printer),
    // page by page as laid out, none kept; false with the reason.
    bool writePdf(const ReportLayout &layout, const QString &fileName, QString *error);
    bool print(const ReportLayout &layout, const QString &printerName, QString *error);
    // The whole run, unattended, into a PDF file; false with error() when no
    // report came out, which is shown as the report window shows it.
    bool runToPdf(const QString &fileName);
    // Closes the template row and every data set of the run.
    void close();

    // Keeps `message` as the run's error and shows it.
    void showError(const QString &message);
    // A report that stopped: the person printing is shown what failed in
    // plain words when the error has them; the run's messages keep the
    // layout author's words beside them, in the details.
    void showError(const ReportError &error);

    // ---- What the run read and produced ----
    QString statement(int n) const { return valid(n) ? m_sql[n - 1] : QString(); } // template's
    QString runStatement(int n) const { return valid(n) ? m_runSql[n - 1] : QString(); }
    sqlsrv::Query *query(int n) { return valid(n) ? &m_queries[n - 1] : nullptr; }
    // What pipeline n reads: statement n's query, or the prepared data set.
    sqlsrv::Query *dataSet(int n);
    std::shared_ptr<const ReportDocument> document() const { return m_document; }
    bool usesBuiltInLayout() const { return m_builtInLayout; }
    const Warnings &warnings() const { return m_warnings; }
    // The error that ended the run, as shown; empty when none.
    QString error() const { return m_error; }

    // The layout used when the template row holds none.
    static ReportLayout builtInLayout();

private:
    static bool valid(int n) { return n >= 1 && n <= 5; }
    void openQueries();
    void openDataSets();
    ReportBuilder::Pipelines pipelines();
    void collectWarnings();
    // Runs `write` into a new document, kept as the run's, with its warnings.
    bool output(const std::function<bool(ReportDocument &)> &write);

    sqlsrv::Query m_queries[5];
    QString m_sql[5], m_runSql[5];
    std::unique_ptr<RecordSource> m_sources[5];
    std::shared_ptr<const ReportDocument> m_document;
    Warnings m_warnings;
    QString m_error;
    bool m_opened = false;
    bool m_builtInLayout = false;
};
