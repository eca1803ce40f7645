#pragma once

#include "platform/report/PageSink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <deque>
#include <future>
#include <memory>

class QIODevice;

// A PDF file written page by page as the pages come: each page's objects go
// out when the page ends, so memory does not grow with the document. Texts
// are glyphs of the fonts embedded as subsets (TrueType, Identity-H) with a
// ToUnicode map, so that they can be searched and copied; pictures are
// written once however often they are drawn; page boxes are exact.
class PdfWriter : public PageSink
{
public:
    // Writes to `out`, which must stay open until finish().
    PdfWriter(QIODevice *out, const QString &title);
    ~PdfWriter() override;

    bool beginPage(const QSizeF &paperMm) override;
    void text(const QFont &font, const QPointF &baseline, const QString &text,
              const QColor &color) override;
    void fillRects(const QRectF *rects, int count, const QColor &color) override;
    void lines(const QPointF *points, int count, bool closed, double widthMm,
               const QColor &color) override;
    void image(const QRectF &box, const QImage &image, qint64 key) override;
    bool endPage() override;
    bool finish() override;

    // Why the last step failed.
    QString errorString() const { return m_error; }

private:
    struct Font;
    Font &font(const QFont &f);
    int newObject();
    void beginObject(int number);
    void writeStream(int number, const QByteArray &data, const QByteArray &dict = QByteArray(),
                     bool compress = true);
    void writeCompressed(int number, const QByteArray &body, const QByteArray &dict);
    void put(const QByteArray &bytes);
    void flush();
    void fillColor(const QColor &c);
    void strokeColor(const QColor &c);
    bool writeFont(Font &f);
    void writePage(); // the oldest page whose content is compressed

    // Pages whose content is being compressed on other threads, written out
    // in order; a few at a time, so that memory stays flat.
    struct PendingPage {
        int content = 0, page = 0;
        double width = 0, height = 0;
        std::future<QByteArray> data;
    };
    std::deque<PendingPage> m_pending;

    QIODevice *m_out;
    QString m_title;
    QString m_error;
    bool m_ok = true;
    QByteArray m_buffer;
    qint64 m_offset = 0;
    QVector<qint64> m_xref; // by object number; 0 unused
    QVector<int> m_pages;   // page objects
    QHash<QString, std::shared_ptr<Font>> m_fonts;
    QVector<std::shared_ptr<Font>> m_fontOrder;
    QHash<qint64, int> m_images; // key -> image number
    QVector<int> m_imageObjects;
    QByteArray m_content; // the page being drawn
    double m_height = 0;  // of the page, points
    double m_width = 0;
    QRgb m_fill = 0, m_stroke = 0;
    bool m_fillSet = false, m_strokeSet = false;
    double m_lineWidth = -1;
};
