#include "platform/report/ReportPainter.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFit.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace
{

QFont makeFont(const ReportFont &f, double pointSize, double scale)
{
    return TextFitter::font(f, pointSize * scale);
}

int textFlags(const ReportElement &e)
{
    int flags = 0;
    switch (e.align) {
    case ReportElement::HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case ReportElement::HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case ReportElement::HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (e.valign) {
    case ReportElement::VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case ReportElement::VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case ReportElement::VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    // lines were broken when the text was fitted
    return flags;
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
    // Font sizes are points on paper: the device's own resolution turns the
    // painter's units back into points.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 72;
    const double fontScale = k * 25.4 / dpi;

    struct StyleCache {
        bool ready = false;
        QFont font;
        int flags = 0;
        QPen pen;
        double barcodeTextSize = -1;
        QFont barcodeFont;
        float fitSize = 0; // font of texts the fit shrank
        QFont fitFont;
    };
    QVector<StyleCache> styles(doc.styles.size());
    auto style = [&](int i) -> StyleCache & {
        StyleCache &s = styles[i];
        if (!s.ready) {
            const ReportElement &e = doc.styles.at(i).element;
            s.font = makeFont(e.font, e.font.size, fontScale);
            s.flags = textFlags(e);
            s.pen = QPen(e.lineColor, std::max(0.0, e.lineWidth * k));
            s.ready = true;
        }
        return s;
    };
    QVector<QRectF> rects;

    p.save();
    int currentStyle = -1;
    for (const ReportItem &it : page.items) {
        const QRectF r(it.x * k, it.y * k, it.w * k, it.h * k);
        const ReportElement &e = doc.styles.at(it.style).element;
        switch (it.kind) {
        case ReportItem::Text:
        case ReportItem::PageNo:
        case ReportItem::PageCount:
        case ReportItem::PageNoOfCount: {
            StyleCache &s = style(it.style);
            if (e.background.isValid())
                p.fillRect(r, e.background);
            QString text = it.text;
            if (it.kind == ReportItem::PageNo)
                text = QString::number(index + 1);
            else if (it.kind == ReportItem::PageCount)
                text = QString::number(doc.pageCount());
            else if (it.kind == ReportItem::PageNoOfCount)
                text = QStringLiteral("Page %1 of %2").arg(index + 1).arg(doc.pageCount());
            if (currentStyle != it.style) {
                p.setFont(s.font);
                p.setPen(e.font.color);
                currentStyle = it.style;
            }
            if (it.size > 0) {
                if (it.size != s.fitSize) {
                    s.fitFont = makeFont(e.font, it.size, fontScale);
                    s.fitSize = it.size;
                }
                p.setFont(s.fitFont);
                currentStyle = -1;
            }
            p.drawText(r, s.flags, text);
            if (e.frame > 0) {
                p.setPen(QPen(Qt::black, e.frame * k));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                currentStyle = -1;
            }
            break;
        }
        case ReportItem::Barcode: {
            // Bar edges fall on whole device units: sharp on a printer, short
            // numbers in a PDF; the barcode keeps its size.
            const BarcodeShape &shape = *doc.barcodes.at(it.ref);
            rects.resize(shape.bars.size());
            for (int i = 0; i < shape.bars.size(); ++i) {
                const BarcodeShape::Bar &b = shape.bars.at(i);
                const double x1 = std::round(r.x() + b.x * k);
                const double x2 = std::round(r.x() + (b.x + b.w) * k);
                const double y1 = std::round(r.y() + b.y * k);
                const double y2 = std::round(r.y() + (b.y + b.h) * k);
                rects[i] = QRectF(x1, y1, std::max(1.0, x2 - x1), std::max(1.0, y2 - y1));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRects(rects.constData(), int(rects.size()));
            currentStyle = -1;
            if (!shape.texts.isEmpty()) {
                p.setPen(Qt::black);
                StyleCache &s = styles[it.style];
                for (const BarcodeShape::Text &t : shape.texts) {
                    if (t.size != s.barcodeTextSize) {
                        // em size in mm to points on paper
                        s.barcodeFont = makeFont(e.font, t.size * 72 / 25.4, fontScale);
                        s.barcodeTextSize = t.size;
                    }
                    p.setFont(s.barcodeFont);
                    p.drawText(QPointF(r.x() + t.x * k, r.y() + t.y * k), t.text);
                }
            }
            break;
        }
        case ReportItem::Image:
            p.drawImage(r, doc.images.at(it.ref));
            if (e.frame > 0) {
                p.setPen(QPen(Qt::black, e.frame * k));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                currentStyle = -1;
            }
            break;
        case ReportItem::Line:
            p.setPen(style(it.style).pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            currentStyle = -1;
            break;
        case ReportItem::Rect:
            p.setPen(e.lineWidth > 0 ? style(it.style).pen : QPen(Qt::NoPen));
            p.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            currentStyle = -1;
            break;
        }
    }
    p.restore();
}

} // namespace ReportPainter
