/*
 * Runs one report request. open reads the request's template row, then either opens the prepared
 * data sets the request selects or builds up to five SQL statements from the template's SQL, the
 * request's WHERE text and the group and order columns, and runs them on the run's own queries.
 * layout takes the stored layout from that same template row, or the built-in one when it is too
 * short, and pipelines wraps each data set as a QueryRecordSource named SQL01 to SQL05. preview,
 * writePdf and print build a document through these pipelines, and collectWarnings condenses its
 * warnings into the run's and the global status. open must precede layout.
 */
#include "reports/ReportRun.h"

#include "data/DataUTIL.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/reportview/ReportPrint.h"
#include "reports/RepSys.h"
#include "reports/SysReport.h"

#include <QFile>
#include <QGuiApplication>
#include <QSet>

namespace
{

// A pipeline over one of the run's data sets; a closed one has no rows.
// Over a forward-only query it keeps the row before the current one (group
// footers still see the last record of their group) and nothing else.
class QueryRecordSource : public RecordSource
{
public:
    // Holds the query without owning it; the query must outlive the source.
    explicit QueryRecordSource(sqlsrv::Query *query) : m_query(query) {}
    QStringList fieldNames() const override
    {
        // A closed query reports no fields.
        return m_query->isActive() ? m_query->fieldNames() : QStringList();
    }
    int rowCount() const override { return m_query->recordCount(); }
    QVariant value(int row, int field) const override
    {
        // On a forward-only query, row m_row - 1 is served from the saved copy and other rows from
        // the query.
        if (m_query->forwardOnly() && row == m_row - 1)
            return m_previous.value(field);
        return m_query->value(row, field);
    }
    bool fetch(int row) const override
    {
        // Random-access queries use the base fetch.
        if (!m_query->forwardOnly())
            return RecordSource::fetch(row);
        // Moves forward one row at a time, saving the values before each step; a row behind m_row
        // cannot be reached, and fetch then returns false.
        while (m_row < row && m_query->isActive() && !m_query->eof()) {
            m_previous = m_query->currentValues(); // shared, not copied
            // Resized to the field count so that value(field) stays within range.
            if (m_previous.size() != m_query->fieldCount())
                m_previous.resize(m_query->fieldCount());
            m_query->next();
            ++m_row;
        }
        // True only when the query landed on the requested row and still has data.
        return m_row == row && m_query->isActive() && !m_query->eof();
    }
    bool rewind() const override
    {
        // Only a forward-only query that has moved is re-run; otherwise nothing needs to happen.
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

QString quoted(const QString &value)
{
    // Doubles embedded single quotes: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

bool blank(const QString &text)
{
    return VclText::trim(text).isEmpty();
}

// Warnings name the stock item of their label.
const QString kWarningKey = QStringLiteral("StockCode");

QString appTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    // Falls back to a fixed title when the application has no display name.
    return name.isEmpty() ? QStringLiteral("labelprint") : name;
}

sqlsrv::Query *preparedDataSet(int n)
{
    sqlsrv::Query *sets[] = {&tData->cds01, &tData->cds02, &tData->cds03, &tData->cds04,
                             &tData->cds05};
    // n must be 1 to 5: dataSet checks valid(n), and the other callers loop over 1 to 5.
    return sets[n - 1];
}

} // namespace

// The built-in layout lives in the library's resources.
static void initReportResources()
{
    // Registers the REP000 resource bundle so that :/reports/REP000.json can be opened.
    Q_INIT_RESOURCE(REP000);
}

ReportRun::ReportRun()
{
    for (sqlsrv::Query &q : m_queries) {
        // The run's own queries use the till connection, with parameter checking turned off.
        q.setConnection(&tData->LumivarTILL);
        q.setParamCheck(false);
    }
    // Functions are registered before any layout is parsed.
    rep_RegisterFunctions();
}

ReportRun::~ReportRun()
{
    // Closes only when open was called.
    if (m_opened)
        close();
}

sqlsrv::Query *ReportRun::dataSet(int n)
{
    if (!valid(n))
        return nullptr;
    // The request decides, per slot, whether a prepared data set or the run's own query is used.
    return request.useDataSet[n - 1] ? preparedDataSet(n) : &m_queries[n - 1];
}

void ReportRun::showError(const QString &message)
{
    // What the program's default error handling does: show the text.
    m_error = message;
    // Keeps the message for the caller and also shows it.
    DialogService::message(appTitle(), message);
}

void ReportRun::showError(const ReportError &error)
{
    // Without a plain text the message is shown as is; otherwise the plain text becomes the single
    // warning line and the full message goes in its tab-separated detail, replacing the run's
    // warnings and the global run messages.
    if (error.plain().isEmpty()) {
        showError(error.message());
        return;
    }
    Warnings w;
    w.lines << error.plain();
    w.details << error.plain() + QLatin1Char('\t') + error.message();
    m_warnings = w;
    sr_RunMessages = w.lines;
    showError(error.plain());
}

// ---------------------------------------------------------------------------
// The template row and the data

bool ReportRun::open()
{
    // Set before anything can fail, so the destructor closes even after a failed open.
    m_opened = true;
    sqlsrv::Query &t = tData->tLoadQuery1;
    const QString sql = QStringLiteral("SELECT * FROM SysRepTemplates ") +
                        QStringLiteral(" WHERE RepName = ") + quoted(request.repName);
    try {
        t.close();
        t.clearSql();
        t.addSql(sql);
        t.open();
    } catch (const sqlsrv::SqlError &e) {
        m_error = QStringLiteral("SQL Error on Table: SysReports\r") + e.message();
        sfg_ErrorDlg(QStringLiteral("100028"), m_error, QStringLiteral("REP000"),
                     QStringLiteral("BuildSQL"));
        return false;
    }
    if (t.recordCount() == 0) {
        m_error = QStringLiteral("Report Template Name NOT FOUND\rRepName : ") + request.repName;
        sfg_ErrorDlg(QStringLiteral("100027"), m_error, QStringLiteral("REP000"),
                     QStringLiteral("BuildSQL"));
        return false;
    }

    // The template query stays on this row; layout later reads its ReportTemplate field.
    t.first();
    auto text = [&t](const QString &field) { return t.fieldByName(field).asString(); };
    gRepName = text(QStringLiteral("RepName"));
    gRepDesc = text(QStringLiteral("Description"));
    QString orders[5], groups[5];
    for (int i = 0; i < 5; ++i) {
        // Field suffixes "01" to "05".
        const QString n = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        m_sql[i] = text(QStringLiteral("SQL") + n);
        orders[i] =
            blank(request.orderBy[i]) ? text(QStringLiteral("OrderBy") + n) : request.orderBy[i];
        groups[i] = text(QStringLiteral("GroupBy") + n);
    }

    const bool *use = request.useDataSet;
    // When any prepared data set is selected, no statements are built and m_runSql keeps its
    // previous contents; the cursor is reset even when opening throws.
    if (use[0] || use[1] || use[2] || use[3] || use[4]) {
        sfg_SetCursor(QStringLiteral("SQL"));
        try {
            openDataSets();
        } catch (...) {
            sfg_SetCursor(QStringLiteral("RESET"));
            throw;
        }
        sfg_SetCursor(QStringLiteral("RESET"));
        return true;
    }

    for (int i = 0; i < 5; ++i) {
        QString run;
        if (!blank(m_sql[i])) {
            run = m_sql[i];
            // The WHERE text is appended as is, so it must bring its own leading space and
            // keyword: "SELECT * FROM X" + " WHERE A=1" with order "Code" gives "SELECT * FROM X
            // WHERE A=1 ORDER BY Code".
            if (!blank(request.where[i]))
                run += request.where[i];
            if (!blank(groups[i]))
                run += QStringLiteral(" GROUP BY ") + groups[i];
            if (!blank(orders[i]))
                run += QStringLiteral(" ORDER BY ") + orders[i];
        }
        m_runSql[i] = run;
    }
    // The master statement is required; the detail statements may be blank.
    if (blank(m_runSql[0])) {
        m_error = QStringLiteral("NO Master SQL Statement found for Report");
        sfg_ErrorDlg(QStringLiteral("500079"), m_error, QStringLiteral("REP000"),
                     QStringLiteral("BuildSQL"));
        return false;
    }
    openQueries();
    return true;
}

void ReportRun::openQueries()
{
    for (int i = 0; i < 5; ++i) {
        // The master is always reopened, while blank detail statements leave their queries
        // untouched.
        if (i > 0 && blank(m_runSql[i]))
            continue;
        sqlsrv::Query &q = m_queries[i];
        q.close();
        // Only the master streams, and only when the request asks for it, as runToPdf does.
        q.setForwardOnly(i == 0 && request.streamed);
        q.clearSql();
        q.setSql(m_runSql[i]);
        q.open();
    }
}

void ReportRun::openDataSets()
{
    for (int n = 1; n <= 5; ++n)
        if (request.useDataSet[n - 1])
            preparedDataSet(n)->open();
}

void ReportRun::close()
{
    // tData may already be gone when the destructor runs.
    if (!tData)
        return;
    tData->tLoadQuery1.close();
    for (sqlsrv::Query &q : m_queries)
        q.close();
    for (int n = 1; n <= 5; ++n)
        preparedDataSet(n)->close();
}

// ---------------------------------------------------------------------------
// Layout and output

ReportLayout ReportRun::builtInLayout()
{
    initReportResources();
    QFile file(QStringLiteral(":/reports/REP000.json"));
    file.open(QIODevice::ReadOnly);
    ReportLayout layout = ReportFormat::parse(file.readAll(), QStringLiteral("REP000"));
    // Allows fields from any statement.
    layout.anyFields = true; // shown over whatever the template's statements give
    return layout;
}

ReportLayout ReportRun::layout()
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
            layout = ReportFormat::parse(stored, request.repName);
        } catch (const ReportError &e) {
            const QString text = e.message();
            // A message that already names the report is rethrown unchanged; otherwise it is
            // prefixed, as in "Report R1: bad token".
            if (text.contains(request.repName))
                throw;
            throw ReportError(QStringLiteral("Report %1: %2").arg(request.repName, text));
        }
    }
    // The master pipeline is always SQL01.
    layout.master = QStringLiteral("SQL01");
    // Cheap after the first run because of the once-only check, but it restores the functions if
    // the registry was cleared.
    rep_RegisterFunctions();
    return layout;
}

