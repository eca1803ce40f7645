#pragma once

#include "platform/report/ReportBands.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportFit.h"

#include <QJSValue>

// Where each pipeline of a pass stands, and its fields read by name.
struct RecordCursor {
    RecordCursor(const ReportBuilder::Pipelines &pipelines, const QString &keyField)
        : pipelines(pipelines), keyField(keyField)
    {
    }

    QVariant fieldValue(const QString &pipeline, const QString &field);
    // The plain field of an element.
    QVariant fieldValue(const PreparedElement &pe) const;
    int masterRow() const { return rows.value(masterName, -1); }
    // The key field of the master record, for the person printing; empty
    // without a key field or a record.
    QString masterKey();

    const ReportBuilder::Pipelines &pipelines;
    QString keyField;
    QHash<QString, QString> names; // lower-case pipeline name -> the caller's
    QString masterName;
    const RecordSource *master = nullptr;
    QHash<QString, int> rows;

private:
    QHash<QPair<const RecordSource *, QString>, int> m_columns;
};

// Turns a band's elements into the draw items of the page being laid out:
// texts fitted to their boxes, barcodes encoded, pictures loaded, each
// problem a warning to the person printing. What repeats is done once.
class ItemEmitter
{
public:
    ItemEmitter(const ReportLayout &layout, ReportDocument &doc, RecordCursor &records)
        : m_layout(layout), m_doc(doc), m_records(records)
    {
    }

    void emitBand(PreparedBand &b, const QVector<QJSValue> &values, double ox, double oy);
    // A page left the document: what was met on it stays only as a bounded
    // cache, so that memory stays flat however long the run.
    void pageHandedOver();

    // The part of the page an element shows, as people call it: "the price"
    // for a field the program named, else the field, the text or the kind.
    QString partOf(const ReportElement &e, QString field) const;

private:
    struct Fitted {
        QString text; // null: as it came
        float size = 0;
        bool fits = true;
        bool filled = false;
        QList<char32_t> missing; // characters no font can print
    };
    struct FitCache {
        QHash<QString, Fitted> texts;
        int looked = 0, hits = 0;
    };

    void fitText(const PreparedElement &pe, ReportItem &it, bool number);
    void warn(ReportWarning::Kind kind, int style, const QString &text,
              const QString &detail = QString());
    QString partOf(const PreparedElement &pe) const { return partOf(*pe.e, pe.field); }
    QString textOf(const PreparedElement &pe, const QVector<QJSValue> &values, bool *number);
    int barcode(const PreparedElement &pe, const QString &data);
    int image(PreparedElement &pe, const QVector<QJSValue> &values);
    int addImage(const QImage &img, int style, const QString &what);

    const ReportLayout &m_layout;
    ReportDocument &m_doc;
    RecordCursor &m_records;

    BarcodeEncoder m_encoder;
    QHash<QString, int> m_barcodeIndex;
    QHash<QString, QString> m_barcodeErrors;
    TextFitter m_fitter;
    QVector<FitCache> m_fits; // by style
    QHash<QByteArray, int> m_blobIndex;
    QHash<QString, int> m_fileIndex;
};
