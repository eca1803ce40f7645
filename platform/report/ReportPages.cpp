/*
 * Places report bands on pages one at a time. A band runner evaluates each band and says whether
 * it shows, an item emitter turns a shown band into items at a position, and the flow tracks the
 * open page, the height used on it (m_y) and the bottom it may fill to (m_limit, above the page
 * footer). Pages open when a band needs one and close with their footer; with a handler each
 * closed page is passed on and cleared from the document. Detail bands fill rows across or regions
 * down, and a full-width band or a new page first closes the open row or region.
 */
#include "platform/report/ReportPages.h"

#include "platform/report/ReportItems.h"

#include <algorithm>
#include <cmath>

namespace
{
// Tolerance in mm, so that a band ending exactly at the limit, give or take rounding, still fits.
constexpr double kEps = 1e-6;
}

PageFlow::PageFlow(const ReportLayout &layout, PreparedLayout &prep, ReportDocument &doc,
                   const ReportBuilder::PageHandler *handler, BandRunner &runner,
                   ItemEmitter &items)
    : m_layout(layout), m_prep(prep), m_doc(doc), m_handler(handler), m_runner(runner),
      m_items(items), m_content(layout.page.contentRect())
{
}

void PageFlow::blankPage()
{
    // A page with no header, title or footer and no pageStarted call; it only counts and is handed
    // over like any other.
    m_doc.pages.append(ReportPage());
    ++m_pageNo;
    handOver();
}

void PageFlow::finish()
{
    // A report that placed nothing still gets a page here, with its header, title and footer.
    if (!m_pageOpen)
        newPage();
    finishPage();
}

// A band of height `h` starts a new page: none is open, a break is due,
// or it does not fit below what the page already holds.
bool PageFlow::needsPage(double h) const
{
    // An empty page takes a band even when it is taller than the room, so such a band cannot open
    // page after page.
    return !m_pageOpen || m_pendingBreak || (m_y + h > m_limit + kEps && !m_pageEmpty);
}

void PageFlow::newPage()
{
    closeCells();
    if (m_pageOpen)
        finishPage();
    m_pendingBreak = false;
    m_doc.pages.append(ReportPage());
    m_doc.pages.last().items.reserve(m_lastPageItems);
    m_pageOpen = true;
    m_pageEmpty = true;
    ++m_pageNo;
    m_runner.pageStarted(m_pageNo);
    m_y = m_content.top();
    m_limit = m_content.bottom() - (m_prep.pageFooter ? m_prep.pageFooter->band->height : 0);
    if (m_prep.pageHeader)
        placeFixed(*m_prep.pageHeader);
    if (m_pageNo == 1 && m_prep.title)
        placeFixed(*m_prep.title);
    if (m_repeated)
        placeFixed(*m_repeated);
    // Reset after the fixed bands, so header, title and repeated header never count as content: a
    // band too tall for the rest of the page still lands here instead of breaking again.
    m_pageEmpty = true;
}

void PageFlow::finishPage()
{
    closeCells();
    if (m_prep.pageFooter) {
        QVector<QJSValue> values;
        if (m_runner.evaluate(*m_prep.pageFooter, &values))
            m_items.emitBand(*m_prep.pageFooter, values, m_content.left(),
                             m_content.bottom() - m_prep.pageFooter->band->height);
    }
    m_pageOpen = false;
    // Read before handOver clears the list, for the reservation on the next page.
    m_lastPageItems = int(m_doc.pages.last().items.size());
    handOver();
}

void PageFlow::handOver()
{
    if (!m_handler)
        return;
    m_doc.pageTotal = std::max(m_doc.pageTotal, m_pageNo);
    // The index passed is 0-based; after the clear, m_first still holds page 1.
    if (!(*m_handler)(m_doc, m_doc.pages.last(), m_pageNo - 1))
        throw Stopped();
    if (m_pageNo == 1)
        m_first = std::move(m_doc.pages.last());
    m_doc.pages.clear();
    m_items.pageHandedOver();
}

// A band on the page being started: header, title; no room check.
void PageFlow::placeFixed(PreparedBand &b)
{
    QVector<QJSValue> values;
    if (!m_runner.evaluate(b, &values))
        return;
    m_items.emitBand(b, values, m_content.left(), m_y);
    m_y += b.band->height;
}