ReportBuilder::Pipelines ReportRun::pipelines()
{
    ReportBuilder::Pipelines pipelines;
    for (int n = 1; n <= 5; ++n) {
        // Sources are recreated on each call; the pipelines hold raw pointers owned by m_sources,
        // which stay valid until the next call.
        m_sources[n - 1] = std::make_unique<QueryRecordSource>(dataSet(n));
        pipelines.insert(QStringLiteral("SQL0%1").arg(n), m_sources[n - 1].get());
    }
    return pipelines;
}

std::shared_ptr<const ReportDocument> ReportRun::preview(const ReportLayout &layout,
                                                         const ReportBuilder::KeepGoing &keepGoing)
{
    std::shared_ptr<ReportDocument> document =
        ReportBuilder::build(layout, pipelines(), kWarningKey, keepGoing);
    // When the builder gives no document, m_document and the warnings stay as they were.
    if (!document)
        return nullptr;
    m_document = std::move(document);
    collectWarnings();
    return m_document;
}

bool ReportRun::output(const std::function<bool(ReportDocument &)> &write)
{
    auto doc = std::make_shared<ReportDocument>();
    const bool ok = write(*doc);
    // The document is kept even on failure, but warnings are collected only on success.
    m_document = doc;
    if (ok)
        collectWarnings();
    return ok;
}

