// Reading the lvq-report/1 format: every fault named with where it lies.
#include "platform/report/ReportLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace
{

// The values a system element's "what" may take; choice() refuses any other.
const QStringList kSystemVars = {"pageNo", "pageCount", "pageNoOfCount",
                                 "date",   "time",      "dateTime"};
// The names "symbology" may take; only the name is checked while reading.
const QStringList kSymbologies = {"EAN13", "EAN8", "UPCA", "CODE128", "CODE39", "ITF14", "QR"};
// The longest length a layout may give (mm): pages of a few metres, and
// elements within their reach. Beyond it numbers lose the precision that
// places things on paper.
constexpr double kMaxMm = 5000;
// Far beyond any label sheet or voucher: a layout past these is refused
// before it is read, so that it cannot take minutes and gigabytes.
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
// Counted over the elements of all bands together, and checked in band() before a list's elements
// are read, so a layout over it fails without parsing them.
constexpr int kMaxElements = 20000;

// Reads one layout and says where a fault lies: "bands.detail.elements[2]".
class Reader
{
public:
    // The report's name heads every message, so that faults of several layouts can be told apart.
    explicit Reader(const QString &report) : m_report(report) {}

    // Every check ends here, with the message "Report "<name>": <path>: <what>", the path left out
    // when empty; e.g. Report "Labels": bands.detail.elements[2]: "w" must be a number. Because it
    // never returns, the code after a failing check needs no else branch.
    [[noreturn]] void fail(const QString &path, const QString &what) const
    {
        throw ReportError(
            QStringLiteral("Report \"%1\": %2%3")
                .arg(m_report, path.isEmpty() ? QString() : path + QStringLiteral(": "), what));
    }

    // Each key of `o` must be among `keys`, so a misspelt key fails instead of being ignored; the
    // first unknown key in the object's order (QJsonObject keeps keys sorted) is the one named.
    void allowKeys(const QJsonObject &o, const QString &path, const QSet<QString> &keys) const
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!keys.contains(it.key()))
                fail(path, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    // Anything but an object fails, an undefined value (a missing key) included.
    QJsonObject object(const QJsonValue &v, const QString &path) const
    {
        if (!v.isObject())
            fail(path, QStringLiteral("an object is expected"));
        return v.toObject();
    }

    // A missing key gives `def` unless `required`; a present value that is not a finite number
    // fails, null and strings included.
    double number(const QJsonObject &o, const QString &key, const QString &path, double def,
                  bool required = false) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(path, QStringLiteral("\"%1\" is missing").arg(key));
            return def;
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            fail(path, QStringLiteral("\"%1\" must be a number").arg(key));
        return v.toDouble();
    }

    // A length in mm, within the reach of a page.
    double length(const QJsonObject &o, const QString &key, const QString &path, double def,
                  bool required = false) const
    {
        // Negative values pass here; e.g. 6000 fails with "between -5000 and 5000 mm". Callers
        // that need zero or more check that themselves.
        const double v = number(o, key, path, def, required);
        if (std::abs(v) > kMaxMm)
            fail(path, QStringLiteral("\"%1\" must lie between -%2 and %2 mm")
                           .arg(key)
                           .arg(kMaxMm));
        return v;
    }

    // A missing key gives `def`; null or any other non-text fails. An empty text passes as it is.
    QString string(const QJsonObject &o, const QString &key, const QString &path,
                   const QString &def = QString()) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return def;
        if (!v.isString())
            fail(path, QStringLiteral("\"%1\" must be a text").arg(key));
        return v.toString();
    }

    // A missing key gives `def`; only JSON true or false is accepted, not 0, 1 or "true".
    bool boolean(const QJsonObject &o, const QString &key, const QString &path, bool def) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(path, QStringLiteral("\"%1\" must be true or false").arg(key));
        return v.toBool();
    }

    QColor color(const QJsonObject &o, const QString &key, const QString &path,
                 const QColor &def) const
    {
        // A missing key keeps `def`, e.g. an invalid QColor() for background and fill; a present
        // value must be a text QColor::fromString reads, such as "#ff0000".
        if (!o.contains(key))
            return def;
        const QString s = string(o, key, path);
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            fail(path, QStringLiteral("\"%1\" is not a colour: \"%2\"").arg(key, s));
        return c;
    }

    // The default goes through the same test, so `def` must be among `allowed`; where the default
    // is empty ("what", "symbology") callers read the key only when present.
    QString choice(const QJsonObject &o, const QString &key, const QString &path,
                   const QStringList &allowed, const QString &def) const
    {
        const QString s = string(o, key, path, def);
        if (!allowed.contains(s))
            fail(path, QStringLiteral("\"%1\" must be one of %2, not \"%3\"")
                           .arg(key, allowed.join(QStringLiteral(", ")), s));
        return s;
    }

    // Only the first dot is looked at: "SQL01.Price" and "a.b.c" pass; "Price", ".Price" and
    // "SQL01." fail.
    void checkFieldRef(const QString &ref, const QString &path) const
    {
        const int dot = ref.indexOf(QLatin1Char('.'));
        if (dot <= 0 || dot == ref.size() - 1)
            fail(path, QStringLiteral("field \"%1\" must be written pipeline.field").arg(ref));
    }

    // A missing font gives ReportFont's defaults; a given one takes its size default from
    // ReportFont too and must keep it above 0 and at most 500.
    ReportFont font(const QJsonValue &v, const QString &path) const
    {
        ReportFont f;
        if (v.isUndefined())
            return f;
        const QJsonObject o = object(v, path);
        allowKeys(o, path, {"family", "size", "bold", "italic", "underline", "color"});
        f.family = string(o, "family", path);
        f.size = number(o, "size", path, f.size);
        if (f.size <= 0 || f.size > 500)
            fail(path, QStringLiteral("font size out of range"));
        f.bold = boolean(o, "bold", path, false);
        f.italic = boolean(o, "italic", path, false);
        f.underline = boolean(o, "underline", path, false);
        f.color = color(o, "color", path, Qt::black);
        return f;
    }

    // The type decides which keys may appear; the text-drawing types share textKeys. Every member
    // is then read whatever the type: keys the type does not allow were refused by allowKeys and
    // so read as their defaults. What each type needs is checked last.
    ReportElement element(const QJsonValue &v, const QString &path) const
    {
        const QJsonObject o = object(v, path);
        ReportElement e;
        const QString type = string(o, "type", path);
        QSet<QString> keys = {"type", "x", "y", "w", "h", "visible"};
        QSet<QString> textKeys = {"font",     "align",      "valign", "wrap",  "minSize",
                                  "overflow", "background", "frame",  "format"};
        if (type == "label") {
            e.type = ReportElement::Type::Label;
            keys += textKeys + QSet<QString>{"text"};
        } else if (type == "field") {
            e.type = ReportElement::Type::Field;
            keys += textKeys + QSet<QString>{"field"};
        } else if (type == "expr") {
            e.type = ReportElement::Type::Expr;
            keys += textKeys + QSet<QString>{"expr"};
        } else if (type == "system") {
            e.type = ReportElement::Type::System;
            keys += textKeys + QSet<QString>{"what"};
        } else if (type == "image") {
            e.type = ReportElement::Type::Image;
            keys += QSet<QString>{"field", "file", "expr", "fit", "frame"};
        } else if (type == "barcode") {
            e.type = ReportElement::Type::Barcode;
            keys += QSet<QString>{"field", "expr", "symbology", "humanReadable", "font"};
        } else if (type == "line") {
            e.type = ReportElement::Type::Line;
            keys += QSet<QString>{"lineWidth", "lineColor"};
        } else if (type == "rect") {
            e.type = ReportElement::Type::Rect;
            keys += QSet<QString>{"lineWidth", "lineColor", "fill"};
        } else {
            // A missing type reads as an empty text and gets its own message.
            fail(path, type.isEmpty() ? QStringLiteral("\"type\" is missing")
                                      : QStringLiteral("unknown element type \"%1\"").arg(type));
        }
        // Checked only once the type is known, since the allowed keys depend on it.
        allowKeys(o, path, keys);
        // A line alone may leave out w and h (they read as 0) and may have them negative; every
        // other element needs all four and sizes of zero or more.
        const bool isLine = e.type == ReportElement::Type::Line;
        e.box = QRectF(length(o, "x", path, 0, true), length(o, "y", path, 0, true),
                       length(o, "w", path, 0, !isLine), length(o, "h", path, 0, !isLine));
        if (!isLine && (e.box.width() < 0 || e.box.height() < 0))
            fail(path, QStringLiteral("width and height must not be negative"));
        // Kept as text; its contents are not checked here.
        e.visible = string(o, "visible", path);
        e.font = font(o.value("font"), path + QStringLiteral(".font"));
        const QString align = choice(o, "align", path, {"left", "center", "right"}, "left");
        e.align = align == "center"  ? ReportElement::HAlign::Center
                  : align == "right" ? ReportElement::HAlign::Right
                                     : ReportElement::HAlign::Left;
        const QString valign = choice(o, "valign", path, {"top", "center", "bottom"}, "top");
        e.valign = valign == "center"   ? ReportElement::VAlign::Center
                   : valign == "bottom" ? ReportElement::VAlign::Bottom
                                        : ReportElement::VAlign::Top;
        e.wrap = boolean(o, "wrap", path, false);
        // fitText treats 0 as no shrinking below the font size; above the font size fails.
        e.minSize = number(o, "minSize", path, 0);
        if (e.minSize < 0 || e.minSize > e.font.size)
            fail(path, QStringLiteral("\"minSize\" must lie between 0 and the font size"));
        // Any value but "wrap" or "cut" fails; a missing key reads as "cut".
        e.overflow = choice(o, "overflow", path, {"cut", "wrap"}, "cut") == "wrap"
                         ? ReportElement::Overflow::Wrap
                         : ReportElement::Overflow::Cut;
        e.background = color(o, "background", path, QColor());
        e.frame = length(o, "frame", path, 0);
        if (e.frame < 0)
            fail(path, QStringLiteral("\"frame\" must not be negative"));
        e.format = string(o, "format", path);
        e.text = string(o, "text", path);
        e.field = string(o, "field", path);
        e.expr = string(o, "expr", path);
        // Read only when present, since choice() refuses its empty default.
        e.what = o.contains("what") ? choice(o, "what", path, kSystemVars, QString()) : QString();
        e.file = string(o, "file", path);
        // 0.2 mm when absent; negative widths fail below.
        e.lineWidth = length(o, "lineWidth", path, 0.2);
        if (e.lineWidth < 0)
            fail(path, QStringLiteral("\"lineWidth\" must not be negative"));
        e.lineColor = color(o, "lineColor", path, Qt::black);
        e.fill = color(o, "fill", path, QColor());
        e.humanReadable = boolean(o, "humanReadable", path, true);
        // Read only when present, for the same reason as "what"; a barcode without one fails in
        // the switch.
        if (o.contains("symbology"))
            e.symbology = choice(o, "symbology", path, kSymbologies, QString());
        // Read for every element and defaults to keepAspect; only images may give the key.
        const QString fit = choice(o, "fit", path, {"keepAspect", "stretch", "none"}, "keepAspect");
        e.fit = fit == "stretch" ? ReportElement::Fit::Stretch
                : fit == "none"  ? ReportElement::Fit::None
                                 : ReportElement::Fit::KeepAspect;

        // Checks of what each type must have; label, line and rect need nothing more here.
        switch (e.type) {
        case ReportElement::Type::Field:
            if (e.field.isEmpty())
                fail(path, QStringLiteral("\"field\" is missing"));
            break;
        case ReportElement::Type::Expr:
            if (e.expr.isEmpty())
                fail(path, QStringLiteral("\"expr\" is missing"));
            break;
        case ReportElement::Type::System:
            if (e.what.isEmpty())
                fail(path, QStringLiteral("\"what\" is missing"));
            break;
        case ReportElement::Type::Image:
            // Exactly one source: "field" and "file" both given count 2 and fail, none counts 0
            // and fails.
            if (int(!e.field.isEmpty()) + int(!e.file.isEmpty()) + int(!e.expr.isEmpty()) != 1)
                fail(path, QStringLiteral("an image needs one of \"field\", \"file\" or \"expr\""));
            break;
        case ReportElement::Type::Barcode:
            if (e.symbology.isEmpty())
                fail(path, QStringLiteral("\"symbology\" is missing"));
            // Equal emptiness means both or neither were given; either way it fails.
            if (e.field.isEmpty() == e.expr.isEmpty())
                fail(path, QStringLiteral("a barcode needs one of \"field\" or \"expr\""));
            break;
        default:
            break;
        }
        // Any element with a field, images and barcodes too, must write it pipeline.field.
        if (!e.field.isEmpty())
            checkFieldRef(e.field, path);
        return e;
    }

    // `detail` lets the band have "columns"; only the master detail band is read with it, child
    // and group bands are not.
    ReportBand band(const QJsonValue &v, const QString &path, bool detail) const
    {
        const QJsonObject o = object(v, path);
        QSet<QString> keys = {"height", "visible", "onPrint", "newPageAfter", "elements"};
        if (detail)
            keys += "columns";
        allowKeys(o, path, keys);
        ReportBand b;
        // Required, and must be zero or more.
        b.height = length(o, "height", path, 0, true);
        if (b.height < 0)
            fail(path, QStringLiteral("\"height\" must not be negative"));
        b.visible = string(o, "visible", path);
        b.onPrint = string(o, "onPrint", path);
        b.newPageAfter = boolean(o, "newPageAfter", path, false);
        if (o.contains("columns")) {
            const QString cp = path + QStringLiteral(".columns");
            const QJsonObject c = object(o.value("columns"), cp);
            allowKeys(c, cp, {"count", "width", "gap", "rowGap", "order"});
            // A whole number from 1 to 100, 1 when absent; e.g. 2.5 or 0 fail.
            const double count = number(c, "count", cp, 1);
            if (count < 1 || count > 100 || count != std::floor(count))
                fail(cp, QStringLiteral("\"count\" must be a whole number from 1 to 100"));
            b.columns.count = int(count);
            b.columns.width = length(c, "width", cp, 0);
            b.columns.gap = length(c, "gap", cp, 0);
            b.columns.rowGap = length(c, "rowGap", cp, 0);
            b.columns.order = choice(c, "order", cp, {"across", "down"}, "across") == "down"
                                  ? ReportColumns::Order::Down
                                  : ReportColumns::Order::Across;
            // Checked after all three are read; each was already held within kMaxMm by length().
            if (b.columns.width < 0 || b.columns.gap < 0 || b.columns.rowGap < 0)
                fail(cp, QStringLiteral("sizes must not be negative"));
        }
        const QJsonValue els = o.value("elements");
        if (!els.isUndefined()) {
            if (!els.isArray())
                fail(path, QStringLiteral("\"elements\" must be a list"));
            const QJsonArray a = els.toArray();
            // m_elements is mutable so the const reader can count across band() calls; it is
            // raised before the elements are read.
            m_elements += a.size();
            if (m_elements > kMaxElements)
                fail(QString(),
                     QStringLiteral("the layout has more than %1 elements, far more than "
                                    "a label or voucher needs")
                         .arg(kMaxElements));
            // Each element's path names its index, e.g. "bands.detail.elements[2]".
            for (int i = 0; i < a.size(); ++i)
                b.elements.append(
                    element(a.at(i), QStringLiteral("%1.elements[%2]").arg(path).arg(i)));
        }
        return b;
    }

    // Absent gives nullptr; present, its path is e.g. "bands.title" or "groups[0].header".
    std::shared_ptr<ReportBand> optionalBand(const QJsonObject &o, const QString &key,
                                             const QString &path) const
    {
        if (!o.contains(key))
            return nullptr;
        return std::make_shared<ReportBand>(
            band(o.value(key), path + QLatin1Char('.') + key, false));
    }

    // A missing page gives ReportPageSetup's defaults, without the room check at its end.
    ReportPageSetup page(const QJsonValue &v, const QString &path) const
    {
        ReportPageSetup p;
        if (v.isUndefined())
            return p;
        const QJsonObject o = object(v, path);
        allowKeys(o, path,
                  {"size", "orientation", "margins", "printer", "documentName", "resolution"});
        const QJsonValue size = o.value("size");
        // A [width, height] pair in mm makes a custom size; each value above 0 and at most kMaxMm,
        // e.g. [62, 29].
        if (size.isArray()) {
            const QJsonArray a = size.toArray();
            if (a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isDouble() ||
                a.at(0).toDouble() <= 0 || a.at(1).toDouble() <= 0)
                fail(path, QStringLiteral("\"size\" must be a name or [width, height] in mm"));
            if (a.at(0).toDouble() > kMaxMm || a.at(1).toDouble() > kMaxMm)
                fail(path, QStringLiteral("\"size\" must be at most %1 mm each way").arg(kMaxMm));
            p.size = QStringLiteral("custom");
            p.customSize = QSizeF(a.at(0).toDouble(), a.at(1).toDouble());
        } else if (!size.isUndefined()) {
            // A named size must be one of the five; any other text or type fails.
            p.size = choice(o, "size", path, {"A4", "A5", "A6", "Letter", "Legal"}, "A4");
        }
        p.landscape =
            choice(o, "orientation", path, {"portrait", "landscape"}, "portrait") == "landscape";
        if (o.contains("margins")) {
            const QJsonArray m = o.value("margins").toArray();
            if (!o.value("margins").isArray() || m.size() != 4)
                fail(path, QStringLiteral("\"margins\" must be [left, top, right, bottom]"));
            double v4[4];
            // Each margin from 0 to kMaxMm, in the order left, top, right, bottom.
            for (int i = 0; i < 4; ++i) {
                if (!m.at(i).isDouble() || m.at(i).toDouble() < 0 || m.at(i).toDouble() > kMaxMm)
                    fail(path, QStringLiteral("\"margins\" must be numbers from 0 to %1")
                                   .arg(kMaxMm));
                v4[i] = m.at(i).toDouble();
            }
            p.marginLeft = v4[0];
            p.marginTop = v4[1];
            p.marginRight = v4[2];
            p.marginBottom = v4[3];
        }
        p.printer = string(o, "printer", path, p.printer);
        p.documentName = string(o, "documentName", path, p.documentName);
        // 0 when absent; otherwise a whole number up to 10000, e.g. 300; 300.5 fails.
        const double dpi = number(o, "resolution", path, 0);
        if (dpi < 0 || dpi > 10000 || dpi != std::floor(dpi))
            fail(path, QStringLiteral("\"resolution\" must be the printer's dots per inch"));
        p.resolution = int(dpi);
        // Checked after size, orientation and margins are all read, so that the content rectangle
        // ReportPageSetup gives uses them all; it must have width and height above zero.
        const QRectF c = p.contentRect();
        if (c.width() <= 0 || c.height() <= 0)
            fail(path, QStringLiteral("the margins leave no room on the page"));
        return p;
    }

    // The top level: the page, then variables, groups and children, then the bands; a missing name
    // takes the report's name given to the reader.
    ReportLayout layout(const QJsonObject &o) const
    {
        allowKeys(o, QString(),
                  {"format", "name", "page", "master", "imageFolder", "variables", "groups",
                   "children", "bands"});
        ReportLayout l;
        l.name = string(o, "name", QString(), m_report);
        l.page = page(o.value("page"), QStringLiteral("page"));
        l.master = string(o, "master", QString(), l.master);
        l.imageFolder = string(o, "imageFolder", QString());
        // A variable needs a name; "reset" is empty, "report", "page" or "group:" followed by a
        // group's name, which is not matched against the groups here.
        if (o.contains("variables")) {
            const QJsonArray a = o.value("variables").toArray();
            for (int i = 0; i < a.size(); ++i) {
                const QString p = QStringLiteral("variables[%1]").arg(i);
                const QJsonObject v = object(a.at(i), p);
                allowKeys(v, p, {"name", "initial", "reset"});
                ReportVariable var;
                var.name = string(v, "name", p);
                if (var.name.isEmpty())
                    fail(p, QStringLiteral("\"name\" is missing"));
                var.initial = string(v, "initial", p);
                var.reset = string(v, "reset", p);
                if (!var.reset.isEmpty() && var.reset != "report" && var.reset != "page" &&
                    !var.reset.startsWith(QStringLiteral("group:")))
                    fail(p, QStringLiteral("\"reset\" must be report, page or group:<name>"));
                l.variables.append(var);
            }
        }
        // A group needs "by"; its name may be empty and its header and footer are optional.
        if (o.contains("groups")) {
            const QJsonArray a = o.value("groups").toArray();
            for (int i = 0; i < a.size(); ++i) {
                const QString p = QStringLiteral("groups[%1]").arg(i);
                const QJsonObject g = object(a.at(i), p);
                allowKeys(g, p, {"name", "by", "newPage", "header", "footer"});
                ReportGroup grp;
                grp.name = string(g, "name", p);
                grp.by = string(g, "by", p);
                if (grp.by.isEmpty())
                    fail(p, QStringLiteral("\"by\" is missing"));
                grp.newPage = boolean(g, "newPage", p, false);
                grp.header = optionalBand(g, "header", p);
                grp.footer = optionalBand(g, "footer", p);
                l.groups.append(grp);
            }
        }
        // A child needs a pipeline and a detail band; skipWhenEmpty is true when absent.
        if (o.contains("children")) {
            const QJsonArray a = o.value("children").toArray();
            for (int i = 0; i < a.size(); ++i) {
                const QString p = QStringLiteral("children[%1]").arg(i);
                const QJsonObject c = object(a.at(i), p);
                allowKeys(c, p,
                          {"pipeline", "link", "skipWhenEmpty", "keepTogether", "header", "detail",
                           "footer"});
                ReportChild ch;
                ch.pipeline = string(c, "pipeline", p);
                if (ch.pipeline.isEmpty())
                    fail(p, QStringLiteral("\"pipeline\" is missing"));
                // A missing link reads as an empty object and gives no pairs; a link that is not
                // an object fails.
                const QJsonObject link =
                    object(c.value("link").isUndefined() ? QJsonObject() : c.value("link"),
                           p + QStringLiteral(".link"));
                // Each key and text value is kept as one pair, in the object's (sorted) key order.
                for (auto it = link.begin(); it != link.end(); ++it) {
                    if (!it.value().isString())
                        fail(p, QStringLiteral("link values must be field names"));
                    ch.link.append({it.key(), it.value().toString()});
                }
                ch.skipWhenEmpty = boolean(c, "skipWhenEmpty", p, true);
                ch.keepTogether = string(c, "keepTogether", p);
                ch.header = optionalBand(c, "header", p);
                if (!c.contains("detail"))
                    fail(p, QStringLiteral("\"detail\" is missing"));
                ch.detail = band(c.value("detail"), p + QStringLiteral(".detail"), false);
                ch.footer = optionalBand(c, "footer", p);
                l.children.append(ch);
            }
        }
        // A missing "bands" fails as "bands: an object is expected".
        const QJsonObject bands = object(o.value("bands"), QStringLiteral("bands"));
        allowKeys(bands, QStringLiteral("bands"),
                  {"title", "pageHeader", "detail", "summary", "pageFooter"});
        if (!bands.contains("detail"))
            fail(QStringLiteral("bands"), QStringLiteral("\"detail\" is missing"));
        // Read with `detail` true: only this band may have columns.
        l.detail = band(bands.value("detail"), QStringLiteral("bands.detail"), true);
        l.title = optionalBand(bands, "title", QStringLiteral("bands"));
        l.pageHeader = optionalBand(bands, "pageHeader", QStringLiteral("bands"));
        l.summary = optionalBand(bands, "summary", QStringLiteral("bands"));
        l.pageFooter = optionalBand(bands, "pageFooter", QStringLiteral("bands"));
        // Checked once both are read: child rows need one column in the master detail band.
        if (l.detail.columns.count > 1 && !l.children.isEmpty())
            fail(QStringLiteral("children"),
                 QStringLiteral("child rows need a detail band of one column"));
        return l;
    }

