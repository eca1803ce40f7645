#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// The layout model of the banded report engine and its JSON format
// "lvq-report/1". Units are millimetres; font sizes are points. Positions of
// elements are relative to their band (or to their label cell in an N-up band).

// Raised for a layout that cannot be read and for script errors while a
// report is laid out; the text names the report.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message, const QString &where = QString(),
                         const QString &plain = QString())
        : std::runtime_error(message.toStdString()), m_where(where), m_plain(plain)
    {
    }
    // For the layout's author: the report, where, and what went wrong.
    QString message() const { return QString::fromStdString(what()); }
    // The element or band whose script failed; empty for other errors.
    QString where() const { return m_where; }
    // For the person printing, in plain words (which label, which part of
    // it); empty when message() is all there is.
    QString plain() const { return m_plain; }

private:
    QString m_where, m_plain;
};

struct ReportFont {
    QString family; // empty: the engine's default sans family
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont &o) const;
    bool operator!=(const ReportFont &o) const { return !(*this == o); }
};

struct ReportElement {
    enum class Type { Label, Field, Expr, System, Image, Barcode, Line, Rect };
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };
    enum class Fit { KeepAspect, Stretch, None };
    enum class Overflow { Cut, Wrap };

    Type type = Type::Label;
    QRectF box;      // x, y, w, h
    QString text;    // label
    QString field;   // field, image and barcode: "SQL01.Name"
    QString expr;    // expr; barcode data or image file name as an expression
    QString what;    // system: pageNo, pageCount, pageNoOfCount, date, time, dateTime
    QString format;  // display format of numbers, dates and times
    QString visible; // expression; empty means always
    ReportFont font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    // A text too big for its box shrinks down to minSize points (0: never);
    // past that it is cut or wrapped, and reported as not fitting.
    double minSize = 0;
    Overflow overflow = Overflow::Cut;
    QColor background; // invalid: none
    double frame = 0;  // frame line width around the box, 0: none
    // image
    QString file; // a fixed file name (relative to the layout's image folder)
    Fit fit = Fit::KeepAspect;
    // barcode
    QString symbology; // EAN13, EAN8, UPCA, CODE128, CODE39, ITF14, QR
    bool humanReadable = true;
    // line and rect
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    QColor fill; // rect fill, invalid: none

    bool operator==(const ReportElement &o) const;
    bool operator!=(const ReportElement &o) const { return !(*this == o); }
};

struct ReportColumns {
    enum class Order { Across, Down };
    int count = 1;
    double width = 0;  // 0: the content width shared out
    double gap = 0;    // between columns
    double rowGap = 0; // between rows of labels
    Order order = Order::Across;

    bool operator==(const ReportColumns &o) const;
};

struct ReportBand {
    double height = 0;
    QString visible; // expression; empty means always
    QString onPrint; // script run before the band's elements are evaluated
    bool newPageAfter = false;
    ReportColumns columns; // detail band only
    QList<ReportElement> elements;

    bool operator==(const ReportBand &o) const;
    bool operator!=(const ReportBand &o) const { return !(*this == o); }
};

// Rows of a second pipeline printed under each master row, restricted to
// those whose link fields equal the master row's fields.
struct ReportChild {
    QString pipeline;
    QList<QPair<QString, QString>> link; // child field, master field
    bool skipWhenEmpty = true;
    // A field of the pipeline: rows in a row with the same value in it are
    // a block that a page break does not part (unless it needs more than a
    // page). Empty: rows break anywhere.
    QString keepTogether;
    std::shared_ptr<ReportBand> header; // repeated at the top of a new page
    ReportBand detail;
    std::shared_ptr<ReportBand> footer;

    bool operator==(const ReportChild &o) const;
};

struct ReportGroup {
    QString name;
    QString by; // expression whose change starts a new group
    bool newPage = false;
    std::shared_ptr<ReportBand> header;
    std::shared_ptr<ReportBand> footer;

    bool operator==(const ReportGroup &o) const;
};

struct ReportVariable {
    QString name;
    QString initial; // expression; empty: ""
    QString reset;   // "report" (default), "page" or "group:<name>"

    bool operator==(const ReportVariable &o) const;
};

struct ReportPageSetup {
    QString size = QStringLiteral("A4"); // A4, A5, A6, Letter, Legal or "custom"
    QSizeF customSize;                   // mm, with size "custom"
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    QString printer = QStringLiteral("Default");
    QString documentName = QStringLiteral("Report");
    // Dots per inch of the printer the output is for (0: not known); a PDF
    // file's barcodes are fitted to its dots.
    int resolution = 0;

    // Paper size in mm, orientation applied.
    QSizeF paperSize() const;
    QRectF contentRect() const;

    bool operator==(const ReportPageSetup &o) const;
};

struct ReportLayout {
    QString name;
    ReportPageSetup page;
    QString master = QStringLiteral("SQL01");
    QString imageFolder; // base of relative image file names; empty: working folder
    QList<ReportVariable> variables;
    QList<ReportGroup> groups;
    QList<ReportChild> children; // printed under each master row, in this order
    std::shared_ptr<ReportBand> title;
    std::shared_ptr<ReportBand> pageHeader;
    ReportBand detail;
    std::shared_ptr<ReportBand> summary;
    std::shared_ptr<ReportBand> pageFooter;
    // Not stored: a layout made to serve any statement (the report window's
    // own, when a template has none) reads the fields it does not find as
    // empty texts instead of stopping.
    bool anyFields = false;

    bool operator==(const ReportLayout &o) const;
    bool operator!=(const ReportLayout &o) const { return !(*this == o); }
};

namespace ReportFormat
{

inline const char *formatTag()
{
    return "lvq-report/1";
}

// Reads a layout. `reportName` names the report in error texts (the stored
// name may be missing from a broken text). Throws ReportError.
ReportLayout parse(const QByteArray &json, const QString &reportName);
// Reads a layout file: either a bare layout or a stored-template file
// {"template": {column: value...}, "layout": {...}}; the template columns go
// to `templateRow` when given.
ReportLayout parseFile(const QString &fileName, QJsonObject *templateRow = nullptr);
// Writes the layout; values equal to their defaults are left out.
QByteArray write(const ReportLayout &layout, bool compact = false);

} // namespace ReportFormat
