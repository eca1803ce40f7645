#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>

struct zint_symbol;

// A barcode encoded by libzint and fitted into an element box: bars as
// rectangles and the human-readable texts, in mm relative to the box. A
// shape made by BarcodeEncoder::later() is encoded when first read, on
// whichever thread reads it.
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
    const QVector<Bar> &bars() const
    {
        ready();
        return m_bars;
    }
    const QVector<Text> &texts() const
    {
        ready();
        return m_texts;
    }

private:
    friend class BarcodeEncoder;
    struct Request {
        QString symbology, data, family;
        QSizeF box;
        bool humanReadable = false;
    };
    void ready() const;

    mutable QVector<Bar> m_bars;
    mutable QVector<Text> m_texts;
    mutable std::unique_ptr<Request> m_request; // still to encode
    mutable std::once_flag m_once;
};

class BarcodeEncoder
{
public:
    BarcodeEncoder();
    ~BarcodeEncoder();
    BarcodeEncoder(const BarcodeEncoder &) = delete;
    BarcodeEncoder &operator=(const BarcodeEncoder &) = delete;

    // Null when the data cannot be encoded (the reason in lastError()).
    // Symbologies: EAN13 (12 digits, or 13 with a right check digit), EAN8,
    // UPCA, CODE128, CODE39, ITF14, QR.
    // `family` is the font of the human-readable text.
    std::shared_ptr<const BarcodeShape> encode(const QString &symbology, const QString &data,
                                               const QSizeF &box, bool humanReadable,
                                               const QString &family);
    // The same, but only the data is encoded now, to know that it can be;
    // the bars are worked out when first read (most of the work: it can be
    // done by the thread that draws them).
    std::shared_ptr<const BarcodeShape> later(const QString &symbology, const QString &data,
                                              const QSizeF &box, bool humanReadable,
                                              const QString &family);
    QString lastError() const { return m_error; }

private:
    double advance(QChar c); // in em
    // Checks the data and sets the symbol up; false with lastError().
    bool prepare(const QString &symbology, const QString &data, const QSizeF &box,
                 bool humanReadable, QByteArray *bytes);
    bool fill(BarcodeShape &shape, const QSizeF &box, const QString &family);

    zint_symbol *m_symbol;
    QString m_family;
    QHash<QChar, double> m_advances;
    QString m_error;
};
