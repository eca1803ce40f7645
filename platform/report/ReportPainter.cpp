#include "platform/report/ReportPainter.h"

#include "platform/report/PageSink.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFit.h"
#include "platform/report/ReportGlyphs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <deque>

namespace
{

constexpr double kMmPerPoint = 25.4 / 72;

// A text element's font at one size, made once a page.
struct TextFont {
    int style = -1;
    double points = 0;
    QFont font; // without underline: the painter draws it as a line
    bool underline = false;
    const ReportGlyphs::Metrics *m = nullptr;
};

class TextFonts
{
public:
    const TextFont &get(int style, const ReportFont &f, double points)
    {
        // Looked up, not searched: a page may hold thousands of styles.
        const TextFont *&known = m_index[qMakePair(style, points)];
        if (known)
            return *known;
        TextFont t;
        t.style = style;
        t.points = points;
        t.font = TextFitter::font(f, points);
        t.underline = t.font.underline();
        t.font.setUnderline(false);
        t.m = &ReportGlyphs::metrics(t.font);
        m_fonts.push_back(std::move(t));
        known = &m_fonts.back();
        return m_fonts.back();
    }

private:
    std::deque<TextFont> m_fonts;
    QHash<QPair<int, double>, const TextFont *> m_index;
};

// Lines of a text placed in its box as a painter's drawText(rect, flags)
// places them: lines a font height plus leading apart, the block aligned
// in the box, each line aligned on its own. A line that reaches past the box
// is cut at it.
void drawText(PageSink &sink, const ReportElement &e, const QRectF &r, const TextFont &tf,
              const QString &text)
{
    const ReportGlyphs::Metrics &m = *tf.m;
    const double em = tf.points * kMmPerPoint;
    const double lineHeight = (m.ascent + m.descent) * em, gap = m.leading * em;
    constexpr double kTolerance = 1e-3; // mm: rounding of the fit
    auto line = [&](const QString &text, QStringView view, int i, double top) {
        const double lineTop = top + i * (lineHeight + gap);
        const double baseline = lineTop + m.ascent * em;
        double x = r.left();
        // blanks at the end (fixed-width database texts) do not move the text
        qsizetype n = view.size();
        while (n > 0 && view.at(n - 1).isSpace())
            --n;
        const double width = m.width(view.left(n)) * em;
        if (e.align == ReportElement::HAlign::Right)
            x += r.width() - width;
        else if (e.align == ReportElement::HAlign::Center)
            x += (r.width() - width) / 2;
        const bool inside = x >= r.left() - kTolerance &&
                            x + width <= r.right() + kTolerance &&
                            lineTop >= r.top() - kTolerance &&
                            lineTop + lineHeight <= r.bottom() + kTolerance;
        if (!view.isEmpty())
            sink.text(tf.font, QPointF(x, baseline), text, e.font.color, inside ? QRectF() : r);
        if (tf.underline && width > 0) {
            const double y = baseline + m.underlinePos * em;
            if (y < r.top() || y > r.bottom())
                return;
            const QPointF ends[] = {{std::max(x, r.left()), y},
                                    {std::min(x + width, r.right()), y}};
            sink.lines(ends, 2, false, m.lineWidth * em, e.font.color);
        }
    };
    auto topOf = [&](int count) {
        const double height = count * lineHeight + (count - 1) * gap;
        double top = r.top();
        if (e.valign == ReportElement::VAlign::Center)
            top += (r.height() - height) / 2;
        else if (e.valign == ReportElement::VAlign::Bottom)
            top += r.height() - height;
        return top;
    };
    // most texts are one line: drawn as they are, without a copy
    if (!text.contains(QLatin1Char('\n'))) {
        line(text, text, 0, topOf(1));
        return;
    }
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    const double top = topOf(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        line(lines.at(i).toString(), lines.at(i), i, top);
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
    TextFonts fonts;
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
            drawText(sink, e, r, fonts.get(it.style, e.font, it.size > 0 ? it.size : e.font.size),
                     text);
            if (e.frame > 0)
                frame(sink, r, e.frame, Qt::black);
            break;
        }
        case ReportItem::Barcode: {
            const BarcodeShape &shape = *doc.barcodes.at(it.ref);
            // modules of whole dots: of the device, or of the printer the
            // layout is for
            const double dots =
                sink.dotsPerMm() > 0 ? sink.dotsPerMm() : doc.page.resolution / 25.4;
            const BarcodeShape::Placed placed = shape.placed(dots);
            // the box on whole dots, so that the bars' edges are on them too
            const double x = dots > 0 ? std::round(r.x() * dots) / dots : r.x();
            const double y = dots > 0 ? std::round(r.y() * dots) / dots : r.y();
            bars.resize(placed.bars.size());
            for (int i = 0; i < placed.bars.size(); ++i) {
                const BarcodeShape::Bar &b = placed.bars.at(i);
                bars[i] = QRectF(x + b.x, y + b.y, b.w, b.h);
            }
            sink.fillRects(bars.constData(), int(bars.size()), Qt::black);
            for (const BarcodeShape::Text &t : placed.texts) {
                // em size in mm to points on paper
                const TextFont &tf = fonts.get(it.style, e.font, t.size / kMmPerPoint);
                sink.text(tf.font, QPointF(x + t.x, y + t.y), t.text, Qt::black);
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