void PageFlow::placeFull(PreparedBand &b)
{
    if (!b.band)
        return;
    closeCells();
    const double h = b.band->height;
    // Breaking before evaluation keeps page.no right in the band's scripts; a conditional band is
    // evaluated first so that a hidden one opens no page, and the check below catches it when it
    // shows.
    if (!b.conditional && needsPage(h))
        newPage();
    QVector<QJSValue> values;
    if (!m_runner.evaluate(b, &values))
        return;
    if (needsPage(h))
        newPage();
    m_items.emitBand(b, values, m_content.left(), m_y);
    m_y += h;
    m_pageEmpty = false;
    if (b.band->newPageAfter)
        m_pendingBreak = true;
}

void PageFlow::keepTogether(double height)
{
    // Breaks only when the block reaches past the limit yet fits an empty page: with top 10, limit
    // 280 and m_y 250, a block of 50 starts a new page, one of 300 is left to part.
    if (m_pageOpen && !m_pageEmpty && m_y + height > m_limit + kEps &&
        height <= m_limit - m_content.top())
        newPage();
}

double PageFlow::cellWidth() const
{
    const ReportColumns &c = m_layout.detail.columns;
    if (c.width > 0)
        return c.width;
    // Equal cells when no width is set: 190 mm across, gap 10 and 3 columns give (190 - 20) / 3,
    // about 56.7 mm each.
    return (m_content.width() - c.gap * (c.count - 1)) / c.count;
}

void PageFlow::closeCells()
{
    const ReportColumns &c = m_layout.detail.columns;
    const double h = m_layout.detail.height;
    if (m_rowOpen) {
        m_y = m_rowTop + h + c.rowGap;
        m_rowOpen = false;
        m_col = 0;
    }
    if (m_regionOpen) {
        // A region still in its first column is only as tall as its cells: 3 records in a region
        // of 7 rows use 3 rows, 10 records use 7.
        const int used = std::min(m_regionCount, m_regionRows);
        m_y = m_regionTop + used * (h + c.rowGap);
        m_regionOpen = false;
    }
}

void PageFlow::placeDetail()
{
    PreparedBand &b = m_prep.detail;
    const ReportColumns &c = m_layout.detail.columns;
    const double h = b.band->height;
    const double cw = cellWidth();
    const bool down = c.order == ReportColumns::Order::Down && c.count > 1;

    // The first cell of a new row or page: break before evaluating when
    // it plainly does not fit, so that page.no is right in its scripts.
    if (!b.conditional && !down && !m_rowOpen && needsPage(h))
        newPage();
    QVector<QJSValue> values;
    if (!m_runner.evaluate(b, &values))
        return;
    if (!down) {
        if (!m_rowOpen) {
            if (needsPage(h))
                newPage();
            m_rowTop = m_y;
            m_rowOpen = true;
            m_col = 0;
        }
        m_items.emitBand(b, values, m_content.left() + m_col * (cw + c.gap), m_rowTop);
        m_pageEmpty = false;
        if (++m_col >= c.count)
            closeCells();
    } else {
        // A region holds rows times columns cells; the record after that goes to a new page.
        if (m_regionOpen && m_regionCount >= m_regionRows * c.count)
            newPage();
        if (!m_pageOpen || m_pendingBreak)
            newPage();
        if (!m_regionOpen) {
            const double pitch = std::max(h + c.rowGap, 0.01);
            auto rowsLeft = [&] {
                // The last row needs no gap below it, hence the gap added back: limit 280, m_y
                // 100, height 20 and gap 5 give floor(185 / 25) = 7 rows. The pitch floor keeps a
                // zero or negative height from dividing by zero.
                return int(
                    std::clamp(std::floor((m_limit - m_y + c.rowGap + kEps) / pitch), 0.0, 1e6));
            };
            m_regionRows = rowsLeft();
            if (m_regionRows < 1 && !m_pageEmpty) {
                newPage();
                m_regionRows = rowsLeft();
            }
            m_regionRows = std::max(1, m_regionRows);
            m_regionTop = m_y;
            m_regionCount = 0;
            m_regionOpen = true;
        }
        // Cells fill down a column first: with 7 rows the ninth record (count 8) goes to column 1,
        // row 1.
        const int col = m_regionCount / m_regionRows;
        const int row = m_regionCount % m_regionRows;
        m_items.emitBand(b, values, m_content.left() + col * (cw + c.gap),
                         m_regionTop + row * (h + c.rowGap));
        ++m_regionCount;
        m_pageEmpty = false;
    }
    if (b.band->newPageAfter)
        m_pendingBreak = true;
}
