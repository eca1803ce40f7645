#pragma once

#include "platform/report/ReportBands.h"

#include <QJSValue>
#include <QRectF>

class ItemEmitter;

// What the page flow asks of the pass that drives it.
class BandRunner
{
public:
    virtual ~BandRunner() = default;
    // Runs the band's scripts into `values`; false when the band is hidden.
    virtual bool evaluate(PreparedBand &b, QVector<QJSValue> *values) = 0;
    // Page `pageNo` was opened, before anything is placed on it.
    virtual void pageStarted(int pageNo) = 0;
};

// Lays bands out down the pages: breaks pages, repeats the page header,
// title and footer, and sets detail bands in columns across or down.
// With a page handler every page is handed over as soon as it is laid out
// and then dropped; the handler's false stops the pass (Stopped).
class PageFlow
{
public:
    struct Stopped {
    };

    PageFlow(const ReportLayout &layout, PreparedLayout &prep, ReportDocument &doc,
             const ReportBuilder::PageHandler *handler, BandRunner &runner, ItemEmitter &items);

    // A band that takes the full width: group headers and footers, child
    // bands, the summary.
    void placeFull(PreparedBand &b);
    void placeFull(const std::shared_ptr<PreparedBand> &b)
    {
        if (b)
            placeFull(*b);
    }
    // The next detail band, in its cell.
    void placeDetail();
    // A block of `height` that fits on a page starts a new one rather than
    // be parted.
    void keepTogether(double height);
    // The next band starts a new page.
    void breakPage() { m_pendingBreak = true; }
    // A band printed again at the top of every page until cleared (null).
    void setRepeatedHeader(PreparedBand *b) { m_repeated = b; }

    // The report had no records: one empty page.
    void blankPage();
    // The last page closed, with its footer.
    void finish();

    // Streamed: the first page, kept for a look at the report.
    ReportPage &firstPage() { return m_first; }

private:
    bool needsPage(double h) const;
    void newPage();
    void finishPage();
    void handOver();
    void placeFixed(PreparedBand &b);
    double cellWidth() const;
    void closeCells();

    const ReportLayout &m_layout;
    PreparedLayout &m_prep;
    ReportDocument &m_doc;
    const ReportBuilder::PageHandler *m_handler;
    BandRunner &m_runner;
    ItemEmitter &m_items;
    QRectF m_content;
    PreparedBand *m_repeated = nullptr;
    ReportPage m_first;

    bool m_pageOpen = false;
    bool m_pageEmpty = true;
    bool m_pendingBreak = false;
    int m_pageNo = 0;
    int m_lastPageItems = 0;
    double m_y = 0;
    double m_limit = 0;
    // detail cells across: the row being filled
    bool m_rowOpen = false;
    double m_rowTop = 0;
    int m_col = 0;
    // detail cells down: the region of the page being filled
    bool m_regionOpen = false;
    double m_regionTop = 0;
    int m_regionRows = 1;
    int m_regionCount = 0;
};