private:
    QString m_report;
    mutable qsizetype m_elements = 0; // read so far, in all bands
};

} // namespace

namespace ReportFormat
{

namespace
{

// Fails before anything is parsed when the bytes pass kMaxBytes.
void checkSize(const Reader &r, qint64 bytes)
{
    if (bytes > kMaxBytes)
        r.fail(QString(), QStringLiteral("the layout is larger than %1 MB, far larger than a "
                                         "label or voucher needs")
                              .arg(kMaxBytes / (1024 * 1024)));
}

// The parse error, the top-level object and the format tag are checked in that order before any
// key is read; a parse error names its offset.
ReportLayout read(const Reader &r, const QJsonDocument &doc, const QJsonParseError &err)
{
    if (err.error != QJsonParseError::NoError)
        r.fail(QString(), QStringLiteral("the layout is not in the %1 format (not JSON: %2 at "
                                         "offset %3)")
                              .arg(QLatin1String(formatTag()), err.errorString())
                              .arg(err.offset));
    if (!doc.isObject())
        r.fail(QString(), QStringLiteral("the layout is not in the %1 format (no JSON object)")
                              .arg(QLatin1String(formatTag())));
    const QJsonObject o = doc.object();
    // A missing or non-text "format" reads as an empty tag and fails.
    const QString tag = o.value("format").toString();
    if (tag != QLatin1String(formatTag()))
        r.fail(QString(), QStringLiteral("the layout is not in the %1 format (format tag \"%2\")")
                              .arg(QLatin1String(formatTag()), tag));
    return r.layout(o);
}

} // namespace

// The size is checked before parsing, so bytes over the limit never reach the JSON parser.
ReportLayout parse(const QByteArray &json, const QString &reportName)
{
    const Reader r(reportName);
    checkSize(r, json.size());
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    return read(r, doc, err);
}

// The report is named after the file's complete base name: "labels.v2.json" gives "labels.v2".
ReportLayout parseFile(const QString &fileName, QJsonObject *templateRow)
{
    QFile f(fileName);
    const QString name = QFileInfo(fileName).completeBaseName();
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Report \"%1\": cannot read %2: %3")
                              .arg(name, fileName, f.errorString()));
    // No further than the limit: a pipe or a growing file may hold more than its size says.
    const QByteArray data = f.read(kMaxBytes + 1);
    // The larger of the stated size and the bytes read: a file over the limit fails though only
    // kMaxBytes + 1 were read, and so does a pipe that states no size but delivers more.
    checkSize(Reader(name), std::max(f.size(), qint64(data.size())));
    QJsonParseError err;
    // The parse error is kept for read(); the wrapped form below is tried only when the text
    // parsed into an object.
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    // The wrapped form holds the layout beside a template row, which goes to `templateRow` when
    // given.
    if (doc.isObject() && doc.object().contains("layout") && doc.object().contains("template")) {
        const QJsonObject row = doc.object().value("template").toObject();
        if (templateRow)
            *templateRow = row;
        // RepName names the report when it is a text; otherwise the file's name does.
        const QString repName = row.value("RepName").toString(name);
        // The layout read from the object as it stands: written out again it could pass the
        // size limit that the file itself kept.
        return read(Reader(repName), QJsonDocument(doc.object().value("layout").toObject()),
                    QJsonParseError());
    }
    // The plain form: a parse error from fromJson is reported by read().
    return read(Reader(name), doc, err);
}

} // namespace ReportFormat