bool ReportRun::writePdf(const ReportLayout &layout, const QString &fileName, QString *error)
{
    return output([&](ReportDocument &doc) {
        return ReportOutput::writePdf(layout, pipelines(), fileName, doc, error, kWarningKey);
    });
}

bool ReportRun::print(const ReportLayout &layout, const QString &printerName, QString *error)
{
    return output([&](ReportDocument &doc) {
        return ReportPrint::print(layout, pipelines(), printerName, doc, error, kWarningKey);
    });
}

bool ReportRun::runToPdf(const QString &fileName)
{
    // Set before open so the master query is opened forward-only.
    request.streamed = true;
    QString reason;
    try {
        if (open()) {
            if (writePdf(layout(), fileName, &reason)) {
                close();
                return true;
            }
            showError(reason);
        }
    } catch (const sqlsrv::SqlError &e) {
        showError(e.message());
    } catch (const ReportError &e) {
        showError(e);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    // Every failure path also closes.
    close();
    return false;
}

void ReportRun::collectWarnings()
{
    // Labels name the stock item concerned; other reports the element.
    const RecordSource *master = m_sources[0].get();
    Warnings w;
    QSet<QString> items;
    // Each copy of a label says the same: one line for them all, with the
    // number of labels concerned.
    QHash<QString, int> seen;
    QVector<QSet<int>> rows;
    QStringList details;
    for (const ReportWarning &warning : m_document->warnings) {
        const QString line = describeWarning(warning, master, kWarningKey);
        auto it = seen.constFind(line);
        if (it == seen.constEnd()) {
            // Maps the text to its index in w.lines so repeated warnings share one line.
            it = seen.insert(line, int(w.lines.size()));
            w.lines << line;
            // the element and what was drawn, for the layout's author, in a column
            details << warningDetail(warning);
            rows.append(QSet<int>());
        }
        // Distinct rows per line: three copies of a warning on rows 4, 5 and 6 give " (3 labels)".
        rows[*it].insert(warning.row);
        items.insert(warningKey(warning, master, kWarningKey));
    }
    for (int i = 0; i < w.lines.size(); ++i) {
        // The count is added only when more than one row is involved.
        if (rows.at(i).size() > 1)
            w.lines[i] += QStringLiteral(" (%1 labels)").arg(rows.at(i).size());
        w.details << w.lines.at(i) + QLatin1Char('\t') + details.at(i);
    }
    if (!m_document->warnings.isEmpty())
        w.firstKey = warningKey(m_document->warnings.first(), master, kWarningKey);
    w.labels = m_document->rowsWithWarnings();
    // Counts distinct keys, not warnings.
    w.items = int(items.size());
    m_warnings = w;
    // the last report run's, for the caller's status bar
    sr_RunMessages = w.lines;
    sr_RunFirstStockCode = w.firstKey;
    sr_RunLabels = w.labels;
    sr_RunItems = w.items;
}
