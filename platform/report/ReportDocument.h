#pragma once

#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportLayout.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

#include <memory>

// A laid-out report: pages of positioned draw items. Items are small and
// point into shared tables (element styles, barcodes, images), so memory
// grows with the laid-out pages only.
struct ReportItem {
    enum Kind : quint8 { Text, PageNo, PageCount, PageNoOfCount, Barcode, Image, Line, Rect };
    Kind kind = Text;
    quint16 style = 0;                // index into ReportDocument::styles
    qint32 ref = -1;                  // barcode or image index
    float size = 0;                   // text: font size the fit chose; 0: the element's
    float x = 0, y = 0, w = 0, h = 0; // mm on the page
    QString text;

    QRectF rect() const { return QRectF(x, y, w, h); }
};

struct ReportPage {
    QVector<ReportItem> items;
};

// Something that could not be drawn as the layout asks; the rest still prints.
// `text` is for the person at the till, in plain words and without the
// record's key ("the price does not fit its box and prints as ###");
// `detail` for the layout's author (what was drawn, at what size, the
// encoder's own words), shown with `where`.
struct ReportWarning {
    enum Kind : quint8 { TextDoesNotFit, BarcodeNotEncoded, ImageNotLoaded, CharacterMissing };
    Kind kind = TextDoesNotFit;
    QString where;  // the element, "bands.detail.elements[2]"
    int row = -1;   // the master record being printed; -1: none
    QString text;   // what, for people
    QString key;    // the record's key field when the builder was given one
    QString detail; // what, for the layout's author; may be empty

    bool operator==(const ReportWarning &o) const
    {
        return kind == o.kind && where == o.where && row == o.row && text == o.text;
    }
};

// The drawing attributes of one layout element, shared by all its items.
struct ReportItemStyle {
    QString where; // "bands.detail.elements[2]"
    ReportElement element;
};

class RecordSource;

// A warning for people: "<key>: <text>", the key being the field `keyField`
// of the warning's record in `master` when there is one.
QString describeWarning(const ReportWarning &w, const RecordSource *master,
                        const QString &keyField);
// The same for the layout's author: "<where>: <detail>".
QString warningDetail(const ReportWarning &w);

// What people call what a field shows ("Incl01": "the price"), so that a
// warning names the part of the page; the program names its fields once at
// start-up. Unnamed fields are called by their names.
void nameReportField(const QString &field, const QString &words);
QString reportFieldWords(const QString &field);
// The field `keyField` of the warning's record; empty when there is none.
QString warningKey(const ReportWarning &w, const RecordSource *master, const QString &keyField);

struct ReportDocument {
    QString name;
    ReportPageSetup page;
    QDateTime printedAt;
    int passes = 1;
    // All pages when built whole; only the page at hand when streamed.
    QVector<ReportPage> pages;
    // Pages of the whole report when streamed; -1: pages.size().
    int pageTotal = -1;
    QVector<ReportItemStyle> styles;
    QVector<std::shared_ptr<const BarcodeShape>> barcodes;
    QVector<QImage> images;
    QVector<ReportWarning> warnings; // in the order met

    QStringList warningTexts() const;
    // Records concerned by warnings of `kind`, each once.
    int rowsWith(ReportWarning::Kind kind) const;
    // Records concerned by any warning, each once.
    int rowsWithWarnings() const;

    int pageCount() const { return pageTotal >= 0 ? pageTotal : int(pages.size()); }
    // Style index of the element at `where`; -1 when none.
    int styleIndex(const QString &where) const;
    // The items of page `page` (0-based) drawn for the element at `where`.
    QVector<ReportItem> itemsOf(int page, const QString &where) const;
};
