#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>

struct zint_symbol;

// A barcode encoded by libzint and fitted into an element box: bars as
// rectangles and the human-readable texts, in mm relative to the box.
struct BarcodeShape {
    struct Bar {
        float x, y, w, h;
    };
    struct Text {
        float x, y; // left end of the baseline
        float size; // em size in mm
        QString text;
    };
    QVector<Bar> bars;
    QVector<Text> texts;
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
    QString lastError() const { return m_error; }

private:
    double advance(QChar c); // in em

    zint_symbol *m_symbol;
    QString m_family;
    QHash<QChar, double> m_advances;
    QString m_error;
};
