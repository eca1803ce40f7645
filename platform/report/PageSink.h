#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Where laid-out pages are drawn: the few things a page is made of, in
// millimetres from the paper's top-left corner. Texts come already placed
// (one line, its baseline's left end), so that every sink shows the lines
// the report engine measured.
class PageSink
{
public:
    virtual ~PageSink();

    virtual bool beginPage(const QSizeF &paperMm) = 0;
    // Dots to the millimetre of the device printed on; 0 when not known.
    virtual double dotsPerMm() const { return 0; }
    // `font`'s point size is the size on paper; it is drawn without kerning.
    // Nothing is drawn outside `clip` unless it is null.
    virtual void text(const QFont &font, const QPointF &baseline, const QString &text,
                      const QColor &color, const QRectF &clip = QRectF()) = 0;
    virtual void fillRects(const QRectF *rects, int count, const QColor &color) = 0;
    // A line through `count` points, closed back to the first when `closed`.
    virtual void lines(const QPointF *points, int count, bool closed, double widthMm,
                       const QColor &color) = 0;
    // `key` names the picture: the same key is the same picture.
    virtual void image(const QRectF &box, const QImage &image, qint64 key) = 0;
    virtual bool endPage() = 0;
    // The output complete; false when it could not be written.
    virtual bool finish() = 0;
};

// A QPainter as a sink: the preview, printers. The caller owns the device and
// its pages; begin and end page do nothing.
class PainterSink : public PageSink
{
public:
    // `unitsPerMm` painter units to the millimetre.
    PainterSink(QPainter &painter, double unitsPerMm);

    // A printer: its painter units are its dots.
    void setDotsPerMm(double dots) { m_dots = dots; }
    double dotsPerMm() const override { return m_dots; }

    bool beginPage(const QSizeF &) override { return true; }
    void text(const QFont &font, const QPointF &baseline, const QString &text,
              const QColor &color, const QRectF &clip = QRectF()) override;
    void fillRects(const QRectF *rects, int count, const QColor &color) override;
    void lines(const QPointF *points, int count, bool closed, double widthMm,
               const QColor &color) override;
    void image(const QRectF &box, const QImage &image, qint64 key) override;
    bool endPage() override { return true; }
    bool finish() override { return true; }

private:
    QPainter &m_p;
    double m_k;
    double m_dots = 0;
    double m_fontScale; // points on paper to the device's points
    QFont m_font;
    qreal m_fontPoints = -1;
    QVector<QRectF> m_rects;
};
