#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

struct zint_symbol;
namespace ReportGlyphs
{
struct Metrics;
}

// A barcode encoded by libzint and fitted into an element box: bars as
// rectangles and the human-readable texts, in mm relative to the box. A
// shape made by BarcodeEncoder::later() is encoded when first read, on
// whichever thread reads it.
//
// Placed for a device of known resolution (dots per mm > 0), every module is
// a whole number of dots and the symbol is centred in its box; otherwise it
// fills the box's width.
class BarcodeShape
{
public:
    struct Bar {
        float x, y, w, h;
    };
    struct Text {
        float x, y; // left end of the baseline
        float size; // em size in mm
        QString text;
    };
    struct Placed {
        QVector<Bar> bars;
        QVector<Text> texts;
    };
    // The bars and texts for a device of `dotsPerMm` (0: not known). With
    // dots, the bars' edges fall a tenth of a dot inside the dots of a box
    // placed on whole dots: a bar of 2 dots blackens 2 dots whether the
    // device fills the dots it touches or those whose centre it covers.
    Placed placed(double dotsPerMm) const;

private:
    friend class BarcodeEncoder;
    struct Request {
        QString symbology, data, family;
        QSizeF box;
        bool humanReadable = false;
    };
    // What libzint drew, in its units (a module is `unit` wide).
    struct Rect {
        float x, y, w, h;
    };
    struct String {
        float x, y, size;
        int halign; // 0 centre, 1 left, 2 right
        double em;  // width in ems of the text's font
        QString text;
    };
    void ready() const;

    mutable QVector<Rect> m_rects;
    mutable QVector<String> m_strings;
    mutable double m_width = 0, m_height = 0, m_unit = 2;
    mutable bool m_square = false; // QR: keeps its proportions
    mutable QSizeF m_box;
    mutable std::optional<Request> m_request; // still to encode
    // Encoded once, by the first thread that reads it. A lock rather than
    // std::call_once, which wakes waiters through the kernel every time.
    mutable std::mutex m_encoding;
    mutable std::atomic<bool> m_ready{false};
};

class BarcodeEncoder
{
public:
    BarcodeEncoder();
    ~BarcodeEncoder();
    BarcodeEncoder(const BarcodeEncoder &) = delete;
    BarcodeEncoder &operator=(const BarcodeEncoder &) = delete;

    // Null when the data cannot be encoded as it stands (the reason, in
    // words, in lastError()): a fixed-length code of the wrong length or with
    // a wrong check digit, characters the symbology cannot hold. Nothing is
    // padded, shortened or changed in case. Symbologies: EAN13 (12 digits, or
    // 13 with a right check digit), EAN8, UPCA, ITF14, CODE128 (Latin-1),
    // CODE39, QR (any text, as UTF-8).
    // `family` is the font of the human-readable text.
    std::shared_ptr<const BarcodeShape> encode(const QString &symbology, const QString &data,
                                               const QSizeF &box, bool humanReadable,
                                               const QString &family);
    // The same, but only the data is encoded now, to know that it can be and
    // that its modules are wide enough to scan: at least 2 dots at
    // `dotsPerMm`, or 0.25 mm when that is 0. The bars are worked out when
    // first read (most of the work: it can be done by the thread that draws
    // them).
    std::shared_ptr<const BarcodeShape> later(const QString &symbology, const QString &data,
                                              const QSizeF &box, bool humanReadable,
                                              const QString &family, double dotsPerMm = 0);
    QString lastError() const { return m_error; }

    // The symbology's name for people: "EAN-13", "Code 128".
    static QString displayName(const QString &symbology);

private:
    // Checks the data and sets the symbol up; false with lastError().
    bool prepare(const QString &symbology, const QString &data, const QSizeF &box,
                 bool humanReadable, QByteArray *bytes);
    bool run(const QByteArray &bytes);
    bool fill(BarcodeShape &shape, const QSizeF &box, const QString &family);

    zint_symbol *m_symbol;
    QString m_family;
    const ReportGlyphs::Metrics *m_metrics = nullptr; // of m_family
    // Modules across (quiet zones included) of the fixed-width symbologies,
    // by symbology, without and with the human-readable text, as met.
    QHash<QString, double> m_fixedModules[2];
    QString m_error;
};
