/*
 * Shows one page of a shared ReportDocument at a time in a scroll area. The page is drawn through
 * ReportPainter::paintPage into a pixmap that is reused until the page, the scale or the device
 * pixel size changes. Zoom either fits the viewport (whole page or page width) or is a percentage
 * of real size, and pixelsPerMm turns the zoom into the scale used for layout, painting and zoom
 * steps. relayout follows every change of mode or viewport size so the scroll ranges match the
 * page. Pages are numbered from 1, and 0 means no document or no pages.
 */
#include "platform/reportview/ReportPreview.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kGap = 12; // grey border around the page, pixels
// zoomIn and zoomOut stop at these percents. Both searches need the values in ascending order.
const int kSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400, 800};

} // namespace

ReportPreview::ReportPreview(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Strong focus lets the page keys reach keyPressEvent; the dark viewport fill shows around the
    // page.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(std::shared_ptr<const ReportDocument> doc)
{
    m_doc = std::move(doc);
    m_page = pageCount() > 0 ? 1 : 0;
    m_typed.clear();
    // Drops the cached pixmap, because the new document may show the same page number at the same
    // scale. currentPageChanged is emitted even when the number stays the same.
    m_cachePage = -1;
    relayout();
    viewport()->update();
    emit currentPageChanged(m_page);
}

int ReportPreview::pageCount() const
{
    return m_doc ? m_doc->pageCount() : 0;
}

double ReportPreview::pixelsPerMm() const
{
    // At 100 % a millimetre is logicalDpiX/25.4 pixels. Fitted modes leave kGap on each side and
    // never go below 0.05. A 210 x 297 page in an 800 x 600 view gets min(776/210, 576/297) = 1.94
    // pixels per mm, about 51 % at 96 dpi.
    const double real = logicalDpiX() / 25.4; // 100 %
    if (!m_doc)
        return real * m_percent / 100.0;
    const QSizeF paper = m_doc->page.paperSize();
    const QSize view = viewport()->size();
    switch (m_mode) {
    case ZoomMode::WholePage:
        return std::max(0.05, std::min((view.width() - 2.0 * kGap) / paper.width(),
                                       (view.height() - 2.0 * kGap) / paper.height()));
    case ZoomMode::PageWidth:
        return std::max(0.05, (view.width() - 2.0 * kGap) / paper.width());
    case ZoomMode::Percent:
        break;
    }
    return real * m_percent / 100.0;
}

int ReportPreview::zoomPercent() const
{
    // Derived from the actual scale, so fitted modes report their effective percent too.
    return int(std::lround(pixelsPerMm() / (logicalDpiX() / 25.4) * 100));
}

QSize ReportPreview::pageSizeOnScreen() const
{
    if (!m_doc)
        return QSize();
    const QSizeF paper = m_doc->page.paperSize();
    const double k = pixelsPerMm();
    return QSize(int(paper.width() * k), int(paper.height() * k));
}

void ReportPreview::relayout()
{
    // A fitted page never needs the scroll bar of the fitted direction.
    setHorizontalScrollBarPolicy(m_mode == ZoomMode::Percent ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m_mode == ZoomMode::WholePage ? Qt::ScrollBarAlwaysOff
                                                             : Qt::ScrollBarAsNeeded);
    const QSize page = pageSizeOnScreen();
    const QSize view = viewport()->size();
    // The range is the page plus both gaps minus the view, and never negative: a 794-pixel-wide
    // page in a 600-pixel view scrolls from 0 to 218.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * kGap - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void ReportPreview::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    // Typed numbers out of range land on the first or last page; QString::toInt gives 0 for text
    // it cannot read, which leads to page 1. A new page starts scrolled to its top.
    page = std::clamp(page, 1, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(m_page);
}

void ReportPreview::firstPage()
{
    goToPage(1);
}

void ReportPreview::priorPage()
{
    goToPage(m_page - 1);
}

void ReportPreview::nextPage()
{
    goToPage(m_page + 1);
}

void ReportPreview::lastPage()
{
    goToPage(pageCount());
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    relayout();
    viewport()->update();
    emit zoomChanged();
}

void ReportPreview::setZoomPercent(int percent)
{
    // Any fitted mode is left, since the percent only applies in Percent mode.
    m_percent = std::clamp(percent, 10, 800);
    setZoomMode(ZoomMode::Percent);
}

void ReportPreview::zoomIn()
{
    // Moves to the first step above the effective percent, so a fitted 51 % goes to 75. At 800 or
    // more it stays at 800.
    const int now = zoomPercent();
    for (int s : kSteps)
        if (s > now) {
            setZoomPercent(s);
            return;
        }
    setZoomPercent(800);
}

void ReportPreview::zoomOut()
{
    // Moves to the largest step below the effective percent, so 51 % goes to 50, and at 10 or less
    // it stays at 10.
    const int now = zoomPercent();
    for (int i = int(std::size(kSteps)) - 1; i >= 0; --i)
        if (kSteps[i] < now) {
            setZoomPercent(kSteps[i]);
            return;
        }
    setZoomPercent(10);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fitted scale and the scroll ranges depend on the viewport size.
    relayout();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    // Plain digits are collected in m_typed. Enter jumps to that page, Escape drops the number and
    // Backspace removes its last digit.
    if (!ctrl && key >= Qt::Key_0 && key <= Qt::Key_9) {
        m_typed += QChar('0' + (key - Qt::Key_0));
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_typed.isEmpty()) {
        const int page = m_typed.toInt();
        m_typed.clear();
        goToPage(page);
        return;
    }
    if (key == Qt::Key_Escape && !m_typed.isEmpty()) {
        m_typed.clear();
        return;
    }
    if (key == Qt::Key_Backspace && !m_typed.isEmpty()) {
        m_typed.chop(1);
        return;
    }
    // Any other key abandons a typed number before acting. Ctrl with a digit skips the digit
    // branch above and reaches the cases below.
    m_typed.clear();
    switch (key) {
    case Qt::Key_Home:
        firstPage();
        return;
    case Qt::Key_End:
        lastPage();
        return;
    case Qt::Key_PageUp:
        priorPage();
        return;
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl) {
            zoomIn();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            zoomOut();
            return;
        }
        break;
    case Qt::Key_0:
        if (ctrl) {
            setZoomPercent(100);
            return;
        }
        break;
    case Qt::Key_1:
        if (ctrl) {
            setZoomMode(ZoomMode::WholePage);
            return;
        }
        break;
    case Qt::Key_2:
        if (ctrl) {
            setZoomMode(ZoomMode::PageWidth);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not handled here, such as the arrows, go to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}

void ReportPreview::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    if (!m_doc || m_page < 1)
        return;
    const QSize page = pageSizeOnScreen();
    const QSize view = viewport()->size();
    // centred when smaller than the view, else scrolled
    const int x = page.width() + 2 * kGap <= view.width() ? (view.width() - page.width()) / 2
                                                          : kGap - horizontalScrollBar()->value();
    const int y = page.height() + 2 * kGap <= view.height() ? (view.height() - page.height()) / 2
                                                            : kGap - verticalScrollBar()->value();
    const double k = pixelsPerMm();
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels with its ratio set, so it is placed in logical pixels
    // but stays sharp on high-density screens. Scrolling alone reuses it.
    if (m_cachePage != m_page || m_cacheScale != k || m_cache.size() != page * dpr) {
        m_cache = QPixmap(page * dpr);
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(Qt::white);
        QPainter pp(&m_cache);
        pp.setRenderHint(QPainter::Antialiasing);
        pp.setRenderHint(QPainter::TextAntialiasing);
        pp.setRenderHint(QPainter::SmoothPixmapTransform);
        // paintPage takes a zero-based page index and the scale in pixels per mm.
        ReportPainter::paintPage(pp, *m_doc, m_page - 1, k);
        m_cachePage = m_page;
        m_cacheScale = k;
    }
    // A translucent shadow offset 3 pixels down and right. It is drawn before the page, so the
    // page covers all but its edge.
    p.fillRect(QRect(QPoint(x + 3, y + 3), page), QColor(0, 0, 0, 60));
    p.drawPixmap(x, y, m_cache);
}
