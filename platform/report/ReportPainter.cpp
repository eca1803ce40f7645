#include "platform/report/ReportPainter.h"

#include "platform/report/PageSink.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace
{

// Metrics of a font in ems, measured once at a large unhinted size: the
// same numbers place texts on every sink.
struct EmMetrics {
    double ascent = 0.8, descent = 0.2, leading = 0;
    double underlinePos = 0.1, lineWidth = 0.05;
    double latin1[256];
    QHash<QChar, double> others;
    QFont font;

    double advance(QChar c)
    {
        if (c.unicode() < 256) {
            double &a = latin1[c.unicode()];
            if (a < 0)
                a = QFontMetricsF(font).horizontalAdvance(c) / kEm;
            return a;
        }
        auto it = others.constFind(c);
        if (it != others.constEnd())
            return *it;
        const double a = QFontMetricsF(font).horizontalAdvance(c) / kEm;
        others.insert(c, a);
        return a;
    }
    double width(QStringView line)
    {
        double w = 0;
        for (QChar c : line)
            w += advance(c);
        return w;
    }
    static constexpr double kEm = 1000;
};

EmMetrics &metrics(const QFont &f)
{
    static QHash<QString, EmMetrics> cache;
    const QString key = QStringLiteral("%1\x1f%2%3").arg(f.family()).arg(f.bold()).arg(f.italic());
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    EmMetrics m;
    std::fill(std::begin(m.latin1), std::end(m.latin1), -1.0);
    m.font = f;
    m.font.setUnderline(false);
    m.font.setPixelSize(int(EmMetrics::kEm));
    const QFontMetricsF fm(m.font);
    m.ascent = fm.ascent() / EmMetrics::kEm;
    m.descent = fm.descent() / EmMetrics::kEm;
    m.leading = fm.leading() / EmMetrics::kEm;
    m.underlinePos = fm.underlinePos() / EmMetrics::kEm;
    m.lineWidth = fm.lineWidth() / EmMetrics::kEm;
    return *cache.insert(key, m);
}

constexpr double kMmPerPoint = 25.4 / 72;

// Lines of a text placed in its box as a painter's drawText(rect, flags)
// places them: lines a font height plus leading apart, the block aligned
// in the box, each line aligned on its own.
void drawText(PageSink &sink, const ReportElement &e, const QRectF &r, double points,
              const QString &text)
{
    QFont font = TextFitter::font(e.font, points);
    const bool underline = font.underline();
    font.setUnderline(false);
    EmMetrics &m = metrics(font);
    const double em = points * kMmPerPoint;
    const double lineHeight = (m.ascent + m.descent) * em, gap = m.leading * em;
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    const double height = lines.size() * lineHeight + (lines.size() - 1) * gap;
    double top = r.top();
    if (e.valign == ReportElement::VAlign::Center)
        top += (r.height() - height) / 2;
    else if (e.valign == ReportElement::VAlign::Bottom)
        top += r.height() - height;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        const double baseline = top + i * (lineHeight + gap) + m.ascent * em;
        double x = r.left();
        double width = -1;
        if (e.align != ReportElement::HAlign::Left || underline)
            width = m.width(line) * em;
        if (e.align == ReportElement::HAlign::Right)
            x += r.width() - width;
        else if (e.align == ReportElement::HAlign::Center)
            x += (r.width() - width) / 2;
        if (!line.isEmpty())
            sink.text(font, QPointF(x, baseline), line.toString(), e.font.color);
        if (underline && width > 0) {
            const double y = baseline + m.underlinePos * em;
            const QPointF ends[] = {{x, y}, {x + width, y}};
            sink.lines(ends, 2, false, m.lineWidth * em, e.font.color);
        }
    }
}

void frame(PageSink &sink, const QRectF &r, double width, const QColor &color)
{
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    sink.lines(corners, 4, true, width, color);
}

} // namespace

namespace ReportPainter
{

const char *defaultFamily()
{
    return "DejaVu Sans";
}

void paintPage(QPainter &p, const ReportDocument &doc, int index, double k)
{
    if (index >= 0 && index < doc.pages.size())
        paintPage(p, doc, doc.pages.at(index), index, k);
}

void paintPage(QPainter &p, const ReportDocument &doc, const ReportPage &page, int index, double k)
{
    PainterSink sink(p, k);
    p.save();
    paintPage(sink, doc, page, index);
    p.restore();
}

void paintPage(PageSink &sink, const ReportDocument &doc, const ReportPage &page, int index)
{
    QVector<QRectF> bars;
    for (const ReportItem &it : page.items) {
        const QRectF r(it.x, it.y, it.w, it.h);
        const ReportElement &e = doc.styles.at(it.style).element;
        switch (it.kind) {
        case ReportItem::Text:
        case ReportItem::PageNo:
        case ReportItem::PageCount:
        case ReportItem::PageNoOfCount: {
            if (e.background.isValid())
                sink.fillRects(&r, 1, e.background);
            QString text = it.text;
            if (it.kind == ReportItem::PageNo)
                text = QString::number(index + 1);
            else if (it.kind == ReportItem::PageCount)
                text = QString::number(doc.pageCount());
            else if (it.kind == ReportItem::PageNoOfCount)
                text = QStringLiteral("Page %1 of %2").arg(index + 1).arg(doc.pageCount());
            drawText(sink, e, r, it.size > 0 ? it.size : e.font.size, text);
            if (e.frame > 0)
                frame(sink, r, e.frame, Qt::black);
            break;
        }
        case ReportItem::Barcode: {
            const BarcodeShape &shape = *doc.barcodes.at(it.ref);
            bars.resize(shape.bars.size());
            for (int i = 0; i < shape.bars.size(); ++i) {
                const BarcodeShape::Bar &b = shape.bars.at(i);
                bars[i] = QRectF(r.x() + b.x, r.y() + b.y, b.w, b.h);
            }
            sink.fillRects(bars.constData(), int(bars.size()), Qt::black);
            for (const BarcodeShape::Text &t : shape.texts) {
                // em size in mm to points on paper
                QFont font = TextFitter::font(e.font, t.size / kMmPerPoint);
                font.setUnderline(false);
                sink.text(font, QPointF(r.x() + t.x, r.y() + t.y), t.text, Qt::black);
            }
            break;
        }
        case ReportItem::Image: {
            const QImage &img = doc.images.at(it.ref);
            sink.image(r, img, img.cacheKey());
            if (e.frame > 0)
                frame(sink, r, e.frame, Qt::black);
            break;
        }
        case ReportItem::Line: {
            const QPointF ends[] = {r.topLeft(), r.bottomRight()};
            sink.lines(ends, 2, false, std::max(0.0, e.lineWidth), e.lineColor);
            break;
        }
        case ReportItem::Rect:
            if (e.fill.isValid())
                sink.fillRects(&r, 1, e.fill);
            if (e.lineWidth > 0)
                frame(sink, r, e.lineWidth, e.lineColor);
            break;
        }
    }
}

} // namespace ReportPainter
