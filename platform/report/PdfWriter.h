#pragma once

#include "platform/report/PageSink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QVector>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QIODevice;

// A PDF file written page by page as the pages come: each page's objects go
// out when the page ends, so memory does not grow with the document. Texts
// are the fonts' own characters (TrueType, embedded as subsets; beyond the
// 16-bit range, the fonts' glyphs) with a ToUnicode map, so that they can be
// searched and copied; pictures are
// written once however often they are drawn; page boxes are exact.
//
// Pages may be drawn on other threads (addPage): a page's content needs
// nothing from the others, and the pages are written in the order they came,
// so the file is the same whatever the number of threads.
class PdfWriter : public PageSink
{
public:
    // Writes to `out`, which must stay open until finish().
    PdfWriter(QIODevice *out, const QString &title);
    ~PdfWriter() override;

    // A page drawn on the caller's thread.
    bool beginPage(const QSizeF &paperMm) override;
    void text(const QFont &font, const QPointF &baseline, const QString &text,
              const QColor &color, const QRectF &clip = QRectF()) override;
    void fillRects(const QRectF *rects, int count, const QColor &color) override;
    void lines(const QPointF *points, int count, bool closed, double widthMm,
               const QColor &color) override;
    void image(const QRectF &box, const QImage &image, qint64 key) override;
    bool endPage() override;

    // A page drawn by `paint` on a pool thread while the caller goes on;
    // `paint` owns or outlives what it draws. A few pages are drawn at a
    // time, so that memory stays flat.
    bool addPage(const QSizeF &paperMm, std::function<void(PageSink &)> paint);

    bool finish() override;

    // Why the last step failed.
    QString errorString() const { return m_error; }

private:
    class Page;
    class Dict;
    struct Font;

    int newObject();
    void beginObject(int number);
    void writeObject(int number, const Dict &dict);
    void writeStream(int number, const QByteArray &data, Dict dict);
    void writeCompressed(int number, const char *body, qsizetype size, Dict dict);
    void put(const QByteArray &bytes);
    void put(const char *bytes, qsizetype size);
    void flush();
    Font &font(const QFont &f);
    int imageObject(qint64 key, const QImage &image);
    bool writeFont(Font &f);
    void writeGlyphFont(const Font &f, const QByteArray &name, int descriptor);
    // cidToGid: the map's reference, or the name /Identity
    void writeCidFont(int object, const QByteArray &name, int descriptor, const QByteArray &widths,
                      const QByteArray &cidToGid);
    void writeType0(int object, const QByteArray &name, int cid, int toUnicode);
    void queue(std::unique_ptr<Page> page, std::function<void(PageSink &)> paint);
    void writePage(); // the oldest page, once drawn

    struct PendingPage {
        std::future<std::unique_ptr<Page>> drawn;
    };
    QThreadPool m_pool; // draws and compresses pages
    std::deque<PendingPage> m_pending;
    size_t m_maxPending = 4;

    QIODevice *m_out;
    QString m_title;
    QString m_error;
    bool m_ok = true;
    QByteArray m_buffer;
    qint64 m_offset = 0;
    QVector<qint64> m_xref; // by object number; 0 unused
    QVector<int> m_pages;   // page objects
    std::vector<std::unique_ptr<Font>> m_fonts;
    QHash<qint64, int> m_images;        // key -> image object
    QHash<QByteArray, int> m_resources; // resource dictionaries written
    std::unique_ptr<Page> m_page;       // the page being drawn on the caller's thread
};
