// Writing the lvq-report/1 format: values equal to their defaults left out.
#include "platform/report/ReportLayout.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace
{

// Two invalid colors count as equal, and an invalid color never equals a valid one. Otherwise the
// full RGBA is compared, so the same RGB with a different alpha counts as different.
bool sameColor(const QColor &a, const QColor &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.rgba() == b.rgba();
}

// The empty string after the switch is returned only for a value outside the listed enumerators.
QString typeName(ReportElement::Type t)
{
    switch (t) {
    case ReportElement::Type::Label:
        return QStringLiteral("label");
    case ReportElement::Type::Field:
        return QStringLiteral("field");
    case ReportElement::Type::Expr:
        return QStringLiteral("expr");
    case ReportElement::Type::System:
        return QStringLiteral("system");
    case ReportElement::Type::Image:
        return QStringLiteral("image");
    case ReportElement::Type::Barcode:
        return QStringLiteral("barcode");
    case ReportElement::Type::Line:
        return QStringLiteral("line");
    case ReportElement::Type::Rect:
        return QStringLiteral("rect");
    }
    return QString();
}

QJsonValue colorValue(const QColor &c)
{
    // An opaque color is written as #rrggbb, and any transparency adds an alpha byte in front. For
    // example, red at alpha 128 becomes "#80ff0000".
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Each member is compared with a default-constructed ReportFont, so a default font gives an empty
// object, which elementObject then leaves out. family is written whenever it is nonempty, and
// bold, italic and underline only when they are true.
QJsonObject fontObject(const ReportFont &f)
{
    QJsonObject o;
    const ReportFont d;
    if (!f.family.isEmpty())
        o["family"] = f.family;
    if (f.size != d.size)
        o["size"] = f.size;
    if (f.bold)
        o["bold"] = true;
    if (f.italic)
        o["italic"] = true;
    if (f.underline)
        o["underline"] = true;
    if (!sameColor(f.color, d.color))
        o["color"] = colorValue(f.color);
    return o;
}

void putText(QJsonObject &o, const char *key, const QString &v)
{
    // A missing key therefore has to be read back as an empty string.
    if (!v.isEmpty())
        o[QLatin1String(key)] = v;
}

QJsonObject elementObject(const ReportElement &e)
{
    using T = ReportElement::Type;
    QJsonObject o;
    o["type"] = typeName(e.type);
    o["x"] = e.box.x();
    o["y"] = e.box.y();
    // Only a line whose width and height are both zero leaves out w and h. Every other element
    // writes both, even when they are zero.
    if (e.type != T::Line || e.box.width() != 0 || e.box.height() != 0) {
        o["w"] = e.box.width();
        o["h"] = e.box.height();
    }
    putText(o, "visible", e.visible);
    // The four text-drawing types share font, alignment, wrap and format output. A barcode takes
    // only the font from that set.
    const bool textual =
        e.type == T::Label || e.type == T::Field || e.type == T::Expr || e.type == T::System;
    if (textual || e.type == T::Barcode) {
        const QJsonObject f = fontObject(e.font);
        if (!f.isEmpty())
            o["font"] = f;
    }
    if (textual) {
        // Left and Top are the defaults, so only the other values are named.
        if (e.align != ReportElement::HAlign::Left)
            o["align"] = e.align == ReportElement::HAlign::Center ? "center" : "right";
        if (e.valign != ReportElement::VAlign::Top)
            o["valign"] = e.valign == ReportElement::VAlign::Center ? "center" : "bottom";
        if (e.wrap)
            o["wrap"] = true;
        if (e.minSize != 0)
            o["minSize"] = e.minSize;
        // Wrap is the only overflow value that gets written, so no other value can be told apart
        // in the output.
        if (e.overflow == ReportElement::Overflow::Wrap)
            o["overflow"] = "wrap";
        // An invalid background color means there is no background, so the key is left out.
        if (e.background.isValid())
            o["background"] = colorValue(e.background);
        putText(o, "format", e.format);
    }
    if ((textual || e.type == T::Image) && e.frame != 0)
        o["frame"] = e.frame;
    // Each type's own content is written next. The text, field, expr and what of the four textual
    // types are written even when empty, while image and barcode sources go through putText.
    switch (e.type) {
    case T::Label:
        o["text"] = e.text;
        break;
    case T::Field:
        o["field"] = e.field;
        break;
    case T::Expr:
        o["expr"] = e.expr;
        break;
    case T::System:
        o["what"] = e.what;
        break;
    case T::Image:
        putText(o, "field", e.field);
        putText(o, "file", e.file);
        putText(o, "expr", e.expr);
        // KeepAspect is the default. Any other value is written as "stretch" for Stretch, or
        // "none" otherwise.
        if (e.fit != ReportElement::Fit::KeepAspect)
            o["fit"] = e.fit == ReportElement::Fit::Stretch ? "stretch" : "none";
        break;
    case T::Barcode:
        o["symbology"] = e.symbology;
        putText(o, "field", e.field);
        putText(o, "expr", e.expr);
        // humanReadable defaults to true, so it is written only when it is false.
        if (!e.humanReadable)
            o["humanReadable"] = false;
        break;
    case T::Line:
    case T::Rect:
        // 0.2 is the default width, compared exactly as a double.
        if (e.lineWidth != 0.2)
            o["lineWidth"] = e.lineWidth;
        // Black is the default line color. Fill is written only for a rect, and only when its
        // color is valid.
        if (!sameColor(e.lineColor, Qt::black))
            o["lineColor"] = colorValue(e.lineColor);
        if (e.type == T::Rect && e.fill.isValid())
            o["fill"] = colorValue(e.fill);
        break;
    }
    return o;
}

QJsonObject bandObject(const ReportBand &b)
{
    QJsonObject o;
    // height and the elements array are always written, even when the array is empty.
    o["height"] = b.height;
    putText(o, "visible", b.visible);
    putText(o, "onPrint", b.onPrint);
    if (b.newPageAfter)
        o["newPageAfter"] = true;
    // The columns object appears only when it differs from a default ReportColumns. Inside it,
    // count is always written, the sizes only when nonzero, and order only when it is Down.
    if (!(b.columns == ReportColumns())) {
        QJsonObject c;
        c["count"] = b.columns.count;
        if (b.columns.width != 0)
            c["width"] = b.columns.width;
        if (b.columns.gap != 0)
            c["gap"] = b.columns.gap;
        if (b.columns.rowGap != 0)
            c["rowGap"] = b.columns.rowGap;
        if (b.columns.order == ReportColumns::Order::Down)
            c["order"] = "down";
        o["columns"] = c;
    }
    QJsonArray els;
    for (const ReportElement &e : b.elements)
        els.append(elementObject(e));
    o["elements"] = els;
    return o;
}

void putBand(QJsonObject &o, const char *key, const std::shared_ptr<ReportBand> &b)
{
    // A null band pointer leaves the key out entirely.
    if (b)
        o[QLatin1String(key)] = bandObject(*b);
}

} // namespace

namespace ReportFormat
{

QByteArray write(const ReportLayout &l, bool compact)
{
    // Key order in the output does not follow the order of insertion, because QJsonObject keeps
    // its keys sorted.
    QJsonObject o;
    o["format"] = QLatin1String(formatTag());
    o["name"] = l.name;
    QJsonObject page;
    // A custom page size is written as a [width, height] array, and any other size as its name.
    if (l.page.size == QLatin1String("custom"))
        page["size"] = QJsonArray{l.page.customSize.width(), l.page.customSize.height()};
    else
        page["size"] = l.page.size;
    page["orientation"] = l.page.landscape ? "landscape" : "portrait";
    // The margins are written in left, top, right, bottom order.
    page["margins"] =
        QJsonArray{l.page.marginLeft, l.page.marginTop, l.page.marginRight, l.page.marginBottom};
    // "Default", "Report" and a resolution of zero or less are the defaults, so they are left out.
    if (l.page.printer != QLatin1String("Default"))
        page["printer"] = l.page.printer;
    if (l.page.documentName != QLatin1String("Report"))
        page["documentName"] = l.page.documentName;
    if (l.page.resolution > 0)
        page["resolution"] = l.page.resolution;
    o["page"] = page;
    o["master"] = l.master;
    putText(o, "imageFolder", l.imageFolder);
    // Each variable always writes its name, while initial and reset are left out when empty.
    if (!l.variables.isEmpty()) {
        QJsonArray a;
        for (const ReportVariable &v : l.variables) {
            QJsonObject vo;
            vo["name"] = v.name;
            putText(vo, "initial", v.initial);
            putText(vo, "reset", v.reset);
            a.append(vo);
        }
        o["variables"] = a;
    }
    if (!l.groups.isEmpty()) {
        QJsonArray a;
        for (const ReportGroup &g : l.groups) {
            QJsonObject go;
            putText(go, "name", g.name);
            // by is always written, while name is left out when empty.
            go["by"] = g.by;
            if (g.newPage)
                go["newPage"] = true;
            putBand(go, "header", g.header);
            putBand(go, "footer", g.footer);
            a.append(go);
        }
        o["groups"] = a;
    }
    if (!l.children.isEmpty()) {
        QJsonArray a;
        for (const ReportChild &c : l.children) {
            QJsonObject co;
            co["pipeline"] = c.pipeline;
            if (!c.link.isEmpty()) {
                QJsonObject link;
                // Each pair becomes one key of the link object. If two pairs share a key, the
                // later pair overwrites the earlier one.
                for (const auto &p : c.link)
                    link[p.first] = p.second;
                co["link"] = link;
            }
            // skipWhenEmpty defaults to true.
            if (!c.skipWhenEmpty)
                co["skipWhenEmpty"] = false;
            if (!c.keepTogether.isEmpty())
                co["keepTogether"] = c.keepTogether;
            putBand(co, "header", c.header);
            co["detail"] = bandObject(c.detail);
            putBand(co, "footer", c.footer);
            a.append(co);
        }
        o["children"] = a;
    }
    QJsonObject bands;
    putBand(bands, "title", l.title);
    putBand(bands, "pageHeader", l.pageHeader);
    // detail is always present, and the other bands are written only when set.
    bands["detail"] = bandObject(l.detail);
    putBand(bands, "summary", l.summary);
    putBand(bands, "pageFooter", l.pageFooter);
    o["bands"] = bands;
    // compact gives single-line JSON, and otherwise the output is indented.
    return QJsonDocument(o).toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented);
}

} // namespace ReportFormat
