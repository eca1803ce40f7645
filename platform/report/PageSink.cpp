/*
 * Draws report pages through a QPainter, scaling every millimetre coordinate by m_k, the painter
 * units per millimetre. text keeps the scaled font between calls, fillRects snaps rectangles to
 * whole device units, lines draws with square caps and mitred joins, and image stretches the
 * picture into its box and ignores the key.
 */
#include "platform/report/PageSink.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

PageSink::~PageSink() = default;

PainterSink::PainterSink(QPainter &painter, double unitsPerMm) : m_p(painter), m_k(unitsPerMm)
{
    // Font sizes are points on paper: the device's own resolution turns the
    // painter's units back into points.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // Example: a printer at 600 dpi with 600/25.4 units per mm gives a scale of 1, while a 96 dpi
    // screen at 10 units per mm gives about 2.65, so a 10 pt font is set at 26.5 device points.
    m_fontScale = unitsPerMm * 25.4 / dpi;
}

void PainterSink::text(const QFont &font, const QPointF &baseline, const QString &text,
                       const QColor &color, const QRectF &clip)
{
    if (!clip.isNull()) {
        m_p.save();
        m_p.setClipRect(QRectF(clip.x() * m_k, clip.y() * m_k, clip.width() * m_k,
                               clip.height() * m_k),
                        Qt::IntersectClip);
        // The qualified call, given a null clip, takes the unclipped path below; save and restore
        // drop the clip afterwards.
        PainterSink::text(font, baseline, text, color);
        m_p.restore();
        return;
    }
    // The font is rebuilt only when size, family, weight or slant changed. m_fontPoints keeps the
    // size on paper, because m_font's own size is the scaled one.
    if (m_fontPoints != font.pointSizeF() || m_font.family() != font.family() ||
        m_font.bold() != font.bold() || m_font.italic() != font.italic()) {
        m_font = font;
        m_fontPoints = font.pointSizeF();
        m_font.setPointSizeF(font.pointSizeF() * m_fontScale);
    }
    m_p.setFont(m_font);
    m_p.setPen(color);
    m_p.drawText(QPointF(baseline.x() * m_k, baseline.y() * m_k), text);
}

void PainterSink::fillRects(const QRectF *rects, int count, const QColor &color)
{
    // Edges fall on whole device units: sharp on a printer.
    m_rects.resize(count);
    for (int i = 0; i < count; ++i) {
        const QRectF &r = rects[i];
        // Both edges are rounded, not the width, so neighbouring bars share an edge with no gap or
        // overlap. Example: left 1.3 and right 2.6 units give 1 and 3, width 2.
        const double x1 = std::round(r.left() * m_k), x2 = std::round(r.right() * m_k);
        const double y1 = std::round(r.top() * m_k), y2 = std::round(r.bottom() * m_k);
        // A rectangle thinner than one unit is still drawn one unit wide rather than vanishing.
        m_rects[i] = QRectF(x1, y1, std::max(1.0, x2 - x1), std::max(1.0, y2 - y1));
    }
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(color);
    m_p.drawRects(m_rects.constData(), count);
}

void PainterSink::lines(const QPointF *points, int count, bool closed, double widthMm,
                        const QColor &color)
{
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << points[i] * m_k;
    // The pen width is scaled like the coordinates.
    QPen pen(color, widthMm * m_k);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_p.setPen(pen);
    m_p.setBrush(Qt::NoBrush);
    if (closed)
        m_p.drawPolygon(poly);
    else
        m_p.drawPolyline(poly);
}

void PainterSink::image(const QRectF &box, const QImage &image, qint64)
{
    m_p.drawImage(QRectF(box.x() * m_k, box.y() * m_k, box.width() * m_k, box.height() * m_k),
                  image);
}
